/*
 * Turns each static tween call into a TweenJob and hands it to the TweenSystem of the current
 * runtime, which does the animating in its tween pass. The launching calls check the object first,
 * because the steps after that rely on it; common then fills the settings shared by the jobs and
 * each helper adds its own target. Start values of a transform are left for the system to read
 * once the delay is over, except in from, which reads and writes the transform during the call.
 * Stop and Count only look the system up and do not add one.
 */
#include "engine/tween/Tween.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/TweenSystem.h"

namespace lr {
namespace {

// A null or dead object is logged under the operation's name, and on false the caller returns
// without making a job.
bool checkTarget(GameObject* obj, const char* op) {
    if (obj && obj->alive()) return true;
    Log::error(std::string("Tween::") + op + ": no object to tween");
    return false;
}

// Time, delay, ease, loop, clocks and completion, shared by every operation.
TweenJob common(GameObject* obj, TweenProperty property, const TweenArgs& args) {
    TweenJob job;
    job.target = obj;
    job.property = property;
    // Negative input is clamped to zero. A zero duration makes step jump straight to the end
    // value, while a zero speed counts as not given, so start keeps the duration set here.
    job.duration = std::max(0.0f, args.getFloat("time", 1.0f));
    job.delay = std::max(0.0f, args.getFloat("delay", 0.0f));
    job.speed = std::max(0.0f, args.getFloat("speed", 0.0f));
    job.ease = args.getEase(Ease::EaseOutExpo);
    job.loop = args.getLoopType(LoopType::None);
    job.ignoreTimeScale = args.getBool("ignoretimescale", false);
    // Scale is read and written through localScale alone, so it is marked local whatever the
    // caller passed.
    job.local = property == TweenProperty::Scale || args.getBool("islocal", false);
    job.onComplete = args.getString("oncomplete");
    // Left unset when the parameter is missing; finish then sends the message to the tweened
    // object.
    if (args.has("oncompletetarget")) job.onCompleteTarget = args.getObject("oncompletetarget");
    return job;
}

// The target of the call: a whole vector under `vectorName`, then single axes from x/y/z.
// Axes given by neither keep whatever value they have.
void readTarget(const TweenArgs& args, const char* vectorName, Vec3& value, uint8_t& axes) {
    // Bit i of the mask stands for axis i: x is 1, y is 2, z is 4, and 7 means all three. A
    // "position" of (1, 2, 3) with "y" 5 gives (1, 5, 3) and mask 7. A lone "y" 5 gives (0, 5, 0)
    // and mask 2; the zeros are never applied, since start masks them out.
    axes = 0;
    value = Vec3(0.0f);
    if (auto v = args.getVec3(vectorName)) {
        value = *v;
        axes = 7;
    }
    const char* names[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        if (auto f = args.getFloat(names[i])) {
            value[i] = *f;
            axes |= static_cast<uint8_t>(1u << i);
        }
}

// Has to read the same space that write sets, or from would jump to one place and return to
// another. The default case serves Position.
Vec3 current(GameObject& g, TweenProperty p, bool local) {
    Transform& t = g.transform();
    switch (p) {
        case TweenProperty::Rotation:
            return local ? t.localEulerAngles() : t.eulerAngles();
        case TweenProperty::Scale:
            return t.localScale();
        default:
            return local ? t.localPosition() : t.position();
    }
}

void write(GameObject& g, TweenProperty p, bool local, const Vec3& v) {
    Transform& t = g.transform();
    switch (p) {
        case TweenProperty::Rotation:
            local ? t.setLocalEulerAngles(v) : t.setEulerAngles(v);
            break;
        case TweenProperty::Scale:
            t.setLocalScale(v);
            break;
        default:
            local ? t.setLocalPosition(v) : t.setPosition(v);
            break;
    }
}

void launch(TweenJob job) {
    TweenSystem::of(Runtime::current()).add(std::move(job));
}

// Leaves job.from alone, so a delayed tween begins wherever the object is when the delay ends.
void to(GameObject* obj, TweenProperty p, const char* vectorName, const TweenArgs& args, const char* op) {
    if (!checkTarget(obj, op)) return;
    TweenJob job = common(obj, p, args);
    readTarget(args, vectorName, job.to, job.axes);
    launch(std::move(job));
}

// Swaps the roles of the two ends: with the object at x = 10, an "x" of 2 puts it at 2 now and
// tweens from 2 back to 10.
void from(GameObject* obj, TweenProperty p, const char* vectorName, const TweenArgs& args, const char* op) {
    if (!checkTarget(obj, op)) return;
    TweenJob job = common(obj, p, args);
    Vec3 given;
    readTarget(args, vectorName, given, job.axes);
    Vec3 now = current(*obj, p, job.local);
    // Starting from the current value keeps the axes not given where they are when the whole
    // vector is written.
    Vec3 start = now;
    for (int i = 0; i < 3; ++i)
        if (job.axes & (1u << i)) start[i] = given[i];
    // The jump happens now, even when the tween waits for a delay: pop-ins start hidden.
    write(*obj, p, job.local, start);
    job.from = start;
    job.to = now;
    // Tells start to keep this start value instead of replacing it with the one it reads from the
    // transform.
    job.fromFixed = true;
    launch(std::move(job));
}

// Stores only the amount. The end value is worked out in start, so after a delay it is relative to
// where the object stands by then.
void by(GameObject* obj, TweenProperty p, const TweenArgs& args, const char* op) {
    if (!checkTarget(obj, op)) return;
    TweenJob job = common(obj, p, args);
    readTarget(args, "amount", job.amount, job.axes);
    job.relative = true;
    launch(std::move(job));
}

// Both callers have already checked the object and refused an empty point list, so neither is
// tested again here.
void path(GameObject* obj, std::vector<Vec3> points, const TweenArgs& args) {
    TweenJob job = common(obj, TweenProperty::Path, args);
    job.pathPoints = std::move(points);
    job.joinPath = args.getBool("movetopath", true);
    job.orientToPath = args.getBool("orienttopath", false);
    job.lookTime = std::max(0.0f, args.getFloat("looktime", 0.0f));
    // A vector is a fixed point to face; an object is followed, because apply reads its position
    // anew on each step.
    if (const TweenValue* look = args.find("looktarget")) {
        if (auto p = look->asVec3()) {
            job.hasLookTarget = true;
            job.lookPoint = *p;
        } else if (GameObject* g = look->asObject()) {
            job.hasLookTarget = true;
            job.lookObject = g;
        } else {
            Log::warning("tween parameter 'looktarget' is a " + std::string(look->typeName()) +
                         ", expected a vector or an object; ignored");
        }
    }
    launch(std::move(job));
}

}  // namespace

void Tween::MoveTo(GameObject* obj, const TweenArgs& args) {
    to(obj, TweenProperty::Position, "position", args, "MoveTo");
}
void Tween::MoveTo(GameObject* obj, const Vec3& position, float time) {
    MoveTo(obj, {{"position", position}, {"time", time}});
}
void Tween::MoveFrom(GameObject* obj, const TweenArgs& args) {
    from(obj, TweenProperty::Position, "position", args, "MoveFrom");
}
void Tween::MoveBy(GameObject* obj, const TweenArgs& args) {
    by(obj, TweenProperty::Position, args, "MoveBy");
}

void Tween::MoveToPath(GameObject* obj, const TweenArgs& args) {
    if (!checkTarget(obj, "MoveToPath")) return;
    std::string name = args.getString("path");
    // Without a name the scene search is skipped and the call ends in the same error as an unknown
    // name.
    TweenPath* p = name.empty() ? nullptr : TweenPath::find(name);
    if (!p) {
        Log::error("Tween::MoveToPath: no path named '" + name + "' in the scene");
        return;
    }
    // The nodes are copied at the time of the call, so moving them later does not bend a tween
    // already launched.
    std::vector<Vec3> points = p->points();
    if (points.empty()) {
        Log::error("Tween::MoveToPath: path '" + name + "' has no nodes");
        return;
    }
    path(obj, std::move(points), args);
}

void Tween::MoveToPath(GameObject* obj, const std::vector<Vec3>& points, const TweenArgs& args) {
    if (!checkTarget(obj, "MoveToPath")) return;
    if (points.empty()) {
        Log::error("Tween::MoveToPath: the path has no nodes");
        return;
    }
    path(obj, points, args);
}

void Tween::RotateTo(GameObject* obj, const TweenArgs& args) {
    to(obj, TweenProperty::Rotation, "rotation", args, "RotateTo");
}
void Tween::RotateFrom(GameObject* obj, const TweenArgs& args) {
    from(obj, TweenProperty::Rotation, "rotation", args, "RotateFrom");
}
void Tween::RotateBy(GameObject* obj, const TweenArgs& args) {
    by(obj, TweenProperty::Rotation, args, "RotateBy");
}
void Tween::ScaleTo(GameObject* obj, const TweenArgs& args) {
    to(obj, TweenProperty::Scale, "scale", args, "ScaleTo");
}
void Tween::ScaleTo(GameObject* obj, const Vec3& scale, float time) {
    ScaleTo(obj, {{"scale", scale}, {"time", time}});
}
void Tween::ScaleFrom(GameObject* obj, const TweenArgs& args) {
    from(obj, TweenProperty::Scale, "scale", args, "ScaleFrom");
}
void Tween::ScaleBy(GameObject* obj, const TweenArgs& args) {
    by(obj, TweenProperty::Scale, args, "ScaleBy");
}

// The two numbers travel in the x components, the only ones apply reads for a Value job. The
// object serves as owner: the job is dropped when the object is gone and holds still while it is
// inactive. Value jobs do not replace each other, so several can run on one object.
void Tween::ValueTo(GameObject* obj, float fromValue, float toValue, std::function<void(float)> onUpdate,
                    const TweenArgs& args) {
    if (!checkTarget(obj, "ValueTo")) return;
    TweenJob job = common(obj, TweenProperty::Value, args);
    job.from = Vec3(fromValue, 0.0f, 0.0f);
    job.to = Vec3(toValue, 0.0f, 0.0f);
    job.onUpdate = std::move(onUpdate);
    launch(std::move(job));
}

// With no runtime or no system there can be no tweens, so both cases return quietly.
void Tween::Stop(GameObject* obj) {
    if (!obj || !Runtime::hasCurrent()) return;
    if (auto* s = Runtime::current().system<TweenSystem>()) s->stop(obj);
}

int Tween::Count(GameObject* obj) {
    if (!obj || !Runtime::hasCurrent()) return 0;
    auto* s = Runtime::current().system<TweenSystem>();
    return s ? s->count(obj) : 0;
}

}  // namespace lr

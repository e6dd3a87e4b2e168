/*
 * Drives one traffic vehicle by rewriting its velocity each physics step and stops it by raising
 * its drag. FixedUpdate first lets CheckRedSignal look for an obstacle, by a ray and then by a box
 * around the front, and only then writes the drive speed, so the drag set in a step works against
 * that step's speed. A timer separately compares positions with the player and returns the vehicle
 * to the spawner's pool. OnEnable prepares it for each use, while Start adds what is needed once,
 * such as the probe's layer mask and the values Resetnow restores.
 */
#include "game/traffic/MovingAICar.h"

#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/menu/Menupage.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIvehilcecontrol.h"

using lr::Vec3;

namespace {

constexpr float kWheelRadiusOn = 0.75f;
// A bike this near the face the probe looks out of (or into it) is pressed against it.
constexpr float kPressedGap = 0.1f;
// Cut from both sides of the face: a face 2 units wide leaves a zone 1.96 wide.
constexpr float kPressedSideSliver = 0.02f;
constexpr float kEngineVolume = 0.75f;
constexpr float kSirenVolume = 0.15f;

// An empty reference is skipped, so callers can pass optional parts without a check.
void show(const lr::Ref<lr::GameObject>& obj, bool on) {
    if (lr::GameObject* g = obj.get()) g->SetActive(on);
}

}  // namespace

// Night mode is read only here, so a later change of the setting does not reach a vehicle that is
// already awake.
void MovingAICar::Awake() {
    Myrigidbody = gameObject().GetComponent<lr::Rigidbody>();
    show(Nightmodeobj, false);
    if (Menupage::Nightmode) show(Nightmodeobj, true);
}

void MovingAICar::OnEnable() {
    // Reuse from the pool runs all of this again: new paint, sounds, a fresh overtaking zone.
    CancelInvoke("checkPlayerDistance");
    InvokeRepeating("checkPlayerDistance", 0.0f, 1.0f);
    Ismoving = true;
    lr::Rigidbody* body = Myrigidbody.get();
    // Braking may have left a high drag on the body when the vehicle was last pooled.
    if (body) body->drag = 0.0f;
    chooseBodyTexture();
    setUpSounds();
    show(Scoretriggerobj, true);
    if (lr::GameObject* zone = Scoretriggerobj.get()) zone->layer = AIvehilcecontrol::kZoneLayer;
    if (body) {
        body->angularDrag = 0.0f;
        // Height and rotation are held by the body, so contacts can move the vehicle only along x
        // and z; turns are written straight to the transform.
        body->setConstraints(lr::RigidbodyConstraints::FreezePositionY |
                             lr::RigidbodyConstraints::FreezeRotation);
    }
    // A reused vehicle may still face the other way from its last trip, so the heading starts from
    // zero before the oncoming turn. The ramp case comes last and therefore wins over it.
    transform().setLocalEulerAngles(Vec3(0.0f));
    if (lr::GameObject* b = Bodyobj.get()) {
        // The tag is what CheckRedSignal looks for in a hit, so it makes the vehicles behind brake
        // for this one.
        b->layer = Layers::TrafficBodies;
        b->tag = Tags::AI;
    }
    IsCrashed = false;
    if (Istwoway) {
        Vec3 e = transform().localEulerAngles();
        transform().setLocalEulerAngles(Vec3(e.x, 180.0f, e.z));
    }
    if (lr::GameObject* ramp = Rampobj.get()) {
        ramp->SetActive(true);
        Vec3 e = transform().localEulerAngles();
        transform().setLocalEulerAngles(Vec3(e.x, 0.0f, e.z));
    }
}

void MovingAICar::Start() {
    chooseBodyTexture();
    if (lr::Rigidbody* body = Myrigidbody.get()) {
        Vec3 com = body->centerOfMass();
        body->setCenterOfMass(Vec3(com.x, vehicleCenterOfMass, com.z));
        body->interpolate = true;
        // Drag and mass, like the position and rotation taken below, are kept for Resetnow, which
        // may have to set up a newly added body.
        Dragvalue = body->drag;
        Initialmass = body->mass;
    }
    Initialpos = transform().localPosition();
    Initialrot = transform().localEulerAngles();
    Setwheelstatus(false);
    setUpSounds();
    // Claiming the lamps are on gets the next call past the early return in setBrakelights, so
    // they really are switched off.
    brakelightsOn_ = true;  // as the template may have them
    setBrakelights(false);
    _AIvehicleref = AIvehilcecontrol::Obj;
    // OnEnable has its own timer under this name; cancelling it first keeps a single check per
    // second.
    CancelInvoke("checkPlayerDistance");
    InvokeRepeating("checkPlayerDistance", 0.0f, 1.0f);
    Ismoving = true;
    // The spawner marks a new oncoming vehicle after its activation step, so it turns here.
    if (Istwoway) {
        Vec3 e = transform().localEulerAngles();
        transform().setLocalEulerAngles(Vec3(e.x, 180.0f, e.z));
    }
    if (lr::GameObject* ramp = Rampobj.get()) {
        ramp->SetActive(true);
        Vec3 e = transform().localEulerAngles();
        transform().setLocalEulerAngles(Vec3(e.x, 0.0f, e.z));
    }
    // Every layer but the one Setwheelstatus gives the wheel colliders, so neither the ray nor the
    // press zone query reports a wheel.
    _Layermaskval = ~(1 << Layers::TrafficWheelColliders);
}

void MovingAICar::FixedUpdate() {
    // Traffic stands through the intro and the countdown.
    if (Gamecontrol::Intronow) return;
    // Runs ahead of the tests below, so drag and brake lights keep following the road even in
    // steps where the vehicle is not driven.
    CheckRedSignal();

    if (IsRedSignal) return;
    if (IsCrashed) Crashmovement();
    lr::Rigidbody* body = Myrigidbody.get();
    // In this class Isgrounded is set only by Setwheelstatus, which Start calls, so driving waits
    // for Start.
    if (!Ismoving || !Isgrounded || !body) return;
    // In slow motion or after the game stops the speed is no longer rewritten; the body keeps what
    // it has, less the drag.
    if (lr::Runtime::current().time().timeScale() < 1.0f || Gamecontrol::Gamestopnow) return;
    NavigateTowardsWaypoint();

    if (!Checkwheelrotationnow) return;
    AIvehilcecontrol* spawner = _AIvehicleref.get();
    lr::GameObject* player = spawner ? spawner->Playerobj.get() : nullptr;
    if (!player) return;
    if (lr::math::distance(transform().position(), player->transform().position()) >= kWheelSpinDistance)
        return;
    // The spin is a fixed step, not tied to the speed: at 10 degrees a step a wheel turns once in
    // 36 steps.
    for (auto* w : {&FrontwheelL, &FrontwheelR, &RearwheelL, &RearwheelR})
        if (lr::GameObject* g = w->get()) g->transform().rotate(Vec3(1.0f, 0.0f, 0.0f), kWheelSpinStep);
}

void MovingAICar::CheckRedSignal() {
    lr::GameObject* origin = Raycastobj.get();
    lr::Rigidbody* body = Myrigidbody.get();
    if (!origin) return;
    lr::RaycastHit hit;
    const lr::Transform& t = origin->transform();
    lr::GameObject* seen = nullptr;
    if (lr::Physics::Raycast(t.position(), t.forward(), hit, kProbeLength, _Layermaskval))
        seen = hit.gameObject();
    // A hit on anything else, such as scenery, counts as no hit, and the press zone gets its say.
    if (!seen || !(seen->CompareTag(Tags::AI) || seen->CompareTag(Tags::Player)))
        seen = bikePressedAgainstFront(t);
    if (seen) {
        if (!Isslowdown) {
            Isslowdown = true;
            setBrakelights(true);
        }
        // The drive step writes full speed again every step; this growing drag, applied as
        // damping inside the step, is what brings the vehicle to rest and holds it there.
        if (body) body->drag += kBrakeDragStep;
        if (IsShowLogs) {
            lr::GameObject* parent = seen->parent();
            lr::Log::info("Hit transform 111" + (parent ? parent->name : std::string()));
        }
    } else {
        // The first clear step removes all the drag at once: four blocked steps build up 60, and
        // one clear step brings it back to 0.
        Isslowdown = false;
        if (body) body->drag = 0.0f;
        setBrakelights(false);
        if (IsShowLogs) lr::Log::info("Hit transform222 ");
    }
}

// A bike pressed against the face the probe looks out of is an obstacle in front, though the
// probe's one line may miss it: a slow bike against a corner of the front, or one straddling
// the line beside it. Without this the vehicle would drive on into it and shove it down the
// road, since a bike that slow ignores the contact. Other traffic is left to the probe.
lr::GameObject* MovingAICar::bikePressedAgainstFront(const lr::Transform& probe) {
    const lr::Transform& self = transform();
    // The vehicle's position is left out of the key because the zone is stored relative to it and
    // shifted at each query. A failed measurement stays invalid, so it is tried again on the next
    // step.
    const PressZone::Key key{self.localRotation(), probe.localPosition(), probe.localRotation()};
    if (!pressZone_.valid || !(pressZone_.key == key)) measurePressZone(probe, key);
    if (!pressZone_.valid) return nullptr;
    const Vec3 at = self.position();
    pressed_.clear();
    lr::Physics::OverlapBounds(at + pressZone_.min, at + pressZone_.max, pressed_, _Layermaskval);
    // Triggers are passed over; only a solid collider tagged as the player counts as pressing.
    for (lr::Collider* c : pressed_)
        if (!c->isTrigger && c->gameObject().CompareTag(Tags::Player)) return &c->gameObject();
    return nullptr;
}

// The zone, around the vehicle's own position: from the probe's start to just past the face it
// looks out of, across that face less a sliver, so that a bike merely rubbing a side is not in
// front. In the world's axes, which is exact for a probe that looks along or across the road.
void MovingAICar::measurePressZone(const lr::Transform& probe, const PressZone::Key& key) {
    // Cleared first, so each early return below leaves an invalid zone. The key passed in must not
    // be pressZone_.key itself, since this line would reset it before it is copied.
    pressZone_ = PressZone{};
    pressZone_.key = key;
    lr::GameObject* bodyObj = Bodyobj.get();
    if (!bodyObj) return;
    // The body in the probe's own axes: x across, y up, z along the probe from its start.
    const Vec3 from = probe.position();
    const lr::Quat turn = probe.rotation(), unturn = glm::inverse(turn);
    constexpr float kFar = std::numeric_limits<float>::max();
    // Starting inside out lets the first corner replace both limits. With no solid collider hi.z
    // stays hugely negative, and the test further down rejects the zone.
    Vec3 lo(kFar), hi(-kFar);
    for (const lr::Collider* c : bodyObj->GetComponents<lr::Collider>()) {
        if (c->isTrigger) continue;
        const lr::Bounds b = c->bounds();
        // The bits of i choose the corner: 5 is binary 101, which gives max x, min y and max z.
        // All eight are needed because any of them can be outermost in the probe's axes.
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                              i & 4 ? b.max().z : b.min().z);
            lo = glm::min(lo, unturn * (corner - from));
            hi = glm::max(hi, unturn * (corner - from));
        }
    }
    // For a body reaching 1 unit to either side of the probe and 0.5 ahead of it, the zone spans x
    // from -0.98 to 0.98 and z from 0 to 0.6. A body no wider than 0.04 leaves nothing between the
    // two slivers.
    const Vec3 zoneLo(lo.x + kPressedSideSliver, lo.y, 0.0f);
    const Vec3 zoneHi(hi.x - kPressedSideSliver, hi.y, hi.z + kPressedGap);
    if (hi.z <= 0.0f || zoneHi.x <= zoneLo.x) return;  // no face ahead of the probe's start
    const Vec3 offset = from - transform().position();
    pressZone_.min = Vec3(kFar);
    pressZone_.max = Vec3(-kFar);
    // Turning the corners back can swap near and far: for a probe looking along -z the far end has
    // the smaller world z. The limits are therefore gathered afresh instead of turning just two
    // corners.
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = offset + turn * Vec3(i & 1 ? zoneHi.x : zoneLo.x, i & 2 ? zoneHi.y : zoneLo.y,
                                            i & 4 ? zoneHi.z : zoneLo.z);
        pressZone_.min = glm::min(pressZone_.min, p);
        pressZone_.max = glm::max(pressZone_.max, p);
    }
    pressZone_.valid = true;
}

void MovingAICar::NavigateTowardsWaypoint() {
    // Straight along the road whatever the vehicle's own rotation.
    if (lr::Rigidbody* body = Myrigidbody.get())
        body->setVelocity(Vec3(0.0f, 0.0f, Istwoway ? -kDriveSpeed : kDriveSpeed));
}

void MovingAICar::checkPlayerDistance() {
    AIvehilcecontrol* spawner = _AIvehicleref.get();
    // OnEnable starts the timer, and its first check may come before Start has stored the spawner.
    if (!spawner) spawner = AIvehilcecontrol::Obj.get();
    lr::GameObject* player = spawner ? spawner->Playerobj.get() : nullptr;
    if (!player) return;
    // With the player at z 200, the vehicle is pooled once its own z is below 150, whichever way
    // it drives.
    if (transform().position().z < player->transform().position().z - kPoolDistance) {
        // backToPool does not look for duplicates, so the timer has to stop before it can add the
        // same vehicle twice.
        CancelInvoke("checkPlayerDistance");
        backToPool();
    }
}

void MovingAICar::backToPool() {
    // The pool receives this behaviour's own object, not the template's root. Without a spawner
    // the vehicle is only hidden.
    if (AIvehilcecontrol* spawner = _AIvehicleref ? _AIvehicleref.get() : AIvehilcecontrol::Obj.get())
        spawner->Poolvehicles.push_back(&gameObject());
    // The oncoming mark lasts for one trip; the spawner has to set it again for the next.
    Istwoway = false;
    gameObject().SetActive(false);
}

// The sounds stay paused until setUpSounds plays them again at the next activation.
void MovingAICar::Muteallsounds() {
    if (lr::AudioSource* s = Thisaudio.get()) s->Pause();
    if (lr::AudioSource* s = Siresound.get()) s->Pause();
}

void MovingAICar::Setwheelstatus(bool Enablestatus) {
    if (!gameObject().GetComponent<lr::Rigidbody>()) return;
    // Set whether the wheels go on or off, because driving works by velocity and not through the
    // wheel colliders. Without a rigid body on this object it is never reached.
    Isgrounded = true;
    for (auto* w : {&FrontLeftWheel, &FrontRightWheel, &RearLeftWheel, &RearRightWheel}) {
        lr::WheelCollider* wheel = w->get();
        if (!wheel) continue;
        wheel->setEnabled(Enablestatus);
        wheel->radius = Enablestatus ? kWheelRadiusOn : 0.0f;
        wheel->gameObject().layer = Layers::TrafficWheelColliders;
    }
}

void MovingAICar::chooseBodyTexture() {
    if (CarBodyMaterial.empty()) return;
    lr::GameObject* body = CarBody.get();
    lr::MeshRenderer* renderer = body ? body->GetComponent<lr::MeshRenderer>() : nullptr;
    if (!renderer) return;
    // The upper end is excluded: three variants give 0, 1 or 2. An empty entry leaves the paint as
    // it was.
    const int i = lr::Random::Range(0, static_cast<int>(CarBodyMaterial.size()));
    if (const auto& m = CarBodyMaterial[static_cast<size_t>(i)])
        renderer->material().mainTexture = m->mainTexture;
}

// Both loops are restarted on each activation. A vehicle without one of the sources simply skips
// it.
void MovingAICar::setUpSounds() {
    auto setUp = [](lr::AudioSource* s, const lr::AudioClipPtr& clip, float volume) {
        if (!s) return;
        s->dopplerLevel = 0.0f;
        s->volume = volume;
        s->maxDistance = 15.0f;
        s->minDistance = 10.0f;
        s->clip = clip;
        s->loop = true;
        s->Play();
    };
    setUp(Thisaudio.get(), Vehiclesound, kEngineVolume);
    setUp(Siresound.get(), Sirensoundclip, kSirenVolume);
}

void MovingAICar::setBrakelights(bool on) {
    // Every step asks for them; only a change has anything to do.
    if (brakelightsOn_ == on) return;
    // Later calls are compared with this flag and not with the lamps, so a lamp switched anywhere
    // else would go unnoticed here.
    brakelightsOn_ = on;
    for (auto& ref : Brakelights) {
        lr::Light* light = ref.get();
        if (!light) continue;
        light->setEnabled(on);
        // The lamp's glowing lens sits on the light's own object and shows with it.
        if (auto* lens = light->gameObject().GetComponent<lr::MeshRenderer>()) lens->visible = on;
    }
}

// ---- Operations nothing in the game calls -------------------------------------------------

void MovingAICar::MoveNow() {
    Ismoving = true;
}

// Clears the flag alone; drag and lamps stay as they are until CheckRedSignal next runs.
void MovingAICar::Slowdownfalse() {
    Isslowdown = false;
}

lr::Coroutine MovingAICar::Slowdownvehicle() {
    Isslowdown = true;
    if (lr::Rigidbody* body = Myrigidbody.get()) body->drag = 10.0f;
    co_await lr::WaitForSeconds{1.5f};
    Isslowdown = false;
}

// A plain method the operations table can hold, so the coroutine can be started by name.
void MovingAICar::startSlowdown() {
    StartCoroutine(Slowdownvehicle());
}

// The mass goes to the four wheel colliders; the rigid body keeps its own.
void MovingAICar::Setmass(int Massvalue) {
    if (!gameObject().GetComponent<lr::Rigidbody>()) return;
    for (auto* w : {&FrontLeftWheel, &FrontRightWheel, &RearLeftWheel, &RearRightWheel})
        if (lr::WheelCollider* wheel = w->get()) wheel->mass = static_cast<float>(Massvalue);
}

void MovingAICar::MoveAIenemyCar() {
    if (lr::Rigidbody* body = Myrigidbody.get()) body->sleep();
    Ismoving = true;
    Invoke("Makenormalspeed", 3.0f);
    Invoke("StopAllIndicators", 0.5f);
    CancelInvoke("ChangeTrack");
    InvokeRepeating("Harnnow", 0.0f, static_cast<float>(lr::Random::SideRange(6, 10)));
    if (lr::AudioSource* s = Thisaudio.get()) s->volume = kEngineVolume;
    // The wheels keep 1500 until Makenormalspeed, due three seconds after this call, sets them to
    // 1000.
    Setmass(1500);
}

void MovingAICar::Makenormalspeed() {
    CancelInvoke("Downforce");
    Setmass(1000);
}

void MovingAICar::Crashmovement() {
    lr::Rigidbody* body = Myrigidbody.get();
    if (!body) return;
    body->setVelocity(Crashdirection <= 0 ? Vec3(-25.0f, 0.0f, 25.0f) : Vec3(25.0f, 0.0f, 25.0f));
    body->angularDrag = 0.0f;
    transform().setRotation(lr::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Pools the vehicle at once, however near the player is. The timer is stopped first so that it
// cannot pool the vehicle a second time.
void MovingAICar::Makecrashfalse() {
    IsCrashed = false;
    CancelInvoke("checkPlayerDistance");
    backToPool();
}

void MovingAICar::Resetcar() {
    if (lr::Rigidbody* body = gameObject().GetComponent<lr::Rigidbody>()) lr::Destroy(body);
    // While this is empty FixedUpdate does not drive the vehicle. Resetnow fills it again after
    // the short delay, with the body it finds or a new one.
    Myrigidbody.reset();
    Invoke("Resetnow", 0.05f);
}

void MovingAICar::Resetnow() {
    lr::Rigidbody* body = gameObject().GetComponent<lr::Rigidbody>();
    if (!body) body = gameObject().AddComponent<lr::Rigidbody>();
    Myrigidbody = body;
    body->setVelocity(Vec3(0.0f));
    body->setAngularVelocity(Vec3(0.0f));
    // The vehicle stands at its starting place until MoveNow, MoveAIenemyCar or a new activation
    // sets this again.
    Ismoving = false;
    transform().setLocalPosition(Initialpos);
    transform().setLocalEulerAngles(Initialrot);
    body->drag = Dragvalue;
    body->mass = Initialmass;
    chooseBodyTexture();
}

lr::Coroutine MovingAICar::foreceapply(float Direction, float Dirnew) {
    (void)Direction;
    if (lr::Rigidbody* body = Myrigidbody.get()) {
        // Each force is multiplied by the mass, so light and heavy vehicles get the same
        // acceleration. A Dirnew of zero pushes left, like a negative one.
        const float m = body->mass;
        const Vec3 right = transform().right();
        body->addForce(Vec3(0.0f, 1.0f, 0.0f) * (m * 1000.0f));
        body->addForce(transform().forward() * (m * 20000.0f));
        body->addForce((Dirnew > 0.0f ? right : -right) * (m * 2500.0f));
    }
    co_await lr::WaitForSeconds{5.0f};
    // Looked up again, because Resetcar may have destroyed or replaced the body during the five
    // seconds.
    if (lr::Rigidbody* body = Myrigidbody.get()) body->setVelocity(Vec3(0.0f));
}

// A positive Direction pushes towards the vehicle's own right, which for one turned by 180 degrees
// is -x in the world.
lr::Coroutine MovingAICar::Sideforce(float Direction) {
    co_await lr::WaitForSeconds{0.01f};
    if (lr::Rigidbody* body = Myrigidbody.get())
        body->addForce(transform().right() * (body->mass * Direction));
}

void MovingAICar::Checkobstacles() {
    Obstaclecheckpos = transform().position() + Vec3(0.0f, 1.0f, 0.0f);
}

// The names given to Invoke, InvokeRepeating and CancelInvoke above are all listed here, so
// renaming an entry means changing those strings as well. The table is built once and shared by
// all vehicles.
const lr::OpTable* MovingAICar::operations() const {
    static const lr::OpTable table = lr::OpTable::of<MovingAICar>({
        {"checkPlayerDistance", &MovingAICar::checkPlayerDistance},
        {"Muteallsounds", &MovingAICar::Muteallsounds},
        {"MoveNow", &MovingAICar::MoveNow},
        {"Slowdownfalse", &MovingAICar::Slowdownfalse},
        {"Slowdownvehicle", &MovingAICar::startSlowdown},
        {"Setmass", &MovingAICar::Setmass},
        {"MoveAIenemyCar", &MovingAICar::MoveAIenemyCar},
        {"Makenormalspeed", &MovingAICar::Makenormalspeed},
        {"Crashmovement", &MovingAICar::Crashmovement},
        {"Makecrashfalse", &MovingAICar::Makecrashfalse},
        {"Resetcar", &MovingAICar::Resetcar},
        {"Resetnow", &MovingAICar::Resetnow},
        {"Checkobstacles", &MovingAICar::Checkobstacles},
        {"GetWaypointsAI", &MovingAICar::GetWaypointsAI},
        {"Downforce", &MovingAICar::Downforce},
        {"ShowRightIndication", &MovingAICar::ShowRightIndication},
        {"ShowLifetIndication", &MovingAICar::ShowLifetIndication},
        {"ShowLightIndication", &MovingAICar::ShowLightIndication},
        {"StopAllIndicators", &MovingAICar::StopAllIndicators},
        {"ChangeTrack", &MovingAICar::ChangeTrack},
        {"Forwardforce", &MovingAICar::Forwardforce},
        {"Resetrigidbody", &MovingAICar::Resetrigidbody},
        {"Safetrack", &MovingAICar::Safetrack},
        {"Checkpassobjsounds", &MovingAICar::Checkpassobjsounds},
        {"Harnnow", &MovingAICar::Harnnow},
    });
    return &table;
}

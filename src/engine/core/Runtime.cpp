/*
 * Owns the game objects and drives them frame by frame. Creation registers an object at once, but
 * during a build its activation waits until the outermost build ends. Destroy runs callbacks and
 * marks things dead at once, while memory is freed later by flushDestroyed, so the raw pointers
 * held in the behaviour lists stay valid through a frame's loops. tick fixes the order of input,
 * fixed steps, updates, timers, coroutines and systems, then frees the dead and applies a pending
 * scene load. The free functions at the end act on the current runtime.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace lr {
namespace {
Runtime* g_current = nullptr;
constexpr int kDontDestroyScene = -1;
}  // namespace

namespace detail {
uint64_t currentFrame() { return Runtime::current().time().frameCount(); }
double currentScaledTime() { return Runtime::current().time().time(); }
double currentUnscaledTime() { return Runtime::current().time().unscaledTime(); }
}  // namespace detail

// Runtimes nest: each remembers the one it displaced and puts it back when it goes, so they should
// be destroyed in reverse order of creation.
Runtime::Runtime() : previous_(g_current) { g_current = this; }

Runtime::~Runtime() {
    // Tear down as a scene unload would: callbacks first, then memory.
    coroutines_.clear();
    for (GameObject* root : rootObjects()) Destroy(root);
    // Cleared a second time because the destroy callbacks just run may have started new
    // coroutines.
    coroutines_.clear();
    timers_.clear();
    flushDestroyed();
    systemLookups_.forget();
    // Systems go after the objects are freed, so they still exist while the destroy callbacks run.
    systems_.clear();
    g_current = previous_;
}

Runtime& Runtime::current() {
    LR_ASSERT(g_current, "no runtime is current");
    return *g_current;
}

bool Runtime::hasCurrent() { return g_current != nullptr; }

GameObject* Runtime::createObject(std::string name, GameObject* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* g = obj.get();
    // index_ mirrors the object's slot in objects_, and flushDestroyed has to update it whenever
    // it moves an object.
    g->index_ = objects_.size();
    g->sceneId_ = sceneSerial_;
    objects_.push_back(std::move(obj));
    // Inside a build the object is only queued; endBuild activates it once the whole hierarchy
    // exists.
    if (buildDepth_ > 0) {
        g->underConstruction_ = true;
        constructing_.push_back(g);
    }
    if (parent) g->transform().setParent(&parent->transform(), false);
    if (!g->underConstruction_) g->refreshHierarchy();
    return g;
}

void Runtime::endBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<GameObject*> built;
    // Taking the list first leaves constructing_ empty for anything the refreshes below may
    // create.
    built.swap(constructing_);
    // Every flag is cleared before the first refresh, so no object is still marked as under
    // construction when activation begins.
    for (GameObject* g : built) g->underConstruction_ = false;
    for (GameObject* g : built) {
        if (!g->alive()) continue;
        GameObject* p = g->parent();
        // Only the topmost new objects are refreshed here: for a new root with a new child, the
        // root is refreshed and the child is left to its parent's refresh.
        bool parentIsNew = p && std::find(built.begin(), built.end(), p) != built.end();
        if (!parentIsNew) g->refreshHierarchy();
    }
}

void Runtime::componentAdded(Component& c) {
    // Only behaviours join the per-frame list; other components get no update calls from tick.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
}

void Runtime::behaviourAwoken(Behaviour& b) { pendingStarts_.push_back(&b); }

// Inactive objects are not found. With duplicate names the first in storage order wins, and that
// order can change when dead objects are removed.
GameObject* Runtime::findObject(std::string_view name) const {
    for (auto& o : objects_)
        if (o->alive() && o->activeInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

GameObject* Runtime::findObjectWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->alive() && o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Runtime::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->alive() && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Runtime::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->alive() && !o->parent()) out.push_back(o.get());
    return out;
}

void Runtime::Destroy(GameObject* g) {
    // beingDestroyed_ stops a callback that destroys the same object again from running the
    // teardown twice.
    if (!g || !g->alive() || g->beingDestroyed_) return;
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{g};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->beingDestroyed_) continue;
        subtree.push_back(o);
        o->beingDestroyed_ = true;
        const auto& kids = o->transform().children();
        // Pushed in reverse so that children come off the stack in their own order, each after its
        // parent.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    // Disable first (OnDisable), parents before children.
    for (GameObject* o : subtree) {
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            // Looped by index, with the size read each time, because a callback may add components
            // and reallocate the vector.
            for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->refreshState();
        }
    }
    for (GameObject* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // A component that was never awoken gets no destroy callback. The object still counts
            // as alive here, since marking dead waits until every callback in the subtree has run.
            if (c->alive() && c->awoken_) c->onDestroyed();
        }
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) c->markDead();
        o->lookups_.forget();
        o->markDead();
    }
    hasDeadBehaviours_ = true;
    hasDeadObjects_ = true;
    // Only the top object is unlinked from its surviving parent; links inside the subtree stay, as
    // all of it is freed together.
    if (g->transform().parent()) {
        auto& sib = g->transform().parent()->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &g->transform()), sib.end());
        g->transform().parent_ = nullptr;
    }
}

void Runtime::Destroy(Component* c) {
    if (!c || !c->alive()) return;
    // Same order as for a whole object: go out of use, then the destroy callback, then the dead
    // mark.
    if (c->live_) {
        c->live_ = false;
        c->onLiveChanged(false);
    }
    if (c->awoken_) c->onDestroyed();
    c->markDead();
    c->gameObject().lookups_.forget();
    hasDeadBehaviours_ = true;
    // The component's memory stays with its object until flushDestroyed, so a component may
    // destroy itself from its own callback.
    withDeadComponents_.push_back(&c->gameObject());
}

void Runtime::Destroy(GameObject* g, float delay) {
    if (!g) return;
    if (delay <= 0.0f) return Destroy(g);
    // Due in scaled time, so a pause holds it back. The lifetime token shows later whether the
    // object went away in the meantime.
    delayedDestroys_.push_back(DelayedDestroy{g->lifetime(), g, time_.time() + delay});
}

void Runtime::runDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    // The list is moved aside because a callback run by Destroy may schedule further entries;
    // those not yet due are put back.
    auto due = std::move(delayedDestroys_);
    delayedDestroys_.clear();
    for (auto& d : due) {
        auto l = d.life.lock();
        if (!l || !l->alive) continue;
        if (d.due <= time_.time() + 1e-9)
            Destroy(d.object);
        else
            delayedDestroys_.push_back(d);
    }
}

void Runtime::DontDestroyOnLoad(GameObject* g) {
    if (!g) return;
    // The whole hierarchy is kept, not just g, because a scene load decides by root. Marking every
    // child also covers one that is later detached and becomes a root.
    GameObject* root = &g->transform().root()->gameObject();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->sceneId_ = kDontDestroyScene;
        for (Transform* t : o->transform().children()) stack.push_back(&t->gameObject());
    }
}

void Runtime::runStarts() {
    if (pendingStarts_.empty()) return;
    // Behaviours awoken during these Start calls lie beyond n and wait for the next runStarts.
    const size_t n = pendingStarts_.size();
    bool anyLeft = false;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = pendingStarts_[i];
        if (!b) continue;
        if (!b->alive()) {
            pendingStarts_[i] = nullptr;
            continue;
        }
        // A behaviour that is not live stays queued, so its Start comes once it has been enabled.
        if (!b->isLive()) {
            anyLeft = true;
            continue;
        }
        // Cleared before the call, so a nested pass cannot start it twice. Slots are nulled rather
        // than erased to keep the indices steady.
        pendingStarts_[i] = nullptr;
        b->started_ = true;
        b->Start();
    }
    (void)anyLeft;
    std::erase(pendingStarts_, nullptr);
}

void Runtime::flushDestroyed() {
    // Raw pointers have to leave these lists before their owners are freed below, because the
    // alive() test reads the object itself.
    if (hasDeadBehaviours_) {
        std::erase_if(behaviours_, [](Behaviour* b) { return !b->alive(); });
        std::erase_if(pendingStarts_, [](Behaviour* b) { return !b || !b->alive(); });
        hasDeadBehaviours_ = false;
    }
    for (GameObject* g : withDeadComponents_) {
        if (!g->alive()) continue;  // freed with its object below
        std::erase_if(g->components_, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
        g->lookups_.forget();
    }
    withDeadComponents_.clear();
    if (!hasDeadObjects_) return;
    hasDeadObjects_ = false;
    // Move dead objects out of the live list (swap-pop keeps it compact), then free them.
    for (size_t i = 0; i < objects_.size();) {
        if (!objects_[i]->alive()) {
            graveyard_.push_back(std::move(objects_[i]));
            if (i + 1 != objects_.size()) {
                // The last object fills the gap and i stays put, so the moved one is checked next:
                // with slot 1 dead of three, slot 2 moves to 1 and is tested there.
                objects_[i] = std::move(objects_.back());
                objects_[i]->index_ = i;
            }
            objects_.pop_back();
        } else {
            ++i;
        }
    }
    // Children reference parents' transforms; all of them are dead together, so order is free.
    graveyard_.clear();
}

void Runtime::applyPendingSceneLoad() {
    const SceneInfo* next = scenes_.takePending();
    if (!next) return;
    // Copied before any callback runs, so the load does not depend on what the pointer refers to
    // afterwards.
    SceneInfo info = *next;
    // rootObjects returns a separate list, so destroying roots does not disturb the loop. Roots
    // marked by DontDestroyOnLoad are passed over.
    for (GameObject* root : rootObjects())
        if (root->sceneId_ != kDontDestroyScene) Destroy(root);
    flushDestroyed();
    // Raised before building, so that objects of the new scene carry a new id.
    ++sceneSerial_;
    time_.levelLoadTime_ = time_.time_;
    {
        // The block closes the build scope before the loaded event is fired.
        BuildScope scope(*this);
        scenes_.build(info);
    }
    scenes_.fireLoaded(info);
}

void Runtime::sendApplicationPause(bool paused) {
    // Reaches every behaviour that is alive, including disabled ones and those not yet started.
    // Ones added by a callback are beyond n and are left out.
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
        if (behaviours_[i]->alive()) behaviours_[i]->OnApplicationPause(paused);
}

void Runtime::sendApplicationQuit() {
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i)
        if (behaviours_[i]->alive()) behaviours_[i]->OnApplicationQuit();
}

void Runtime::tick(float unscaledDt) {
    g_current = this;
    Time& t = time_;
    ++t.frameCount_;
    t.unscaledDeltaTime_ = unscaledDt;
    t.unscaledTime_ += unscaledDt;
    // The cap keeps a long stall from becoming one huge step: with a maximum of 0.1, a 2 second
    // frame advances scaled time by 0.1 at scale 1. Unscaled time still gets the full 2.
    float scaled = std::min(unscaledDt, t.maximumDeltaTime) * t.timeScale_;
    t.deltaTime_ = scaled;
    t.time_ += scaled;

    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->onInput(*this);

    t.accumulator_ += scaled;
    int steps = 0;
    // Whole fixed steps are taken and the rest is carried over: 0.05 gathered with a step of 0.02
    // gives two steps and leaves 0.01. The small tolerance keeps rounding from delaying a step
    // that is due. Setting the time scale to 0 in a step ends the loop.
    while (t.timeScale_ > 0.0f && t.accumulator_ + 1e-7 >= t.fixedDeltaTime_) {
        // At the limit the backlog is dropped; carrying it over would make the following frames
        // slower still.
        if (steps == maxFixedStepsPerFrame) {
            t.accumulator_ = 0.0;
            break;
        }
        t.inFixedStep_ = true;
        t.fixedTime_ += t.fixedDeltaTime_;
        // Run before each step, so Start comes ahead of a behaviour's first FixedUpdate.
        runStarts();
        // The count is taken up front, so behaviours added during the pass wait for a later one.
        // Destroyed ones are still in the list but fail the isLive test.
        for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b->started_ && b->isLive()) b->FixedUpdate();
        }
        for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->onFixedStep(*this, t.fixedDeltaTime_);
        t.inFixedStep_ = false;
        t.accumulator_ -= t.fixedDeltaTime_;
        ++steps;
    }

    runStarts();
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b->started_ && b->isLive()) b->Update();
    }
    // Timers and delayed destroys stand still while paused; coroutines are still run and are told
    // whether time is moving.
    if (t.timeScale_ > 0.0f) {
        timers_.run(t.time_);
        runDelayedDestroys();
    }
    coroutines_.run(t.frameCount_, t.time_, t.unscaledTime_, t.timeScale_ > 0.0f);
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->onTween(*this, scaled, unscaledDt);
    // Runs after coroutines and tweens, so LateUpdate sees where they left things this frame.
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b->started_ && b->isLive()) b->LateUpdate();
    }
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->onAnimate(*this, scaled);
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->onAudio(*this);
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->onRender(*this);

    // Freed only now, when the frame's loops over behaviours are done. The scene load follows, so
    // a scene is never swapped in the middle of a frame's updates.
    flushDestroyed();
    applyPendingSceneLoad();
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->onEndFrame(*this);
}

void Destroy(GameObject* object) { Runtime::current().Destroy(object); }
void Destroy(GameObject* object, float delay) { Runtime::current().Destroy(object, delay); }
void Destroy(Component* component) { Runtime::current().Destroy(component); }
void DontDestroyOnLoad(GameObject* object) { Runtime::current().DontDestroyOnLoad(object); }

}  // namespace lr

#pragma once
// Bullet-side records of the physics world. Only the physics sources include this.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RoadBroadphase.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace lr::detail {

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}

// Tags on Bullet objects and shapes, so anything Bullet hands back maps to our records.
constexpr int kBodyObject = 0x4c521;
constexpr int kColliderObject = 0x4c522;
constexpr int kOurShape = 0x4c523;

struct BodyRec;

/// Bullet's world, less one pass it would repeat: triggers riding on bodies have their boxes
/// refreshed as their bodies move (placeTriggers), so the step does not compute them again.
class StepWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;

    // Counts every step and every object filed or withdrawn, so a gathered RayRegion can tell
    // that its list of candidates may be out of date.
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        ++changes;
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    }
    void removeCollisionObject(btCollisionObject* o) override {
        ++changes;
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }
    void addRigidBody(btRigidBody* b) override {
        ++changes;
        btDiscreteDynamicsWorld::addRigidBody(b);
    }
    void addRigidBody(btRigidBody* b, int group, int mask) override {
        ++changes;
        btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
    }
    void removeRigidBody(btRigidBody* b) override {
        ++changes;
        btDiscreteDynamicsWorld::removeRigidBody(b);
    }
    uint64_t changes = 0;
};

/// Every object's box as the broadphase holds it, in order along the road (z), for queries:
/// on a long road a ray or a box search then looks only at the boxes level with it instead of
/// walking Bullet's trees, which every moving vehicle reshapes each step. Rebuilt at the first
/// query after any box changed or any object came or went (the world's change count).
class RoadIndex {
  public:
    /// Calls fn(proxy) for every object whose box meets the box from lo to hi: first those
    /// reaching far along the road (the road itself), then the rest by where they start.
    template <class F>
    void forEachMeeting(const btCollisionWorld& world, uint64_t changes, const btVector3& lo,
                        const btVector3& hi, F&& fn) {
        if (builtAt_ != changes || !built_) build(world, changes);
        for (btBroadphaseProxy* p : long_)
            if (TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, lo, hi)) fn(p);
        const float from = lo.z() - span_;
        size_t a = 0, b = sorted_.size();
        while (a < b) {  // the first entry starting at or after `from`
            const size_t m = (a + b) / 2;
            if (sorted_[m].minZ < from) a = m + 1; else b = m;
        }
        for (size_t i = a; i < sorted_.size() && sorted_[i].minZ <= hi.z(); ++i) {
            btBroadphaseProxy* p = sorted_[i].proxy;
            if (sorted_[i].maxZ >= lo.z() && TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, lo, hi)) fn(p);
        }
    }

  private:
    void build(const btCollisionWorld& world, uint64_t changes);
    struct Entry {
        float minZ, maxZ;
        btBroadphaseProxy* proxy;
    };
    std::vector<Entry> sorted_;
    std::vector<btBroadphaseProxy*> long_;
    float span_ = 0.0f;  // the longest box in sorted_, along z
    uint64_t builtAt_ = 0;
    bool built_ = false;
};

/// A ray test over the world. Boxes and balls are hit exactly: Bullet's iterative test drifts
/// by centimetres on large boxes such as the road, and now and then misses them. Other shapes
/// go through Bullet. A ray starting inside a shape does not hit it.
void rayTest(PhysicsWorld::Impl& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb);
/// The same ray test over a list of the broadphase's proxies only (a RayRegion's candidates).
void rayTestAmong(const std::vector<void*>& proxies, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb);

struct ColliderRec {
    // One transform between the collider and its body (or the root), as last looked at.
    struct Link {
        const Transform* t = nullptr;
        const Transform* parent = nullptr;
        Vec3 pos{0.0f};
        Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
    };

    Collider* collider = nullptr;
    BodyRec* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    uint32_t id = 0;
    size_t listIndex = 0;
    int childIndex = -1;  // in the owner's compound
    bool pending = false;
    bool trigger = false;
    int layer = 0;
    const uint32_t* layerMatrix = nullptr;  // the world's: bit b of [a] set when layers a and b touch
    // What the shape was built from.
    ShapeDesc desc;
    std::vector<Vec3> points;
    Vec3 center{0.0f};
    Vec3 scale{1.0f};
    float volume = 0.0f;
    // Static: the object's world pose last synced. Attached: pose relative to the owner's object.
    Vec3 posePos{0.0f};
    Quat poseRot{1.0f, 0.0f, 0.0f, 0.0f};
    Transform* parentSeen = nullptr;
    // Local poses from the collider up to its body (or the root) when its pose was last
    // checked in full. While they all still match, the pose has not changed, and the step
    // reads no world matrices for it. Empty: check in full.
    std::vector<Link> chain;
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;                     // a body without solid colliders
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // shapes of colliders that left, until rebuilt
    std::vector<ColliderRec*> solids;
    std::vector<ColliderRec*> triggers;
    size_t listIndex = 0;
    bool inWorld = false;
    bool dirty = true;
    bool queued = false;
    bool usesCompound = false;
    bool kinematic = false;
    bool sleepRequested = false;
    bool showingBlend = false;
    bool triggersMoved = false;
    uint32_t layerBits = 0;
    uint32_t allowed = 0;
    Vec3 comOffset{0.0f};  // object origin to centre of mass, object axes, scaled
    Vec3 scale{1.0f};
    float massBuilt = -1.0f;
    Vec3 inertiaBuilt{1.0f};
    Vec3 gravityBuilt{0.0f};
    bool gravityOn = false;
    // The pose this world last wrote to (or read from) the transform.
    Vec3 writtenPos{0.0f};
    Quat writtenRot{1.0f, 0.0f, 0.0f, 0.0f};
    // True object poses after the last two steps, for the blended display.
    Vec3 prevPos{0.0f}, curPos{0.0f};
    Quat prevRot{1.0f, 0.0f, 0.0f, 0.0f}, curRot{1.0f, 0.0f, 0.0f, 0.0f};
    // Step scratch.
    Vec3 preVel{0.0f};
    btVector3 preCom{0, 0, 0};
    btQuaternion preRot{0, 0, 0, 1};
    bool hasMove = false, hasMoveRot = false;
    Vec3 movePos{0.0f};
    Quat moveRot{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 pendingForce{0.0f}, pendingTorque{0.0f};  // pushed before the body is built
    Vec3 angularAccel{0.0f};
    int wheelsGrounded = 0;
};

}  // namespace lr::detail

namespace lr {

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    // Membership, called by the components.
    void bodyJoined(Rigidbody& rb);
    void bodyLeft(Rigidbody& rb);
    void colliderJoined(Collider& c);
    void colliderLeft(Collider& c);
    void wheelJoined(WheelCollider& w);
    void wheelLeft(WheelCollider& w);
    void markDirty(detail::BodyRec& b);

    // Brings Bullet up to date with joins, leaves and reshapes.
    void flush();
    void resolve(detail::ColliderRec& r);
    void detach(detail::ColliderRec& r);
    void rebuild(detail::BodyRec& b);
    void readd(detail::BodyRec& b);
    void buildShape(detail::ColliderRec& r);
    void addStandalone(detail::ColliderRec& r);
    void removeStandalone(detail::ColliderRec& r);
    void placeTriggers(detail::BodyRec& b);
    void placeTriggers(detail::BodyRec& b, const Vec3& pos, const Quat& rot);
    void applyKinematic(detail::BodyRec& b);
    // Takes back the blended pose an interpolated body shows, unless code moved it since.
    void showTruePose(detail::BodyRec& b);
    void applyFactors(detail::BodyRec& b);
    void updateMass(detail::BodyRec& b);
    void purgeTouching(uint32_t id);

    // The step.
    void checkColliders();
    void syncBodies();
    // A small move written between steps, blended like the step's own motion.
    bool isNudge(const detail::BodyRec& b, const Vec3& pos, const Quat& rot) const;
    void preStep(float dt);
    void stepWheels(float dt);
    void postStep();
    void gatherContacts();
    void deliver();

    detail::ColliderRec* resolveHit(const btCollisionObject* o, int childIndex) const;
    btTransform bodyFrame(const detail::BodyRec& b, const Vec3& objPos, const Quat& objRot) const;
    void objectPose(const detail::BodyRec& b, Vec3& pos, Quat& rot) const;
    uint32_t allowedFor(int layer) const { return allowed[layer & 31]; }
    // Bullet's box of an object brought up to date; queries see the change.
    void refile(btCollisionObject* o) {
        world.updateSingleAabb(o);
        ++world.changes;
    }
    /// forEachMeeting of the road index, up to date.
    template <class F>
    void forEachMeeting(const btVector3& lo, const btVector3& hi, F&& fn) {
        roadIndex.forEachMeeting(world, world.changes, lo, hi, fn);
    }

    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    detail::RoadBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    detail::StepWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;
    detail::RoadIndex roadIndex;

    std::vector<std::unique_ptr<detail::BodyRec>> bodies;
    std::vector<std::unique_ptr<detail::ColliderRec>> colliders;
    std::vector<detail::ColliderRec*> slots;  // id - 1 -> record
    std::vector<uint32_t> freeSlots;
    std::vector<detail::ColliderRec*> pending;
    std::vector<detail::BodyRec*> dirtyBodies;
    std::vector<WheelCollider*> wheels;
    std::unordered_map<const GameObject*, detail::BodyRec*> bodyByObject;
    bool structureDirty = false;
    uint32_t allowed[32];
    Vec3 gravityBuilt{0.0f, -9.81f, 0.0f};
    double lastStepTime = 0.0;
    float fixedDt = 0.02f;

    // Pairs touching after the last step, as (low id << 32 | high id), sorted.
    struct Touch {
        uint64_t key;
        float distance;
        Vec3 point;
        Vec3 normal;  // towards the low-id collider
    };
    struct Event {
        Ref<Collider> lo, hi;
        bool trigger;
        Vec3 point, normal, relVel;  // normal and velocity as seen by `lo`
    };
    std::vector<uint64_t> touching, nextTouching;
    std::vector<Touch> touches;
    std::vector<Event> events;
    std::vector<Event> delivering;

    // One grounded wheel this step: its ray, then its share of the small solve.
    struct WheelProbe {
        WheelCollider* wheel = nullptr;
        detail::BodyRec* body = nullptr;
        detail::ColliderRec* ground = nullptr;
        btVector3 up, point, normal, fwd, side, rel;
        btVector3 groundVel;
        float distance = 0;
        float length = 0;
        // Suspension as an implicit spring-damper.
        float bias = 0, gamma = 0, softMass = 0, load = 0;
        // Tyre.
        float spin = 0, inertia = 1, brakeLeft = 0;
        bool locked = false;
        float kLong = 0, kLat = 0, longMax = 0, latMax = 0, grip = 0;
        float jLong = 0, jLat = 0;
        float forwardSlip = 0, sidewaysSlip = 0;
    };
    std::vector<WheelProbe> probes;
};

}  // namespace lr

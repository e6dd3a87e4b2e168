/*
 * Binds rigid bodies, colliders and wheels to a Bullet world, steps it, writes poses back to
 * transforms and answers ray and box queries. Joining and leaving components mostly queue work;
 * flush settles it by giving pending colliders an owner body or a static object, then rebuilding
 * dirty bodies. A fixed step finds changed colliders, flushes, pushes poses and drag into Bullet,
 * steps, reads poses back and turns new contacts into enter events. Queries flush first, so they
 * see queued changes. Between steps onTween shows blended poses and onInput takes them back;
 * writtenPos and writtenRot tell these writes from moves made by game code.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsInternal.h"

namespace lr {

using detail::BodyRec;
using detail::ColliderRec;
using detail::toBt;
using detail::toQuat;
using detail::toVec;

namespace {

// A new pair counts as touching once its closest points are this near (units). A pair that
// touches stays touching until Bullet drops its last contact point, a little further out,
// so resting contacts do not flicker between enter events.
constexpr float kEnterDistance = 0.005f;
// Rays longer than this are cut here: far beyond anything on the road.
constexpr float kLongestRay = 10000.0f;

// The user index is checked before a user pointer is cast to ColliderRec. Shapes made elsewhere,
// such as a body's compound or its empty shape, lack the kOurShape mark and fail here.
bool isOurShape(const btCollisionShape* s) {
    return s && s->getUserIndex() == detail::kOurShape;
}

// Child shapes of a body are filtered by their own layers (a compound only has one proxy).
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    // A shape without our mark has no layer to test, so the pair is let through and the broadphase
    // decision stands.
    if (!isOurShape(a) || !isOurShape(b)) return true;
    auto* ra = static_cast<const ColliderRec*>(a->getUserPointer());
    auto* rb = static_cast<const ColliderRec*>(b->getUserPointer());
    if (!ra || !rb || !ra->collider || !rb->collider) return false;  // left the world, not rebuilt yet
    // Two parts with the same owner body must not push each other apart. Two static colliders both
    // have a null owner, which is why the owner is tested for null before the comparison.
    if (ra->owner && ra->owner == rb->owner) return false;
    // layerMatrix points at the world's own allowed array, so a changed matrix shows here at once.
    // With layers 3 and 5 it tests bit 5 of row 3; one direction is enough because
    // ignoreLayerCollision writes both rows.
    return !ra->layerMatrix || ((ra->layerMatrix[ra->layer] >> rb->layer) & 1u) != 0;
}

// What the pair filter needs to know about one side of a pair, in the same form for a whole body
// and for a standalone collider. The defaults describe an object that is not ours.
struct ObjectInfo {
    BodyRec* owner = nullptr;
    bool ours = false;
    bool trigger = false;
    bool dynamic = false;
    uint32_t bits = 0;
    uint32_t allowed = 0;
};

}  // namespace

// Broadphase pair filter: the layer matrix, plus pairs that can never matter (static against
// static, kinematic against static without a trigger, a body against its own triggers).
struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(PhysicsWorld::Impl& w) : world(w) {}
    // A body answers with the union of its solids' layers, cached by rebuild, while a standalone
    // collider looks its single layer up. The user index decides which record type the user
    // pointer is cast to, so the two must be set together.
    ObjectInfo info(const btCollisionObject* o) const {
        ObjectInfo i;
        if (o->getUserIndex() == detail::kBodyObject) {
            auto* b = static_cast<BodyRec*>(o->getUserPointer());
            i = {b, true, false, !b->kinematic, b->layerBits, b->allowed};
        } else if (o->getUserIndex() == detail::kColliderObject) {
            auto* r = static_cast<ColliderRec*>(o->getUserPointer());
            i = {r->owner, true, r->trigger, false, 1u << r->layer, world.allowedFor(r->layer)};
        }
        return i;
    }
    // Runs when the broadphase considers making a pair, and its answer lasts as long as the pair
    // does. A change to layers, owner or the kinematic state therefore needs the object taken out
    // and put back, as readd and applyKinematic do.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        ObjectInfo a = info(o0), b = info(o1);
        // Objects that are not ours keep Bullet's usual two-way group and mask test.
        if (!a.ours || !b.ours) {
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        }
        // A body's triggers are separate collision objects but share its owner record, so this
        // keeps a body from touching its own triggers.
        if (a.owner && a.owner == b.owner) return false;
        if (!a.owner && !b.owner) return false;
        // Without a trigger, two kinematic bodies, or a kinematic body and a static collider, have
        // nothing the solver could move. With a trigger the pair is kept, since it can still raise
        // an enter event.
        if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
        // For a compound this is a coarse test: a body with solids on layers 2 and 5 has bits
        // 0b100100 and passes if either is allowed. childPairAllowed then sorts out the individual
        // parts.
        return (a.allowed & b.bits) != 0;
    }
    PhysicsWorld::Impl& world;
};

namespace {

// Writes a world pose to a body's transform. Under a parent that is itself a root (a vehicle
// under its template's root) the local pose comes straight from the parent's position,
// rotation and scale, without building and inverting the parent's matrix.
void setWorldPose(Transform& t, const Vec3& pos, const Quat& rot) {
    Transform* p = t.parent();
    // The shortcut needs a parent without a parent of its own, because only then are its local
    // position and rotation also its world ones.
    if (p && !p->parent()) {
        const Vec3 s = p->localScale();
        // Dividing by a zero scale would give infinite positions, so such a parent takes the
        // general path below.
        if (s.x != 0.0f && s.y != 0.0f && s.z != 0.0f) {
            const Quat inv = glm::inverse(p->localRotation());
            // Undoes the parent in reverse order: position, rotation, then scale. With an unturned
            // parent at x = 10 and scale 2, a world x of 14 becomes a local x of (14 - 10) / 2 =
            // 2.
            t.setLocalPosition((inv * (pos - p->localPosition())) / s);
            t.setLocalRotation(inv * rot);
            return;
        }
    }
    t.setPosition(pos);
    t.setRotation(rot);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RaycastHit and the free functions

GameObject* RaycastHit::gameObject() const {
    // The objects are looked up through the collider on each call, so the hit must not outlive it.
    // A hit without a collider gives null.
    return collider ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

namespace Physics {
// These free functions forward to the current runtime's world. Without a runtime or a physics
// system they report no hit, an empty list, zero overlaps or a layer pair that is not ignored, so
// callers need no check of their own.
bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->raycast(origin, direction, &hit, maxDistance, layerMask);
}
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->raycast(origin, direction, nullptr, maxDistance, layerMask);
}
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->raycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}
size_t OverlapBounds(const Vec3& min, const Vec3& max, std::vector<Collider*>& out, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->overlapBounds(min, max, out, layerMask) : 0;
}
void IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->ignoreLayerCollision(a, b, ignore);
}
bool GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->getIgnoreLayerCollision(a, b);
}
}  // namespace Physics

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

namespace {
// The last runtime asked about and its world: every ray cast asks, and a search of the
// runtime's systems each time costs more than many a short ray. A world that goes clears it.
const Runtime* g_lastRuntime = nullptr;
PhysicsWorld* g_lastWorld = nullptr;
}  // namespace

// Impl keeps a reference back to this object, through which syncBodies reads the gravity setting.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() {
    // Another world may have taken the cache since, and its entry must stay. Only a world that is
    // cached itself clears it, so current does not return a destroyed one.
    if (g_lastWorld != this) return;
    g_lastRuntime = nullptr;
    g_lastWorld = nullptr;
}

// Compares the current runtime with the cached one and searches its systems only when they differ.
PhysicsWorld* PhysicsWorld::current() {
    if (!Runtime::hasCurrent()) return nullptr;
    const Runtime& rt = Runtime::current();
    if (&rt == g_lastRuntime) return g_lastWorld;
    PhysicsWorld* w = rt.system<PhysicsWorld>();
    // A failed search is not cached, so a physics system added to the same runtime later is still
    // found.
    if (w) {
        g_lastRuntime = &rt;
        g_lastWorld = w;
    }
    return w;
}

// Changes the matrix symmetrically: for layers 3 and 5 it touches bit 5 of row 3 and bit 3 of row
// 5. The filters rely on that symmetry, since they read one row per pair. Layers outside 0 to 31
// are refused before the shifts and array accesses.
void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    LR_CHECK_RETURN(a >= 0 && a < 32 && b >= 0 && b < 32, , "ignoreLayerCollision: layers are 0..31");
    Impl& w = *impl_;
    uint32_t before = w.allowed[a];
    if (ignore) {
        w.allowed[a] &= ~(1u << b);
        w.allowed[b] &= ~(1u << a);
    } else {
        w.allowed[a] |= 1u << b;
        w.allowed[b] |= 1u << a;
    }
    // Both rows change together, so comparing one tells whether anything changed. Leaving here
    // avoids putting the whole world back in for a repeated call.
    if (before == w.allowed[a]) return;
    // Pairs are filtered when the broadphase makes them: put everything back in so the
    // new matrix applies to pairs that already overlap.
    w.flush();
    // A body caches the union of the matrix rows of its layers in allowed, which is stale now and
    // must be refreshed before readd makes the pair filter read it.
    for (auto& b : w.bodies) {
        b->allowed = 0;
        for (int l = 0; l < 32; ++l)
            if (b->layerBits & (1u << l)) b->allowed |= w.allowed[l];
        w.readd(*b);
    }
    for (auto& r : w.colliders)
        if (r->object) {
            // Removal drops the object's broadphase proxy and its pairs; adding it again makes new
            // pairs, which go through the pair filter.
            w.world.removeCollisionObject(r->object.get());
            w.world.addCollisionObject(r->object.get(), btBroadphaseProxy::StaticFilter,
                                       btBroadphaseProxy::AllFilter);
        }
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    // An out-of-range layer answers "not ignored" rather than reading past the array or shifting
    // too far.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return ((impl_->allowed[a] >> b) & 1u) == 0;
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

// The order matters. checkColliders and the scale test queue rebuilds, flush carries them out, and
// syncBodies can then place finished bodies. preStep records velocities before the solver changes
// them, and postStep writes poses before handlers run in deliver, so game code sees the state
// after the step.
void PhysicsWorld::onFixedStep(Runtime& rt, float dt) {
    Impl& w = *impl_;
    w.fixedDt = dt;
    w.checkColliders();
    for (auto& b : w.bodies) {
        // A dirty body is rebuilt anyway, and rebuild reads the new scale itself.
        if (b->dirty || !b->body) continue;
        Vec3 s = b->rb->transform().lossyScale();
        // Shape offsets and the centre of mass are stored with the scale multiplied in, so a new
        // scale makes them wrong until the body is rebuilt.
        if (s != b->scale) w.markDirty(*b);
    }
    w.flush();
    w.syncBodies();
    w.preStep(dt);
    // Zero substeps makes Bullet advance by exactly one step of dt, without saving up time or
    // interpolating by itself. The blending in onTween relies on one call being one step.
    w.world.stepSimulation(dt, 0, dt);
    w.postStep();
    w.lastStepTime = rt.time().time();
    w.gatherContacts();
    w.deliver();
}

void PhysicsWorld::onInput(Runtime&) {
    // Fixed steps and FixedUpdate see the true poses: take back the blended ones shown last
    // frame, unless code has moved the object since.
    for (auto& bp : impl_->bodies) impl_->showTruePose(*bp);
}

void PhysicsWorld::Impl::showTruePose(BodyRec& b) {
    // The flag is set by onTween alone in the code here, so a body that was not blended is left
    // untouched.
    if (!b.showingBlend || !b.body) return;
    b.showingBlend = false;
    Transform& t = b.rb->transform();
    // The comparison is exact on purpose: writtenPos and writtenRot were read back from this
    // transform after the last write. A difference means other code moved the object, and that
    // pose must win.
    if (t.position() != b.writtenPos || t.rotation() != b.writtenRot) return;
    setWorldPose(t, b.curPos, b.curRot);
    b.writtenPos = t.position();
    b.writtenRot = t.rotation();
}

// Shows interpolated bodies between their last two step poses, so what is seen trails the
// simulation by up to one step. With a step of 0.02 and 0.005 passed since the last one, alpha is
// 0.25 and the body appears a quarter of the way from prevPos to curPos.
void PhysicsWorld::onTween(Runtime& rt, float, float) {
    Impl& w = *impl_;
    // Before the first fixed step fixedDt may still be zero; alpha 1 then shows the current pose
    // and avoids the division.
    float alpha = w.fixedDt > 0 ? static_cast<float>((rt.time().time() - w.lastStepTime) / w.fixedDt) : 1.0f;
    alpha = math::clamp01(alpha);
    for (auto& bp : w.bodies) {
        BodyRec& b = *bp;
        if (!b.rb->interpolate || !b.body || b.kinematic) continue;
        Transform& t = b.rb->transform();
        // A pose that game code has set since the last write is left alone; syncBodies takes it up
        // at the next step.
        if (t.position() != b.writtenPos || t.rotation() != b.writtenRot) continue;
        setWorldPose(t, glm::mix(b.prevPos, b.curPos, alpha), glm::slerp(b.prevRot, b.curRot, alpha));
        // Reads the pose back rather than keeping the computed one, because going through a parent
        // can round it. showTruePose and syncBodies compare for exact equality.
        b.writtenPos = t.position();
        b.writtenRot = t.rotation();
        // Tells showTruePose that the transform holds a blend which has to be undone before the
        // next fixed step.
        b.showingBlend = true;
    }
}

namespace {

// 1: hit at fraction t with a world normal; 0: missed; -1: not a shape answered here.
int exactHit(const btCollisionShape* s, const btTransform& tr, const btVector3& from, const btVector3& to,
             float& t, btVector3& normal) {
    // Boxes and spheres are solved directly in the shape's own frame. Position and rotation do not
    // change lengths, so a fraction found there is also the fraction along the world ray. Other
    // shapes give -1, and the caller hands them to Bullet.
    int type = s->getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return -1;
    btVector3 lf = tr.invXform(from), lt = tr.invXform(to);
    btVector3 d = lt - lf;
    btVector3 ln(0, 0, 0);
    // Clips the ray against the three pairs of faces and keeps the latest entry and the earliest
    // exit. A box reaching from -1 to 1 and a ray from x = -5 to x = 5 give 4 / 10 = 0.4 and 6 /
    // 10 = 0.6, so the hit is at 0.4.
    if (type == BOX_SHAPE_PROXYTYPE) {
        btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
        float tmin = -1e30f, tmax = 1e30f;
        int axis = -1;
        float side = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces cannot cross them. It misses if it starts
            // outside the slab; otherwise this axis sets no limit, and the division by almost zero
            // is skipped.
            if (std::fabs(d[i]) < 1e-12f) {
                if (lf[i] < -h[i] || lf[i] > h[i]) return 0;
                continue;
            }
            float t1 = (-h[i] - lf[i]) / d[i], t2 = (h[i] - lf[i]) / d[i];
            float enter = std::min(t1, t2), leave = std::max(t1, t2);
            if (enter > tmin) {
                tmin = enter;
                axis = i;
                // A ray going in the positive direction enters through the negative face, so the
                // normal points against the direction of travel.
                side = d[i] > 0 ? -1.0f : 1.0f;
            }
            tmax = std::min(tmax, leave);
        }
        // A negative tmin means the ray starts inside the box or has already passed it; both count
        // as a miss. An axis still at -1 means no pair of faces was crossed.
        if (axis < 0 || tmin > tmax || tmin < 0.0f || tmin > 1.0f) return 0;
        t = tmin;
        ln[axis] = side;
    } else {
        float r = static_cast<const btSphereShape*>(s)->getRadius();
        // Solves |lf + t * d| = r as a quadratic and takes the smaller root, the entry point. With
        // r = 1, a start at x = -5 and d = 10, a = 100, b = -100 and c = 24, so disc = 400 and t =
        // (100 - 20) / 200 = 0.4.
        float a = d.length2(), b = 2.0f * lf.dot(d), c = lf.length2() - r * r;
        float disc = b * b - 4.0f * a * c;
        // A negative c means the start lies inside the sphere, which counts as a miss just as it
        // does for boxes. A ray without length would divide by zero below.
        if (a <= 0.0f || disc < 0.0f || c < 0.0f) return 0;
        t = (-b - std::sqrt(disc)) / (2.0f * a);
        if (t < 0.0f || t > 1.0f) return 0;
        ln = (lf + d * t) / r;
    }
    normal = tr.getBasis() * ln;
    return 1;
}

// Passes Bullet's answer for one child of a compound on, tagged with the child's index.
struct ChildForward : btCollisionWorld::RayResultCallback {
    ChildForward(btCollisionWorld::RayResultCallback& u, int i) : user(u), index(i) {
        // Starts from the user's nearest hit so far, so Bullet can drop farther hits on this child
        // early.
        m_closestHitFraction = u.m_closestHitFraction;
        m_flags = u.m_flags;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // The child index travels in the triangle index field, where ClosestRay and AllRay look
        // for it. The info lives on the stack, so the pointer is good only during the call below.
        btCollisionWorld::LocalShapeInfo info{-1, index};
        r.m_localShapeInfo = &info;
        btScalar f = user.addSingleResult(r, normalInWorld);
        // Copies the fraction back, since the user callback decides what counts as nearest. Under
        // AllRay it stays at its starting value, so later hits are not cut off.
        m_closestHitFraction = user.m_closestHitFraction;
        return f;
    }
    btCollisionWorld::RayResultCallback& user;
    int index;
};

// Tests one broadphase entry at a time against a ray and reports to the user callback. It answers
// boxes and spheres through exactHit, sends the rest to Bullet, and splits compounds itself so
// that the child index is known.
struct RayVisitor : btBroadphaseRayCallback {
    RayVisitor(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& c)
        : from(f), to(t), cb(c) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // The slab test multiplies by these inverses. A large number stands in for one over
            // zero on an axis along which the ray does not move.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // The ray's length in units. Box entry distances are in units while hit fractions run from
        // 0 to 1, so the fraction is multiplied by this before the two are compared.
        m_lambda_max = dir.dot(to - from);
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
    }
    // castNearestFirst ignores the returned value. Its own check on the nearest hit ends the walk.
    bool process(const btBroadphaseProxy* proxy) override {
        // A hit at the very start cannot be beaten, so the remaining work is skipped.
        if (cb.m_closestHitFraction == 0.0f) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* s = o->getCollisionShape();
        if (s->isCompound()) {
            auto* cs = static_cast<const btCompoundShape*>(s);
            for (int i = 0; i < cs->getNumChildShapes(); ++i)
                test(o, cs->getChildShape(i), o->getWorldTransform() * cs->getChildTransform(i), i);
        } else {
            test(o, s, o->getWorldTransform(), -1);
        }
        return true;
    }
    // The index is the child's place in its compound, or -1 for a plain shape. It has to reach the
    // callback unchanged, since resolveHit uses it to find the collider.
    void test(btCollisionObject* o, const btCollisionShape* s, const btTransform& tr, int index) {
        float t = 1.0f;
        btVector3 n;
        int r = exactHit(s, tr, from, to, t, n);
        if (r == 0) return;
        if (r < 0) {
            // Bullet's iterative test is dear: a part of a compound body (a vehicle's cab, its
            // bed) whose own box the ray misses, or enters only past the nearest hit so far,
            // cannot be hit first.
            if (index >= 0) {
                btVector3 bounds[2];
                s->getAabb(tr, bounds[0], bounds[1]);
                // Widens the box a little so that rounding does not reject a ray that just grazes
                // the part.
                const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
                bounds[0] -= slack;
                bounds[1] += slack;
                btScalar enter = 1.0f;
                if (!btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, enter, 0.0f, m_lambda_max))
                    return;
                // A fraction below 1 means that a hit exists. On a ray of 100 units with a hit at
                // 0.2, a part whose box is entered past 20 is skipped. AllRay leaves the fraction
                // at 1, so this does not drop parts for it.
                if (cb.m_closestHitFraction < 1.0f && enter > cb.m_closestHitFraction * m_lambda_max) return;
            }
            if (index < 0) {
                btCollisionWorld::rayTestSingle(fromT, toT, o, s, tr, cb);
            } else {
                ChildForward forward(cb, index);
                btCollisionWorld::rayTestSingle(fromT, toT, o, s, tr, forward);
            }
            return;
        }
        // An equal fraction still goes on to the callback, which decides the tie.
        if (t > cb.m_closestHitFraction) return;
        btCollisionWorld::LocalShapeInfo info{-1, index};
        // The flag passed with this result says that the normal is already in world space, as
        // exactHit turned it there, so the callback must not rotate it again.
        btCollisionWorld::LocalRayResult res(o, index >= 0 ? &info : nullptr, n, t);
        cb.addSingleResult(res, true);
    }
    btVector3 from, to;
    btTransform fromT, toT;
    btCollisionWorld::RayResultCallback& cb;
};

}  // namespace

void detail::RoadIndex::build(const btCollisionWorld& world, uint64_t changes) {
    // Boxes longer than this along the road (the road, its edges) are looked at by every query.
    constexpr float kLong = 40.0f;
    // Starts from nothing on each build. The entries are raw proxy pointers, and those of removed
    // objects must not survive into the new index.
    sorted_.clear();
    long_.clear();
    span_ = 0.0f;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btBroadphaseProxy* p = objects[i]->getBroadphaseHandle();
        // An object without a broadphase proxy has no box to file.
        if (!p) continue;
        const float lo = p->m_aabbMin.z(), hi = p->m_aabbMax.z();
        if (hi - lo > kLong) {
            long_.push_back(p);
        } else {
            sorted_.push_back({lo, hi, p});
            // Remembers the longest box among the sorted ones. A sorted box that reaches a given z
            // then starts no more than span_ before it: with boxes at 10 to 14 and 20 to 21 the
            // span is 4, so one reaching z = 30 starts at 26 or later.
            span_ = std::max(span_, hi - lo);
        }
    }
    // Entries that start at the same z keep the order the world lists them in, so queries meet
    // them in a repeatable order.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) { return a.minZ < b.minZ; });
    // Records the change count the index was built at, so it can be told apart from a later state
    // of the world.
    builtAt_ = changes;
    built_ = true;
}

namespace {

// The ray against the boxes forEach hands over. The broadphase's own walk tests each leaf's box
// the same way before looking closer. Here the boxes the ray crosses are taken nearest first,
// and once a hit lies before the next box nothing further on can beat it: a vehicle's hull
// (Bullet's iterative test) is only tried when it might be the nearest.
template <class ForEach>
void castNearestFirst(ForEach&& forEach, const btVector3& from, const btVector3& to,
                      btCollisionWorld::RayResultCallback& cb) {
    RayVisitor visitor(from, to, cb);
    struct Entry {
        float at;  // where the ray enters the box, units from its start
        btBroadphaseProxy* proxy;
    };
    // Kept between calls to avoid allocating for each ray. It is shared by casts of the same kind
    // on one thread, so a callback must not start another cast while the list is being walked.
    thread_local std::vector<Entry> crossed;
    crossed.clear();
    forEach([&](btBroadphaseProxy* proxy) {
        const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar tmin = 1.0f;
        // tmin comes back as the distance at which the ray enters the box, and is negative when
        // the ray starts inside it. Such boxes therefore sort to the front.
        if (!btRayAabb2(from, visitor.m_rayDirectionInverse, visitor.m_signs, bounds, tmin, 0.0f,
                        visitor.m_lambda_max))
            return;
        // A handful of boxes: kept in order as they come, equal entries in the order met.
        crossed.push_back({tmin, proxy});
        for (size_t i = crossed.size() - 1; i > 0 && crossed[i - 1].at > crossed[i].at; --i)
            std::swap(crossed[i - 1], crossed[i]);
    });
    // A millimetre of slack for rounding: a hit beyond it would lose to the one already found.
    constexpr float kSlack = 1e-3f;
    for (const Entry& e : crossed) {
        // The list is sorted by entry distance, so once one box lies past the hit, the rest do
        // too. On a ray of 100 units with a hit at 0.2, the walk ends at the first box entered
        // beyond 20.001.
        if (cb.m_closestHitFraction < 1.0f && e.at > cb.m_closestHitFraction * visitor.m_lambda_max + kSlack)
            break;
        visitor.process(e.proxy);
    }
}

}  // namespace

// Asks for the objects around the smallest upright box that holds the whole ray. For a slanted ray
// this takes in boxes the ray misses, which castNearestFirst sorts out with its slab test.
void detail::rayTest(PhysicsWorld::Impl& world, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& cb) {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    castNearestFirst([&](auto&& take) { world.forEachMeeting(lo, hi, take); }, from, to, cb);
}

// The same cast over a list gathered beforehand. The pointers must be live proxies of the world,
// which RayRegion ensures by comparing change counts.
void detail::rayTestAmong(const std::vector<void*>& proxies, const btVector3& from, const btVector3& to,
                          btCollisionWorld::RayResultCallback& cb) {
    castNearestFirst(
        [&](auto&& take) {
            for (void* p : proxies) take(static_cast<btBroadphaseProxy*>(p));
        },
        from, to, cb);
}

// Refreshes broadphase boxes for the step. Triggers that belong to a body are skipped because
// placeTriggers files them whenever they are placed; being kept awake, they would otherwise be
// redone at each step.
void detail::StepWorld::updateAabbs() {
    ++changes;  // once a step: boxes move
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->getUserIndex() == kColliderObject &&
            static_cast<const ColliderRec*>(o->getUserPointer())->owner)
            continue;
        // Static colliders are put to sleep when added, so they are passed over here and filed
        // again by checkColliders when they move.
        if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

// Keeps the nearest hit on a collider whose layer is in the mask. Filtering happens twice:
// needsCollision asks whether a body has a solid on a wanted layer, and addSingleResult then
// checks the layer of the part actually hit.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(const PhysicsWorld::Impl& w, int mask) : world(w), mask(static_cast<uint32_t>(mask)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == detail::kBodyObject)
            return (static_cast<const BodyRec*>(o->getUserPointer())->layerBits & mask) != 0;
        if (o->getUserIndex() == detail::kColliderObject)
            return ((mask >> static_cast<const ColliderRec*>(o->getUserPointer())->layer) & 1u) != 0;
        // Objects that are neither a body nor a collider of ours are invisible to these rays.
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* rec = world.resolveHit(r.m_collisionObject, child);
        // A body on layers 2 and 5 passes the first filter for a mask of layer 2, yet the ray may
        // strike its layer 5 part. Returning the old fraction leaves the search open for something
        // behind it.
        if (!rec || !((mask >> rec->layer) & 1u)) return m_closestHitFraction;
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        float f = r.m_hitFraction;
        // On a tie the hit found first is kept.
        if (f >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = f;
        m_collisionObject = r.m_collisionObject;
        hitRec = rec;
        normal = n;
        return f;
    }
    const PhysicsWorld::Impl& world;
    uint32_t mask;
    ColliderRec* hitRec = nullptr;
    btVector3 normal{0, 1, 0};
};

// Collects one hit per collider, the nearest one. It leaves m_closestHitFraction at 1, which turns
// off the early exits in castNearestFirst and RayVisitor, so colliders behind the first hit are
// still tested.
struct AllRay : ClosestRay {
    using ClosestRay::ClosestRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* rec = world.resolveHit(r.m_collisionObject, child);
        if (!rec || !((mask >> rec->layer) & 1u)) return m_closestHitFraction;
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        float f = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // A collider already in the list gets its entry improved instead of a second one, so
        // results hold no duplicates. The linear search suits the short lists a ray produces.
        for (auto& h : hits)
            if (h.rec == rec) {
                if (f < h.fraction) h = {rec, f, n};
                return m_closestHitFraction;
            }
        hits.push_back({rec, f, n});
        return m_closestHitFraction;
    }
    struct Hit {
        ColliderRec* rec;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;
};

// Turns a direction of arbitrary length and a maximum distance into a unit direction and a finite
// length. A direction of (0, 0, 2) with an infinite distance gives (0, 0, 1) and 10000.
bool prepareRay(const Vec3& direction, float maxDistance, Vec3& dir, float& length) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused as well as zero and negative values.
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
    dir = direction / len;
    length = std::isfinite(maxDistance) ? std::min(maxDistance, kLongestRay) : kLongestRay;
    return true;
}

// Turns a fraction back into units: 0.25 of a ray of length 40 is a distance of 10. The point is
// computed from the caller's origin and unit direction, so it lies on the ray.
RaycastHit makeHit(const ColliderRec& rec, const Vec3& origin, const Vec3& dir, float length, float fraction,
                   const btVector3& normal) {
    RaycastHit h;
    h.distance = fraction * length;
    h.point = origin + dir * h.distance;
    btVector3 n = normal;
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    if (n.length2() > 0) n.normalize();
    h.normal = toVec(n);
    h.collider = rec.collider;
    h.rigidbody = rec.owner ? rec.owner->rb : nullptr;
    return h;
}

}  // namespace

// flush carries out queued joins, removals and rebuilds before the cast. It does not look for
// transforms that code has moved; checkColliders and syncBodies do that during a fixed step. A
// null hit asks merely whether something was struck.
bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask) {
    Vec3 dir;
    float length;
    if (!prepareRay(direction, maxDistance, dir, length)) return false;
    Impl& w = *impl_;
    w.flush();
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    ClosestRay cb(w, layerMask);
    detail::rayTest(w, from, to, cb);
    if (!cb.hitRec) return false;
    if (hit) *hit = makeHit(*cb.hitRec, origin, dir, length, cb.m_closestHitFraction, cb.normal);
    return true;
}

// Sorts the corners, so min and max may be given in either order. Nothing is gathered until the
// first ray needs it.
RayRegion::RayRegion(PhysicsWorld& world, const Vec3& min, const Vec3& max, int layerMask)
    : world_(&world), min_(glm::min(min, max)), max_(glm::max(min, max)), mask_(layerMask) {}

// Both ends are tested with this. An upright box is convex, so a ray with both ends inside stays
// inside along its whole length.
bool RayRegion::inside(const Vec3& p) const {
    return p.x >= min_.x && p.y >= min_.y && p.z >= min_.z && p.x <= max_.x && p.y <= max_.y && p.z <= max_.z;
}

// Collects the proxies that meet the region and pass the layer filter, for many rays to share. The
// ClosestRay here serves for its needsCollision test alone and casts nothing.
void RayRegion::gather() {
    PhysicsWorld::Impl& w = *world_->impl_;
    struct Gather : btBroadphaseAabbCallback {
        Gather(const ClosestRay& f, std::vector<void*>& o) : filter(f), out(o) {}
        bool process(const btBroadphaseProxy* proxy) override {
            auto* p = const_cast<btBroadphaseProxy*>(proxy);
            if (filter.needsCollision(p)) out.push_back(p);
            return true;
        }
        const ClosestRay& filter;
        std::vector<void*>& out;
    };
    candidates_.clear();
    ClosestRay filter(w, mask_);
    Gather g(filter, candidates_);
    w.forEachMeeting(toBt(min_), toBt(max_), [&g](btBroadphaseProxy* p) { g.process(p); });
    gathered_ = true;
    // Ties the raw proxy pointers to the world state they came from. raycast gathers again once
    // the counter has moved on.
    gatheredAt_ = w.world.changes;
}

bool RayRegion::raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance) {
    Vec3 dir;
    float length;
    if (!prepareRay(direction, maxDistance, dir, length)) return false;
    const Vec3 end = origin + dir * length;
    // A ray that leaves the region could hit something that was not gathered, so the world's full
    // cast answers it, with the same mask.
    if (!inside(origin) || !inside(end)) return world_->raycast(origin, direction, hit, maxDistance, mask_);
    PhysicsWorld::Impl& w = *world_->impl_;
    // Must come before the comparison below, because a flush can add and remove objects and leave
    // the gathered list out of date.
    w.flush();
    if (!gathered_ || gatheredAt_ != w.world.changes) gather();
    ClosestRay cb(w, mask_);
    detail::rayTestAmong(candidates_, toBt(origin), toBt(end), cb);
    if (!cb.hitRec) return false;
    if (hit) *hit = makeHit(*cb.hitRec, origin, dir, length, cb.m_closestHitFraction, cb.normal);
    return true;
}

// Appends to out without clearing it and returns how many were added. The test compares upright
// boxes, so a turned collider can be reported when its box meets the bounds though its surface
// does not.
size_t PhysicsWorld::overlapBounds(const Vec3& min, const Vec3& max, std::vector<Collider*>& out,
                                   int layerMask) {
    Impl& w = *impl_;
    w.flush();
    // Each shape's box as Bullet holds it: a box's is exact, a rounded shape's takes in its margin.
    struct Gather : btBroadphaseAabbCallback {
        Gather(const btVector3& lo, const btVector3& hi, uint32_t m, std::vector<Collider*>& o)
            : min(lo), max(hi), mask(m), out(o) {}
        void consider(const ColliderRec* rec, const btCollisionShape& shape, const btTransform& at) {
            // A null record marks a shape whose collider has left while the body still waits to be
            // rebuilt.
            if (!rec || !rec->collider || !((mask >> rec->layer) & 1u)) return;
            btVector3 lo, hi;
            shape.getAabb(at, lo, hi);
            if (TestAabbAgainstAabb2(lo, hi, min, max)) out.push_back(rec->collider);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // A body needs a look at its shape: a compound is split into its children, a single
            // solid carries its own record, and an empty body has no mark and adds nothing.
            const btCollisionShape* shape = o->getCollisionShape();
            if (o->getUserIndex() == detail::kColliderObject) {
                consider(static_cast<const ColliderRec*>(o->getUserPointer()), *shape,
                         o->getWorldTransform());
            } else if (o->getUserIndex() == detail::kBodyObject && shape->isCompound()) {
                // Its solids; its triggers are objects of their own.
                auto* cs = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < cs->getNumChildShapes(); ++i) {
                    const btCollisionShape* child = cs->getChildShape(i);
                    if (isOurShape(child))
                        consider(static_cast<const ColliderRec*>(child->getUserPointer()), *child,
                                 o->getWorldTransform() * cs->getChildTransform(i));
                }
            } else if (o->getUserIndex() == detail::kBodyObject && isOurShape(shape)) {
                consider(static_cast<const ColliderRec*>(shape->getUserPointer()), *shape,
                         o->getWorldTransform());
            }
            return true;
        }
        btVector3 min, max;
        uint32_t mask;
        std::vector<Collider*>& out;
    };
    // The corners may be given in either order here too.
    const btVector3 lo = toBt(glm::min(min, max)), hi = toBt(glm::max(min, max));
    const size_t before = out.size();
    Gather g(lo, hi, static_cast<uint32_t>(layerMask), out);
    w.forEachMeeting(lo, hi, [&g](btBroadphaseProxy* p) { g.process(p); });
    return out.size() - before;
}

// AllRay gathers in the order the boxes were met, and a box entered first need not be hit first,
// so the hits are sorted by fraction before being turned into results.
std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask) {
    std::vector<RaycastHit> out;
    Vec3 dir;
    float length;
    if (!prepareRay(direction, maxDistance, dir, length)) return out;
    Impl& w = *impl_;
    w.flush();
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    AllRay cb(w, layerMask);
    detail::rayTest(w, from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const AllRay::Hit& a, const AllRay::Hit& b) { return a.fraction < b.fraction; });
    out.reserve(cb.hits.size());
    for (auto& h : cb.hits) out.push_back(makeHit(*h.rec, origin, dir, length, h.fraction, h.normal));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Debug overlay

namespace {
// Receives Bullet's debug drawing and stores the lines. The other callbacks are empty because the
// interface demands them and only the wireframe is wanted.
struct LineCollector : btIDebugDraw {
    explicit LineCollector(std::vector<DebugLine>& o) : out(o) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out.push_back({toVec(from), toVec(to), toVec(color)});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_DrawWireframe; }
    std::vector<DebugLine>& out;
};
}  // namespace

// Solids are drawn through their body's shape, while static colliders and triggers are drawn
// through their own objects. Wheels have no Bullet object, so they are drawn by hand.
void PhysicsWorld::collectDebugLines(std::vector<DebugLine>& out) {
    Impl& w = *impl_;
    w.flush();
    LineCollector drawer(out);
    w.world.setDebugDrawer(&drawer);
    const btVector3 staticColor(0.3f, 0.9f, 0.3f), dynamicColor(1.0f, 0.9f, 0.2f),
        kinematicColor(0.3f, 0.6f, 1.0f), triggerColor(1.0f, 0.3f, 1.0f), wheelColor(0.2f, 1.0f, 1.0f);
    for (auto& b : w.bodies)
        if (b->body)
            w.world.debugDrawObject(b->body->getWorldTransform(), b->body->getCollisionShape(),
                                    b->kinematic ? kinematicColor : dynamicColor);
    for (auto& r : w.colliders)
        if (r->object)
            w.world.debugDrawObject(r->object->getWorldTransform(), r->shape.get(),
                                    r->trigger ? triggerColor : staticColor);
    // The drawer is a local object, so the world must let go of it before this method returns.
    w.world.setDebugDrawer(nullptr);
    for (WheelCollider* wheel : w.wheels) {
        if (wheel->radius <= 0.0f) continue;
        Vec3 c;
        Quat q;
        wheel->getWorldPose(c, q);
        Vec3 top = wheel->transform().position();
        // Joins the wheel's mounting point to its current centre, which shows how far the
        // suspension reaches.
        out.push_back({top, c, toVec(wheelColor)});
        Vec3 f = q * Vec3(0, 0, 1), u = q * Vec3(0, 1, 0);
        constexpr int kSegments = 16;
        for (int i = 0; i < kSegments; ++i) {
            float a0 = 2.0f * math::kPi * static_cast<float>(i) / kSegments;
            float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / kSegments;
            // Places the rim points in the plane of the wheel's forward and up axes. With 16
            // segments each line spans 22.5 degrees, and the last one ends where the first began.
            Vec3 p0 = c + (f * std::cos(a0) + u * std::sin(a0)) * wheel->radius;
            Vec3 p1 = c + (f * std::cos(a1) + u * std::sin(a1)) * wheel->radius;
            out.push_back({p0, p1, toVec(wheelColor)});
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Impl: membership

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : self(owner) {
    // With the bits all set, each layer touches each other layer until ignoreLayerCollision clears
    // some.
    std::fill(std::begin(allowed), std::end(allowed), ~0u);
    filter = std::make_unique<PairFilter>(*this);
    // Bullet keeps the raw pointer, so filter has to live as long as the broadphase uses it.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world.setGravity(btVector3(0, 0, 0));  // each body carries its own
    world.setForceUpdateAllAabbs(false);   // static colliders are refreshed when they move
    // These hooks are global to Bullet and shared by all worlds. childPairAllowed copes with that
    // by finding the matrix through the collider records instead of through a world.
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
}

// Components can outlive the world, so their back pointers are cleared; bodyLeft and colliderLeft
// return at once when rec_ is null. Objects leave the Bullet world before the records that own
// them are freed.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->rb->rec_ = nullptr;
        b->rb->world_ = nullptr;
    }
    for (auto& r : colliders) {
        if (r->object) world.removeCollisionObject(r->object.get());
        r->collider->rec_ = nullptr;
        r->collider->world_ = nullptr;
    }
    for (WheelCollider* w : wheels) w->world_ = nullptr;
}

// dirty says that the body needs a rebuild, queued that it is already in the list. Keeping them
// apart means that marking a body several times before a flush adds one entry.
void PhysicsWorld::Impl::markDirty(BodyRec& b) {
    b.dirty = true;
    structureDirty = true;
    if (!b.queued) {
        b.queued = true;
        dirtyBodies.push_back(&b);
    }
}

// Registers the body but makes no Bullet object yet; rebuild does that at the next flush, once the
// colliders are known. An object maps to one body, so a second one is turned away and keeps no
// record.
void PhysicsWorld::Impl::bodyJoined(Rigidbody& rb) {
    GameObject* g = &rb.gameObject();
    if (bodyByObject.count(g)) {
        Log::error("object '" + g->name + "' has two rigid bodies; the second is ignored");
        rb.world_ = nullptr;
        return;
    }
    auto rec = std::make_unique<BodyRec>();
    BodyRec* b = rec.get();
    b->rb = &rb;
    b->kinematic = rb.kinematic_;
    b->listIndex = bodies.size();
    bodies.push_back(std::move(rec));
    bodyByObject[g] = b;
    rb.rec_ = b;
    markDirty(*b);
    // Colliders below it may have belonged to a body further up, or been static.
    for (Collider* c : g->GetComponentsInChildren<Collider>())
        if (c->rec_ && !c->rec_->pending) {
            c->rec_->pending = true;
            pending.push_back(c->rec_);
        }
}

// Takes the body out and returns its colliders to the pending list, where resolve finds them a
// body further up or makes them static.
void PhysicsWorld::Impl::bodyLeft(Rigidbody& rb) {
    BodyRec* b = rb.rec_;
    if (!b) return;
    if (b->body) {
        // Saves the velocities in the component, from which rebuild starts a fresh body, so
        // leaving and joining again does not lose the motion.
        rb.velocity_ = toVec(b->body->getLinearVelocity());
        rb.angularVelocity_ = toVec(b->body->getAngularVelocity());
        if (b->inWorld) world.removeRigidBody(b->body.get());
    }
    for (ColliderRec* r : b->triggers) removeStandalone(*r);
    for (auto* list : {&b->solids, &b->triggers})
        for (ColliderRec* r : *list) {
            // With no owner and no object the record counts as not placed, so resolve cannot take
            // its early way out. The shape stays with the collider and is used again.
            r->owner = nullptr;
            r->childIndex = -1;
            if (!r->pending) {
                r->pending = true;
                pending.push_back(r);
            }
        }
    structureDirty = true;
    auto it = bodyByObject.find(&rb.gameObject());
    if (it != bodyByObject.end() && it->second == b) bodyByObject.erase(it);
    // The record is about to be freed, and a pointer left in the queue would dangle in flush.
    std::erase(dirtyBodies, b);
    size_t i = b->listIndex;
    if (i + 1 != bodies.size()) {
        // Fills the gap with the last record and corrects that record's index, so removal does not
        // shift the list. The order of bodies is therefore not kept.
        bodies[i] = std::move(bodies.back());
        bodies[i]->listIndex = i;
    }
    bodies.pop_back();
    rb.rec_ = nullptr;
    rb.world_ = nullptr;
}

// Creates the record and queues it. Owner, shape and Bullet object follow in resolve, when the
// hierarchy and the settings can be read together.
void PhysicsWorld::Impl::colliderJoined(Collider& c) {
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec* r = rec.get();
    r->collider = &c;
    r->layerMatrix = allowed;
    if (!freeSlots.empty()) {
        r->id = freeSlots.back();
        freeSlots.pop_back();
        slots[r->id - 1] = r;
    } else {
        slots.push_back(r);
        // Ids start at 1 and are one more than the slot index, which is why lookups subtract 1.
        // Freed ids are reused first, which keeps the table short.
        r->id = static_cast<uint32_t>(slots.size());
    }
    r->listIndex = colliders.size();
    colliders.push_back(std::move(rec));
    c.rec_ = r;
    r->pending = true;
    pending.push_back(r);
    structureDirty = true;
}

void PhysicsWorld::Impl::colliderLeft(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    // The id may go to a new collider. Old pairs left under it would make that collider look as if
    // it were already touching, and its enter event would be lost.
    purgeTouching(r->id);
    if (r->pending) std::erase(pending, r);
    if (r->owner) {
        BodyRec& b = *r->owner;
        if (r->trigger) {
            removeStandalone(*r);
            std::erase(b.triggers, r);
        } else {
            std::erase(b.solids, r);
            if (b.body && r->shape) {
                // The body's shape still points at it until the next rebuild.
                r->shape->setUserPointer(nullptr);
                b.retired.push_back(std::move(r->shape));
            }
            markDirty(b);
        }
    } else if (r->object) {
        removeStandalone(*r);
    }
    // The slot is emptied before the id is handed back, and gatherContacts skips pairs with an
    // empty slot.
    slots[r->id - 1] = nullptr;
    freeSlots.push_back(r->id);
    size_t i = r->listIndex;
    c.rec_ = nullptr;
    c.world_ = nullptr;
    if (i + 1 != colliders.size()) {
        colliders[i] = std::move(colliders.back());
        colliders[i]->listIndex = i;
    }
    colliders.pop_back();
}

// Wheels have no Bullet object. They sit in a plain list and remember their place in it, so that
// they can be removed without a search.
void PhysicsWorld::Impl::wheelJoined(WheelCollider& w) {
    w.slot_ = wheels.size();
    wheels.push_back(&w);
}

void PhysicsWorld::Impl::wheelLeft(WheelCollider& w) {
    size_t i = w.slot_;
    // Guards against a wheel that is not in the list, whose slot number may belong to another one.
    if (i >= wheels.size() || wheels[i] != &w) return;
    wheels[i] = wheels.back();
    wheels[i]->slot_ = i;
    wheels.pop_back();
    w.world_ = nullptr;
    w.grounded_ = false;
}

// A key holds one id in its upper and one in its lower half, so both are compared. Erasing keeps
// the rest in ascending order, which the merge in gatherContacts depends on.
void PhysicsWorld::Impl::purgeTouching(uint32_t id) {
    std::erase_if(touching, [id](uint64_t k) { return (k >> 32) == id || (k & 0xffffffffu) == id; });
}

// ---------------------------------------------------------------------------------------------
// Impl: building Bullet objects

namespace {

// Mirrored scales are made positive here, since extents and radii cannot be negative.
Vec3 absScale(const Transform& t) {
    return glm::abs(t.lossyScale());
}

// Compares the fields that matter for the kind of shape. Scale and centre are not covered;
// checkColliders compares those itself.
bool shapeChanged(const ColliderRec& r, const ShapeDesc& d) {
    if (d.kind != r.desc.kind) return true;
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            return d.size != r.desc.size;
        case ShapeDesc::Kind::Sphere:
            return d.radius != r.desc.radius;
        case ShapeDesc::Kind::Capsule:
            return d.radius != r.desc.radius || d.height != r.desc.height || d.direction != r.desc.direction;
        case ShapeDesc::Kind::Hull:
            // Compared by value against the copy that buildShape made, as the record does not keep
            // the collider's pointer.
            return !d.points || *d.points != r.points;
    }
    return false;
}

// Pose of the collider's shape relative to the body object's frame (world units, object axes).
void relativePose(const ColliderRec& r, const Transform& bodyT, const Vec3& bodyPos, const Quat& bodyRot,
                  Vec3& pos, Quat& rot) {
    // A collider on the body's own object needs no matrix: its offset is the scaled centre and it
    // is not turned. A centre of (0, 0.5, 0) under a scale of 2 gives (0, 1, 0).
    const Transform& ct = r.collider->transform();
    if (&ct == &bodyT) {
        pos = bodyT.lossyScale() * r.collider->center;
        rot = Quat(1, 0, 0, 0);
        return;
    }
    Vec3 wc = Vec3(ct.localToWorldMatrix() * Vec4(r.collider->center, 1.0f));
    Quat inv = glm::inverse(bodyRot);
    pos = inv * (wc - bodyPos);
    rot = glm::normalize(inv * ct.rotation());
}

// Whether every transform from the collider up to `stop` (its body, or null for the root) still
// has the parent and local pose recorded in r.chain.
bool chainUnchanged(const ColliderRec& r, const Transform* stop) {
    // An empty chain means that nothing is recorded, so the caller does the full check. resolve,
    // rebuild and addStandalone clear it for that reason. Comparing local values is cheaper than
    // computing world poses for colliders that rest.
    if (r.chain.empty()) return false;
    size_t i = 0;
    for (const Transform* t = &r.collider->transform(); t != stop; t = t->parent(), ++i) {
        // Running out of parents before reaching stop means the collider no longer hangs below
        // that body.
        if (!t || i == r.chain.size()) return false;
        const ColliderRec::Link& l = r.chain[i];
        if (l.t != t || l.parent != t->parent() || l.pos != t->localPosition() ||
            l.rot != t->localRotation() || l.scale != t->localScale())
            return false;
    }
    return i == r.chain.size();
}

// Stores local poses from the collider upwards, leaving out stop itself: a moving body carries its
// colliders along and must not make them look changed.
void recordChain(ColliderRec& r, const Transform* stop) {
    r.chain.clear();
    for (const Transform* t = &r.collider->transform(); t && t != stop; t = t->parent())
        r.chain.push_back({t, t->parent(), t->localPosition(), t->localRotation(), t->localScale()});
}

bool isIdentity(const Vec3& p, const Quat& q) {
    // The absolute value is taken because a quaternion and its negative are the same rotation, so
    // a w of -1 is no turn either.
    return glm::dot(p, p) < 1e-12f && std::fabs(std::fabs(q.w) - 1.0f) < 1e-7f;
}

}  // namespace

// Builds the Bullet shape at world size, with the object's scale multiplied in, so a new scale
// needs a new shape. It also works out a volume, which rebuild uses to share out mass, and stores
// the settings that checkColliders compares later.
void PhysicsWorld::Impl::buildShape(ColliderRec& r) {
    Collider& c = *r.collider;
    ShapeDesc d = c.shapeDesc();
    Vec3 s = absScale(c.transform());
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0.0f;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            // Half sizes get a small minimum, so a flat or zero-sized box still has some extent.
            Vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet keeps its margin inside the box; small boxes need a smaller one.
            float minHalf = std::min({half.x, half.y, half.z});
            // A half size of 0.5 keeps the margin at 0.04, while one of 0.05 lowers it to 0.01.
            box->setMargin(std::min(0.04f, minHalf * 0.2f));
            volume = 8.0f * half.x * half.y * half.z;
            shape = std::move(box);
            break;
        }
        case ShapeDesc::Kind::Sphere: {
            // A sphere cannot stretch along one axis, so the largest scale is used and the sphere
            // covers the stretched outline.
            float rad = std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
            shape = std::make_unique<btSphereShape>(rad);
            volume = 4.0f / 3.0f * math::kPi * rad * rad * rad;
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            int axis = math::clamp(d.direction, 0, 2);
            float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
            float rad = std::max(std::fabs(d.radius) * across, 1e-4f);
            // The given height includes both round ends, whereas Bullet wants the straight part
            // alone. Height 2 with radius 0.5 leaves 1; height 0.5 with the same radius would be
            // negative, so it becomes 0 and the capsule is a sphere.
            float cyl = std::max(0.0f, std::fabs(d.height) * s[axis] - 2.0f * rad);
            if (axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(rad, cyl);
            else if (axis == 1)
                shape = std::make_unique<btCapsuleShape>(rad, cyl);
            else
                shape = std::make_unique<btCapsuleShapeZ>(rad, cyl);
            volume = math::kPi * rad * rad * (cyl + 4.0f / 3.0f * rad);
            break;
        }
        case ShapeDesc::Kind::Hull: {
            auto hull = std::make_unique<btConvexHullShape>();
            if (!d.points || d.points->empty()) {
                Log::error("convex hull collider on '" + c.gameObject().name + "' has no points");
                // One point gives Bullet a shape it can work with, so the rest of the path needs
                // no special case.
                hull->addPoint(btVector3(0, 0, 0), false);
            } else {
                for (const Vec3& p : *d.points) hull->addPoint(toBt(p * s), false);
            }
            hull->optimizeConvexHull();
            // Bullet grows hulls by their margin; keep it thin so the hull rests where it looks.
            hull->setMargin(0.005f);
            hull->recalcLocalAabb();
            btVector3 lo, hi;
            hull->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 e = hi - lo;
            // The bounding box's volume stands in for the hull's own. It is larger for a hull that
            // does not fill its box, which gives such a part more weight in the centre of mass.
            volume = std::max(0.0f, e.x() * e.y() * e.z());
            shape = std::move(hull);
            break;
        }
    }
    shape->setUserIndex(detail::kOurShape);
    // Ties the shape back to its record, which hit lookup and the child filter read. The record
    // must therefore outlive the shape's use, or clear this pointer first.
    shape->setUserPointer(&r);
    r.shape = std::move(shape);
    r.desc = d;
    // The pointer belongs to the collider and might not stay valid, so the points are copied and
    // the pointer is dropped.
    r.desc.points = nullptr;
    if (d.kind == ShapeDesc::Kind::Hull && d.points)
        r.points = *d.points;
    else
        r.points.clear();
    r.center = c.center;
    r.scale = s;
    r.volume = volume;
}

// Makes a collision object of its own for a static collider or for a trigger on a body. An owned
// trigger gets no position here; placeTriggers sets it from the body's pose.
void PhysicsWorld::Impl::addStandalone(ColliderRec& r) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(r.shape.get());
    o->setUserIndex(detail::kColliderObject);
    o->setUserPointer(&r);
    int flags = 0;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.owner) {
        // An owned trigger moves with its body, so it is kinematic and kept awake. A static
        // collider sleeps, which keeps it out of the box refresh in updateAabbs.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o->forceActivationState(ISLAND_SLEEPING);
        Transform& t = r.collider->transform();
        // For a static collider posePos and poseRot hold the world pose of its transform. For a
        // collider on a body the same fields hold the shape's pose in the body object's frame.
        r.posePos = t.position();
        r.poseRot = t.rotation();
        r.chain.clear();
        Vec3 c = Vec3(t.localToWorldMatrix() * Vec4(r.collider->center, 1.0f));
        o->setWorldTransform(toBt(c, r.poseRot));
    }
    o->setCollisionFlags(flags);
    o->setFriction(0.5f);
    o->setRestitution(0.0f);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    r.object = std::move(o);
}

void PhysicsWorld::Impl::removeStandalone(ColliderRec& r) {
    if (!r.object) return;
    // The world keeps a raw pointer, so the object has to leave it before being freed.
    world.removeCollisionObject(r.object.get());
    r.object.reset();
}

// Undoes the present placement and leaves the record without owner or object. A solid needs its
// old body rebuilt, as shape, mass centre and inertia change; a trigger is no part of those and
// simply goes.
void PhysicsWorld::Impl::detach(ColliderRec& r) {
    if (r.owner) {
        BodyRec& b = *r.owner;
        if (r.trigger) {
            removeStandalone(r);
            std::erase(b.triggers, &r);
        } else {
            std::erase(b.solids, &r);
            markDirty(b);
        }
        r.owner = nullptr;
        r.childIndex = -1;
    } else {
        removeStandalone(r);
    }
}

// Decides where a collider belongs: to the nearest body on its own object or further up, or to the
// static world if there is none. It then moves the collider there, as a solid or as a trigger.
void PhysicsWorld::Impl::resolve(ColliderRec& r) {
    r.pending = false;
    r.chain.clear();
    Collider& c = *r.collider;
    GameObject* g = &c.gameObject();
    BodyRec* owner = nullptr;
    for (GameObject* p = g; p; p = p->parent()) {
        auto it = bodyByObject.find(p);
        if (it != bodyByObject.end()) {
            owner = it->second;
            break;
        }
    }
    bool trig = c.isTrigger;
    // A collider with an owner is in one of that body's lists, even while a solid has no object of
    // its own. Without an owner, only an existing object counts as placed.
    bool placed = r.owner ? true : r.object != nullptr;
    r.parentSeen = g->transform().parent();
    // Joining a body queues the colliders below it, and many turn out to be where they belong
    // already. Leaving here saves a needless rebuild.
    if (r.shape && placed && owner == r.owner && trig == r.trigger) return;
    detach(r);
    r.trigger = trig;
    r.layer = g->layer & 31;
    if (!r.shape) buildShape(r);
    r.owner = owner;
    if (owner) {
        (trig ? owner->triggers : owner->solids).push_back(&r);
        markDirty(*owner);
    } else {
        addStandalone(r);
    }
}

// Colliders are resolved before bodies are rebuilt, because resolve fills the solids and triggers
// lists that rebuild reads and marks the bodies it changes.
void PhysicsWorld::Impl::flush() {
    while (structureDirty) {
        structureDirty = false;
        // Resolving may queue more (a collider moving between bodies); take turns until calm.
        std::vector<ColliderRec*> work;
        work.swap(pending);
        for (ColliderRec* r : work)
            if (r->pending) resolve(*r);
        std::vector<BodyRec*> dirty;
        dirty.swap(dirtyBodies);
        for (BodyRec* b : dirty) {
            // Cleared before the rebuild, so a body marked again meanwhile gets back into the
            // queue.
            b->queued = false;
            if (b->dirty) rebuild(*b);
        }
        if (pending.empty() && dirtyBodies.empty()) structureDirty = false;
    }
}

// Bullet places a body by its centre of mass, the game by the object's origin. With an offset of
// (0, 1, 0), an unturned object at (5, 0, 0) becomes a Bullet body at (5, 1, 0); objectPose takes
// the offset off again.
btTransform PhysicsWorld::Impl::bodyFrame(const BodyRec& b, const Vec3& objPos, const Quat& objRot) const {
    return toBt(objPos + objRot * b.comOffset, objRot);
}

void PhysicsWorld::Impl::objectPose(const BodyRec& b, Vec3& pos, Quat& rot) const {
    const btTransform& t = b.body->getCenterOfMassTransform();
    rot = toQuat(t.getRotation());
    pos = toVec(t.getOrigin()) - rot * b.comOffset;
}

// inertiaBuilt is held per unit of mass, so a new mass just scales it and the shapes need not be
// visited. Bullet treats mass 0 as immovable, which is what a kinematic body needs.
void PhysicsWorld::Impl::updateMass(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    float m = std::max(rb.mass, 1e-4f);
    // Remembers the value as set, not the limited one. syncBodies compares against it and would
    // otherwise see a change at each step for a mass below the minimum.
    b.massBuilt = rb.mass;
    if (b.kinematic) {
        b.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        b.body->setMassProps(m, toBt(b.inertiaBuilt * m));
    }
    b.body->setGravity(toBt(b.gravityBuilt));  // its pull is stored as a force: follow the mass
    b.body->updateInertiaTensor();
}

void PhysicsWorld::Impl::applyFactors(BodyRec& b) {
    uint32_t f = b.rb->constraints_;
    namespace C = RigidbodyConstraints;
    // Each factor is 1 for a free axis and 0 for a frozen one, and Bullet multiplies its changes
    // to velocity by it.
    btVector3 lin((f & C::FreezePositionX) ? 0 : 1, (f & C::FreezePositionY) ? 0 : 1,
                  (f & C::FreezePositionZ) ? 0 : 1);
    btVector3 ang((f & C::FreezeRotationX) ? 0 : 1, (f & C::FreezeRotationY) ? 0 : 1,
                  (f & C::FreezeRotationZ) ? 0 : 1);
    b.body->setLinearFactor(lin);
    b.body->setAngularFactor(ang);
    // A body that cannot turn has no spin for the gyroscopic term to act on: skip its sums.
    int bodyFlags = b.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (!ang.isZero()) bodyFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    b.body->setFlags(bodyFlags);
    // The factors affect later changes only, so motion already present along a frozen axis is
    // removed here.
    b.body->setLinearVelocity(b.body->getLinearVelocity() * lin);
    b.body->setAngularVelocity(b.body->getAngularVelocity() * ang);
}

void PhysicsWorld::Impl::applyKinematic(BodyRec& b) {
    b.kinematic = b.rb->kinematic_;
    // A body frozen between frames stops where it really is, at once, not at the blended pose
    // shown just before.
    if (b.kinematic) showTruePose(b);
    if (!b.body) return;
    bool was = b.inWorld;
    // The body is taken out before its flags change and put back after, because Bullet sorts it by
    // those flags on adding and the pair filter reads the kinematic state when pairs are made.
    if (was) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    updateMass(b);
    // The switch drops motion and waiting forces in both directions, so a body made dynamic again
    // starts from rest.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    // Restart from the body's own pose: no velocity carried over from the switch.
    b.body->setCenterOfMassTransform(b.body->getCenterOfMassTransform());
    b.body->forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.sleepRequested = false;
    world.addRigidBody(b.body.get());
    b.inWorld = true;
    if (was) {
        // Both blend poses become the current one, so onTween does not go on showing motion from
        // before the switch.
        b.prevPos = b.curPos;
        b.prevRot = b.curRot;
    }
}

// Throws away the body's pairs and lets the broadphase make them again through the pair filter.
void PhysicsWorld::Impl::readd(BodyRec& b) {
    if (!b.body || !b.inWorld) return;
    world.removeRigidBody(b.body.get());
    world.addRigidBody(b.body.get());
}

void PhysicsWorld::Impl::placeTriggers(BodyRec& b) {
    if (b.triggers.empty() || !b.body) return;
    Vec3 pos;
    Quat rot;
    objectPose(b, pos, rot);
    placeTriggers(b, pos, rot);
}

// Stored trigger poses are relative to the object's origin, not the centre of mass, so the caller
// passes the object's pose. Each trigger is filed again afterwards, as updateAabbs passes it over.
void PhysicsWorld::Impl::placeTriggers(BodyRec& b, const Vec3& pos, const Quat& rot) {
    if (b.triggers.empty()) return;
    btTransform base = toBt(pos, rot);
    for (ColliderRec* r : b.triggers) {
        if (!r->object) continue;
        r->object->setWorldTransform(base * toBt(r->posePos, r->poseRot));
        refile(r->object.get());
    }
}

// Brings the Bullet body in line with its solids and settings: centre of mass, shape, inertia,
// layers, then pose and velocity. It creates the body on the first call and otherwise changes it
// in place, so that motion is kept.
void PhysicsWorld::Impl::rebuild(BodyRec& b) {
    b.dirty = false;
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    // The velocity correction further down needs the old centre of mass, which is overwritten
    // soon.
    Vec3 oldCom = b.comOffset;
    if (b.body && pos == b.writtenPos && rot == b.writtenRot) objectPose(b, pos, rot);  // not the blended one
    b.scale = t.lossyScale();

    for (auto* list : {&b.solids, &b.triggers})
        // Against the transform the children hang from, whichever pose it shows just now.
        for (ColliderRec* r : *list) {
            // The poses are written to the records before anything else, because the mass centre,
            // the compound and the inertia below are worked out from them.
            relativePose(*r, t, t.position(), t.rotation(), r->posePos, r->poseRot);
            r->chain.clear();
        }

    // Centre of mass: as set, or the volume-weighted centre of the solid shapes.
    if (rb.centerOfMassSet_) {
        b.comOffset = b.scale * rb.centerOfMass_;
    } else {
        float total = 0.0f;
        Vec3 sum(0.0f);
        for (ColliderRec* r : b.solids) {
            sum += r->posePos * r->volume;
            total += r->volume;
        }
        // Two solids with volume 1 at x = 0 and volume 3 at x = 4 give 12 / 4 = 3. Without volume
        // the object's origin is used, which avoids dividing by zero.
        b.comOffset = total > 0.0f ? sum / total : Vec3(0.0f);
    }

    // Shape: the collider's own shape when it sits exactly on the centre of mass, else a compound.
    btCollisionShape* shape = nullptr;
    // A plain shape has no offset of its own, so it can stand for the body only if its middle is
    // the centre of mass and it is not turned. Bullet then has no compound layer to walk.
    bool single =
        b.solids.size() == 1 && isIdentity(b.solids[0]->posePos - b.comOffset, b.solids[0]->poseRot);
    if (b.solids.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    } else if (single) {
        shape = b.solids[0]->shape.get();
        b.solids[0]->childIndex = -1;
    } else {
        if (!b.compound)
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        btCompoundShape& cs = *b.compound;
        bool same = cs.getNumChildShapes() == static_cast<int>(b.solids.size());
        // If the compound holds the same shapes in the same order, its children are only moved.
        // Otherwise it is emptied and filled again.
        for (int i = 0; same && i < cs.getNumChildShapes(); ++i)
            same = cs.getChildShape(i) == b.solids[static_cast<size_t>(i)]->shape.get();
        if (!same)
            while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRec& r = *b.solids[i];
            btTransform ct = toBt(r.posePos - b.comOffset, r.poseRot);
            if (same)
                cs.updateChildTransform(static_cast<int>(i), ct, false);
            else
                cs.addChildShape(ct, r.shape.get());
            r.childIndex = static_cast<int>(i);
        }
        // The child updates above skip the bounds, so they are worked out once after the last
        // child.
        cs.recalculateLocalAabb();
        shape = &cs;
    }

    // Inertia per unit mass about the centre of mass, from the shapes (volume-weighted).
    Vec3 inertia(0.4f);
    if (single) {
        btVector3 in;
        shape->calculateLocalInertia(1.0f, in);
        inertia = toVec(in);
    } else if (!b.solids.empty()) {
        float total = 0.0f;
        for (ColliderRec* r : b.solids) total += r->volume;
        glm::mat3 sum(0.0f);
        for (ColliderRec* r : b.solids) {
            // Each solid gets a share of one unit of mass by volume, or an equal share if the
            // volumes add up to nothing.
            float m = total > 0.0f ? r->volume / total : 1.0f / static_cast<float>(b.solids.size());
            btVector3 in;
            r->shape->calculateLocalInertia(m, in);
            glm::mat3 R = glm::mat3_cast(r->poseRot);
            glm::mat3 local(0.0f);
            local[0][0] = in.x();
            local[1][1] = in.y();
            local[2][2] = in.z();
            Vec3 d = r->posePos - b.comOffset;
            // Turns the part's inertia into the body's axes and adds the parallel axis term. A
            // share of 0.5 at x = 2 from the centre adds 0.5 * 4 = 2 about y and z and nothing
            // about x.
            sum += R * local * glm::transpose(R) +
                   m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
        }
        // Bullet takes three values about the body's axes, so the diagonal is used and the mixed
        // terms are dropped. The minimum keeps the inverse finite.
        inertia = glm::max(Vec3(sum[0][0], sum[1][1], sum[2][2]), Vec3(1e-6f));
    }
    b.inertiaBuilt = inertia;

    uint32_t bits = 0;
    for (ColliderRec* r : b.solids) bits |= 1u << r->layer;
    // A body without solids is filed under its object's layer, so the filters still have a bit to
    // test.
    if (!bits) bits = 1u << (rb.gameObject().layer & 31);
    uint32_t allow = 0;
    for (int l = 0; l < 32; ++l)
        if (bits & (1u << l)) allow |= allowed[l];

    bool fresh = !b.body;
    if (fresh) {
        btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, shape);
        ci.m_friction = 0.5f;
        ci.m_restitution = 0.0f;
        ci.m_linearDamping = 0.0f;  // drag is ours
        ci.m_angularDamping = 0.0f;
        ci.m_linearSleepingThreshold = 0.0f;  // never falls asleep on its own
        ci.m_angularSleepingThreshold = 0.0f;
        b.body = std::make_unique<btRigidBody>(ci);
        b.body->setUserIndex(detail::kBodyObject);
        b.body->setUserPointer(&b);
        // Without this flag Bullet gives the body the world's gravity whenever it is added, and
        // the world's is zero here. The value set by syncBodies would be lost at each removal and
        // return.
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0, 0, 0));
        b.gravityBuilt = Vec3(0.0f);
        b.gravityOn = false;
    }
    // A new shape object or other layers make existing pairs wrong, so the body has to leave and
    // come back. A compound that was changed in place keeps its pointer and needs no such trip.
    bool readdNeeded =
        fresh || b.body->getCollisionShape() != shape || bits != b.layerBits || allow != b.allowed;
    if (readdNeeded && b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    b.layerBits = bits;
    b.allowed = allow;
    b.body->setCollisionShape(shape);

    btVector3 linVel = fresh ? toBt(rb.velocity_) : b.body->getLinearVelocity();
    btVector3 angVel = fresh ? toBt(rb.angularVelocity_) : b.body->getAngularVelocity();
    // The velocity is that of the centre of mass, so a shifted centre on a spinning body moves at
    // another speed. Spinning at 1 about z with a shift of 1 along x adds 1 along y, and the
    // object itself goes on as before.
    if (!fresh && oldCom != b.comOffset) linVel += angVel.cross(toBt(rot * (b.comOffset - oldCom)));
    b.body->setCenterOfMassTransform(bodyFrame(b, pos, rot));
    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    b.kinematic = rb.kinematic_;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    updateMass(b);
    applyFactors(b);
    if (b.kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.body->setLinearVelocity(linVel * b.body->getLinearFactor());
        b.body->setAngularVelocity(angVel * b.body->getAngularFactor());
    }
    if (fresh) {
        // Forces given before the Bullet body existed were saved and are handed over now. This
        // follows applyFactors, as Bullet multiplies them by the factors when they are applied.
        b.body->applyCentralForce(toBt(b.pendingForce));
        b.body->applyTorque(toBt(b.pendingTorque));
        b.pendingForce = b.pendingTorque = Vec3(0.0f);
        b.body->forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        // Records the pose as already known, so syncBodies does not take the first one for a move
        // by game code. Equal blend poses keep onTween from showing a slide on the first frames.
        b.writtenPos = t.position();
        b.writtenRot = t.rotation();
        b.prevPos = b.curPos = pos;
        b.prevRot = b.curRot = rot;
    } else if (b.kinematic) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    }
    if (!b.inWorld) {
        world.addRigidBody(b.body.get());
        b.inWorld = true;
    }
    refile(b.body.get());
    // The shapes put aside by colliderLeft and checkColliders can go now, since the body has been
    // given its new shape above. Freeing them earlier would have left it pointing at freed memory.
    b.retired.clear();
    for (ColliderRec* r : b.triggers)
        if (!r->object) addStandalone(*r);
    // Comes last, because it reads the body's pose and centre of mass offset, and the triggers'
    // objects must exist.
    placeTriggers(b);
}

// Finds the collider behind a hit or contact. A standalone object names it directly; a body names
// it through its shape, or through the child at childIndex for a compound.
ColliderRec* PhysicsWorld::Impl::resolveHit(const btCollisionObject* o, int childIndex) const {
    ColliderRec* rec = nullptr;
    if (o->getUserIndex() == detail::kColliderObject) {
        rec = static_cast<ColliderRec*>(o->getUserPointer());
    } else if (o->getUserIndex() == detail::kBodyObject) {
        const btCollisionShape* s = o->getCollisionShape();
        if (s->isCompound()) {
            auto* cs = static_cast<const btCompoundShape*>(s);
            // Callers without a child index pass -1, and for a compound that cannot name a
            // collider.
            if (childIndex < 0 || childIndex >= cs->getNumChildShapes()) return nullptr;
            s = cs->getChildShape(childIndex);
        }
        if (isOurShape(s)) rec = static_cast<ColliderRec*>(s->getUserPointer());
    }
    // A solid that has left its body carries a null pointer until the rebuild, and gives null
    // here.
    return rec && rec->collider ? rec : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Impl: the step

void PhysicsWorld::Impl::checkColliders() {
    // Components do not announce changes to their fields or transforms, so each collider is
    // compared with what was last built. Tests run from membership to shape to pose, and a change
    // found early skips the later ones.
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& r = *colliders[i];
        // resolve will handle it during the flush, and the trigger and parent tests below would
        // queue it twice.
        if (r.pending) continue;
        Collider& c = *r.collider;
        GameObject& g = c.gameObject();
        Transform& t = g.transform();
        // A changed trigger flag or direct parent can mean another owner or another list, so the
        // collider goes back through resolve.
        if (c.isTrigger != r.trigger || t.parent() != r.parentSeen) {
            r.pending = true;
            pending.push_back(&r);
            structureDirty = true;
            continue;
        }
        ShapeDesc d = c.shapeDesc();
        Vec3 s = absScale(t);
        bool reshape = shapeChanged(r, d) || s != r.scale;
        bool relayer = (g.layer & 31) != r.layer;
        if (reshape || relayer || c.center != r.center) {
            r.layer = g.layer & 31;
            if (r.owner && !r.trigger) {
                if (reshape) {
                    if (r.owner->body) {
                        r.shape->setUserPointer(nullptr);
                        // Bullet still uses the old shape until the rebuild, so it is parked with
                        // the body. buildShape would otherwise free it when storing the new one.
                        r.owner->retired.push_back(std::move(r.shape));
                    }
                    buildShape(r);
                }
                r.center = c.center;
                markDirty(*r.owner);
            } else {
                BodyRec* owner = r.owner;
                // The object goes before buildShape, which frees the shape it points at. Making it
                // anew also sends its pairs through the filter, as a changed layer requires.
                removeStandalone(r);
                if (reshape) buildShape(r);
                r.center = c.center;
                addStandalone(r);
                if (owner) markDirty(*owner);  // places the trigger again
            }
            continue;
        }
        if (r.owner) {
            BodyRec& b = *r.owner;
            Transform& bt = b.rb->transform();
            // A collider on the body's own object cannot move against it, and a dirty body has its
            // relative poses worked out in rebuild anyway.
            if (&t == &bt || b.dirty) continue;
            if (chainUnchanged(r, &bt)) continue;
            // Still below its body? A reparent further up is only seen here.
            bool below = false;
            for (Transform* p = t.parent(); p; p = p->parent())
                if (p == &bt) {
                    below = true;
                    break;
                }
            if (!below) {
                r.pending = true;
                pending.push_back(&r);
                structureDirty = true;
                continue;
            }
            Vec3 p;
            Quat q;
            relativePose(r, bt, bt.position(), bt.rotation(), p, q);
            // The relative pose comes from world poses and carries rounding noise, so small
            // differences are let pass. posePos is left as it was then, so a slow drift adds up
            // until it crosses the limit.
            if (glm::distance(p, r.posePos) > 1e-5f || std::fabs(glm::dot(q, r.poseRot)) < 1.0f - 1e-7f) {
                if (r.trigger) {
                    // A trigger is no part of the body's shape or mass (a coin turning on its
                    // row): it only goes where it now hangs.
                    r.posePos = p;
                    r.poseRot = q;
                    recordChain(r, &bt);
                    // syncBodies places the triggers later in the same step, once the body's own
                    // move is known.
                    b.triggersMoved = true;
                } else {
                    markDirty(b);
                }
            } else {
                recordChain(r, &bt);
            }
        } else {
            if (chainUnchanged(r, nullptr)) continue;
            if (t.parent()) {
                bool underBody = false;
                // An object further up may have been put under a body while the direct parent
                // stayed the same, which the parent test at the top cannot see.
                for (Transform* p = t.parent(); p && !underBody; p = p->parent())
                    underBody = bodyByObject.count(&p->gameObject()) != 0;
                if (underBody) {
                    r.pending = true;
                    pending.push_back(&r);
                    structureDirty = true;
                    continue;
                }
            }
            Vec3 pos = t.position();
            Quat rot = t.rotation();
            if (pos != r.posePos || rot != r.poseRot) {
                // Scale and centre were dealt with above, so only the transform's world pose can
                // differ here.
                r.posePos = pos;
                r.poseRot = rot;
                Vec3 wc = t.parent() ? Vec3(t.localToWorldMatrix() * Vec4(c.center, 1.0f))
                                     : pos + rot * (s * c.center);
                if (r.object) {
                    r.object->setWorldTransform(toBt(wc, rot));
                    // A static collider sleeps and is passed over by updateAabbs, so its
                    // broadphase box has to be renewed here.
                    refile(r.object.get());
                }
            }
            recordChain(r, nullptr);
        }
    }
}

// Carries settings and poses from the components into Bullet just before the step. A requested
// move comes first, then a pose written by game code, and triggers follow once the body stands
// where it should.
void PhysicsWorld::Impl::syncBodies() {
    Vec3 g = self.gravity;
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.body) continue;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (rb.mass != b.massBuilt) updateMass(b);
        Vec3 wantG = rb.useGravity ? g : Vec3(0.0f);
        if (wantG != b.gravityBuilt) {
            body.setGravity(toBt(wantG));
            b.gravityBuilt = wantG;
        }
        Transform& t = rb.transform();
        Vec3 pos = t.position();
        Quat rot = t.rotation();
        // The transform was read back after the last write from here, so an exact difference means
        // that other code has moved it.
        bool moved = pos != b.writtenPos || rot != b.writtenRot;
        if (b.hasMove || b.hasMoveRot) {
            Vec3 cp;
            Quat cq;
            // A request may give a position or a rotation alone. The missing half comes from the
            // pose set by code if there is one, else from Bullet, since the transform could be
            // rounded.
            if (moved) {
                cp = pos;
                cq = rot;
            } else {
                objectPose(b, cp, cq);
            }
            if (b.hasMove) cp = b.movePos;
            if (b.hasMoveRot) cq = glm::normalize(b.moveRot);
            b.hasMove = b.hasMoveRot = false;
            if (b.kinematic) {
                // Bullet derives the kinematic velocity from this move, so the body pushes.
                body.setWorldTransform(bodyFrame(b, cp, cq));
            } else {
                // A dynamic body is placed outright, with no velocity gained from the jump, and
                // woken so that it reacts to its new surroundings.
                body.setCenterOfMassTransform(bodyFrame(b, cp, cq));
                body.activate(true);
                b.sleepRequested = false;
            }
            b.triggersMoved = true;
        } else if (moved) {
            body.setCenterOfMassTransform(bodyFrame(b, pos, rot));
            if (!b.kinematic) {
                body.activate(true);
                b.sleepRequested = false;
            }
            b.writtenPos = pos;
            b.writtenRot = rot;
            // A controller that steps its body a little each step (a bike's sideways move)
            // moves it smoothly: what is shown goes on blending from the pose after the last
            // step. Anything further is a jump and shows at once.
            if (!rb.interpolate || !isNudge(b, pos, rot)) {
                // Setting both poses to the new one stops onTween from sweeping the body across
                // the distance of a jump.
                b.prevPos = b.curPos = pos;
                b.prevRot = b.curRot = rot;
            }
            b.triggersMoved = true;
        }
        if (b.triggersMoved) {
            placeTriggers(b);
            b.triggersMoved = false;
        }
    }
}

bool PhysicsWorld::Impl::isNudge(const BodyRec& b, const Vec3& pos, const Quat& rot) const {
    constexpr float kNudgeDistance = 1.0f;  // units: a few steps of sideways steering
    constexpr float kNudgeCos = 0.99996f;   // turned by a degree at most
    // The dot of two unit quaternions is the cosine of half the angle between them, and cos 0.5
    // degrees is about 0.99996. The absolute value is there because q and -q are the same
    // rotation.
    return glm::distance(pos, b.curPos) <= kNudgeDistance && std::fabs(glm::dot(rot, b.curRot)) >= kNudgeCos;
}

// Applies spin-up and drag to the velocities and records the state that later stages need: preVel
// for the impact speed in events, preCom and preRot for the frozen axes in postStep. Wheels come
// last and so act on damped velocities.
void PhysicsWorld::Impl::preStep(float dt) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.body) continue;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            b.preVel = toVec(body.getLinearVelocity());
            continue;
        }
        Rigidbody& rb = *b.rb;
        btVector3 v = body.getLinearVelocity();
        btVector3 w = body.getAngularVelocity();
        if (b.angularAccel != Vec3(0.0f)) {
            w += toBt(b.angularAccel) * dt;
            // The sum counts for one step, so it is cleared once used.
            b.angularAccel = Vec3(0.0f);
        }
        // A drag of 0.5 with a step of 0.02 keeps 0.99 of the velocity. A drag of 60 would give
        // -0.2, and the outer limit turns that into a stop instead of a reversal.
        v *= std::max(0.0f, 1.0f - std::max(0.0f, rb.drag) * dt);
        w *= std::max(0.0f, 1.0f - std::max(0.0f, rb.angularDrag) * dt);
        v *= body.getLinearFactor();
        w *= body.getAngularFactor();
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        b.preVel = toVec(v);
        b.preCom = body.getCenterOfMassPosition();
        b.preRot = body.getOrientation();
    }
    stepWheels(dt);
}

// Takes each body's result from Bullet, corrects frozen axes and the sleep state, moves the blend
// poses on and writes the new pose to the transform and the triggers.
void PhysicsWorld::Impl::postStep() {
    namespace C = RigidbodyConstraints;
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.body) continue;
        btRigidBody& body = *b.body;
        Rigidbody& rb = *b.rb;
        if (!b.kinematic) {
            uint32_t f = rb.constraints_;
            if (f & C::FreezeAll) {
                // Frozen axes hold exactly: the solver's factors leave tiny drift behind.
                btTransform tr = body.getCenterOfMassTransform();
                btVector3 o = tr.getOrigin();
                if (f & C::FreezePositionX) o.setX(b.preCom.x());
                if (f & C::FreezePositionY) o.setY(b.preCom.y());
                if (f & C::FreezePositionZ) o.setZ(b.preCom.z());
                tr.setOrigin(o);
                // Rotation is put back only if all three axes are frozen. With one or two frozen,
                // the angular factor alone holds them.
                if ((f & C::FreezeRotation) == C::FreezeRotation) tr.setRotation(b.preRot);
                body.setCenterOfMassTransform(tr);
                body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
            }
            int s = body.getActivationState();
            // Sleep counts only when it was asked for. Bullet puts touching bodies to sleep as a
            // group, so one that is asleep without a request is woken, and a body already awake
            // loses an old request.
            if (s == ISLAND_SLEEPING) {
                if (!b.sleepRequested) body.forceActivationState(ACTIVE_TAG);
            } else {
                b.sleepRequested = false;
                if (s != ACTIVE_TAG) body.forceActivationState(ACTIVE_TAG);
            }
            body.setDeactivationTime(0);
        }
        Vec3 pos;
        Quat rot;
        objectPose(b, pos, rot);
        // Queries between steps need the box where the body is now; one that stayed put keeps
        // the box of this step, which already holds it.
        if (b.inWorld && (pos != b.curPos || rot != b.curRot)) refile(&body);
        // The last pose becomes the start of the blend and the new one its end. The test above
        // needs the old curPos, so this has to come after it.
        b.prevPos = b.curPos;
        b.prevRot = b.curRot;
        b.curPos = pos;
        b.curRot = rot;
        if (pos != b.writtenPos || rot != b.writtenRot) {
            Transform& t = rb.transform();
            setWorldPose(t, pos, rot);
            // Under a parent the position passes through a local pose and may come back rounded,
            // so what the transform now reports is kept. Keeping pos would make syncBodies see a
            // move that nobody made.
            b.writtenPos = t.parent() ? t.position() : pos;
            b.writtenRot = t.rotation();
            placeTriggers(b, pos, rot);
        }
    }
}

// Turns Bullet's contact points into one record per collider pair, compares the pairs with those
// of the last step, and queues an event for each new one. deliver sends them afterwards.
void PhysicsWorld::Impl::gatherContacts() {
    touches.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        bool ca = a->getCollisionShape()->isCompound(), cb = b->getCollisionShape()->isCompound();
        ColliderRec* ra = ca ? nullptr : resolveHit(a, -1);
        ColliderRec* rb = cb ? nullptr : resolveHit(b, -1);
        // A plain shape without a collider can name no pair, so the whole manifold is skipped. For
        // compounds this is decided point by point.
        if ((!ca && !ra) || (!cb && !rb)) continue;
        int only = -1;  // between two plain shapes one pair: its closest point stands for all
        if (!ca && !cb) {
            only = 0;
            for (int j = 1; j < np; ++j)
                if (m->getContactPoint(j).getDistance() < m->getContactPoint(only).getDistance()) only = j;
        }
        for (int j = only < 0 ? 0 : only; j < (only < 0 ? np : only + 1); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Points of one manifold can lie on different children of a compound, so each point is
            // resolved by its own child index.
            ColliderRec* x = ca ? resolveHit(a, p.m_index0) : ra;
            ColliderRec* y = cb ? resolveHit(b, p.m_index1) : rb;
            if (!x || !y || x == y) continue;
            Vec3 normal = toVec(p.m_normalWorldOnB);  // from b towards a
            Vec3 point = (toVec(p.getPositionWorldOnA()) + toVec(p.getPositionWorldOnB())) * 0.5f;
            uint64_t key;
            if (x->id < y->id) {
                // The smaller id goes into the upper half, so a pair has the same key whichever
                // way round Bullet lists it. Ids 7 and 3 give 3 above and 7 below.
                key = (static_cast<uint64_t>(x->id) << 32) | y->id;
            } else {
                key = (static_cast<uint64_t>(y->id) << 32) | x->id;
                // The sides were swapped, so the normal is turned too. In each stored touch it
                // points from the collider with the higher id towards the one with the lower id.
                normal = -normal;
            }
            touches.push_back({key, p.getDistance(), point, normal});
        }
    }
    // Ascending keys let the new pairs be matched with the old list in one pass. Ordering equal
    // keys by distance puts the closest point first.
    std::sort(touches.begin(), touches.end(), [](const Touch& l, const Touch& r) {
        return l.key != r.key ? l.key < r.key : l.distance < r.distance;
    });

    nextTouching.clear();
    events.clear();
    size_t prev = 0;
    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        if (i > 0 && touches[i - 1].key == t.key) continue;  // the first of a key is its closest
        while (prev < touching.size() && touching[prev] < t.key) ++prev;
        // The pair was touching already, so it stays on the list without an event, even if its
        // distance is now above the enter limit.
        if (prev < touching.size() && touching[prev] == t.key) {
            nextTouching.push_back(t.key);
            continue;
        }
        // The pair is not noted as touching, so it is looked at again at the next step. One at
        // 0.01 now and 0.004 then raises its event at that point.
        if (t.distance > kEnterDistance) continue;
        ColliderRec* lo = slots[(t.key >> 32) - 1];
        ColliderRec* hi = slots[(t.key & 0xffffffffu) - 1];
        if (!lo || !hi) continue;
        if (lo->owner && lo->owner == hi->owner) continue;
        if (!((allowed[lo->layer] >> hi->layer) & 1u)) continue;
        bool trig = lo->trigger || hi->trigger;
        // A trigger pair needs a body on at least one side, a solid pair a body that is not
        // kinematic. The others raise no event.
        if (trig ? !(lo->owner || hi->owner)
                 : !((lo->owner && !lo->owner->kinematic) || (hi->owner && !hi->owner->kinematic)))
            continue;
        nextTouching.push_back(t.key);
        // The velocities from before the solver ran are used, because by now the impact has
        // changed them. A static collider counts as standing still.
        Vec3 vlo = lo->owner ? lo->owner->preVel : Vec3(0.0f);
        Vec3 vhi = hi->owner ? hi->owner->preVel : Vec3(0.0f);
        events.push_back(
            {Ref<Collider>(lo->collider), Ref<Collider>(hi->collider), trig, t.point, t.normal, vlo - vhi});
    }
    // The new list was filled in ascending key order, so it is ready to be merged against at the
    // next step.
    touching.swap(nextTouching);
}

namespace {

void sendTo(Collider& self, Collider& other, bool trigger, const Vec3& point, const Vec3& normal,
            const Vec3& relVel) {
    // The event goes to the collider's own object and, if its body sits on another object, to that
    // one as well. When both are the same object it is told once.
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* body = self.attachedRigidbody())
        if (&body->gameObject() != targets[0]) targets[1] = &body->gameObject();
    for (GameObject* g : targets) {
        if (!g) continue;
        // Index loop: a handler may add components; sent to disabled behaviours too, so a
        // handler can switch one on in response.
        for (size_t i = 0; i < g->components().size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components()[i].get());
            if (!b || !b->alive()) continue;
            // Checked before each call, because the handler just run may have removed a collider
            // or switched the object off. Nothing further is sent for this side then.
            if (!self.isLive() || !other.isLive() || !g->activeInHierarchy()) return;
            if (trigger) {
                b->OnTriggerEnter(other);
            } else {
                // Built anew for each behaviour, so a handler that changes its copy does not
                // affect the next one.
                Collision c;
                c.collider = &other;
                c.gameObject = &other.gameObject();
                c.rigidbody = other.attachedRigidbody();
                c.relativeVelocity = relVel;
                c.point = point;
                c.normal = normal;
                b->OnCollisionEnter(c);
            }
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::deliver() {
    if (events.empty()) return;
    // Handlers run arbitrary game code, so the loop walks a list of its own and events is left
    // free to be filled meanwhile.
    delivering.swap(events);
    events.clear();
    for (const Event& e : delivering) {
        Collider* lo = e.lo.get();
        Collider* hi = e.hi.get();
        if (!lo || !hi || !lo->isLive() || !hi->isLive()) continue;
        sendTo(*lo, *hi, e.trigger, e.point, e.normal, e.relVel);
        // The first side's handlers may have removed either collider, so both are checked again
        // before the other side is told.
        if (!lo->isLive() || !hi->isLive()) continue;
        // The second side sees the same impact from its own end, so normal and relative velocity
        // change sign while the point stays.
        sendTo(*hi, *lo, e.trigger, e.point, -e.normal, -e.relVel);
    }
    delivering.clear();
}

}  // namespace lr

#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace lr {

using detail::BodyRec;
using detail::ColliderRec;
using detail::toBt;
using detail::toQuat;
using detail::toVec;

namespace {

// Below this rolling speed (units/s) slips are measured against it, so a standing wheel
// does not divide by zero.
constexpr float kSlipSpeedFloor = 1.0f;

// The suspension ray: the nearest solid that is not part of the wheel's own body.
struct WheelRay : btCollisionWorld::RayResultCallback {
    WheelRay(const PhysicsWorld::Impl& w, const BodyRec& own, uint32_t m) : world(w), body(own), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == detail::kBodyObject) {
            auto* b = static_cast<const BodyRec*>(o->getUserPointer());
            return b != &body && (b->layerBits & mask) != 0;
        }
        if (o->getUserIndex() == detail::kColliderObject) {
            auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
            return !r->trigger && r->owner != &body && ((mask >> r->layer) & 1u);
        }
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* rec = world.resolveHit(r.m_collisionObject, child);
        if (!rec || rec->trigger || !((mask >> rec->layer) & 1u)) return m_closestHitFraction;
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        float f = r.m_hitFraction;
        if (f >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = f;
        m_collisionObject = r.m_collisionObject;
        hit = rec;
        normal = n;
        return f;
    }
    const PhysicsWorld::Impl& world;
    const BodyRec& body;
    uint32_t mask;
    ColliderRec* hit = nullptr;
    btVector3 normal{0, 1, 0};
};

float signOf(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    if (s <= extremumSlip) return extremumSlip > 0.0f ? extremumValue * s / extremumSlip : extremumValue;
    if (s < asymptoteSlip)
        return extremumValue +
               (asymptoteValue - extremumValue) * (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return asymptoteValue;
}

WheelCollider::~WheelCollider() {
    if (world_) world_->impl_->wheelLeft(*this);
}

void WheelCollider::onLiveChanged(bool live) {
    if (live) {
        if (world_) return;
        world_ = PhysicsWorld::current();
        if (world_) world_->impl_->wheelJoined(*this);
    } else {
        if (world_) world_->impl_->wheelLeft(*this);
        grounded_ = false;
    }
}

void WheelCollider::onDestroyed() {
    if (world_) world_->impl_->wheelLeft(*this);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    Rigidbody* rb = attachedRigidbody();
    // From the transforms, so the pose matches what is drawn (blended bodies included).
    Quat bodyRot = rb ? rb->transform().rotation() : transform().rotation();
    Vec3 up = bodyRot * Vec3(0, 1, 0);
    float travel = std::max(0.0f, suspensionDistance);
    float length = grounded_ ? springLength_ : travel;
    position = transform().position() - up * length;
    rotation = transform().rotation() * math::angleAxis(steerAngle, Vec3(0, 1, 0)) *
               math::angleAxis(spinDegrees_, Vec3(1, 0, 0));
}

namespace {

// A body's velocities as the wheels see them during one step: what Bullet will start from
// (gravity and the forces already pushed included), nudged by each wheel impulse in turn.
struct Motion {
    btVector3 v, w, com, linF, angF;
    btMatrix3x3 invI;
    float invMass;

    explicit Motion(const btRigidBody& b, float dt)
        : v(b.getLinearVelocity()),
          w(b.getAngularVelocity()),
          com(b.getCenterOfMassPosition()),
          linF(b.getLinearFactor()),
          angF(b.getAngularFactor()),
          invI(b.getInvInertiaTensorWorld()),
          invMass(b.getInvMass()) {
        v += (b.getGravity() + b.getTotalForce() * invMass) * linF * dt;
        w += invI * b.getTotalTorque() * angF * dt;
    }
    btVector3 at(const btVector3& rel) const { return v + w.cross(rel); }
    void push(const btVector3& rel, const btVector3& j) {
        v += j * linF * invMass;
        w += invI * rel.cross(j * linF) * angF;
    }
    // Velocity change at `rel` along `n` per unit impulse along `n`.
    float response(const btVector3& rel, const btVector3& n) const {
        btVector3 dv = n * linF * invMass;
        btVector3 dw = invI * rel.cross(n * linF) * angF;
        return std::max((dv + dw.cross(rel)).dot(n), 1e-9f);
    }
};

constexpr int kSolverPasses = 8;

// The push (impulse magnitude, 0..dead) a tyre gives when the grip curve is read at the slip
// that push leaves: dead stops the slip outright; slipAt(m) is the slip left after m; gripAt(s)
// the push the curve allows at slip s. Below the curve's peak the answer is unique; past it
// (the tyre spins or slides) the sliding answer is taken.
template <class SlipAt, class GripAt>
float consistentImpulse(float dead, float extremumSlip, SlipAt slipAt, GripAt gripAt) {
    if (!(dead > 0.0f)) return 0.0f;
    auto surplus = [&](float mag) { return gripAt(slipAt(mag)) - mag; };
    if (surplus(dead) >= 0.0f) return dead;
    float peak = 0.0f;  // the push that brings the slip down to the curve's peak
    if (slipAt(0.0f) > extremumSlip) {
        float a = 0.0f, b = dead;
        for (int i = 0; i < 16; ++i) {
            float mid = 0.5f * (a + b);
            (slipAt(mid) > extremumSlip ? a : b) = mid;
        }
        peak = b;
    }
    float lo = 0.0f, hi = peak;
    if (surplus(peak) >= 0.0f) {
        lo = peak;
        hi = dead;
    }
    for (int i = 0; i < 16; ++i) {
        float mid = 0.5f * (lo + hi);
        (surplus(mid) >= 0.0f ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace

void PhysicsWorld::Impl::stepWheels(float dt) {
    if (wheels.empty()) return;
    probes.clear();

    // Every suspension ray first.
    for (WheelCollider* w : wheels) {
        w->grounded_ = false;
        Rigidbody* rb = w->attachedRigidbody();
        BodyRec* b = rb ? rb->rec_ : nullptr;
        float travel = std::max(0.0f, w->suspensionDistance);
        w->springLength_ = travel;
        if (!w->isLive() || w->radius <= 0.0f || !b || !b->body || !b->inWorld || b->kinematic) continue;
        float inertia = 0.5f * std::max(w->mass, 1e-3f) * w->radius * w->radius;
        float brakeDw = std::max(0.0f, w->brakeTorque) * dt / inertia;
        float spin = w->omega_ + w->motorTorque * dt / inertia;
        btVector3 up = quatRotate(b->body->getOrientation(), btVector3(0, 1, 0));
        btVector3 top = toBt(w->transform().position());
        float reach = travel + w->radius;
        WheelRay ray(*this, *b, allowedFor(w->gameObject().layer));
        detail::rayTest(*this, top, top - up * reach, ray);
        if (!ray.hit) {
            // In the air the wheel only answers to its motor and brake.
            spin = std::fabs(spin) <= brakeDw ? 0.0f : spin - signOf(spin) * brakeDw;
            w->omega_ = spin;
            w->spinDegrees_ = math::repeat(w->spinDegrees_ + spin * dt * math::kRad2Deg, 360.0f);
            continue;
        }
        WheelProbe p;
        p.wheel = w;
        p.body = b;
        p.ground = ray.hit;
        p.up = up;
        p.normal = ray.normal.length2() > 0 ? ray.normal.normalized() : up;
        p.distance = ray.m_closestHitFraction * reach;
        p.point = top - up * p.distance;
        p.rel = p.point - b->body->getCenterOfMassPosition();
        p.length = math::clamp(p.distance - w->radius, 0.0f, travel);
        p.inertia = inertia;
        // Spin: motor first, then the brake, which may hold the wheel still.
        p.locked = brakeDw > 0.0f && brakeDw >= std::fabs(spin);
        if (p.locked) {
            p.brakeLeft = brakeDw - std::fabs(spin);
            spin = 0.0f;
        } else {
            spin -= signOf(spin) * brakeDw;
        }
        p.spin = spin;
        p.groundVel = btVector3(0, 0, 0);
        if (ray.hit->owner && ray.hit->owner->body) {
            const btRigidBody& g = *ray.hit->owner->body;
            p.groundVel = g.getVelocityInLocalPoint(p.point - g.getCenterOfMassPosition());
        }
        // Tyre axes along the ground.
        Quat wheelRot = w->transform().rotation();
        btVector3 n = p.normal;
        btVector3 fwd =
            quatRotate(toBt(math::angleAxis(w->steerAngle, toVec(up))), toBt(wheelRot * Vec3(0, 0, 1)));
        fwd -= n * n.dot(fwd);
        if (fwd.length2() < 1e-10f) fwd = toBt(wheelRot * Vec3(1, 0, 0)).cross(n);
        p.fwd = fwd.normalized();
        p.side = n.cross(p.fwd).normalized();
        probes.push_back(p);
    }
    if (probes.empty()) return;
    std::sort(probes.begin(), probes.end(),
              [](const WheelProbe& a, const WheelProbe& b) { return a.body < b.body; });

    // One small solve per body: the wheels of a body push on each other through it, so they
    // take turns several times. The spring and damper are implicit (stable at any stiffness
    // for the step); the tyres follow their grip curves, but never push harder than what
    // stops the slip, which keeps a standing vehicle still instead of shaking.
    for (size_t first = 0; first < probes.size();) {
        size_t last = first;
        while (last < probes.size() && probes[last].body == probes[first].body) ++last;
        btRigidBody& body = *probes[first].body->body;
        Motion m(body, dt);

        for (size_t i = first; i < last; ++i) {
            WheelProbe& p = probes[i];
            const WheelSpring& sp = p.wheel->suspensionSpring;
            float travel = std::max(0.0f, p.wheel->suspensionDistance);
            float rest = math::clamp01(sp.targetPosition) * travel;
            float k = std::max(0.0f, sp.spring), c = std::max(0.0f, sp.damper);
            float soft = dt * (c + dt * k);
            p.gamma = soft > 0.0f ? 1.0f / soft : 0.0f;
            p.bias = (p.length - rest) * dt * k * p.gamma;
            p.softMass = soft > 0.0f ? 1.0f / (m.response(p.rel, p.up) + p.gamma) : 0.0f;
            p.load = 0.0f;
        }
        for (int pass = 0; pass < kSolverPasses; ++pass)
            for (size_t i = first; i < last; ++i) {
                WheelProbe& p = probes[i];
                // How fast the suspension stretches: motion across the ground over the ray's
                // slant, so a pitched body rolling over flat ground leaves its springs alone.
                float cdot = (m.at(p.rel) - p.groundVel).dot(p.normal) / std::max(p.up.dot(p.normal), 0.2f);
                float next = std::max(0.0f, p.load - p.softMass * (cdot + p.bias + p.gamma * p.load));
                float d = next - p.load;
                p.load = next;
                m.push(p.rel, p.up * d);
            }

        for (size_t i = first; i < last; ++i) {
            WheelProbe& p = probes[i];
            WheelCollider& w = *p.wheel;
            float force = p.load / dt;
            const WheelFrictionCurve& fc = w.forwardFriction;
            const WheelFrictionCurve& sc = w.sidewaysFriction;
            p.longMax = std::max(0.0f, fc.stiffness) * force * dt;  // impulse per unit of curve
            p.latMax = std::max(0.0f, sc.stiffness) * force * dt;
            // One tyre has one patch of grip: the two directions share it.
            p.grip = std::max(fc.extremumValue * fc.stiffness, sc.extremumValue * sc.stiffness) * force * dt;
            p.kLong = m.response(p.rel, p.fwd);
            p.kLat = m.response(p.rel, p.side);
            p.jLong = p.jLat = 0.0f;
        }
        for (int pass = 0; pass < kSolverPasses; ++pass)
            for (size_t i = first; i < last; ++i) {
                WheelProbe& p = probes[i];
                const WheelCollider& w = *p.wheel;
                float r = w.radius;
                float spinK = p.locked ? 0.0f : r / p.inertia;
                btVector3 v = m.at(p.rel) - p.groundVel;
                // Take this wheel's own push back out, then find the push that agrees with the
                // grip curve at the slip it leaves behind.
                float vLong = v.dot(p.fwd) - p.kLong * p.jLong;
                float spin = p.spin + spinK * p.jLong;
                float slipSpeed = vLong - spin * r;
                float dirL = slipSpeed > 0.0f ? -1.0f : 1.0f;
                float deadL = std::fabs(slipSpeed) / (p.kLong + spinK * r);
                float jl =
                    dirL * consistentImpulse(
                               deadL, w.forwardFriction.extremumSlip,
                               [&](float mag) {
                                   float vv = vLong + dirL * mag * p.kLong;
                                   float ss = (spin - dirL * mag * spinK) * r;
                                   return std::fabs(vv - ss) /
                                          std::max({std::fabs(vv), std::fabs(ss), kSlipSpeedFloor});
                               },
                               [&](float slip) { return w.forwardFriction.evaluate(slip) * p.longMax; });
                float vLat = v.dot(p.side) - p.kLat * p.jLat;
                float rolling = std::max(std::fabs(vLong + jl * p.kLong), kSlipSpeedFloor);
                float dirS = vLat > 0.0f ? -1.0f : 1.0f;
                float js =
                    dirS * consistentImpulse(
                               std::fabs(vLat) / p.kLat, w.sidewaysFriction.extremumSlip,
                               [&](float mag) { return (std::fabs(vLat) - mag * p.kLat) / rolling; },
                               [&](float slip) { return w.sidewaysFriction.evaluate(slip) * p.latMax; });
                float total = std::hypot(jl, js);
                if (total > p.grip && total > 0.0f) {
                    jl *= p.grip / total;
                    js *= p.grip / total;
                }
                float dl = jl - p.jLong, ds = js - p.jLat;
                p.jLong = jl;
                p.jLat = js;
                m.push(p.rel, p.fwd * dl + p.side * ds);
                p.spin -= dl * spinK;
            }

        for (size_t i = first; i < last; ++i) {
            WheelProbe& p = probes[i];
            WheelCollider& w = *p.wheel;
            // The slips the tyre is left with, as the grip curve read them.
            btVector3 v = m.at(p.rel) - p.groundVel;
            float vLong = v.dot(p.fwd), vLat = v.dot(p.side);
            float rolling = p.spin * w.radius;
            p.forwardSlip =
                (vLong - rolling) / std::max({std::fabs(vLong), std::fabs(rolling), kSlipSpeedFloor});
            p.sidewaysSlip = vLat / std::max(std::fabs(vLong), kSlipSpeedFloor);
            float spin = p.locked ? math::moveTowards(p.spin, 0.0f, p.brakeLeft) : p.spin;
            w.omega_ = spin;
            w.spinDegrees_ = math::repeat(w.spinDegrees_ + spin * dt * math::kRad2Deg, 360.0f);
            w.springLength_ = p.length;
            btVector3 force = (p.up * p.load + p.fwd * p.jLong + p.side * p.jLat) / dt;
            body.applyForce(force, p.rel);
            body.activate();
            if (BodyRec* g = p.ground->owner; g && g->body && !g->kinematic) {
                g->body->applyForce(-force, p.point - g->body->getCenterOfMassPosition());
                g->body->activate();
            }
            w.grounded_ = true;
            w.hit_.point = toVec(p.point);
            w.hit_.normal = toVec(p.normal);
            w.hit_.forwardDir = toVec(p.fwd);
            w.hit_.sidewaysDir = toVec(p.side);
            w.hit_.force = p.load / dt;
            w.hit_.forwardSlip = p.forwardSlip;
            w.hit_.sidewaysSlip = p.sidewaysSlip;
            w.hit_.collider = p.ground->collider;
        }
        first = last;
    }
}

}  // namespace lr

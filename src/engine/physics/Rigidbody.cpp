/*
 * Gives a game object its velocity, force, pose and sleep controls over a Bullet rigid body. Going
 * live hands the component to the current PhysicsWorld, and going dead, being destroyed or being
 * destructed takes it out again. Calls act on the Bullet body when rec_ has one; otherwise they
 * fall back on values held in the component, on forces queued in rec_, or on the transform.
 * Velocity and force setters do nothing while kinematic. Changes to the centre of mass mark the
 * record dirty instead of touching the body here.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"

namespace lr {

using detail::toBt;
using detail::toQuat;
using detail::toVec;

namespace {
// One factor per axis: 0 where frozen, 1 where free. With FreezePositionY the mask is (1, 0, 1),
// so a velocity of (3, 5, 2) becomes (3, 0, 2).
Vec3 linearMask(uint32_t f) {
    namespace C = RigidbodyConstraints;
    return Vec3((f & C::FreezePositionX) ? 0.0f : 1.0f, (f & C::FreezePositionY) ? 0.0f : 1.0f,
                (f & C::FreezePositionZ) ? 0.0f : 1.0f);
}
Vec3 angularMask(uint32_t f) {
    namespace C = RigidbodyConstraints;
    return Vec3((f & C::FreezeRotationX) ? 0.0f : 1.0f, (f & C::FreezeRotationY) ? 0.0f : 1.0f,
                (f & C::FreezeRotationZ) ? 0.0f : 1.0f);
}
}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    if (world_ && rec_) world_->impl_->bodyLeft(*this);
}

void Rigidbody::onLiveChanged(bool live) {
    if (live) {
        // Already registered: joining again would file the same body twice.
        if (rec_) return;
        world_ = PhysicsWorld::current();
        // With no current world the component stays unregistered and keeps working on its held
        // values.
        if (world_) world_->impl_->bodyJoined(*this);
    } else if (world_) {
        world_->impl_->bodyLeft(*this);
    }
}

void Rigidbody::onDestroyed() {
    if (world_ && rec_) world_->impl_->bodyLeft(*this);
}

Vec3 Rigidbody::velocity() const {
    if (rec_ && rec_->body) return toVec(rec_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    // Tested before anything is stored, so a velocity set while kinematic is dropped, not kept for
    // later.
    if (kinematic_) return;
    Vec3 masked = v * linearMask(constraints_);
    if (rec_ && rec_->body) {
        rec_->body->setLinearVelocity(toBt(masked));
        // Bullet does not move a sleeping body, so a new velocity would have no effect without
        // waking it.
        rec_->body->activate(true);
        rec_->sleepRequested = false;
    } else {
        velocity_ = masked;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (rec_ && rec_->body) return toVec(rec_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (kinematic_) return;
    Vec3 masked = w * angularMask(constraints_);
    if (rec_ && rec_->body) {
        rec_->body->setAngularVelocity(toBt(masked));
        rec_->body->activate(true);
        rec_->sleepRequested = false;
    } else {
        angularVelocity_ = masked;
    }
}

void Rigidbody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    velocity_ = angularVelocity_ = Vec3(0.0f);
    if (rec_) {
        // Moves and forces queued under the old mode are dropped, or they would act on the body
        // after the switch.
        rec_->hasMove = rec_->hasMoveRot = false;
        rec_->angularAccel = rec_->pendingForce = rec_->pendingTorque = Vec3(0.0f);
        world_->impl_->applyKinematic(*rec_);
    }
}

void Rigidbody::setConstraints(uint32_t flags) {
    // Bits outside the six axis flags are discarded. The held velocities are then masked at once,
    // so a newly frozen axis does not keep old motion.
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    velocity_ *= linearMask(constraints_);
    angularVelocity_ *= angularMask(constraints_);
    if (rec_ && rec_->body) world_->impl_->applyFactors(*rec_);
}

Vec3 Rigidbody::centerOfMass() const {
    if (centerOfMassSet_) return centerOfMass_;
    if (rec_ && rec_->body) {
        Vec3 s = rec_->scale;
        // comOffset is in scaled units, so dividing by the scale gives local space: an offset of 1
        // at scale 2 is 0.5. An axis scaled to zero gives 0 instead of a division by zero.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
        return Vec3(div(rec_->comOffset.x, s.x), div(rec_->comOffset.y, s.y), div(rec_->comOffset.z, s.z));
    }
    return Vec3(0.0f);
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
    // The flag is tested too, so a first call with (0, 0, 0) still counts as setting the centre,
    // although the field already holds that value.
    if (centerOfMassSet_ && local == centerOfMass_) return;
    centerOfMassSet_ = true;
    centerOfMass_ = local;
    if (rec_) world_->impl_->markDirty(*rec_);
}

void Rigidbody::resetCenterOfMass() {
    if (!centerOfMassSet_) return;
    centerOfMassSet_ = false;
    if (rec_) world_->impl_->markDirty(*rec_);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // While the record is dirty, Bullet may still hold the old centre, so it is worked out from
    // the transform instead.
    if (rec_ && rec_->body && !rec_->dirty) return toVec(rec_->body->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass());
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (kinematic_) return;
    // The floor keeps the division below finite when mass is zero or negative.
    float m = std::max(mass, 1e-4f);
    Vec3 lin = linearMask(constraints_);
    if (!rec_ || !rec_->body) {
        switch (mode) {
            case ForceMode::Force:
                if (rec_) rec_->pendingForce += force;
                break;
            case ForceMode::Acceleration:
                // pendingForce is in newtons, so an acceleration is multiplied by mass before it
                // is added.
                if (rec_) rec_->pendingForce += force * m;
                break;
            case ForceMode::Impulse:
                // Instant modes need no step, so they go straight into the held velocity: an
                // impulse of 10 on a mass of 2 adds 5 units/s.
                velocity_ += force / m * lin;
                break;
            case ForceMode::VelocityChange:
                velocity_ += force * lin;
                break;
        }
        return;
    }
    btRigidBody& b = *rec_->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(toBt(force * m));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            // Masked by hand because Bullet's setLinearVelocity does not apply the body's linear
            // factor, unlike its force and impulse calls.
            b.setLinearVelocity(b.getLinearVelocity() + toBt(force * lin));
            break;
    }
    b.activate(true);
    rec_->sleepRequested = false;
}

void Rigidbody::addRelativeForce(const Vec3& force, ForceMode mode) {
    addForce(rotation() * force, mode);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (kinematic_) return;
    Vec3 ang = angularMask(constraints_);
    if (!rec_ || !rec_->body) {
        if (mode == ForceMode::VelocityChange)
            angularVelocity_ += torque * ang;
        else if (mode == ForceMode::Force && rec_)
            rec_->pendingTorque += torque;
        else if (mode == ForceMode::Acceleration && rec_)
            rec_->angularAccel += torque;
        return;
    }
    btRigidBody& b = *rec_->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(toBt(torque));
            break;
        case ForceMode::Acceleration:
            // Kept apart from Bullet's torque, since turning an angular acceleration into a torque
            // would need the body's inertia.
            rec_->angularAccel += torque * ang;
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(toBt(torque));
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + toBt(torque * ang));
            break;
    }
    b.activate(true);
    rec_->sleepRequested = false;
}

void Rigidbody::addRelativeTorque(const Vec3& torque, ForceMode mode) {
    addTorque(rotation() * torque, mode);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (kinematic_) return;
    if (!rec_ || !rec_->body) {
        // Without a Bullet body just the push is kept; the position is not used.
        addForce(force, mode);
        return;
    }
    btRigidBody& b = *rec_->body;
    // Bullet expects the offset from the centre of mass in world axes. A force of (0, 10, 0)
    // applied 2 units along +x gives a torque of (0, 0, 20).
    btVector3 rel = toBt(position) - b.getCenterOfMassPosition();
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(toBt(force), rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(toBt(force * m), rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(toBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            // Multiplying by mass makes the linear change independent of it: 3 units/s on a mass
            // of 2 is an impulse of 6. The spin gained still depends on the inertia.
            b.applyImpulse(toBt(force * m), rel);
            break;
    }
    b.activate(true);
    rec_->sleepRequested = false;
}

Vec3 Rigidbody::getPointVelocity(const Vec3& worldPoint) const {
    if (rec_ && rec_->body) {
        const btRigidBody& b = *rec_->body;
        return toVec(b.getVelocityInLocalPoint(toBt(worldPoint) - b.getCenterOfMassPosition()));
    }
    // Linear velocity plus spin crossed with the offset: turning at 2 rad/s about y, a point 3
    // units along +x gains (0, 0, -6).
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::sleep() {
    if (!rec_ || !rec_->body || kinematic_) return;
    btRigidBody& b = *rec_->body;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    // Forced because the plain setter is ignored for a body whose deactivation is disabled.
    // Velocities are cleared first so that none is left over on waking.
    b.forceActivationState(ISLAND_SLEEPING);
    rec_->sleepRequested = true;
}

void Rigidbody::wakeUp() {
    if (!rec_ || !rec_->body || kinematic_) return;
    rec_->body->forceActivationState(ACTIVE_TAG);
    // Without this reset, idle time already counted could send the body back to sleep early.
    rec_->body->setDeactivationTime(0);
    rec_->sleepRequested = false;
}

bool Rigidbody::isSleeping() const {
    return rec_ && rec_->body && rec_->body->getActivationState() == ISLAND_SLEEPING;
}

Vec3 Rigidbody::position() const {
    if (rec_ && rec_->body) {
        Vec3 p;
        Quat q;
        // Bullet places a body by its centre of mass, so the object's own origin has to be derived
        // from it.
        world_->impl_->objectPose(*rec_, p, q);
        return p;
    }
    return transform().position();
}

Vec3 Rigidbody::simulatedPosition() const {
    return rec_ && rec_->showingBlend ? rec_->curPos : transform().position();
}

Quat Rigidbody::rotation() const {
    if (rec_ && rec_->body) return toQuat(rec_->body->getOrientation());
    return transform().rotation();
}

void Rigidbody::movePosition(const Vec3& p) {
    if (rec_) {
        // Only the latest target is kept: a second call before the world uses it replaces the
        // first, and switching kinematic mode cancels it.
        rec_->hasMove = true;
        rec_->movePos = p;
    } else {
        transform().setPosition(p);
    }
}

void Rigidbody::moveRotation(const Quat& q) {
    if (rec_) {
        // Flagged separately from the position, so either can be requested alone.
        rec_->hasMoveRot = true;
        rec_->moveRot = q;
    } else {
        transform().setRotation(q);
    }
}

}  // namespace lr

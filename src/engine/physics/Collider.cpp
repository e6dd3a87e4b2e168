/*
 * Connects collider components to the current physics world and describes their shapes to it.
 * Going live registers the collider, which fills rec_; going dead or being destroyed unregisters
 * it, which clears rec_ and world_ again. The world reads shapeDesc() to build its Bullet shape,
 * while bounds() works from the same description and the current transform, so it needs no world
 * at all.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/SphereCollider.h"

namespace lr {

Collider::~Collider() {
    // Leaving clears rec_ and world_, so after onDestroyed() has run this does nothing.
    if (world_ && rec_) world_->impl_->colliderLeft(*this);
}

void Collider::onLiveChanged(bool live) {
    if (live) {
        if (rec_) return;
        world_ = PhysicsWorld::current();
        if (world_) world_->impl_->colliderJoined(*this);
    } else if (world_) {
        world_->impl_->colliderLeft(*this);
    }
}

void Collider::onDestroyed() {
    if (world_ && rec_) world_->impl_->colliderLeft(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A pending record may still name its former body, so until it is resolved the parents are
    // searched instead.
    if (rec_ && !rec_->pending) return rec_->owner ? rec_->owner->rb : nullptr;
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (Rigidbody* rb = g->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    ShapeDesc d = shapeDesc();
    Mat4 m = transform().localToWorldMatrix();
    Vec3 s = glm::abs(transform().lossyScale());
    Vec3 c = Vec3(m * Vec4(center, 1.0f));
    Bounds b;
    b.center = c;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            // Extents of a transformed box: the absolute matrix applied to the half size.
            glm::mat3 a(m);
            for (int i = 0; i < 3; ++i) a[i] = glm::abs(a[i]);
            // A box of size 2 turned 45 degrees about y gets x extents of 0.707 + 0.707 = 1.414.
            b.extents = a * (glm::abs(d.size) * 0.5f);
            break;
        }
        case ShapeDesc::Kind::Sphere:
            b.extents = Vec3(std::fabs(d.radius) * std::max({s.x, s.y, s.z}));
            break;
        case ShapeDesc::Kind::Capsule: {
            int axis = math::clamp(d.direction, 0, 2);
            float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
            float r = std::fabs(d.radius) * across;
            // Half the straight part: height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5, and
            // adding the radius back below reaches 1 along the axis. A height under two radii
            // leaves a plain ball.
            float half = std::max(0.0f, std::fabs(d.height) * s[axis] * 0.5f - r);
            Vec3 dir(0.0f);
            dir[axis] = 1.0f;
            Vec3 tip = glm::abs(transform().rotation() * dir) * half;
            b.extents = tip + Vec3(r);
            break;
        }
        case ShapeDesc::Kind::Hull: {
            if (!d.points || d.points->empty()) {
                b.extents = Vec3(0.0f);
                break;
            }
            // The box is taken from the transformed points themselves, so its centre need not be
            // the collider's own centre.
            Vec3 lo(1e30f), hi(-1e30f);
            for (const Vec3& p : *d.points) {
                Vec3 w = Vec3(m * Vec4(center + p, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            b.center = (lo + hi) * 0.5f;
            b.extents = (hi - lo) * 0.5f;
            break;
        }
    }
    return b;
}

ShapeDesc BoxCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = size;
    return d;
}

ShapeDesc SphereCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius;
    return d;
}

ShapeDesc CapsuleCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

ShapeDesc ConvexHullCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Hull;
    d.points = &points;
    return d;
}

}  // namespace lr

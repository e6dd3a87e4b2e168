#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace lr {

class GameObject;
class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderRec;
}

/// An axis-aligned box in world units.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool contains(const Vec3& p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
};

/// What a collider's shape is made of, in the collider object's local units (before scale).
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Hull };
    Kind kind = Kind::Box;
    Vec3 size{1.0f};                            // box
    float radius = 0.5f;                        // sphere, capsule
    float height = 2.0f;                        // capsule, caps included
    int direction = 1;                          // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vec3>* points = nullptr;  // hull
};

/// A physical shape on a game object. On a rigid body's object or on any of its children it
/// becomes part of that body; without a body above it, it is static (moving its transform moves
/// it, picked up at the next step). Any collider may be a trigger: it reports entries and never
/// pushes. The object's scale applies to the shape. Main thread only.
class Collider : public Component {
  public:
    ~Collider() override;

    /// Reports entries (OnTriggerEnter) instead of colliding.
    bool isTrigger = false;
    /// Shape centre in the object's local space.
    Vec3 center{0.0f};

    /// The rigid body this collider belongs to (the nearest one on the object or above), or null.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the shape, from the current transform.
    Bounds bounds() const;
    /// The shape's current parameters.
    virtual ShapeDesc shapeDesc() const = 0;

  protected:
    Collider() = default;
    void onLiveChanged(bool live) override;
    void onDestroyed() override;

  private:
    friend class PhysicsWorld;
    detail::ColliderRec* rec_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

/// What a contact reports to each side: the OTHER collider, its object and body, and where.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, or null when static
    Vec3 relativeVelocity{0.0f};       // our velocity minus the other's just before the contact, units/s
    Vec3 point{0.0f};                  // world contact point
    Vec3 normal{0.0f};                 // unit normal pointing from the other collider towards us
};

}  // namespace lr

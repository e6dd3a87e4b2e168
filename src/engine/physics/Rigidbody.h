#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace lr {

class PhysicsWorld;
namespace detail {
struct BodyRec;
}

/// How addForce and its kin apply their vector.
enum class ForceMode {
    Force,          // newtons, spread over the fixed step (uses mass)
    Acceleration,   // units/s², spread over the fixed step (ignores mass)
    Impulse,        // newton-seconds, at once (uses mass)
    VelocityChange  // units/s, at once (ignores mass)
};

/// Axes a body may not move along or turn about (world axes), combined with |.
namespace RigidbodyConstraints {
constexpr uint32_t None = 0;
constexpr uint32_t FreezePositionX = 1u << 1;
constexpr uint32_t FreezePositionY = 1u << 2;
constexpr uint32_t FreezePositionZ = 1u << 3;
constexpr uint32_t FreezeRotationX = 1u << 4;
constexpr uint32_t FreezeRotationY = 1u << 5;
constexpr uint32_t FreezeRotationZ = 1u << 6;
constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

/// A simulated body. Its colliders are those on its object and on its children (down to the
/// next body). Units: metres-like world units, seconds, kilograms, radians per second for
/// spin. Velocities written in FixedUpdate take effect in that step; drag damps the velocity
/// each step as v *= max(0, 1 - drag * dt) before it moves the body. Main thread only.
class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;          // kg, above zero
    float drag = 0.0f;          // per second
    float angularDrag = 0.05f;  // per second
    bool useGravity = true;
    /// Shows a pose blended between the last two steps each frame (physics keeps the true one).
    bool interpolate = false;

    Vec3 velocity() const;
    /// Ignored while kinematic; frozen axes stay zero. Wakes the body.
    void setVelocity(const Vec3& v);
    /// Radians per second, world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    bool isKinematic() const { return kinematic_; }
    /// A kinematic body holds its pose and ignores velocities and forces; it still moves
    /// by its transform or movePosition and pushes others. Made dynamic again it starts at rest.
    void setKinematic(bool on);

    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t flags);

    /// Centre of mass in the object's local space (computed from the colliders until set).
    Vec3 centerOfMass() const;
    void setCenterOfMass(const Vec3& local);
    /// Back to the centre computed from the colliders.
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Force in the body's local axes.
    void addRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Torque in world axes (Force: newton-metres; VelocityChange: radians/s).
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// Force applied at a world point: pushes and turns.
    void addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    /// Velocity of the body at a world point, units/s.
    Vec3 getPointVelocity(const Vec3& worldPoint) const;

    /// Puts the body to rest until something touches it or code moves or pushes it.
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    /// The true pose of the body (not the interpolated one the transform may show).
    Vec3 position() const;
    /// Where the game has the object: its transform's position, or, while an interpolated
    /// body shows a blended pose between frames' steps, the pose it blends towards (the one its
    /// transform holds again at the next frame's start). Rules read this; drawing and the
    /// camera read the transform.
    Vec3 simulatedPosition() const;
    Quat rotation() const;
    /// Moves the body at the next step; a kinematic body travels there with the velocity
    /// it needs, so it pushes what is in its way.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

  protected:
    void onLiveChanged(bool live) override;
    void onDestroyed() override;

  private:
    friend class PhysicsWorld;
    detail::BodyRec* rec_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // Held while the body is outside a world.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    Vec3 centerOfMass_{0.0f};
    uint32_t constraints_ = RigidbodyConstraints::None;
    bool kinematic_ = false;
    bool centerOfMassSet_ = false;
};

}  // namespace lr

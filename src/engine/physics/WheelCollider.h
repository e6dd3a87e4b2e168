#pragma once
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace lr {

class Collider;
class PhysicsWorld;
class Rigidbody;

/// Tyre grip against slip: rises from 0 to (extremumSlip, extremumValue), falls to
/// (asymptoteSlip, asymptoteValue) and stays flat; the force is curve × stiffness × load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    /// The curve's value at a slip (its sign is ignored).
    float evaluate(float slip) const;
};

/// Suspension spring: newtons per unit of travel, newton-seconds per unit, and the rest point
/// along the travel (1 fully extended, 0 fully compressed).
struct WheelSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

/// Where a grounded wheel touches and how it slips.
struct WheelHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 forwardDir{0.0f};      // rolling direction along the ground
    Vec3 sidewaysDir{0.0f};     // to the wheel's right along the ground
    float force = 0.0f;         // suspension force, newtons (the tyre's load)
    float forwardSlip = 0.0f;   // braking positive, driving negative
    float sidewaysSlip = 0.0f;  // sideways speed over rolling speed
    Collider* collider = nullptr;
};

/// A ray-cast wheel on a child of a rigid body. Each fixed step it casts from its object's
/// position along the body's down axis over suspensionDistance + radius, pushes the body up
/// with the spring and damper, and turns the slips into tyre forces at the contact point.
/// Off while disabled or with radius 0 (no force, not grounded). Main thread only.
class WheelCollider : public Component {
  public:
    ~WheelCollider() override;

    float radius = 0.5f;              // units
    float mass = 20.0f;               // kg, sets the wheel's spin inertia (m r² / 2)
    float suspensionDistance = 0.3f;  // travel, units
    WheelSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;  // newton-metres, positive drives forward
    float brakeTorque = 0.0f;  // newton-metres, zero or above
    float steerAngle = 0.0f;   // degrees about the body's up axis, positive turns right

    /// Wheel spin in revolutions per minute.
    float rpm() const { return omega_ * 60.0f / (2.0f * math::kPi); }
    bool isGrounded() const { return grounded_; }
    /// False (and `hit` untouched) when not grounded.
    bool getGroundHit(WheelHit& hit) const;
    /// Where the wheel's centre is and how it is turned (steer and spin), for the model.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    /// The body this wheel pushes, or null.
    Rigidbody* attachedRigidbody() const;

  protected:
    void onLiveChanged(bool live) override;
    void onDestroyed() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    size_t slot_ = 0;
    float omega_ = 0.0f;         // radians per second
    float spinDegrees_ = 0.0f;   // accumulated spin for the pose
    float springLength_ = 0.0f;  // distance from the top of the travel to the centre
    bool grounded_ = false;
    WheelHit hit_;
};

}  // namespace lr

#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Color.h"

namespace lr {
class AudioSource;
class Light;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
}  // namespace lr

// The wheel-collider bike of the MotoLab test track. The file is named for what the class is
// rather than after it: AIControl and the computer rider's AIcontrol differ only by case,
// which a case-blind file system cannot hold side by side.

/// A physically driven motorbike: a rigid body on two wheel colliders, moved only by wheel
/// torque, brake torque and steering, plus an uprighting turn each frame and a pull down while
/// airborne. Five forward gears and reverse, an engine-speed model with a torque curve, rear
/// brake slip, a power shift that lifts the front, lean and handlebar animation, engine sounds
/// and per-surface wheel effects. Speeds are its speed figure (velocity magnitude x 2.7),
/// engine speeds in rpm, angles in degrees. Driven from the keyboard (`simple`) or from its
/// three touch fields (`touch`). Main thread only.
class AIControl : public lr::Behaviour {
  public:
    enum class ControlMode : int32_t { simple = 1, touch = 2 };

    /// Suspension and wheel size shared by both wheels.
    struct WheelSetting {
        float Radius = 0.3f;
        float Weight = 1000.0f;  // wheel-collider mass, kg
        float Distance = 0.2f;   // suspension travel, units
    };
    /// The wheel models and the axle objects that follow the suspension.
    struct ConnectWheel {
        lr::Ref<lr::GameObject> wheelFront;
        lr::Ref<lr::GameObject> wheelBack;
        lr::Ref<lr::GameObject> AxleFront;
        lr::Ref<lr::GameObject> AxleBack;
    };
    struct BikeWheels {
        ConnectWheel wheels;
        WheelSetting setting;
    };
    struct BikeLights {
        std::vector<lr::Ref<lr::Light>> brakeLights;
    };
    struct BikeSounds {
        lr::Ref<lr::AudioSource> IdleEngine;
        lr::Ref<lr::AudioSource> LowEngine;
        lr::Ref<lr::AudioSource> HighEngine;
        lr::Ref<lr::AudioSource> lowCrash;
        lr::Ref<lr::AudioSource> nitro;
        lr::Ref<lr::AudioSource> switchGear;
    };
    struct BikeParticles {
        std::string brakeParticlePrefab;  // resource path of the per-wheel surface effect; empty: none
        lr::Ref<lr::ParticleSystem> shiftParticle1;
        lr::Ref<lr::ParticleSystem> shiftParticle2;
    };
    /// One kind of ground, matched by the ground collider's tag.
    struct HitGround {
        std::string tag = "street";
        bool grounded = false;  // throws dust at speed
        lr::AudioClipPtr brakeSound;
        lr::AudioClipPtr groundSound;
        lr::Color brakeColor{1.0f};
    };
    struct BikeSetting {
        bool showNormalGizmos = false;  // an editor aid; no effect at run time
        std::vector<HitGround> hitGround;
        lr::Ref<lr::GameObject> bikerMan;                       // not used
        std::vector<lr::Ref<lr::GameObject>> cameraSwitchView;  // not used
        lr::Ref<lr::GameObject> MainBody;                       // leans and lifts
        lr::Ref<lr::GameObject> bikeSteer;                      // the handlebar
        float maxWheelie = 40.0f;
        float speedWheelie = 30.0f;
        float slipBrake = 3.0f;
        float springs = 35000.0f;
        float dampers = 4000.0f;
        float bikePower = 120.0f;
        float shiftPower = 150.0f;
        float brakePower = 8000.0f;
        lr::Vec3 shiftCentre{0.0f, -0.6f, 0.0f};  // centre of mass on the ground
        float maxSteerAngle = 30.0f;
        float maxTurn = 1.5f;
        float shiftDownRPM = 1500.0f;
        float shiftUpRPM = 4000.0f;
        float idleRPM = 700.0f;
        float stiffness = 1.0f;
        bool automaticGear = true;
        std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};  // element 0 is reverse
        float LimitBackwardSpeed = 60.0f;
        float LimitForwardSpeed = 220.0f;
    };
    /// One wheel as made at creation.
    struct WheelComponent {
        lr::Ref<lr::GameObject> wheel;
        lr::Ref<lr::GameObject> axle;
        lr::Ref<lr::WheelCollider> collider;
        lr::Vec3 startPos{0.0f};  // the axle's local position at creation
        float rotation = 0.0f;    // wheel-model spin, degrees
        float maxSteer = 0.0f;
        bool drive = false;
        float pos_y = 0.0f;  // local height of the collider object
    };

    /// The collider object made for a wheel is named after the wheel model plus this.
    static constexpr const char* kColliderSuffix = " WheelCollider";

    ControlMode controlMode = ControlMode::simple;
    bool activeControl = false;
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;
    std::array<lr::Ref<lr::GameObject>, 4> Particle;  // surface effects, made on first contact (0 and 1)
    BikeSetting bikeSetting;
    lr::Quat SteerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool grounded = true;
    float MotorRotation = 0.0f;
    bool crash = false;
    float steer = 0.0f;
    bool brake = false;
    float slip = 0.0f;
    bool Backward = false;
    float steer2 = 0.0f;
    float accel = 0.0f;
    bool shifmotor = false;
    float curTorque = 100.0f;
    float powerShift = 100.0f;
    bool shift = false;
    float flipRotate = 0.0f;
    float speed = 0.0f;
    std::array<float, 22> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                          1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                          0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250.0f;
    float shiftDelay = 0.0f;  // seconds since the scene loaded
    float Pitch = 1.0f;
    float PitchDelay = 1.0f;
    float shiftTime = 0.0f;
    int32_t currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0.0f;
    float wantedRPM = 0.0f;
    float w_rotate = 0.0f;
    lr::Ref<lr::Rigidbody> myRigidbody;
    bool shifting = false;
    float Wheelie = 0.0f;
    lr::Quat deltaRotation1{1.0f, 0.0f, 0.0f, 0.0f};
    lr::Quat deltaRotation2{1.0f, 0.0f, 0.0f, 0.0f};
    float accelFwd = 0.0f;
    float accelBack = 0.0f;
    float steerAmount = 0.0f;
    std::array<WheelComponent, 2> wheels;  // 0 front, 1 rear (driven)

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const lr::Collision& collision) override;

    /// Makes the collider object for a wheel model: a child of the bike at the model's world
    /// position, turned like the bike. `pos_y` is ignored; the record takes the new object's.
    WheelComponent SetWheelComponent(lr::GameObject* wheel, lr::GameObject* axle, bool drive, float maxSteer,
                                     float pos_y);
    /// One gear up (at most once a second); in the manual gearbox reverse goes through neutral.
    void ShiftUp();
    /// One gear down (at most every 0.1 s).
    void ShiftDown();

    const lr::OpTable* operations() const override;

  private:
    void readInputs();
    void automaticGearbox();
    void wheelStep(size_t index, float dt);
    void powerShiftStep(float dt);
    void groundContact(size_t index, float dt);
    void surfaceEffects(size_t index, const lr::Collider* ground, float sidewaysSlip, float dt);
    void motorAndSteering();
    void engineSound();
    float gearRatio() const;

    float engineSum_ = 0.0f;  // engine-speed sum over the driven wheels of this step
    int engineCount_ = 0;
    bool pulledDown_ = false;  // the airborne pull was applied in this step
};

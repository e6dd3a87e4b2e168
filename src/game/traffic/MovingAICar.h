#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace lr {
class AudioSource;
class Collider;
class Light;
class Material;
class Rigidbody;
class WheelCollider;
}  // namespace lr

class AIvehilcecontrol;

/// One traffic vehicle: drives straight along the road at 20 units per second (backwards on
/// the oncoming side of a two-way road), brakes while something is within 5 units in front
/// of its probe or a bike is pressed against its front, and hands itself back to the
/// spawner's pool once the player has left it 50 units behind. It sits on the first child of
/// a vehicle template's root, beside the vehicle's rigid body. Main thread only.
class MovingAICar : public lr::Behaviour {
  public:
    static constexpr float kDriveSpeed = 20.0f;     // units per second along the road
    static constexpr float kProbeLength = 5.0f;     // units in front of Raycastobj
    static constexpr float kBrakeDragStep = 15.0f;  // drag added each step an obstacle stays
    static constexpr float kPoolDistance = 50.0f;   // this far behind the player it is pooled
    static constexpr float kWheelSpinDistance = 50.0f;
    static constexpr float kWheelSpinStep = 10.0f;  // degrees per physics step

    // Parts set in the template.
    lr::Ref<lr::WheelCollider> FrontLeftWheel;
    lr::Ref<lr::WheelCollider> FrontRightWheel;
    lr::Ref<lr::WheelCollider> RearLeftWheel;
    lr::Ref<lr::WheelCollider> RearRightWheel;
    lr::Ref<lr::GameObject> FrontwheelL;  // the visible wheel models, spun for show
    lr::Ref<lr::GameObject> FrontwheelR;
    lr::Ref<lr::GameObject> RearwheelL;
    lr::Ref<lr::GameObject> RearwheelR;
    float vehicleCenterOfMass = 0.5f;  // local height of the body's centre of mass
    lr::Ref<lr::GameObject> CarBody;   // optional: the painted body that gets a colour variant
    std::vector<std::shared_ptr<lr::Material>> CarBodyMaterial;  // colour variants, may be empty
    lr::AudioClipPtr Vehiclesound;
    lr::AudioClipPtr Sirensoundclip;
    lr::Ref<lr::AudioSource> Thisaudio;  // optional: engine loop
    lr::Ref<lr::AudioSource> Siresound;  // optional: siren loop
    bool IsRedSignal = false;            // while true the vehicle is not driven at all
    lr::Ref<lr::GameObject> Raycastobj;  // probe origin at the front; its forward axis looks ahead
    bool IsShowLogs = false;
    std::vector<lr::Ref<lr::Light>> Brakelights;  // exactly two
    lr::Ref<lr::GameObject> Scoretriggerobj;      // overtaking zone; "Heavy" in its name on heavy vehicles
    lr::Ref<lr::GameObject> Bodyobj;              // body collider, put on layer 12 with tag "AI"
    lr::Ref<lr::GameObject> Nightmodeobj;         // optional: headlights and other night parts
    bool Istwoway = false;                        // set by the spawner: drives oncoming
    bool Checkwheelrotationnow = true;
    lr::Ref<lr::GameObject> Rampobj;  // optional: a ramp the player can jump off
    int32_t Crashdirection = -1;

    // Working state.
    lr::Ref<lr::Rigidbody> Myrigidbody;
    bool Ismoving = false;
    bool Isgrounded = false;
    bool IsCrashed = false;
    bool Isslowdown = false;  // the probe sees an obstacle; brake lights lit
    lr::Ref<AIvehilcecontrol> _AIvehicleref;
    int _Layermaskval = ~0;
    float Dragvalue = 0.0f;
    float Initialmass = 1.0f;
    lr::Vec3 Initialpos{0.0f};
    lr::Vec3 Initialrot{0.0f};
    lr::Vec3 Obstaclecheckpos{0.0f};  // last place Checkobstacles looked from

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    /// Silences the engine loop and the siren (the results page is up).
    void Muteallsounds();
    /// Switches the four wheel colliders on (radius 0.75) or off (radius 0); they stay on layer 14.
    void Setwheelstatus(bool Enablestatus);
    /// Every second: pooled once the player is more than 50 units ahead.
    void checkPlayerDistance();

    // Operations the game itself never calls; templates' animations may.
    void MoveNow();
    void Slowdownfalse();
    lr::Coroutine Slowdownvehicle();
    void Setmass(int Massvalue);
    void MoveAIenemyCar();
    void Makenormalspeed();
    void Crashmovement();
    void Makecrashfalse();
    void Resetcar();
    void Resetnow();
    lr::Coroutine foreceapply(float Direction, float Dirnew);
    lr::Coroutine Sideforce(float Direction);
    void Checkobstacles();
    void GetWaypointsAI() {}
    void Checksound(int Clipnumber, bool Looptype) {
        (void)Clipnumber;
        (void)Looptype;
    }
    void Downforce() {}
    void ShowRightIndication() {}
    void ShowLifetIndication() {}
    void ShowLightIndication() {}
    void StopAllIndicators() {}
    void ChangeTrack() {}
    void Applyforce(float Direction, float Dir) {
        (void)Direction;
        (void)Dir;
    }
    void Forwardforce() {}
    void Resetrigidbody() {}
    void Safetrack() {}
    void Checkpassobjsounds(int Clipnumber) { (void)Clipnumber; }
    void Harnnow() {}
    void OnBecameVisible() {}
    void OnBecameInvisible() {}

    const lr::OpTable* operations() const override;

  private:
    void chooseBodyTexture();
    void setUpSounds();
    void setBrakelights(bool on);
    void CheckRedSignal();
    // Where, around the vehicle, a bike counts as pressed against its front; measured again
    // whenever the vehicle turns or the probe moves.
    struct PressZone {
        struct Key {
            lr::Quat facing{1.0f, 0.0f, 0.0f, 0.0f};
            lr::Vec3 probeAt{0.0f};
            lr::Quat probeTurn{1.0f, 0.0f, 0.0f, 0.0f};
            bool operator==(const Key&) const = default;
        } key;
        lr::Vec3 min{0.0f}, max{0.0f};
        bool valid = false;
    };
    lr::GameObject* bikePressedAgainstFront(const lr::Transform& probe);
    void measurePressZone(const lr::Transform& probe, const PressZone::Key& key);
    void NavigateTowardsWaypoint();
    void backToPool();
    void startSlowdown();  // Slowdownvehicle by name
    bool brakelightsOn_ = true;
    PressZone pressZone_;
    std::vector<lr::Collider*> pressed_;  // reused each step
};

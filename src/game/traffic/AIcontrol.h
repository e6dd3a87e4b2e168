#pragma once
#include <cstdint>

#include "engine/core/Engine.h"

namespace lr {
class AudioSource;
class Collider;
class Light;
class Rigidbody;
}  // namespace lr

/// The computer rider of a multiplayer race: the twin of the player's controller on the same
/// bike resources. Each physics step it writes the forward velocity from `speed` and moves
/// the bike sideways by its steering, as the player's bike does; three ray probes stand in
/// for the buttons. It swerves when traffic is within 30 units ahead (away from a road edge
/// at its side, otherwise towards the side that is clear), draws its own top speed, boosts
/// every 45 s, holds its speed for 2 s after touching traffic and reports its arrival at the
/// finish. Speeds in world units per second. Main thread only.
class AIcontrol : public lr::Behaviour {
  public:
    // The rider's own input channel and counters; one rider per race.
    static float Steerinput;  // -1..1, negative is left
    static bool Leftlean;
    static bool Rightlean;
    static bool Accel;
    static bool Deaccel;
    static bool Boosterclicked;
    static lr::Ref<AIcontrol> Obj;   // set by CreateAIplayer
    static bool Intronow;            // the rider has not started yet
    static int32_t Collectedcoins;   // kept for the family's sake; the rider collects nothing
    static float Travelleddistance;  // same distance units as the player's (4 world units)

    float speed = 50.0f;     // 60 at start
    float Maxspeed = 50.0f;  // drawn at start: 50, 60, ... 140
    lr::Ref<lr::GameObject> Nitroeffect;
    lr::Ref<lr::AudioSource> Bikesound;
    lr::Ref<lr::Rigidbody> _Bikerigidbody;
    bool IsBooster = false;             // a gauge-driven boost is in progress
    lr::Ref<lr::GameObject> Chasisobj;  // steered front part, yawed with the steering
    lr::Ref<lr::GameObject> Carbody;    // visible body, rolled with the steering
    float Boostercount = 0.0f;          // booster gauge; only a resource that fills it uses it
    float Boostermaxspeed = 70.0f;      // Maxspeed + 20 from the start
    lr::Ref<lr::Light> Sportlightobj;
    lr::Ref<lr::GameObject> RaycastForward;  // forward probe origin; its forward axis looks ahead
    lr::Ref<lr::GameObject> RaycastLeft;     // gap probe origin at the left front, looking ahead
    float Initialpos = 0.0f;                 // z where the distance count starts
    lr::Vec3 pos{0.0f};
    bool CheckLeftandRight = false;  // traffic seen ahead and not cleared yet: the side probes run
    bool Reachedboundaries = false;  // at a sideways edge of the road (x at -5 or 5)
    bool Checkedges = false;         // a road edge decided the lean; the gap probe waits
    lr::Vec3 carbodyeuler{0.0f};
    float Rotatinvalue = 5.0f;  // body roll in degrees per unit of steering
    lr::Vec3 Forcedir{0.0f};
    bool IsInAir = false;  // while true the velocity is left alone

    static constexpr float kProbeLength = 30.0f;  // forward and gap probes
    static constexpr float kEdgeProbe = 5.0f;     // sideways probes for the road edges
    static constexpr float kStartSpeed = 60.0f;
    static constexpr float kSidewaysStep = 0.2f;  // world units per step at full lean
    static constexpr float kRoadHalfWidth = 5.0f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const lr::Collision& collision) override;
    void OnTriggerEnter(lr::Collider& other) override;

    /// The race is on for the rider: engine loop, rotations free of the start clamp, boosts
    /// every 45 s from 30 s on.
    void Startnow();
    /// A timed boost: Maxspeed + 20 at once, climbing on for 4 s.
    void Enablebooster();
    void Resetbooster();
    void Accelarateagain();

    const lr::OpTable* operations() const override;

  private:
    void Decidesides();
    /// Leans round the vehicle that holds the bike back until it is clear of it.
    void Getfree();

    // A vehicle can hold the bike where no probe sees it: a corner beside the probe's line,
    // or a body so close that the probe starts inside it. Stuck there, the rider would wait
    // for good behind a vehicle that is itself waiting for the rider to move.
    static constexpr float kClearance = 0.6f;  // the bike's half-width and some room
    lr::Ref<lr::Collider> _Pressedobj;         // the traffic last touched, until the bike is clear
    float _Laststepz = 0.0f;                   // the bike's z at the previous physics step
    bool _Haslaststep = false;                 // _Laststepz belongs to the step just before this one
    bool _Gettingfree = false;                 // held back: leaning round _Pressedobj
    bool _Freeleft = false;                    // the side it goes round by
};

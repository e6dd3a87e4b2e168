#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace lr {
class Animator;
class AudioSource;
class Light;
class Rigidbody;
}  // namespace lr

class Camfollow;
class UIcontrol;

/// The player bike's controller. Not a vehicle simulation: each physics step it writes the
/// forward velocity from `speed` and moves the bike sideways by the steering; the body only
/// rolls and the front part only yaws for show. Its class-level fields are the bike's input
/// channel (written by the HUD, read each physics step) and the race counters.
/// Speeds in world units per second, rates per second of physics time. Main thread only.
class Gamecontrol : public lr::Behaviour {
  public:
    enum class Controltype : int32_t { Keys = 0, Mobile = 1 };

    static float Steerinput;  // -1..1, negative is left; not cleared between races
    static bool Leftlean;
    static bool Rightlean;
    static bool Accel;
    static bool Deaccel;
    static bool Boosterclicked;
    static bool Magnetpower;          // coin groups near the bike fly to it
    static lr::Ref<Gamecontrol> Obj;  // set by Createplayer
    static bool Gamestopnow;          // the race is halted
    static bool Intronow;             // the race has not started yet (intro and countdown)
    static int32_t Collectedcoins;    // coins earned in this race
    static float Travelleddistance;   // distance units; one unit is 4 world units along z

    // Set with the bike resource.
    Controltype _Controltype = Controltype::Mobile;
    float Health = 100.0f;
    std::vector<lr::Ref<lr::GameObject>> Coineffect;  // pool of pickup effects
    float speed = 50.0f;                              // replaced by initialSpeed at start
    float Maxspeed = 50.0f;                           // top speed without the booster
    lr::Ref<lr::GameObject> Nitroeffect;
    lr::Ref<lr::GameObject> Magneteffect;
    lr::Ref<lr::AudioSource> Bikesound;
    lr::Ref<lr::AudioSource> Nitrosound;
    lr::Ref<lr::AudioSource> Crashsound;
    lr::Ref<lr::AudioSource> Playervoicesource;
    lr::Ref<lr::AudioSource> Landsoundsource;
    std::vector<lr::AudioClipPtr> Crashsounds;
    std::vector<lr::AudioClipPtr> Playervoiceclips;
    std::vector<lr::AudioClipPtr> Carlandclips;
    lr::Ref<lr::GameObject> Carbody;   // rolls with the steering
    lr::Ref<lr::GameObject> Handsobj;  // rider's hands, seen only in first person
    lr::Ref<lr::Rigidbody> _Bikerigidbody;
    bool IsBooster = false;
    lr::Ref<UIcontrol> _UIcontrolobj;
    lr::Ref<lr::GameObject> Fpsviewobj;  // mount of the first-person camera
    lr::Ref<lr::GameObject> Chasisobj;   // steered front part, yaws with the steering
    lr::Ref<lr::GameObject> Shieldobj;
    lr::Ref<Camfollow> _camfollowobj;
    float Boostercount = 0.0f;  // booster charge 0..100; 100 lasts 10 s
    float Boostermaxspeed = 70.0f;
    lr::Ref<lr::Light> Sportlightobj;  // headlight, on in night races
    float initialpos = 0.0f;           // z where the distance count starts
    bool Missionfinished = false;
    std::vector<lr::Ref<lr::GameObject>> Allwheels;
    std::vector<lr::Ref<lr::GameObject>> Allwheelparticles;
    lr::Ref<lr::Animator> Carjumpanim;  // triggers "Jump", "Leftdrift", "Rightdrift"
    float initialSpeed = 10.0f;         // start speed; coasting never slows below it
    lr::Vec3 pos{0.0f};
    bool Reachedboundarieds = false;  // at a sideways edge of the road
    int32_t Rotatinvalue = 2;         // body roll in degrees per unit of steering
    lr::Vec3 carbodyeuler{0.0f};
    lr::Vec3 Forcedir{0.0f};
    bool Dontcrashnow = false;  // shielded: contacts do no damage
    bool IsInAir = false;       // in a ramp jump
    int32_t value = 0;          // last overtaking score

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    /// Lets the bike ride: engine sound on, intro over, rotations frozen. Harmless twice.
    void Startnow();
    /// Halts the race: the bike freezes at once, the traffic a second later.
    void Stopgamenow();
    /// Brings the race back after a crash, with three seconds of shield.
    void Resumegamenow();

    // Contacts, pickups and the crash sequence.
    void OnCollisionEnter(const lr::Collision& collision) override;
    void OnTriggerEnter(lr::Collider& other) override;
    /// Coins near the bike fly to it for 7 s from the last call.
    void EnableMagnet();
    void ResetMagnet();
    /// Counts one coin (also for coins the magnet takes) and the coin challenge's progress.
    void CheckCoincollectfunc();

    const lr::OpTable* operations() const override;

    static constexpr float kContactSpeed = 8.0f;  // slower contacts are ignored entirely
    static constexpr float kTiltGain = 6.0f;      // steering per g of tilt: about 0.17 g leans fully

  private:
    void Makeallplayersstatic();
    void Disableshieldnow();
    /// The goal of a challenge was reached: shield the bike and ask the HUD for the finish once.
    void Missionsuccess();
    void Showbooster(float charge);
    /// Riding buttons away, cracked glass up: 0.3 s into a crash.
    void Showcrashedpage();
    /// A second after leaving a ramp: pulled back down, and the stunt counts.
    void Downforce();
    void PlayCarlandsound();
    void Shakecamnow();
    void PlayplayerRandomvoicenow(int minindex, int maxindex) {
        (void)minindex;
        (void)maxindex;
    }
    void PlayplayerSolovoicenow(int Index) { (void)Index; }
    void Showpickupeffect();
    void Addboostercharge(float amount);
    UIcontrol* hud() const;
};

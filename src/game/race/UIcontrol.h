#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Color.h"
#include "engine/ui/Sprite.h"

namespace lr {
class AudioSource;
class Button;
class Image;
class Light;
class Material;
class Text;
}  // namespace lr

class AIcontrol;
class Gamecontrol;

/// The race HUD: directs a race from countdown to results. It turns the riding buttons into
/// the bike's input flags, runs the start countdown, shows the race numbers, pauses, shows
/// the resume page after a crash and the results page, pays the race's coins in and goes
/// back to the menu. Main thread only.
class UIcontrol : public lr::Behaviour {
  public:
    /// One challenge of the mission table.
    struct Missiondata {
        enum class Missiontype : int32_t {
            Coins = 0,
            Distance = 1,
            Overtake = 2,
            Checkpoint = 3,
            Stunts = 4
        };

        float Missiontime = 0.0f;        // time limit, seconds
        int32_t Cointargetvalue = 0;     // kind Coins
        int32_t Distancevalue = 0;       // kind Distance, distance units
        int32_t Overtakevalue = 0;       // kind Overtake, heavy vehicles
        int32_t Checkpointdistance = 0;  // kind Checkpoint, distance units ahead of the start
        int32_t Noofstunts = 0;          // kind Stunts
        int32_t Missionrewardvalue = 0;  // coins paid the first time it is won
        Missiontype Currentmissintype = Missiontype::Coins;
    };
    // No alias of Missiontype here: the HUD's own Missiontype is the int kind of this race.

    static lr::Ref<UIcontrol> Obj;
    static int32_t Missionnumber;       // index into the mission table, from 0
    static bool IsTilt;                 // steer by tilting instead of arrow buttons; not stored
    static int32_t Nooftimesintogame;   // races entered since the process started
    static const std::string showHelp;  // name of the stored key of the help flag

    // HUD elements, set with the scene.
    lr::Ref<lr::Image> Boosterfillimg;          // booster gauge, fill = charge / 100
    std::vector<lr::Ref<lr::Text>> Scoretexts;  // pool of "+score" labels
    lr::Ref<lr::Text> Introtext;
    lr::Ref<lr::Text> Travelleddistance;  // results page
    lr::Ref<lr::Text> Bikespeedtext;
    lr::Ref<lr::Text> Collectedcoins;  // results page
    lr::Ref<lr::Text> Ingamecollectedcoins;
    lr::Ref<lr::Text> Ingamedistancetravelled;
    lr::Ref<lr::Text> Overtakecounttext;  // results page
    lr::Ref<lr::Text> Totalcoins;         // results page: stored cash
    lr::Ref<lr::GameObject> Pauseset;
    lr::Ref<lr::GameObject> Resumpageset;
    lr::Ref<lr::GameObject> Levelcompleteset;
    lr::Ref<lr::GameObject> Loadingset;
    lr::Ref<lr::GameObject> Ingamecontrols;
    lr::Ref<lr::Image> Glasseffectimage;  // cracked glass after a crash
    lr::Ref<lr::GameObject> Camerahelpobj;
    lr::Ref<lr::Button> Tiltcontrolbutton;   // shown with the arrows: switches to tilt
    lr::Ref<lr::Button> Arrowcontrolbutton;  // shown with tilt: switches to the arrows
    lr::Ref<lr::Image> Resumeimage;          // resume countdown ring
    lr::Ref<lr::GameObject> Tiltcontrols;
    lr::Ref<lr::GameObject> Arrowkeycontrols;

    // Challenge and multiplayer part of the HUD.
    lr::Ref<lr::GameObject> Missionobj;
    lr::Ref<lr::GameObject> Checkpointobj;
    lr::Ref<lr::GameObject> Missiontimerobj;
    lr::Ref<lr::GameObject> Multiplayerset;
    lr::Ref<lr::GameObject> Playericon;
    lr::Ref<lr::GameObject> AIplayericon;
    lr::Ref<lr::Text> overTakeUpdateTxt;
    lr::Ref<lr::Text> Missiontimertext;
    lr::Ref<lr::Text> Missiontimershowtext;
    std::vector<Missiondata> Allmissions;
    float Missiontimervalue = 0.0f;  // seconds left
    int32_t Coinstarget = 0;
    int32_t Collectedcoincount = 0;
    float Distancetarget = 0.0f;
    int32_t Overtakevehicletarget = 0;
    int32_t Overtakenvehiclecount = 0;
    int32_t OvertakeHeavyvehilcecount = 0;
    int32_t Stuntstarget = 0;
    int32_t Performedstunts = 0;
    lr::Ref<lr::Text> MissionText;
    int32_t Missiontype = -1;  // kind of this race's challenge, -1 when none
    int32_t Playerpostion = 0;
    int32_t Multiplayerrewardvalue = 0;
    lr::Ref<lr::Button> missionToggleButton;
    float Min = 0.0f;
    float Sec = 0.0f;
    int32_t Multiplayertargetdistance = 0;
    bool toggleIndex = false;

    lr::Ref<Gamecontrol> _playerref;
    lr::Ref<AIcontrol> _AIplayerref;
    lr::Color Nightcolor{0.1f, 0.12f, 0.22f, 1.0f};
    lr::Color Nightfogcolor{0.04f, 0.05f, 0.1f, 1.0f};
    lr::Color Directionlightcolor{0.35f, 0.4f, 0.6f, 1.0f};
    std::shared_ptr<lr::Material> Nightskybox;
    lr::Ref<lr::Light> Directionlightref;
    lr::Ref<lr::AudioSource> Playbgaudiosource;
    std::vector<lr::AudioClipPtr> Allclips;  // [0] race music, [1] results music
    bool Timerstopped = false;               // the challenge time ran out
    bool Challengefailed = true;             // the race counts as lost until won
    lr::Ref<lr::Text> Multiplayertext;
    lr::Ref<lr::GameObject> Multiplayertextobj;
    lr::Ref<lr::GameObject> helpObj;
    lr::Ref<lr::GameObject> Countdownset;
    lr::Ref<lr::Image> Countdownimg;
    lr::SpriteRef Count3, Count2, Count1, Countgo;
    float resettimervalue = 5.0f;  // seconds left on the resume page
    lr::Ref<lr::AudioSource> carHornSrc;
    lr::AudioClipPtr carHornClip;
    std::vector<std::string> Exclamatorytexts{"EXCELLENT!", "AWESOME!", "AWESTRUCK!", "SUPERB!", "GIGATIC!"};
    lr::Ref<lr::Text> Experttext;
    lr::Ref<lr::GameObject> Experttextobj;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Riding buttons.
    void Leftmove();
    void Rightmove();
    void Idlenow();
    void Accelnow();
    void Deaccel();
    void BoosterClicked();
    void Disablebooster();
    void BlowHorn();
    void Showarrowcontrol();
    void ShowTitlcontrol();
    void HideHelp();
    void Showpauseset();
    void Hidepauseset();
    void Homeclicked();
    void Showmoregamesfunc();
    void watchvideobuttonclicked();
    void watchvideoRewardclicked();
    void Resumegamenow();
    void Nextbuttonclicked();

    void CheckForPopup();
    void StartCountDown();
    void Showresumepage();
    void Showresultspage();
    void Showcollectedcoins();
    void ShowScoretext(int score);

    // Challenges and the multiplayer race.
    /// Sets up the challenge `Missionnumber` of `Allmissions`: its target, goal line, the
    /// checkpoint of a checkpoint challenge, and the clock, ticking from 6 s on.
    void StartMission();
    /// The goal is reached: "MISSION COMPLETED!", the race halts and shows its results 3 s
    /// later; a first win pays the reward with the race's coins and unlocks the next one.
    void ShowmissionFinished();
    /// The first rider is at the finish: the end line, and 0.5 s later halt and results; the
    /// prize goes to the player only if the player was first.
    void ShowmultiplayerLevelfinished();
    /// Shows or hides the goal panel, the toggle turned 180 degrees while it shows.
    void MissionObjToggle();
    /// Turns the toggle back to 0 degrees (the goal panel has hidden itself).
    void AutoToggleRotate();

    const lr::OpTable* operations() const override;

    static constexpr float kProgressBarLength = 400.0f;  // UI units: the icons' way to the finish

  private:
    lr::Coroutine Countdownroutine();
    /// One second off the challenge clock; at zero the race halts on the resume page.
    void Showmissiontimer();
    /// Progress bar, the finish gate at a drawn distance and a drawn prize.
    void Setupmultiplayer();
    // Coins of this race already paid into the stored cash: however many ends of the race
    // reach the results page, each coin is paid once.
    int32_t _paidcoins = 0;
};

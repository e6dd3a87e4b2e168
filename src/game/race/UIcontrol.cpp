/*
 * Runs a race's HUD as a chain of delayed calls, coroutines and static flags shared with
 * Gamecontrol. Start dresses the scene and, a second later, lets CheckForPopup begin the
 * countdown, while a challenge race also sets up its goal and clock. Riding buttons only write
 * input flags. A stop can lead to the resume page, which either restarts the countdown or runs out
 * into the results. Showresultspage is where the endings meet: it cancels what is still due and
 * pays in the coins not yet paid. The table at the end ties method names to methods.
 */
#include "game/race/UIcontrol.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/PopupManager.h"
#include "game/menu/Menupage.h"
#include "game/menu/Upgradepage.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/GameNames.h"
#include "game/shared/StoredBool.h"
#include "game/traffic/AIcontrol.h"
#include "game/traffic/AIvehilcecontrol.h"

using lr::PlayerPrefs;

lr::Ref<UIcontrol> UIcontrol::Obj;
// Being static, the chosen challenge and the steering mode outlive the scene, so a value set
// before the race scene loads is still there when StartMission or Start reads it.
int32_t UIcontrol::Missionnumber = 0;
bool UIcontrol::IsTilt = true;
int32_t UIcontrol::Nooftimesintogame = 0;
const std::string UIcontrol::showHelp = StoredKeys::showHelp;

namespace {

// The ad hub lives in the first scene; a race started without it (tests, --mode) has none,
// and then none of these does anything.
using PageType = AdManager::PageType;

void hubRunActions(PageType page, int value, int score) {
    if (AdManager* hub = AdManager::instance.get()) hub->RunActions(page, value, score);
}

// A rewarded video; `done` hears true only when it was watched to the end. Without a hub
// nothing happens at all: the callback never comes.
void hubRewardVideo(AdManager::RewardVideoCallback done) {
    if (AdManager* hub = AdManager::instance.get()) hub->ShowRewardVideoWithCallback(std::move(done));
}

void hubMoreGames() {
    if (AdManager* hub = AdManager::instance.get()) hub->ShowMoreGames();
}

// Takes either a game object or a component; a component is switched through the object it sits
// on. An unset element is skipped, so callers need no null checks.
template <class T>
void show(const lr::Ref<T>& element, bool on) {
    if (T* e = element.get()) {
        if constexpr (std::is_same_v<T, lr::GameObject>)
            e->SetActive(on);
        else
            e->gameObject().SetActive(on);
    }
}

// An unset element counts as hidden. For FixedUpdate this means that without a resume page its
// countdown never runs.
template <class T>
bool shown(const lr::Ref<T>& element) {
    T* e = element.get();
    if (!e) return false;
    if constexpr (std::is_same_v<T, lr::GameObject>)
        return e->activeSelf();
    else
        return e->gameObject().activeSelf();
}

void setText(const lr::Ref<lr::Text>& label, std::string s) {
    if (lr::Text* t = label.get()) t->text = std::move(s);
}

// Any started unit counts as a whole one: 12.1 becomes 13, while 12.0 stays 12.
int roundedUp(float v) {
    return static_cast<int>(std::ceil(v));
}

// Race and results music share one source, so starting the second replaces the first. With no clip
// given, nothing is touched and the source goes on as it was.
void playClip(lr::AudioSource* source, const lr::AudioClipPtr& clip, bool loop, float volume) {
    if (!source || !clip) return;
    source->clip = clip;
    source->loop = loop;
    source->volume = volume;
    source->Play();
}

}  // namespace

void UIcontrol::Awake() {
    Obj = this;
}

void UIcontrol::Start() {
    // Only a missing key is filled in, so a false stored by HideHelp survives later races and the
    // help stays away.
    if (!PlayerPrefs::HasKey(showHelp)) StoredBool::Set(showHelp, true);

    // Must come before Setupmultiplayer further down: placeAhead measures from this bike and would
    // fall back to z = 0 without it.
    _playerref = Gamecontrol::Obj;
    if (AIcontrol::Obj) _AIplayerref = AIcontrol::Obj;

    // Ambient light and fog are replaced outright, but the skybox and the directional light change
    // only when the scene supplies them, so a missing one keeps the day's look.
    if (Menupage::Nightmode) {
        lr::RenderSettings::ambientLight = Nightcolor;
        if (Nightskybox) lr::RenderSettings::skybox = Nightskybox;
        lr::RenderSettings::fogColor = Nightfogcolor;
        if (Directionlightref) Directionlightref->color = Directionlightcolor;
    }

    if (Menupage::Missionmode) Invoke("StartMission", 1.0f);

    if (Allclips.size() > 0) playClip(Playbgaudiosource.get(), Allclips[0], true, 0.25f);

    show(Loadingset, false);
    show(Multiplayerset, false);
    show(Ingamecontrols, false);
    // Each mode shows its own controls plus the button that leads to the other mode. The opposite
    // pair is not hidden here, so the scene has to start with it hidden.
    if (IsTilt) {
        show(Tiltcontrols, true);
        show(Arrowcontrolbutton, true);
    } else {
        show(Arrowkeycontrols, true);
        show(Tiltcontrolbutton, true);
    }

    // The mere presence of the key turns this hint off; its stored value is not looked at.
    if (!PlayerPrefs::HasKey(StoredKeys::Camhelp) && !Menupage::IsMultiplayer) show(Camerahelpobj, true);

    // Counted before the hub is told, so the first race of the process is reported as 1.
    Nooftimesintogame += 1;

    if (Menupage::IsMultiplayer) Setupmultiplayer();

    show(Multiplayertextobj, false);
    hubRunActions(PageType::InGame, Nooftimesintogame, 0);
    Invoke("CheckForPopup", 1.0f);
}

void UIcontrol::FixedUpdate() {
    // The resume page's own countdown; it counts physics time, so a pause freezes it.
    if (!Gamecontrol::Gamestopnow || !shown(Resumpageset)) return;
    resettimervalue -= lr::Runtime::current().time().deltaTime();
    // The ring shows the share left of five seconds: with 2 s to go it is filled to 0.4. The 5
    // here, in the reset below and in Showresumepage must agree.
    if (Resumeimage) Resumeimage->setFillAmount(resettimervalue / 5.0f);
    // Hiding the page also ends this countdown, since the check at the top needs it shown. The
    // race is marked lost before the results are built, because Showresultspage picks its line and
    // page type from that flag.
    if (resettimervalue <= 0.0f) {
        show(Resumpageset, false);
        Challengefailed = true;
        Showresultspage();
        resettimervalue = 5.0f;
    }
}

// The lean flag stays set until Idlenow clears it, so a button has to call this on press and
// Idlenow on release.
void UIcontrol::Leftmove() {
    Gamecontrol::Leftlean = true;
    Gamecontrol::Steerinput = 0.0f;
}

void UIcontrol::Rightmove() {
    Gamecontrol::Rightlean = true;
    Gamecontrol::Steerinput = 0.0f;
}

void UIcontrol::Idlenow() {
    Gamecontrol::Leftlean = false;
    Gamecontrol::Rightlean = false;
}

void UIcontrol::Accelnow() {
    Gamecontrol::Accel = true;
}

void UIcontrol::Deaccel() {
    Gamecontrol::Deaccel = true;
}

void UIcontrol::BoosterClicked() {
    Gamecontrol::Boosterclicked = true;
}

// Releases accelerator and brake as well as the booster, so it undoes Accelnow, Deaccel and
// BoosterClicked alike.
void UIcontrol::Disablebooster() {
    Gamecontrol::Accel = false;
    Gamecontrol::Deaccel = false;
    Gamecontrol::Boosterclicked = false;
}

void UIcontrol::BlowHorn() {
    if (carHornSrc && carHornClip) carHornSrc->PlayOneShot(carHornClip);
}

// Switches to tilt steering: the arrow button it shows is the way back to the arrows, not a sign
// that they are active.
void UIcontrol::Showarrowcontrol() {
    show(Arrowcontrolbutton, true);
    show(Tiltcontrols, true);
    show(Tiltcontrolbutton, false);
    show(Arrowkeycontrols, false);
    IsTilt = true;
}

// The counterpart of Showarrowcontrol: arrow keys become active and the button back to tilt
// appears.
void UIcontrol::ShowTitlcontrol() {
    show(Tiltcontrolbutton, true);
    show(Arrowkeycontrols, true);
    show(Arrowcontrolbutton, false);
    show(Tiltcontrols, false);
    IsTilt = false;
}

void UIcontrol::HideHelp() {
    show(helpObj, false);
    StoredBool::Set(showHelp, false);
}

// The time scale is global and not tied to this page, so each way out of a pause has to go through
// Hidepauseset. Homeclicked and Nextbuttonclicked call it for that reason, even when no pause may
// be open.
void UIcontrol::Showpauseset() {
    show(Pauseset, true);
    lr::Runtime::current().time().setTimeScale(0.0f);
}

void UIcontrol::Hidepauseset() {
    show(Pauseset, false);
    lr::Runtime::current().time().setTimeScale(1.0f);
}

void UIcontrol::Homeclicked() {
    if (_playerref) _playerref->Stopgamenow();
    Hidepauseset();
    show(Resumpageset, false);
    Showresultspage();
}

void UIcontrol::Showmoregamesfunc() {
    hubMoreGames();
}

// The callback may come much later, so it holds a Ref and tests it: if the HUD is gone by then,
// nothing is resumed.
void UIcontrol::watchvideobuttonclicked() {
    lr::Ref<UIcontrol> self(this);
    hubRewardVideo([self](bool watched) {
        if (watched && self) self->Resumegamenow();
    });
}

void UIcontrol::watchvideoRewardclicked() {
    lr::Ref<UIcontrol> self(this);
    hubRewardVideo([self](bool watched) {
        if (!watched) return;
        // The cash is added before the HUD is tested, so a reward that was watched to the end
        // counts even if this scene has gone; only the label update is skipped then.
        Upgradepage::Addcash(1000);
        if (self) setText(self->Totalcoins, std::to_string(Upgradepage::CheckCash()));
    });
}

void UIcontrol::Resumegamenow() {
    show(Resumpageset, false);
    // The five seconds match the five one-second waits of Countdownroutine, so the bike moves off
    // as the riding controls appear. Change both together.
    if (_playerref) _playerref->Invoke("Resumegamenow", 5.0f);
    StartCoroutine(Countdownroutine());
    setText(Introtext, " ");
    show(Introtext, true);
    // Only a race halted by its clock gets a new one: 60 s, first ticking 6 s from now, one second
    // after the bike resumes. After any other halt the clock is left alone.
    if (Timerstopped) {
        Timerstopped = false;
        Missiontimervalue = 60.0f;
        InvokeRepeating("Showmissiontimer", 6.0f, 1.0f);
    }
}

// These race values are static and would carry over into the next race if they were not cleared
// before the scene changes.
void UIcontrol::Nextbuttonclicked() {
    Gamecontrol::Gamestopnow = false;
    Gamecontrol::Collectedcoins = 0;
    Gamecontrol::Travelleddistance = 0.0f;
    Hidepauseset();
    show(Resumpageset, false);
    show(Levelcompleteset, false);
    show(Loadingset, true);
    lr::Scenes::LoadScene(SceneNames::Menu);
}

void UIcontrol::CheckForPopup() {
    // An open pop-up starts the countdown itself when it closes.
    if (PopupManager::Showing()) return;
    StartCountDown();
}

// Starts the visible countdown and the bike's own start side by side. Neither waits for the other;
// they meet only because both take 5 s.
void UIcontrol::StartCountDown() {
    StartCoroutine(Countdownroutine());
    if (_playerref) _playerref->Invoke("Startnow", 5.0f);
}

// Counted from the call, 3 appears at 1 s, 2 at 2 s, 1 at 3 s, go at 4 s, and the riding controls
// at 5 s.
lr::Coroutine UIcontrol::Countdownroutine() {
    co_await lr::WaitForSeconds{1.0f};
    show(Countdownset, true);
    if (Countdownimg) Countdownimg->sprite = Count3;
    co_await lr::WaitForSeconds{1.0f};
    if (Countdownimg) Countdownimg->sprite = Count2;
    co_await lr::WaitForSeconds{1.0f};
    if (Countdownimg) Countdownimg->sprite = Count1;
    co_await lr::WaitForSeconds{1.0f};
    if (Countdownimg) Countdownimg->sprite = Countgo;
    co_await lr::WaitForSeconds{1.0f};
    show(Ingamecontrols, true);
    if (PlayerPrefs::GetString(showHelp) == StoredBool::True) show(helpObj, true);
}

// Refills the five seconds each time, so a second halt in the same race gets a full countdown.
// FixedUpdate then runs it down while the game is stopped.
void UIcontrol::Showresumepage() {
    show(Glasseffectimage, false);
    show(Ingamecontrols, true);
    show(Resumpageset, true);
    resettimervalue = 5.0f;
    hubRunActions(PageType::PreLF, 1, 0);
}

void UIcontrol::Showresultspage() {
    // The race is over. The challenge clock stops with it, or running out later it would
    // put the resume page over these results; and what a crash just before the end still
    // has due (its cracked glass, its resume page, a bike brought back to life) must not
    // happen under this page.
    CancelInvoke("Showmissiontimer");
    CancelInvoke("Showresumepage");
    if (_playerref) {
        _playerref->CancelInvoke("Showcrashedpage");
        _playerref->CancelInvoke("Resumegamenow");
    }

    // Only a lost challenge is reported as LF. Free and multiplayer races report LC whatever their
    // outcome, and ShowmultiplayerLevelfinished writes their win or lose line itself.
    PageType pageType = PageType::LC;
    if (Menupage::Missionmode) {
        show(Multiplayertextobj, true);
        show(Multiplayertext, true);
        setText(Multiplayertext, Challengefailed ? "YOU LOSE!" : "YOU WON!");
        if (Challengefailed) pageType = PageType::LF;
    }
    hubRunActions(pageType, Nooftimesintogame, roundedUp(Gamecontrol::Travelleddistance));

    show(Ingamecontrols, false);
    show(Levelcompleteset, true);

    setText(Collectedcoins, std::to_string(Gamecontrol::Collectedcoins));
    setText(Travelleddistance, std::to_string(roundedUp(Gamecontrol::Travelleddistance)));
    // An overtaking challenge counts heavy vehicles only, so the results show that count; other
    // races show the general one.
    const bool overtakeChallenge = Missiontype == static_cast<int32_t>(Missiondata::Missiontype::Overtake);
    setText(Overtakecounttext,
            std::to_string(overtakeChallenge ? OvertakeHeavyvehilcecount : Overtakenvehiclecount));

    // Several ends of one race can reach this page (a challenge won and then home, or both
    // riders at the finish); only coins not yet paid go into the cash.
    if (Gamecontrol::Collectedcoins > _paidcoins) {
        // With 30 coins already paid and 130 collected, only 100 go in. Moving `_paidcoins` up
        // right after makes another visit to this page pay nothing unless more coins were added.
        Upgradepage::Addcash(Gamecontrol::Collectedcoins - _paidcoins);
        _paidcoins = Gamecontrol::Collectedcoins;
    }
    setText(Totalcoins, std::to_string(Upgradepage::CheckCash()));

    if (Allclips.size() > 1) playClip(Playbgaudiosource.get(), Allclips[1], false, 0.5f);

    if (_playerref && _playerref->Bikesound) _playerref->Bikesound->Stop();
    if (AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get()) spawner->MuteallvehiclesSound();
}

void UIcontrol::Showcollectedcoins() {
    setText(Ingamecollectedcoins, std::to_string(Gamecontrol::Collectedcoins));
}

// Uses the first label that is hidden. If all are on screen the score gets no label, and nothing
// here hides one again, so a label returns to the pool only when it is hidden elsewhere.
void UIcontrol::ShowScoretext(int score) {
    for (auto& label : Scoretexts) {
        if (!label || shown(label)) continue;
        // Not "+" + to_string(...): GCC 12 at -O3 warns of a bogus overlap in that form.
        label->text = std::to_string(score).insert(0, 1, '+');
        show(label, true);
        break;
    }
    // The empty check keeps the draw from running over no words. The pick is used directly as an
    // index, so the upper bound has to be exclusive.
    if (score >= 7 && !Exclamatorytexts.empty()) {
        const int pick = lr::Random::SideRange(0, static_cast<int>(Exclamatorytexts.size()));
        setText(Experttext, Exclamatorytexts[static_cast<size_t>(pick)]);
        show(Experttextobj, true);
    }
}

// ---- Challenges and the multiplayer race -----------------------------------------------------

namespace {

using Kind = UIcontrol::Missiondata::Missiontype;

// A resource placed straight ahead of the player: its own x and y, its z so many distance
// units (4 world units each) past the player's bike.
lr::GameObject* placeAhead(const char* path, const Gamecontrol* player, int distanceUnits) {
    // Worked through: 500 distance units put the object 2000 world units past the bike. Without a
    // player it is measured from z = 0, and a resource that cannot be created gives null.
    lr::GameObject* g = lr::Runtime::current().resources().Instantiate(path);
    if (!g) return nullptr;
    g->SetActive(true);
    lr::Vec3 at = g->transform().position();
    const float from = player ? player->transform().position().z : 0.0f;
    at.z = from + static_cast<float>(distanceUnits) * 4.0f;
    g->transform().setPosition(at);
    return g;
}

void turnToggle(const lr::Ref<lr::Button>& toggle, float degrees) {
    if (lr::Button* b = toggle.get()) b->transform().setLocalEulerAngles(lr::Vec3(0.0f, 0.0f, degrees));
}

}  // namespace

void UIcontrol::StartMission() {
    // Guards the index below. A number outside the table leaves `Missiontype` at -1 and starts no
    // clock, so the race runs without a challenge.
    LR_CHECK_RETURN(Missionnumber >= 0 && Missionnumber < static_cast<int32_t>(Allmissions.size()), ,
                    "StartMission: there is no challenge " + std::to_string(Missionnumber) +
                        " (the table has " + std::to_string(Allmissions.size()) + "); this race rides free");
    const Missiondata& m = Allmissions[static_cast<size_t>(Missionnumber)];
    Missiontimervalue = m.Missiontime;
    // Each kind fills in only its own target and goal line; progress is not compared with the
    // target here.
    switch (m.Currentmissintype) {
        case Kind::Coins:
            Coinstarget = m.Cointargetvalue;
            setText(MissionText, "COLLECT " + std::to_string(Coinstarget) + " COINS");
            break;
        case Kind::Distance:
            Distancetarget = static_cast<float>(m.Distancevalue);
            setText(MissionText, "TRAVEL " + std::to_string(m.Distancevalue) + " DISTANCE");
            break;
        case Kind::Overtake:
            Overtakevehicletarget = m.Overtakevalue;
            setText(MissionText, "OVERTAKE " + std::to_string(Overtakevehicletarget) + " HEAVY VEHICLES");
            break;
        case Kind::Checkpoint:
            setText(MissionText, "REACH CHECK POINT ");
            // Measured from where the bike stands now. StartMission is due a second into the race
            // scene, while the bike's start comes at least five seconds after CheckForPopup, so
            // this is the starting place.
            Checkpointobj = placeAhead(Paths::Checkpoint, _playerref.get(), m.Checkpointdistance);
            break;
        case Kind::Stunts:
            Stuntstarget = m.Noofstunts;
            setText(MissionText, "PERFORM " + std::to_string(Stuntstarget) + " STUNTS ");
            break;
    }
    Missiontype = static_cast<int32_t>(m.Currentmissintype);
    show(Missionobj, true);
    show(Missiontimerobj, true);
    show(missionToggleButton, true);
    // Start calls this after 1 s, so the first tick falls at 7 s. With no pop-up open the bike is
    // started at 6 s, which gives the rider one full second before the clock moves.
    InvokeRepeating("Showmissiontimer", 6.0f, 1.0f);
}

void UIcontrol::Showmissiontimer() {
    Missiontimervalue -= 1.0f;
    if (Missiontimervalue > 0.0f) {
        // With 125 s on the clock, this tick leaves 124, split into 2 minutes and 4 seconds and
        // shown as 2:04. A limit of 60 s therefore first shows 0:59.
        Min = std::floor(Missiontimervalue / 60.0f);
        Sec = std::floor(Missiontimervalue - Min * 60.0f);
        char line[32];
        std::snprintf(line, sizeof line, "%d:%02d", static_cast<int>(Min), static_cast<int>(Sec));
        setText(Missiontimershowtext, line);
        return;
    }
    // The repeating call is cancelled first, or it would tick on below zero and reopen the resume
    // page each second. `Timerstopped` then tells Resumegamenow that a new clock is due.
    CancelInvoke("Showmissiontimer");
    if (_playerref) _playerref->Stopgamenow();
    Showresumepage();
    Timerstopped = true;
}

// Stops the clock at once so it cannot run out during the 3 s wait. The win is recorded here as
// well, before Showresultspage reads it at the end of that wait.
void UIcontrol::ShowmissionFinished() {
    CancelInvoke("Showmissiontimer");
    setText(MissionText, "MISSION COMPLETED!");
    show(Missionobj, true);
    show(Missiontimerobj, false);
    if (_playerref) _playerref->Invoke("Stopgamenow", 3.0f);
    Invoke("Showresultspage", 3.0f);
    Challengefailed = false;

    // Only the highest open challenge unlocks the next and pays its reward; a replay of an
    // earlier one pays just the coins collected on the way.
    const int32_t unlocked = PlayerPrefs::GetInt(Upgradepage::Totalchallengesunlocked, 1);
    // The stored value counts open challenges and starts at 1. With 3 open, winning index 2 gives
    // 3 >= 3 and opens a fourth; replaying index 0 gives 1 >= 3 and changes nothing.
    if (Missionnumber + 1 >= unlocked) {
        PlayerPrefs::SetInt(Upgradepage::Totalchallengesunlocked, unlocked + 1);
        // The reward joins the race's coins instead of going straight to the cash, so
        // Showresultspage pays it together with the rest and only once.
        if (Missionnumber >= 0 && Missionnumber < static_cast<int32_t>(Allmissions.size()))
            Gamecontrol::Collectedcoins += Allmissions[static_cast<size_t>(Missionnumber)].Missionrewardvalue;
    }
}

void UIcontrol::Setupmultiplayer() {
    show(Multiplayerset, true);
    // The distance must be drawn before the gate is placed, and LateUpdate scales the progress bar
    // by the same value. The prize is a multiple of 100.
    Multiplayertargetdistance = lr::Random::Range(800, 2400);
    Multiplayerrewardvalue = 100 * lr::Random::Range(2, 6);
    Checkpointobj = placeAhead(Paths::MultiplayerCheckpoint, _playerref.get(), Multiplayertargetdistance);
    show(Missionobj, true);
    setText(MissionText, "REACH CHECK POINT!");
}

void UIcontrol::LateUpdate() {
    // A target of zero, as before Setupmultiplayer has run, would make the division below fail, so
    // the icons stay put until there is one.
    if (!Menupage::IsMultiplayer || Multiplayertargetdistance <= 0) return;
    // Bar units per distance unit: a finish at 1600 gives 400 / 1600 = 0.25, so a rider at 800 has
    // an icon at x = 200, halfway.
    const float scale = kProgressBarLength / static_cast<float>(Multiplayertargetdistance);
    auto place = [](const lr::Ref<lr::GameObject>& icon, float x) {
        if (lr::GameObject* g = icon.get()) {
            lr::Vec3 p = g->transform().localPosition();
            p.x = x;
            g->transform().setLocalPosition(p);
        }
    };
    place(Playericon, Gamecontrol::Travelleddistance * scale);
    place(AIplayericon, AIcontrol::Travelleddistance * scale);
}

// `Challengefailed` starts out true, so it has to be cleared before this call for the player to
// count as the winner; otherwise the losing line stands and no prize is added.
void UIcontrol::ShowmultiplayerLevelfinished() {
    setText(MissionText, "CHALLENGE COMPLETED!");
    show(Missionobj, true);
    show(Missiontimerobj, false);
    if (_playerref) _playerref->Invoke("Stopgamenow", 0.5f);
    Invoke("Showresultspage", 0.5f);
    show(Multiplayertextobj, true);
    setText(Multiplayertext, "YOU LOSE!");
    if (!Challengefailed) {
        // Added to the race's coins, not the cash. The total set below therefore does not include
        // the prize yet; Showresultspage writes it again half a second later, after paying in.
        Gamecontrol::Collectedcoins += Multiplayerrewardvalue;
        setText(Multiplayertext, "YOU WON!");
    }
    setText(Totalcoins, std::to_string(Upgradepage::CheckCash()));
}

// The panel follows `toggleIndex` and not its own visibility, so a press sets both panel and arrow
// from the flag: shown with 180 degrees, hidden with 0.
void UIcontrol::MissionObjToggle() {
    toggleIndex = !toggleIndex;
    turnToggle(missionToggleButton, toggleIndex ? 180.0f : 0.0f);
    show(Missionobj, toggleIndex);
}

void UIcontrol::AutoToggleRotate() {
    turnToggle(missionToggleButton, 0.0f);
}

// Built once on the first call and shared by all instances. The names this HUD passes to its own
// Invoke, InvokeRepeating and CancelInvoke are text, so renaming a method means changing its entry
// here and those strings too.
const lr::OpTable* UIcontrol::operations() const {
    static const lr::OpTable table = lr::OpTable::of<UIcontrol>({
        {"Leftmove", &UIcontrol::Leftmove},
        {"Rightmove", &UIcontrol::Rightmove},
        {"Idlenow", &UIcontrol::Idlenow},
        {"Accelnow", &UIcontrol::Accelnow},
        {"Deaccel", &UIcontrol::Deaccel},
        {"BoosterClicked", &UIcontrol::BoosterClicked},
        {"Disablebooster", &UIcontrol::Disablebooster},
        {"BlowHorn", &UIcontrol::BlowHorn},
        {"Showarrowcontrol", &UIcontrol::Showarrowcontrol},
        {"ShowTitlcontrol", &UIcontrol::ShowTitlcontrol},
        {"HideHelp", &UIcontrol::HideHelp},
        {"Showpauseset", &UIcontrol::Showpauseset},
        {"Hidepauseset", &UIcontrol::Hidepauseset},
        {"Homeclicked", &UIcontrol::Homeclicked},
        {"Showmoregamesfunc", &UIcontrol::Showmoregamesfunc},
        {"watchvideobuttonclicked", &UIcontrol::watchvideobuttonclicked},
        {"watchvideoRewardclicked", &UIcontrol::watchvideoRewardclicked},
        {"Resumegamenow", &UIcontrol::Resumegamenow},
        {"Nextbuttonclicked", &UIcontrol::Nextbuttonclicked},
        {"CheckForPopup", &UIcontrol::CheckForPopup},
        {"StartCountDown", &UIcontrol::StartCountDown},
        {"Showresumepage", &UIcontrol::Showresumepage},
        {"Showresultspage", &UIcontrol::Showresultspage},
        {"Showcollectedcoins", &UIcontrol::Showcollectedcoins},
        {"ShowScoretext", &UIcontrol::ShowScoretext},
        {"StartMission", &UIcontrol::StartMission},
        {"Showmissiontimer", &UIcontrol::Showmissiontimer},
        {"ShowmissionFinished", &UIcontrol::ShowmissionFinished},
        {"ShowmultiplayerLevelfinished", &UIcontrol::ShowmultiplayerLevelfinished},
        {"MissionObjToggle", &UIcontrol::MissionObjToggle},
        {"AutoToggleRotate", &UIcontrol::AutoToggleRotate},
    });
    return &table;
}

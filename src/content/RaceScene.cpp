// The race scene: the endless road of one of the scenery themes, the two bike spawners at
// the start line, the race camera, the pre-race pop-ups and the HUD, laid out for a
// 1280x720 screen with thumb-sized buttons.
#include "content/RaceScene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/CameraRig.h"
#include "content/Challenges.h"
#include "content/HudParts.h"
#include "content/MenuUi.h"
#include "content/NearmissHud.h"
#include "content/Pictures.h"
#include "content/RaceComfort.h"
#include "content/Track.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/Store.h"
#include "engine/ui/Ui.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/BoosterPopUpHandler.h"
#include "game/engagement/DoubleCoinsHandler.h"
#include "game/engagement/LCMoreGames.h"
#include "game/engagement/PopupManager.h"
#include "game/menu/Menupage.h"
#include "game/menu/Missionselectionpage.h"
#include "game/menu/Upgradepage.h"
#include "game/race/Camfollow.h"
#include "game/race/Disableit.h"
#include "game/race/Gamecontrol.h"
#include "game/race/Hudplacer.h"
#include "game/race/UIcontrol.h"
#include "game/records/Crashreplay.h"
#include "game/records/Dailyhighway.h"
#include "game/records/Dailyroute.h"
#include "game/records/Ghostrider.h"
#include "game/records/Resultsrecords.h"
#include "game/records/Ridelog.h"
#include "game/records/Ridepicture.h"
#include "game/shared/Controlsettings.h"
#include "game/shared/CreateAIplayer.h"
#include "game/shared/Createplayer.h"
#include "game/shared/GameNames.h"
#include "game/shared/KeyBindings.h"
#include "game/traffic/AIcontrol.h"
#include "game/traffic/AIvehilcecontrol.h"
#include "game/traffic/Coinpool.h"

using lr::Color;
using lr::GameObject;
using lr::Mat4;
using lr::MeshBuilder;
using lr::Vec2;
using lr::Vec3;

namespace {

using Keys = KeyBindings::Action;

// ---- Camera and keyboard --------------------------------------------------------------------

/// Keyboard and game controller riding in a window: steering, riding and braking through the
/// two axes (keys, a controller's d-pad, left stick and triggers), and the booster, horn,
/// camera and pause keys of the key table (a controller's A, X, Y and B arrive as the default
/// ones) go to the same HUD handlers as the on-screen buttons. A pedal or lean held while the
/// riding buttons are up goes down; it is let go when released or when the buttons go, so
/// nothing stays held.
class Keyboardrider : public lr::Behaviour {
  public:
    lr::Ref<GameObject> camera;
    lr::Ref<lr::Button> helpClose;  // the riding help's GOT IT

    void Update() override {
        using lr::Input;
        using lr::KeyCode;
        UIcontrol* hud = UIcontrol::Obj.get();
        if (!hud) return;
        const bool riding = hud->Ingamecontrols && hud->Ingamecontrols->activeInHierarchy();
        const float h = Input::GetAxisRaw("Horizontal"), v = Input::GetAxisRaw("Vertical");

        const bool left = riding && h < -kDeadZone, right = riding && h > kDeadZone;
        if ((left_ && !left) || (right_ && !right)) hud->Idlenow();
        if (left && !left_) hud->Leftmove();
        if (right && !right_) hud->Rightmove();
        left_ = left;
        right_ = right;

        const bool accel = riding && v > kDeadZone, brake = riding && v < -kDeadZone;
        const bool boost = riding && KeyBindings::held(Keys::Boost);
        if ((accel_ && !accel) || (brake_ && !brake) || (boost_ && !boost)) {
            // The release handler lets go of all three pedals; those still held go down again.
            hud->Disablebooster();
            accel_ = brake_ = boost_ = false;
        }
        if (accel && !accel_) hud->Accelnow();
        if (brake && !brake_) hud->Deaccel();
        if (boost && !boost_) hud->BoosterClicked();
        accel_ = accel;
        brake_ = brake;
        boost_ = boost;

        // Enter (a controller's Start), which presses on pages, answers the riding help as its
        // button does.
        if (KeyBindings::pressed(Keys::Press))
            if (lr::Button* close = helpClose.get(); close && close->gameObject().activeInHierarchy())
                close->click();
        if (riding && KeyBindings::pressed(Keys::Horn)) hud->BlowHorn();
        if (riding && KeyBindings::pressed(Keys::Camera) && camera) camera->SendMessage("Checkcamveiew");
        if (KeyBindings::pressed(Keys::Pause)) {
            if (hud->Pauseset && hud->Pauseset->activeSelf())
                hud->Hidepauseset();
            else if (riding)
                hud->Showpauseset();
        }
    }

    /// How far a stick or trigger goes before it counts as held (keys give all or nothing).
    static constexpr float kDeadZone = 0.5f;

  private:
    bool left_ = false, right_ = false, accel_ = false, brake_ = false, boost_ = false;
};

/// The results page brings the hub's more-games tile up in its corner, and takes it away
/// again with the page.
class Resultsmoregames : public lr::Behaviour {
  public:
    lr::Ref<GameObject> button;  // the page's own MORE GAMES
    void OnEnable() override {
        if (AdManager* hub = AdManager::instance.get()) hub->ShowLCMoreGames();
    }
    void OnDisable() override {
        if (AdManager* hub = AdManager::instance.get()) hub->HideLCMoreGames();
    }
    // One place for more games: while the hub's corner panel shows a game to try, the page's
    // button to all of them stands right under it, as the panel's foot; else at the bottom.
    void LateUpdate() override {
        const LCMoreGames* panel = LCMoreGames::instance.get();
        const bool panelUp = panel && panel->gameObject().activeInHierarchy();
        GameObject* b = button.get();
        auto* rt = b ? b->GetComponent<lr::RectTransform>() : nullptr;
        if (!rt) return;
        const Vec2 anchor = panelUp ? Vec2(1.0f, 0.0f) : Vec2(0.5f, 0.0f);
        if (rt->anchorMin == anchor) return;
        rt->anchorMin = rt->anchorMax = anchor;
        rt->sizeDelta = panelUp ? Vec2(280.0f, 64.0f) : Vec2(260.0f, 64.0f);
        rt->setAnchoredPosition(panelUp ? Vec2(-160.0f, 58.0f) : Vec2(0.0f, 46.0f));
    }
};

/// Where the riding help sits and when it is seen. It is up from the first "GO" until the rider
/// answers it, and it must never hide what the rider rides into: in a wide window it lies low
/// between the two thumbs' buttons, over the road the bike has already passed; in an upright
/// one, whose road reaches the sides, it hangs in the sky under the top row and the goal line.
/// While the race is halted (a crash, its resume page, the results) its card steps aside for
/// what the halt shows and comes back if the ride goes on.
class Ridinghelp : public lr::Behaviour {
  public:
    lr::Ref<GameObject> panel;          // the HUD's helpObj: shown while the help is owed
    lr::Ref<lr::RectTransform> placed;  // helpObj's own rectangle
    lr::Ref<GameObject> card;           // what is drawn of it

    void LateUpdate() override {
        GameObject* p = panel.get();
        if (!p) return;
        if (lr::RectTransform* rt = placed.get(); rt && lr::UiSystem::current())
            place(*rt, lr::UiSystem::current()->screenWidth() >= lr::UiSystem::current()->screenHeight());
        if (GameObject* c = card.get()) c->SetActive(p->activeSelf() && !Gamecontrol::Gamestopnow);
    }

    static constexpr float kMargin = 8.0f;
    static constexpr float kUnderTopRow = 160.0f;  // under the top row and a challenge's goal line

    static void place(lr::RectTransform& rt, bool wide) {
        const Vec2 anchor = wide ? Vec2(0.5f, 0.0f) : Vec2(0.5f, 1.0f);
        if (rt.anchorMin == anchor && rt.pivot == anchor) return;
        rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
        rt.setAnchoredPosition(wide ? Vec2(0.0f, kMargin) : Vec2(0.0f, -kUnderTopRow));
    }
};

/// The speed readout in kilometres an hour, worked out from the figure the bike writes (road
/// units a second, a unit being a metre), and glowing orange while the booster burns.
class Speedreadout : public lr::Behaviour {
  public:
    lr::Ref<lr::Text> source;  // the bike's own figure
    lr::Ref<lr::Text> shown;

    static int kmh(int unitsPerSecond) { return static_cast<int>(std::lround(unitsPerSecond * 3.6)); }

    void LateUpdate() override {
        const lr::Text* from = source.get();
        lr::Text* to = shown.get();
        if (!from || !to) return;
        int v = 0;
        const std::string& t = from->text;
        std::from_chars(t.data(), t.data() + t.size(), v);
        if (v != last_ || to->text.empty()) {
            last_ = v;
            to->text = std::to_string(kmh(v));
        }
        const Gamecontrol* bike = Gamecontrol::Obj.get();
        to->color = bike && bike->IsBooster ? kBoosting : kWhite;
    }

    static constexpr lr::Color kBoosting{1.0f, 0.62f, 0.18f, 1.0f};
    static constexpr lr::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

  private:
    int last_ = -1;
};

/// The resume page's ring: the whole seconds left of its countdown, as the ring drains.
class Ringseconds : public lr::Behaviour {
  public:
    lr::Ref<lr::Image> ring;
    lr::Ref<lr::Text> text;
    static constexpr float kSeconds = 5.0f;  // the countdown the ring's fill measures

    void Update() override {
        lr::Image* r = ring.get();
        lr::Text* t = text.get();
        if (!r || !t) return;
        const int left = std::max(1, static_cast<int>(std::ceil(r->fillAmount() * kSeconds - 1e-3f)));
        t->text = std::to_string(left);
    }
};

/// A challenge as the rider follows it: how far the goal has come, always in view under the
/// clock (the goal line folds itself away); a banner across the road when it is won, saying
/// what the win paid and opened; and the same on the results card. What was paid and opened is
/// read from the store: a first win raises the count of open challenges while the race runs.
class Challengewatch : public lr::Behaviour {
  public:
    lr::Ref<GameObject> progress;  // the panel under the clock
    lr::Ref<lr::Text> progressText, progressKind;
    lr::Ref<lr::Image> progressFill;
    lr::Ref<GameObject> banner;
    lr::Ref<lr::Text> bannerTitle, bannerPrize;
    // The results card's tag in the cash's row: the reward and what the win opened.
    lr::Ref<GameObject> prizeRow;
    lr::Ref<lr::Text> prizeTag;
    lr::Ref<lr::Image> prizeTagPlate;

    void Start() override {
        if (Menupage::Missionmode)
            openAtStart_ = lr::PlayerPrefs::GetInt(Upgradepage::Totalchallengesunlocked, 1);
    }

    void LateUpdate() override {
        const UIcontrol* hud = UIcontrol::Obj.get();
        if (!hud) return;
        const bool challenge = Menupage::Missionmode && hud->Missiontype >= 0;
        const bool results = hud->Levelcompleteset && hud->Levelcompleteset->activeSelf();
        const bool won = challenge && !hud->Challengefailed;
        show(progress.get(), challenge && !results);
        if (challenge && !results) showProgress(*hud);
        show(banner.get(), won && !results);
        show(prizeRow.get(), won && results);
        if (won) {
            const Prize p = prize(*hud);
            if (results) {
                if (lr::Text* t = prizeTag.get())
                    t->text =
                        p.first ? "+" + std::to_string(p.coins) + "  \u00b7  " + p.openedShort : p.opened;
                if (lr::Image* plate = prizeTagPlate.get())
                    plate->color = p.first ? lr::hexColor(0x2fb34a) : lr::hexColor(0x4a5366);
            } else {
                if (lr::Text* t = bannerTitle.get(); t && hud->MissionText) t->text = hud->MissionText->text;
                if (lr::Text* t = bannerPrize.get())
                    t->text =
                        p.first ? "+" + std::to_string(p.coins) + " COINS  \u00b7  " + p.opened : p.opened;
            }
        }
    }

    /// What a won challenge brought: its reward and what it opened on a first win, nothing on
    /// a replay of one already won.
    struct Prize {
        bool first = false;
        int coins = 0;
        std::string opened;
        std::string openedShort;  // the same in a tag's room
    };
    Prize prize(const UIcontrol& hud) const {
        Prize p;
        const int open = lr::PlayerPrefs::GetInt(Upgradepage::Totalchallengesunlocked, 1);
        const int n = UIcontrol::Missionnumber, count = static_cast<int>(hud.Allmissions.size());
        p.first = open > openAtStart_ && n >= 0 && n < count;
        if (!p.first) {
            p.opened = "WON BEFORE";
            return p;
        }
        p.coins = hud.Allmissions[static_cast<size_t>(n)].Missionrewardvalue;
        const bool more = n + 1 < Missionselectionpage::Challengecount;
        p.opened = more ? "CHALLENGE " + std::to_string(n + 2) + " UNLOCKED" : "EVERY CHALLENGE WON";
        p.openedShort = more ? "CHALLENGE " + std::to_string(n + 2) + " OPEN" : "ALL WON";
        return p;
    }

  private:
    static void show(GameObject* g, bool on) {
        if (g && g->activeSelf() != on) g->SetActive(on);
    }

    void showProgress(const UIcontrol& hud) {
        using Kind = UIcontrol::Missiondata::Missiontype;
        float done = 0.0f, goal = 1.0f;
        const char* kind = "";
        std::string figure;
        switch (static_cast<Kind>(hud.Missiontype)) {
            case Kind::Coins:
                done = static_cast<float>(hud.Collectedcoincount);
                goal = static_cast<float>(hud.Coinstarget);
                kind = "COINS";
                break;
            case Kind::Distance:
                done = std::ceil(Gamecontrol::Travelleddistance);
                goal = hud.Distancetarget;
                kind = "DIST";
                break;
            case Kind::Overtake:
                done = static_cast<float>(hud.OvertakeHeavyvehilcecount);
                goal = static_cast<float>(hud.Overtakevehicletarget);
                kind = "HEAVY";
                break;
            case Kind::Stunts:
                done = static_cast<float>(hud.Performedstunts);
                goal = static_cast<float>(hud.Stuntstarget);
                kind = "STUNTS";
                break;
            case Kind::Checkpoint: {
                // Distance units still to ride to the flag, counted down.
                const lr::GameObject* flag = hud.Checkpointobj.get();
                const Gamecontrol* bike = Gamecontrol::Obj.get();
                const int n = UIcontrol::Missionnumber;
                goal = n >= 0 && n < static_cast<int>(hud.Allmissions.size())
                           ? static_cast<float>(hud.Allmissions[static_cast<size_t>(n)].Checkpointdistance)
                           : 1.0f;
                const float left =
                    flag && bike
                        ? std::max(0.0f,
                                   (flag->transform().position().z - bike->transform().position().z) * 0.25f)
                        : goal;
                figure = hud.Challengefailed ? std::to_string(static_cast<int>(std::ceil(left))) : "0";
                done = goal - left;
                kind = "TO FLAG";
                break;
            }
        }
        goal = std::max(goal, 1.0f);
        done = std::clamp(done, 0.0f, goal);
        if (figure.empty())
            figure = std::to_string(static_cast<int>(done)) + " / " + std::to_string(static_cast<int>(goal));
        if (lr::Text* t = progressText.get(); t && t->text != figure) t->text = figure;
        if (lr::Text* t = progressKind.get(); t && t->text != kind) t->text = kind;
        if (lr::Image* f = progressFill.get()) f->setFillAmount(done / goal);
    }

    int openAtStart_ = 0;
};

/// The race against the computer rider as the player follows it: who leads and by how much,
/// in distance units like the distance readout, and a mark over the rival's head whenever it
/// is in sight ahead (or beside, or just behind) of the camera.
class Rivalwatch : public lr::Behaviour {
  public:
    lr::Ref<GameObject> panel;  // the HUD's Multiplayerset
    lr::Ref<lr::Text> gapText;
    lr::Ref<GameObject> marker;
    lr::Ref<GameObject> markName;          // the word over its arrow
    lr::Ref<lr::RectTransform> keepUnder;  // the goal line across the top: the mark stays below it

    /// Farther than this (world units) the rival is lost in the haze and has no mark.
    static constexpr float kInSight = 260.0f;
    /// The mark's name over its arrow, and the arrow alone (reference units, as built).
    static constexpr float kMarkHeight = 60.0f, kArrowHeight = 32.0f;

    static std::string gapLine(float rivalAhead) {
        const int gap = static_cast<int>(std::lround(std::fabs(rivalAhead)));
        if (gap < 2) return "LEVEL";
        return std::to_string(gap) + (rivalAhead > 0.0f ? " AHEAD" : " BEHIND");
    }

    void LateUpdate() override {
        GameObject* p = panel.get();
        const bool racing = p && p->activeInHierarchy();
        const UIcontrol* hud = UIcontrol::Obj.get();
        const bool results = hud && hud->Levelcompleteset && hud->Levelcompleteset->activeSelf();
        if (lr::Text* t = gapText.get(); t && racing) {
            const float ahead = AIcontrol::Travelleddistance - Gamecontrol::Travelleddistance;
            const std::string line = gapLine(ahead);
            if (t->text != line) t->text = line;
            t->color = ahead >= 2.0f    ? lr::hexColor(0xff6a5c)
                       : ahead <= -2.0f ? lr::hexColor(0x5fe07a)
                                        : kWhiteText;
        }
        GameObject* m = marker.get();
        if (!m) return;
        const AIcontrol* rival = AIcontrol::Obj.get();
        const lr::Camera* cam = lr::Camera::main();
        lr::UiSystem* ui = lr::UiSystem::current();
        bool seen = false;
        if (racing && !results && rival && cam && ui) {
            const Vec3 head = rival->transform().position() + Vec3(0.0f, 2.1f, 0.0f);
            const Vec3 v = cam->worldToViewportPoint(head);
            seen = v.z > 0.5f && v.z < kInSight && v.x > 0.02f && v.x < 0.98f && v.y > 0.0f && v.y < 0.92f;
            if (seen) {
                const float scale = canvasScale(*ui);
                auto* rt = m->GetComponent<lr::RectTransform>();
                const float screenH = static_cast<float>(ui->screenHeight());
                float y = v.y * screenH / scale;
                // Never over the goal line's words: where the whole mark does not fit under the
                // line it folds to its arrow, and the arrow stands no higher than the line.
                bool whole = true;
                if (const lr::RectTransform* top = keepUnder.get();
                    top && top->gameObject().activeInHierarchy()) {
                    const float ceiling = (screenH - top->screenRect().yMax()) / scale - 6.0f;
                    whole = y + kMarkHeight <= ceiling;
                    if (!whole) y = std::min(y, ceiling - kArrowHeight);
                }
                rt->sizeDelta.y = whole ? kMarkHeight : kArrowHeight;
                if (GameObject* name = markName.get(); name && name->activeSelf() != whole)
                    name->SetActive(whole);
                rt->setAnchoredPosition(Vec2(v.x * static_cast<float>(ui->screenWidth()) / scale, y));
            }
        }
        if (m->activeSelf() != seen) m->SetActive(seen);
    }

  private:
    static constexpr lr::Color kWhiteText{1.0f, 1.0f, 1.0f, 1.0f};
    float canvasScale(const lr::UiSystem& ui) const {
        const lr::Canvas* c = gameObject().GetComponentInParent<lr::Canvas>();
        return c ? c->scaleFactor(ui.screenWidth(), ui.screenHeight()) : 1.0f;
    }
};

// ---- Pictures drawn in code -----------------------------------------------------------------

using Stroke = std::vector<Vec2>;

void arc(Stroke& s, Vec2 c, float r, float fromDeg, float toDeg) {
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / n) * lr::math::kDeg2Rad;
        s.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = lr::math::clamp01(glm::dot(p - a, ab) / std::max(1e-6f, glm::dot(ab, ab)));
    return glm::length(p - (a + ab * t));
}

// The distance from p to the nearest stroke, or 1e9 beyond `reach`: strokes whose box, grown
// by `reach`, misses p are skipped, which leaves every pixel that matters exactly as it was.
struct StrokeSet {
    std::vector<Stroke> strokes;
    std::vector<lr::Vec4> boxes;  // min x, min y, max x, max y, grown by the reach

    StrokeSet(std::vector<Stroke> s, float reach) : strokes(std::move(s)) {
        for (const Stroke& st : strokes) {
            lr::Vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
            for (const Vec2& p : st)
                b = lr::Vec4(std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y));
            boxes.push_back(b + lr::Vec4(-reach, -reach, reach, reach));
        }
    }
    float distance(Vec2 p) const {
        float d = 1e9f;
        for (size_t k = 0; k < strokes.size(); ++k) {
            const lr::Vec4& b = boxes[k];
            if (p.x < b.x || p.y < b.y || p.x > b.z || p.y > b.w) continue;
            const Stroke& st = strokes[k];
            for (size_t i = 1; i < st.size(); ++i) d = std::min(d, segmentDistance(p, st[i - 1], st[i]));
        }
        return d;
    }
};

// Thick rounded strokes with a dark rim, white inside, so an Image colour tints the middle.
// Painted at its first draw: a headless race never pays for it.
lr::SpriteRef paintStrokes(int w, int h, std::vector<Stroke> strokes, float width) {
    const float core = width * 0.5f, rim = core + width * 0.18f;
    // Past the rim and its half-pixel edge a pixel is clear whatever the distance.
    auto set = std::make_shared<const StrokeSet>(std::move(strokes), (rim + 1.0f) / static_cast<float>(h));
    return lr::Sprites::paintLater(w, h, [set, h, core, rim](float x, float y) {
        const Vec2 p(x / static_cast<float>(h), y / static_cast<float>(h));  // glyph units: height 1
        const float px = set->distance(p) * static_cast<float>(h);
        const float inside = lr::math::clamp01(core - px + 0.5f), edge = lr::math::clamp01(rim - px + 0.5f);
        const float shade = inside;  // 1 white core, 0 dark rim
        return lr::Vec4(shade, shade, shade, edge);
    });
}

std::vector<Stroke> glyph(char c, float dx) {
    std::vector<Stroke> out;
    Stroke s;
    auto shift = [dx](std::vector<Stroke> v) {
        for (auto& st : v)
            for (auto& p : st) p.x += dx;
        return v;
    };
    switch (c) {
        case '3':
            arc(s, Vec2(0.5f, 0.3f), 0.2f, 200.0f, 450.0f);
            arc(s, Vec2(0.5f, 0.71f), 0.21f, -90.0f, 160.0f);
            out.push_back(s);
            break;
        case '2':
            arc(s, Vec2(0.5f, 0.32f), 0.22f, 180.0f, 400.0f);
            s.push_back(Vec2(0.22f, 0.88f));
            s.push_back(Vec2(0.8f, 0.88f));
            out.push_back(s);
            break;
        case '1':
            out.push_back({Vec2(0.34f, 0.24f), Vec2(0.52f, 0.1f), Vec2(0.52f, 0.88f)});
            out.push_back({Vec2(0.32f, 0.88f), Vec2(0.72f, 0.88f)});
            break;
        case 'G':
            arc(s, Vec2(0.5f, 0.5f), 0.37f, -40.0f, -340.0f);
            s.push_back(Vec2(0.85f, 0.52f));
            s.push_back(Vec2(0.56f, 0.52f));
            out.push_back(s);
            break;
        case 'O':
            arc(s, Vec2(0.5f, 0.5f), 0.37f, 0.0f, 360.0f);
            out.push_back(s);
            break;
        default:
            break;
    }
    return shift(out);
}

lr::SpriteRef countdownPicture(const std::string& text) {
    // The same four pictures every race: made once.
    static std::map<std::string, lr::SpriteRef> made;
    if (auto it = made.find(text); it != made.end()) return it->second;
    std::vector<Stroke> strokes;
    float dx = 0.0f;
    for (char c : text) {
        for (auto& s : glyph(c, dx)) strokes.push_back(s);
        dx += 0.92f;
    }
    const int h = 200;
    const int w = static_cast<int>(std::ceil(std::max(1.0f, dx - 0.92f + 1.0f) * static_cast<float>(h)));
    return made[text] = paintStrokes(w, h, std::move(strokes), 0.15f * static_cast<float>(h));
}

// A cracked windscreen: cracks running out from an impact point, with a few rings between.
lr::SpriteRef crackedGlass() {
    static lr::SpriteRef sprite = [] {
        std::vector<Stroke> cracks;
        const Vec2 hit(0.62f * 16.0f / 9.0f, 0.42f);
        uint32_t h = 977u;
        auto next = [&h]() {
            h = h * 1664525u + 1013904223u;
            return static_cast<float>(h >> 8) / 16777216.0f;
        };
        for (int i = 0; i < 14; ++i) {
            float a = (static_cast<float>(i) / 14.0f + next() * 0.05f) * 2.0f * lr::math::kPi;
            Stroke s{hit};
            Vec2 p = hit;
            for (int k = 0; k < 6; ++k) {
                a += (next() - 0.5f) * 0.5f;
                p += Vec2(std::cos(a), std::sin(a)) * (0.06f + next() * 0.12f);
                s.push_back(p);
            }
            cracks.push_back(s);
        }
        for (float r : {0.05f, 0.12f, 0.22f}) {
            Stroke ring;
            arc(ring, hit, r, 0.0f, 360.0f);
            cracks.push_back(ring);
        }
        const int w = 480, hgt = 270;
        // Painted at the first crash a window shows; past 1.6 px from a crack the glass is plain.
        auto set = std::make_shared<const StrokeSet>(std::move(cracks), 2.0f / hgt);
        return lr::Sprites::paintLater(w, hgt, [set](float x, float y) {
            const Vec2 p(x / hgt, y / hgt);
            const float line = lr::math::clamp01(1.6f - set->distance(p) * hgt);
            return lr::Vec4(1.0f, 1.0f, 1.0f, 0.12f + 0.75f * line);
        });
    }();
    return sprite;
}

// ---- HUD building blocks --------------------------------------------------------------------

// The readouts sit on near-solid dark plates with a faint rim: the road and the buildings
// move behind them all race long, and the figures must not have to compete with that.
// The HUD's canvas; the race's pop-ups draw over it at 20.
constexpr int kHudSortingOrder = 10;

const Color kReadout{0.05f, 0.06f, 0.09f, 0.92f};
const Color kRim{1.0f, 1.0f, 1.0f, 0.16f};
const Color kUnit = lr::hexColor(0x9aa6ba);
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kGold = lr::hexColor(0xffc928);

using menuui::addImage;
using menuui::fullScreen;
using menuui::uiNode;

lr::Text* label(GameObject* parent, const char* name, const std::string& text, int size, lr::TextAnchor align,
                Vec2 anchor, Vec2 position, Vec2 box, const Color& colour = kWhite, bool bold = true) {
    lr::Text* t = hudparts::words(uiNode(parent, name, anchor, position, box), text, size, colour, bold);
    t->alignment = align;
    return t;
}

lr::Text* fill(GameObject* parent, const char* name, const std::string& text, int size,
               const Color& colour = kWhite) {
    GameObject* g = fullScreen(parent, name);
    auto* t = g->AddComponent<lr::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = true;
    t->alignment = lr::TextAnchor::MiddleCenter;
    t->color = colour;
    t->raycastTarget = false;
    t->shadow = true;
    return t;
}

struct Binding {
    lr::UiEvent event;
    const char* op;
};

lr::Button* button(GameObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                   const Color& colour, const std::string& caption, int fontSize, lr::Behaviour* target,
                   std::vector<Binding> bindings, bool round = true) {
    GameObject* g = uiNode(parent, name, anchor, position, size);
    addImage(g, colour, round ? lr::Sprites::circle(192) : lr::Sprites::roundedRect(22.0f));
    auto* b = g->AddComponent<lr::Button>();
    for (const Binding& bind : bindings) b->bind(bind.event, target, bind.op);
    fill(g, "Caption", caption, fontSize);
    return b;
}

/// A pressed-and-held button: one handler on press, one on release.
lr::Button* holdButton(GameObject* parent, const char* name, Vec2 anchor, Vec2 position, float size,
                       const Color& colour, const std::string& caption, UIcontrol* hud, const char* press,
                       const char* release) {
    return button(parent, name, anchor, position, Vec2(size), colour, caption, 30, hud,
                  {{lr::UiEvent::PointerDown, press}, {lr::UiEvent::PointerUp, release}});
}

// Opaque: whatever moves behind a page must not show through its text.
GameObject* card(GameObject* parent, const char* name, Vec2 size, Vec2 position = Vec2(0.0f),
                 float alpha = 1.0f) {
    GameObject* g = uiNode(parent, name, Vec2(0.5f), position, size);
    addImage(g, Color(0.09f, 0.11f, 0.16f, alpha), lr::Sprites::roundedRect(26.0f));
    return g;
}

GameObject* dimmer(GameObject* parent, const char* name, float alpha) {
    GameObject* g = fullScreen(parent, name);
    addImage(g, Color(0.0f, 0.0f, 0.0f, alpha));
    return g;
}

void hidden(GameObject* g) {
    g->SetActive(false);
}

// ---- The HUD --------------------------------------------------------------------------------

const Color kGreen = lr::hexColor(0x2fb34a, 0.85f), kRed = lr::hexColor(0xd8413a, 0.85f);
const Color kOrange = lr::hexColor(0xff8a1f, 0.9f), kBlue = lr::hexColor(0x2f7de0, 0.85f);
const Color kGrey = lr::hexColor(0x2c323e, 0.92f), kPurple = lr::hexColor(0x7b55d8, 0.85f);

GameObject* readoutPanel(GameObject* canvas, const char* name, Vec2 position, Vec2 size) {
    const Vec2 topLeft(0.0f, 1.0f);
    GameObject* g = uiNode(canvas, name, topLeft, position, size, topLeft);
    addImage(g, kRim, lr::Sprites::roundedRect(18.0f), false);
    addImage(uiNode(g, "Plate", Vec2(0.5f), Vec2(0.0f), size - Vec2(4.0f)), kReadout,
             lr::Sprites::roundedRect(16.0f), false);
    return g;
}

void buildReadouts(GameObject* canvas, UIcontrol* hud) {
    GameObject* speed = readoutPanel(canvas, "Speedpanel", Vec2(20.0f, -20.0f), Vec2(230.0f, 92.0f));
    // The bike writes its speed in road units a second; the rider reads kilometres an hour.
    hud->Bikespeedtext = label(speed, "Bikespeedtext", "0", 56, lr::TextAnchor::MiddleRight, Vec2(0.5f),
                               Vec2(-40.0f, 4.0f), Vec2(140.0f, 80.0f));
    hidden(&hud->Bikespeedtext->gameObject());
    // Figure and unit side by side with a gap, so larger text grows each within its own room.
    lr::Text* kmh = label(speed, "Speedkmh", "0", 56, lr::TextAnchor::MiddleRight, Vec2(0.5f),
                          Vec2(-40.0f, 4.0f), Vec2(140.0f, 80.0f));
    label(speed, "Speedunit", "KM/H", 18, lr::TextAnchor::LowerRight, Vec2(0.5f), Vec2(72.0f, -24.0f),
          Vec2(68.0f, 30.0f), kUnit);
    auto* readout = speed->AddComponent<Speedreadout>();
    readout->source = hud->Bikespeedtext;
    readout->shown = kmh;

    GameObject* dist = readoutPanel(canvas, "Distancepanel", Vec2(20.0f, -122.0f), Vec2(230.0f, 64.0f));
    hud->Ingamedistancetravelled =
        label(dist, "Ingamedistancetravelled", "0", 38, lr::TextAnchor::MiddleRight, Vec2(0.5f),
              Vec2(-40.0f, 0.0f), Vec2(140.0f, 60.0f));
    label(dist, "Distanceunit", "DIST", 18, lr::TextAnchor::MiddleRight, Vec2(0.5f), Vec2(70.0f, 0.0f),
          Vec2(80.0f, 30.0f), kUnit);

    GameObject* coins = readoutPanel(canvas, "Coinpanel", Vec2(20.0f, -196.0f), Vec2(230.0f, 64.0f));
    addImage(uiNode(coins, "Coinicon", Vec2(0.0f, 0.5f), Vec2(36.0f, 0.0f), Vec2(44.0f)), kWhite,
             coinPicture(), false);
    hud->Ingamecollectedcoins = label(coins, "Ingamecollectedcoins", "0", 38, lr::TextAnchor::MiddleRight,
                                      Vec2(0.5f), Vec2(5.0f, 0.0f), Vec2(190.0f, 60.0f), kGold);

    // The booster gauge: a framed trough with quarter marks and a bolt, so an empty gauge still
    // reads as something to fill, and the fill grows from the bolt's end.
    GameObject* gauge = uiNode(canvas, "Boostergauge", Vec2(0.5f, 1.0f), Vec2(0.0f, -24.0f),
                               Vec2(440.0f, 44.0f), Vec2(0.5f, 1.0f));
    addImage(gauge, kRim, lr::Sprites::roundedRect(16.0f), false);
    addImage(uiNode(gauge, "Plate", Vec2(0.5f), Vec2(0.0f), Vec2(436.0f, 40.0f)), kReadout,
             lr::Sprites::roundedRect(14.0f), false);
    addImage(uiNode(gauge, "Boostericon", Vec2(0.0f, 0.5f), Vec2(24.0f, 0.0f), Vec2(30.0f)), kGold,
             boltPicture(), false);
    GameObject* trough = uiNode(gauge, "Boostertrough", Vec2(0.0f, 0.5f), Vec2(44.0f, 0.0f),
                                Vec2(384.0f, 24.0f), Vec2(0.0f, 0.5f));
    addImage(trough, lr::hexColor(0x2a303d), nullptr, false);
    GameObject* fillObj = fullScreen(trough, "Boosterfillimg");
    auto* fillImg = addImage(fillObj, lr::hexColor(0xff9d2e), nullptr, false);
    fillImg->type = lr::Image::Type::Filled;
    fillImg->fillMethod = lr::Image::FillMethod::Horizontal;
    fillImg->setFillAmount(0.0f);
    hud->Boosterfillimg = fillImg;
    // Quarter marks either side of the word in the middle.
    for (int i : {1, 3})
        addImage(uiNode(trough, "Boostermark", Vec2(0.25f * static_cast<float>(i), 0.5f), Vec2(0.0f),
                        Vec2(3.0f, 24.0f)),
                 kReadout, nullptr, false);
    label(trough, "Boosterlabel", "BOOST", 18, lr::TextAnchor::MiddleCenter, Vec2(0.5f), Vec2(0.0f),
          Vec2(200.0f, 24.0f));
}

void buildPopupsOfScore(GameObject* canvas, UIcontrol* hud) {
    for (int i = 0; i < 4; ++i) {
        lr::Text* t = label(canvas, "Scoretext", "+0", 44, lr::TextAnchor::MiddleCenter, Vec2(0.5f),
                            Vec2(250.0f, 40.0f + 56.0f * static_cast<float>(i)), Vec2(200.0f, 56.0f), kGold);
        t->gameObject().AddComponent<Disableit>()->Timedelay = 1.0f;
        hidden(&t->gameObject());
        hud->Scoretexts.push_back(t);
    }
    GameObject* expert =
        uiNode(canvas, "Experttextobj", Vec2(0.5f), Vec2(0.0f, 130.0f), Vec2(560.0f, 100.0f));
    hud->Experttext = fill(expert, "Experttext", "", 66, lr::hexColor(0xffe14d));
    hud->Experttext->outline = true;
    expert->AddComponent<Disableit>()->Timedelay = 1.5f;
    hidden(expert);
    hud->Experttextobj = expert;

    hud->Introtext = label(canvas, "Introtext", " ", 40, lr::TextAnchor::MiddleCenter, Vec2(0.5f),
                           Vec2(0.0f, 60.0f), Vec2(800.0f, 60.0f));
    hidden(&hud->Introtext->gameObject());

    GameObject* count = uiNode(canvas, "Countdownset", Vec2(0.5f), Vec2(0.0f, 40.0f), Vec2(420.0f, 260.0f));
    auto* img = addImage(count, lr::hexColor(0xffd23a), nullptr, false);
    img->preserveAspect = true;
    hud->Countdownimg = img;
    hud->Count3 = countdownPicture("3");
    hud->Count2 = countdownPicture("2");
    hud->Count1 = countdownPicture("1");
    hud->Countgo = countdownPicture("GO");
    img->sprite = hud->Count3;
    // The HUD only ever shows the panel; it hides itself a little after "GO".
    count->AddComponent<Disableit>()->Timedelay = 3.8f;
    hidden(count);
    hud->Countdownset = count;
}

/// A riding button: a see-through disc with a crisp rim in its colour, so the lanes under the
/// thumbs stay readable while the button still reads at a glance.
lr::Button* ridingButton(GameObject* parent, const char* name, Vec2 anchor, Vec2 position, float size,
                         const Color& colour, const std::string& caption, int fontSize, UIcontrol* hud,
                         const char* press, const char* release) {
    lr::Button* b = holdButton(parent, name, anchor, position, size,
                               Color(colour.r, colour.g, colour.b, 0.3f), caption, hud, press, release);
    GameObject& g = b->gameObject();
    GameObject* rim = fullScreen(&g, "Rim");
    addImage(rim, Color(colour.r, colour.g, colour.b, 0.95f), lr::Sprites::ring(192, 10.0f), false);
    // Drawn under the caption: the caption is the button's first child.
    rim->transform().setSiblingIndex(0);
    lr::Text* text = g.GetComponentInChildren<lr::Text>(true);
    text->fontSize = fontSize;
    text->outline = true;  // over snow and white lines as well as asphalt
    return b;
}

void buildRidingButtons(GameObject* canvas, UIcontrol* hud, lr::Behaviour* camera) {
    GameObject* controls = fullScreen(canvas, "Ingamecontrols");
    hud->Ingamecontrols = controls;
    const Vec2 bl(0.0f, 0.0f), br(1.0f, 0.0f), tr(1.0f, 1.0f);

    // Packed into the corners under the thumbs, the pedals biggest, the rest as large as a
    // thumb needs: the road between the two clusters stays open.
    GameObject* tilt = fullScreen(controls, "Tiltcontrols");
    ridingButton(tilt, "Brake", bl, Vec2(100.0f, 100.0f), 140.0f, kRed, "BRAKE", 26, hud, "Deaccel",
                 "Disablebooster");
    ridingButton(tilt, "Accelerator", br, Vec2(-105.0f, 105.0f), 170.0f, kGreen, "GAS", 30, hud, "Accelnow",
                 "Disablebooster");
    hidden(tilt);
    hud->Tiltcontrols = tilt;

    GameObject* arrows = fullScreen(controls, "Arrowkeycontrols");
    for (auto [name, x, arrow, press] : {std::tuple{"Leftbutton", 95.0f, "\u25C0", "Leftmove"},
                                         std::tuple{"Rightbutton", 265.0f, "\u25B6", "Rightmove"}})
        ridingButton(arrows, name, bl, Vec2(x, 100.0f), 150.0f, kBlue, arrow, 60, hud, press, "Idlenow");
    ridingButton(arrows, "Brake", br, Vec2(-275.0f, 80.0f), 124.0f, kRed, "BRAKE", 24, hud, "Deaccel",
                 "Disablebooster");
    ridingButton(arrows, "Accelerator", br, Vec2(-105.0f, 105.0f), 170.0f, kGreen, "GAS", 30, hud, "Accelnow",
                 "Disablebooster");
    hidden(arrows);
    hud->Arrowkeycontrols = arrows;

    ridingButton(controls, "Boosterbutton", br, Vec2(-105.0f, 290.0f), 136.0f, kOrange, "BOOST", 26, hud,
                 "BoosterClicked", "Disablebooster");
    {
        lr::Button* horn = button(controls, "Hornbutton", br, Vec2(-262.0f, 222.0f), Vec2(88.0f),
                                  Color(kPurple.r, kPurple.g, kPurple.b, 0.3f), "HORN", 18, hud,
                                  {{lr::UiEvent::Click, "BlowHorn"}});
        GameObject* rim = fullScreen(&horn->gameObject(), "Rim");
        addImage(rim, Color(kPurple.r, kPurple.g, kPurple.b, 0.95f), lr::Sprites::ring(192, 10.0f), false);
        rim->transform().setSiblingIndex(0);
    }
    lr::Button* pause = button(controls, "Pausebutton", tr, Vec2(-62.0f, -62.0f), Vec2(96.0f), kGrey, "II",
                               34, hud, {{lr::UiEvent::Click, "Showpauseset"}});
    {
        // The resume page's dimmer covers the riding buttons, but its countdown can be paused:
        // the pause button stands above that page (and under the pause page itself). The arrow
        // keys steer past it as before; P and Esc pause.
        auto* own = pause->gameObject().AddComponent<lr::Canvas>();
        own->overrideSorting = true;
        own->sortingOrder = kHudSortingOrder + 1;
        own->keyboardNavigation = false;
    }
    button(controls, "Camerabutton", tr, Vec2(-172.0f, -62.0f), Vec2(96.0f), kGrey, "CAM", 24, camera,
           {{lr::UiEvent::Click, "Checkcamveiew"}});
    hud->Tiltcontrolbutton = button(controls, "Tiltcontrolbutton", tr, Vec2(-282.0f, -62.0f), Vec2(96.0f),
                                    kGrey, "TILT", 22, hud, {{lr::UiEvent::Click, "Showarrowcontrol"}});
    hidden(&hud->Tiltcontrolbutton->gameObject());
    hud->Arrowcontrolbutton =
        button(controls, "Arrowcontrolbutton", tr, Vec2(-282.0f, -62.0f), Vec2(96.0f), kGrey, "\u25C0\u25B6",
               22, hud, {{lr::UiEvent::Click, "ShowTitlcontrol"}});
    hidden(&hud->Arrowcontrolbutton->gameObject());
    hidden(controls);
}

void buildChallengePanels(GameObject* canvas, UIcontrol* hud) {
    // Stretched between the toggle, right of the readouts' column, and the corner buttons, so
    // it keeps clear of both on a squarer screen too.
    GameObject* mission = uiNode(canvas, "Missionobj", Vec2(0.5f, 1.0f), Vec2(3.0f, -80.0f),
                                 Vec2(0.0f, 56.0f), Vec2(0.5f, 1.0f));
    {
        auto* rt = mission->GetComponent<lr::RectTransform>();
        rt->anchorMin = Vec2(0.0f, 1.0f);
        rt->anchorMax = Vec2(1.0f, 1.0f);
        rt->sizeDelta = Vec2(-686.0f, 56.0f);
    }
    addImage(mission, kReadout, lr::Sprites::roundedRect(16.0f), false);
    hud->MissionText = fill(mission, "MissionText", "", 25);
    hud->overTakeUpdateTxt = label(mission, "overTakeUpdateTxt", "", 24, lr::TextAnchor::MiddleRight,
                                   Vec2(1.0f, 0.5f), Vec2(-50.0f, 0.0f), Vec2(80.0f, 40.0f), kGold);
    hidden(mission);
    hud->Missionobj = mission;
    // Just off the goal panel's left end, a thumb's size, beside the readouts' column.
    hud->missionToggleButton =
        button(canvas, "missionToggleButton", Vec2(0.0f, 1.0f), Vec2(298.0f, -108.0f), Vec2(86.0f), kGrey,
               "\u25BC", 22, hud, {{lr::UiEvent::Click, "MissionObjToggle"}});
    hidden(&hud->missionToggleButton->gameObject());

    // Under the other readouts, in their column, clear of the booster gauge and the buttons.
    GameObject* timer = readoutPanel(canvas, "Missiontimerobj", Vec2(20.0f, -270.0f), Vec2(230.0f, 64.0f));
    hud->Missiontimertext = label(timer, "Missiontimertext", "TIME", 22, lr::TextAnchor::MiddleRight,
                                  Vec2(1.0f, 0.5f), Vec2(-40.0f, 0.0f), Vec2(70.0f, 30.0f), kUnit);
    hud->Missiontimershowtext = label(timer, "Missiontimershowtext", "", 36, lr::TextAnchor::MiddleCenter,
                                      Vec2(0.0f, 0.5f), Vec2(80.0f, 0.0f), Vec2(140.0f, 50.0f));
    hidden(timer);
    hud->Missiontimerobj = timer;

    // Under the clock, how far the goal has come: figures and a bar that fills.
    auto* watch = canvas->AddComponent<Challengewatch>();
    GameObject* goal = readoutPanel(canvas, "Goalprogress", Vec2(20.0f, -344.0f), Vec2(230.0f, 64.0f));
    watch->progressText = label(goal, "Goalprogresstext", "", 24, lr::TextAnchor::MiddleLeft,
                                Vec2(0.0f, 0.5f), Vec2(84.0f, 7.0f), Vec2(144.0f, 34.0f));
    watch->progressText->wordWrap = false;
    watch->progressKind = label(goal, "Goalprogresskind", "", 15, lr::TextAnchor::MiddleRight,
                                Vec2(1.0f, 0.5f), Vec2(-40.0f, 7.0f), Vec2(64.0f, 24.0f), kUnit);
    watch->progressKind->wordWrap = false;
    GameObject* track =
        uiNode(goal, "Goalprogresstrack", Vec2(0.5f, 0.0f), Vec2(0.0f, 12.0f), Vec2(200.0f, 8.0f));
    addImage(track, lr::hexColor(0x2a303d), lr::Sprites::roundedRect(4.0f), false);
    auto* fillImg = addImage(fullScreen(track, "Goalprogressfill"), kGold, nullptr, false);
    fillImg->type = lr::Image::Type::Filled;
    fillImg->fillMethod = lr::Image::FillMethod::Horizontal;
    fillImg->setFillAmount(0.0f);
    watch->progressFill = fillImg;
    hidden(goal);
    watch->progress = goal;

    // The win: a banner across the sky with what it paid and opened, until the results come.
    // Over the goal line, which says the same in small.
    GameObject* win = uiNode(canvas, "Winbanner", Vec2(0.5f, 1.0f), Vec2(3.0f, -78.0f), Vec2(600.0f, 124.0f),
                             Vec2(0.5f, 1.0f));
    addImage(win, Color(0.07f, 0.09f, 0.14f, 1.0f), lr::Sprites::roundedRect(24.0f), false);
    addImage(uiNode(win, "Winbannerrim", Vec2(0.5f, 0.0f), Vec2(0.0f, 3.0f), Vec2(560.0f, 6.0f)), kGold,
             lr::Sprites::roundedRect(3.0f), false);
    watch->bannerTitle = label(win, "Winbannertitle", "", 44, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
                               Vec2(0.0f, -42.0f), Vec2(570.0f, 60.0f), lr::hexColor(0xffe14d));
    watch->bannerTitle->outline = true;
    watch->bannerPrize = label(win, "Winbannerprize", "", 22, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
                               Vec2(0.0f, -90.0f), Vec2(570.0f, 34.0f));
    hidden(win);
    watch->banner = win;

    // The race against the rider, in the readouts' column where a challenge has its clock: who
    // leads and by how much over the two riders' track to the finish post. The track is laid
    // 400 units long, as the riders' marks are placed on it, and drawn at half that.
    GameObject* bar = readoutPanel(canvas, "Multiplayerset", Vec2(20.0f, -270.0f), Vec2(230.0f, 96.0f));
    label(bar, "Rivallabel", "RIVAL", 16, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 1.0f), Vec2(50.0f, -26.0f),
          Vec2(70.0f, 26.0f), kUnit);
    auto* rival = canvas->AddComponent<Rivalwatch>();
    rival->gapText = label(bar, "Rivalgap", "", 22, lr::TextAnchor::MiddleRight, Vec2(1.0f, 1.0f),
                           Vec2(-78.0f, -26.0f), Vec2(136.0f, 30.0f));
    rival->gapText->wordWrap = false;
    GameObject* lane = uiNode(bar, "Rivaltrack", Vec2(0.5f, 0.0f), Vec2(-6.0f, 30.0f),
                              Vec2(UIcontrol::kProgressBarLength, 14.0f));
    lane->transform().setLocalScale(Vec3(0.5f, 0.5f, 1.0f));
    addImage(lane, lr::hexColor(0xe8ecf4, 0.85f), lr::Sprites::roundedRect(7.0f), false);
    addImage(uiNode(lane, "Finishpost", Vec2(1.0f, 0.5f), Vec2(0.0f), Vec2(12.0f, 44.0f)), kGold,
             lr::Sprites::roundedRect(4.0f), false);
    GameObject* ai = uiNode(lane, "AIplayericon", Vec2(0.0f, 0.5f), Vec2(0.0f), Vec2(40.0f));
    addImage(ai, lr::hexColor(0xe8453c), lr::Sprites::circle(64), false);
    GameObject* me = uiNode(lane, "Playericon", Vec2(0.0f, 0.5f), Vec2(0.0f), Vec2(40.0f));
    addImage(me, lr::hexColor(0x3cc95a), lr::Sprites::circle(64), false);
    hidden(bar);
    hud->Multiplayerset = bar;
    hud->Playericon = me;
    hud->AIplayericon = ai;
    rival->panel = bar;

    // Over the rival's head whenever it is in sight, so the rider knows which bike to beat.
    GameObject* marker =
        uiNode(canvas, "Rivalmarker", Vec2(0.0f), Vec2(0.0f), Vec2(96.0f, 60.0f), Vec2(0.5f, 0.0f));
    lr::Text* markName =
        label(marker, "Rivalmarkername", "RIVAL", 18, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
              Vec2(0.0f, -12.0f), Vec2(96.0f, 24.0f), lr::hexColor(0xff6a5c));
    markName->outline = true;
    rival->markName = &markName->gameObject();
    label(marker, "Rivalmarkerarrow", "\u25BC", 26, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 0.0f),
          Vec2(0.0f, 16.0f), Vec2(40.0f, 32.0f), lr::hexColor(0xff6a5c))
        ->outline = true;
    hidden(marker);
    rival->marker = marker;
    rival->keepUnder = mission->GetComponent<lr::RectTransform>();
}

const Vec2 kHelpSize(380.0f, 186.0f);

// A page of a halted race (pause, crash, results): drawn on its own over the HUD, its buttons
// walked with the arrows and Enter (the HUD's arrows steer), and the back key held by it.
void haltPage(GameObject* page, int sortingOrder) {
    auto* own = page->AddComponent<lr::Canvas>();
    own->overrideSorting = true;
    own->sortingOrder = sortingOrder;
    page->AddComponent<lr::BackStop>();
}

void buildPages(GameObject* canvas, UIcontrol* hud) {
    const Vec2 c(0.5f);
    // Drawn in this order: the help bubbles under the pages, the loading screen over all.
    {
        // A card small enough for the gap between the thumbs' buttons on a 4:3 window and for
        // the strip under the bike on a 21:9 one; Ridinghelp places it and hides it in a halt.
        GameObject* help = uiNode(canvas, "helpObj", Vec2(0.5f, 0.0f), Vec2(0.0f, Ridinghelp::kMargin),
                                  kHelpSize, Vec2(0.5f, 0.0f));
        GameObject* helpCard = fullScreen(help, "Helpcard");
        addImage(helpCard, Color(0.09f, 0.11f, 0.16f, 0.88f), lr::Sprites::roundedRect(20.0f));
        // Its words keep 20 units from the card's edges, as the other cards' do.
        label(helpCard, "Helptitle", "HOW TO RIDE", 26, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 1.0f),
              Vec2(130.0f, -42.0f), Vec2(220.0f, 40.0f));
        lr::Text* body = label(helpCard, "Helptext",
                               "Tilt to steer, or switch to \u25C0 \u25B6\nHold GAS to go, BRAKE to slow\n"
                               "Overtakes charge BOOST: hold it",
                               18, lr::TextAnchor::UpperLeft, Vec2(0.0f, 1.0f), Vec2(196.0f, -132.0f),
                               Vec2(352.0f, 68.0f), kWhite, false);
        body->lineSpacing = 1.15f;
        // 86 units: a thumb's 48 pixels even on the smallest upright screen.
        lr::Button* gotIt =
            button(helpCard, "Helpclosebutton", Vec2(1.0f, 1.0f), Vec2(-76.0f, -51.0f), Vec2(136.0f, 86.0f),
                   kGreen, "GOT IT", 24, hud, {{lr::UiEvent::Click, "HideHelp"}}, false);
        auto* placer = canvas->AddComponent<Ridinghelp>();
        placer->panel = help;
        placer->placed = help->GetComponent<lr::RectTransform>();
        placer->card = helpCard;
        if (auto* keys = canvas->GetComponent<Keyboardrider>()) keys->helpClose = gotIt;
        hidden(help);
        hud->helpObj = help;
    }
    {
        GameObject* camHelp =
            uiNode(canvas, "Camerahelpobj", Vec2(1.0f, 1.0f), Vec2(-172.0f, -168.0f), Vec2(300.0f, 72.0f));
        addImage(camHelp, lr::hexColor(0x2f7de0, 0.92f), lr::Sprites::roundedRect(18.0f), false);
        fill(camHelp, "Camerahelptext", "\u25B2 Try the rider's view!", 22);
        // It stays until the rider's view has been tried: the camera takes it down then, and
        // only then is the hint retired for good.
        hidden(camHelp);
        hud->Camerahelpobj = camHelp;
    }
    {
        GameObject* glass = fullScreen(canvas, "Glasseffectimage");
        hud->Glasseffectimage = addImage(glass, Color(0.92f, 0.96f, 1.0f, 0.9f), crackedGlass(), false);
        hidden(glass);
    }
    {
        GameObject* page = dimmer(canvas, "Pauseset", 0.6f);
        GameObject* box = card(page, "Pausecard", Vec2(520.0f, 340.0f));
        label(box, "Pausetitle", "PAUSED", 54, lr::TextAnchor::MiddleCenter, c, Vec2(0.0f, 100.0f),
              Vec2(480.0f, 80.0f));
        lr::Button* resume = button(box, "Continuebutton", c, Vec2(0.0f, -10.0f), Vec2(340.0f, 88.0f), kGreen,
                                    "CONTINUE", 32, hud, {{lr::UiEvent::Click, "Hidepauseset"}}, false);
        resume->isDefault = resume->answersBack = true;
        button(box, "Homebutton", c, Vec2(0.0f, -115.0f), Vec2(340.0f, 88.0f), kRed, "HOME", 32, hud,
               {{lr::UiEvent::Click, "Homeclicked"}}, false);
        // Over every page it can be opened from, the resume page included.
        haltPage(page, kHudSortingOrder + 2);
        hidden(page);
        hud->Pauseset = page;
    }
    {
        GameObject* page = dimmer(canvas, "Resumpageset", 0.55f);
        GameObject* box = card(page, "Resumecard", Vec2(640.0f, 440.0f));
        label(box, "Resumetitle", "CRASHED!", 56, lr::TextAnchor::MiddleCenter, c, Vec2(0.0f, 160.0f),
              Vec2(560.0f, 80.0f), lr::hexColor(0xff5a4a));
        GameObject* ringBack = uiNode(box, "Resumering", c, Vec2(0.0f, 30.0f), Vec2(170.0f));
        addImage(ringBack, Color(1.0f, 1.0f, 1.0f, 0.15f), lr::Sprites::ring(192, 18.0f), false);
        GameObject* ring = fullScreen(ringBack, "Resumeimage");
        auto* img = addImage(ring, kGold, lr::Sprites::ring(192, 18.0f), false);
        img->type = lr::Image::Type::Filled;
        img->fillMethod = lr::Image::FillMethod::Radial360;
        img->fillOrigin = lr::Image::RadialTop;
        hud->Resumeimage = img;
        // The seconds left in the ring, not a play mark: the button below is what plays.
        lr::Text* left = fill(ringBack, "Resumeseconds", "5", 64);
        auto* count = ringBack->AddComponent<Ringseconds>();
        count->ring = img;
        count->text = left;
        button(box, "Resumevideobutton", c, Vec2(0.0f, -145.0f), Vec2(460.0f, 92.0f), kGreen,
               "WATCH VIDEO TO RIDE ON", 28, hud, {{lr::UiEvent::Click, "watchvideobuttonclicked"}}, false)
            ->isDefault = true;
        haltPage(page, kHudSortingOrder);
        hidden(page);
        hud->Resumpageset = page;
    }
    {
        GameObject* page = dimmer(canvas, "Levelcompleteset", 0.6f);
        GameObject* box = card(page, "Resultscard", Vec2(680.0f, 560.0f));
        // Between the corner buttons (REPLAY, SAVE PICTURE), and over the rival's line, so
        // larger text grows in room of its own.
        label(box, "Resultstitle", "RACE RESULTS", 48, lr::TextAnchor::MiddleCenter, c, Vec2(0.0f, 226.0f),
              Vec2(420.0f, 70.0f));
        GameObject* mp = uiNode(box, "Multiplayertextobj", c, Vec2(0.0f, 160.0f), Vec2(640.0f, 56.0f));
        hud->Multiplayertext = fill(mp, "Multiplayertext", "", 40, lr::hexColor(0xffe14d));
        hidden(mp);
        hud->Multiplayertextobj = mp;
        const char* names[4] = {"DISTANCE", "COINS", "OVERTAKES", "TOTAL CASH"};
        lr::Ref<lr::Text>* values[4] = {&hud->Travelleddistance, &hud->Collectedcoins,
                                        &hud->Overtakecounttext, &hud->Totalcoins};
        const char* valueNames[4] = {"Travelleddistance", "Collectedcoins", "Overtakecounttext",
                                     "Totalcoins"};
        std::vector<lr::Ref<GameObject>> cashRow;
        for (int i = 0; i < 4; ++i) {
            // Rows a line apart, with room under them for the near misses and the new bests.
            const float y = 100.0f - 56.0f * static_cast<float>(i);
            label(box, "Resultname", names[i], 30, lr::TextAnchor::MiddleLeft, c, Vec2(-165.0f, y),
                  Vec2(270.0f, 56.0f), lr::hexColor(0xa9b4c6));  // short of the new bests' tags
            *values[i] = label(box, valueNames[i], "0", 36, lr::TextAnchor::MiddleRight, c, Vec2(130.0f, y),
                               Vec2(340.0f, 56.0f), i == 3 ? kGold : kWhite);
        }
        {
            // A won challenge's reward and what it opened, as a tag in the cash's row the reward
            // went into (Challengewatch fills it in).
            const float y = 100.0f - 56.0f * 3.0f;
            // Between the row's name and its figure, as the new bests' tags sit in theirs.
            GameObject* tag = uiNode(box, "Challengeprize", c, Vec2(70.0f, y), Vec2(240.0f, 30.0f));
            lr::Image* tagPlate =
                addImage(tag, lr::hexColor(0x2fb34a), lr::Sprites::roundedRect(12.0f), false);
            lr::Text* tagText = fill(tag, "Challengeprizetext", "", 16, kWhite);
            hidden(tag);
            if (auto* watch = canvas->GetComponent<Challengewatch>()) {
                watch->prizeRow = tag;
                watch->prizeTag = tagText;
                watch->prizeTagPlate = tagPlate;
            }
        }
        button(box, "Rewardvideobutton", c, Vec2(-160.0f, -200.0f), Vec2(300.0f, 84.0f), kOrange,
               "VIDEO  +1000", 28, hud, {{lr::UiEvent::Click, "watchvideoRewardclicked"}}, false);
        button(box, "Nextbutton", c, Vec2(160.0f, -200.0f), Vec2(300.0f, 84.0f), kGreen, "NEXT", 34, hud,
               {{lr::UiEvent::Click, "Nextbuttonclicked"}}, false)
            ->isDefault = true;
        lr::Button* more =
            button(page, "Moregamesbutton", Vec2(0.5f, 0.0f), Vec2(0.0f, 46.0f), Vec2(260.0f, 64.0f), kGrey,
                   "MORE GAMES", 24, hud, {{lr::UiEvent::Click, "Showmoregamesfunc"}}, false);
        page->AddComponent<Resultsmoregames>()->button = &more->gameObject();
        haltPage(page, kHudSortingOrder);
        hidden(page);
        hud->Levelcompleteset = page;
    }
    {
        GameObject* loading = fullScreen(canvas, "Loadingset");
        addImage(loading, lr::hexColor(0x0d1018));
        fill(loading, "Loadingtext", "LOADING...", 44);
        hud->Loadingset = loading;
    }
}

// A round button with its caption under it, both inside one holder (the holder is what shows or hides).
GameObject* captionedButton(GameObject* parent, const char* name, Vec2 anchor, Vec2 position,
                            const Color& colour, const char* glyph, const char* caption,
                            lr::Behaviour* target, const char* op) {
    GameObject* holder = uiNode(parent, name, anchor, position, Vec2(132.0f, 104.0f));
    button(holder, "Icon", Vec2(0.5f, 1.0f), Vec2(0.0f, -38.0f), Vec2(76.0f), colour, glyph, 36, target,
           {{lr::UiEvent::Click, op}});
    label(holder, "Caption", caption, 15, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 0.0f), Vec2(0.0f, 12.0f),
          Vec2(132.0f, 22.0f), kUnit);
    return holder;
}

// Records, the ghost and the crash replay: the ride's log, the ghost's gap readout under the
// booster gauge, a REPLAY button on the resume and results cards, the results page's "NEW
// BEST" tags and its picture button, and the replay's own camera, marker and labels.
void buildRecords(GameObject* canvas, UIcontrol* hud) {
    const Vec2 c(0.5f);
    GameObject* logObj = GameObject::Create("Ridelog");
    logObj->AddComponent<Ridelog>();
    logObj->AddComponent<Bestmoment>();

    auto* ghost = GameObject::Create("Ghostrider")->AddComponent<Ghostrider>();
    GameObject* gap = uiNode(canvas, "Ghostgap", Vec2(0.5f, 1.0f), Vec2(0.0f, -78.0f), Vec2(250.0f, 48.0f),
                             Vec2(0.5f, 1.0f));
    addImage(gap, kReadout, lr::Sprites::roundedRect(16.0f), false);
    label(gap, "Ghostlabel", "GHOST", 18, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f), Vec2(52.0f, 0.0f),
          Vec2(90.0f, 30.0f), kUnit);
    ghost->Gaptext = label(gap, "Ghostgaptext", "", 30, lr::TextAnchor::MiddleRight, Vec2(1.0f, 0.5f),
                           Vec2(-80.0f, 0.0f), Vec2(140.0f, 44.0f));
    hidden(gap);
    ghost->Gapobj = gap;

    GameObject* replayObj = GameObject::Create("Crashreplay");
    auto* replay = replayObj->AddComponent<Crashreplay>();
    GameObject* eye = GameObject::Create("Replaycamera", replayObj);
    auto* cam = eye->AddComponent<lr::Camera>();
    cam->depth = 1.0f;
    cam->setEnabled(false);
    replay->Replaycamera = cam;
    {
        // A red ring on the road round the contact, with a bright core where it was.
        GameObject* marker = GameObject::Create("Contactmarker", replayObj);
        auto ring = lr::Material::create(Color(1.0f, 0.2f, 0.12f, 0.85f), "Contactring");
        ring->emission = Color(1.0f, 0.25f, 0.1f, 1.0f);
        ring->unlit = true;
        ring->transparent = true;
        marker->AddComponent<lr::MeshRenderer>(MeshBuilder::share(MeshBuilder::torus(1.3f, 0.13f, 28, 6)),
                                               ring);
        GameObject* core = GameObject::Create("Contactcore", marker);
        core->AddComponent<lr::MeshRenderer>(MeshBuilder::share(MeshBuilder::sphere(0.28f, 12, 8)), ring);
        hidden(marker);
        replay->Contactmarker = marker;
    }
    {
        GameObject* overlay = GameObject::Create("Replayoverlay");
        auto* own = overlay->AddComponent<lr::Canvas>();
        own->sortingOrder = kHudSortingOrder + 1;
        overlay->AddComponent<lr::RectTransform>()->stretch();
        GameObject* title = uiNode(overlay, "Replaytitle", Vec2(0.5f, 1.0f), Vec2(0.0f, -24.0f),
                                   Vec2(300.0f, 60.0f), Vec2(0.5f, 1.0f));
        addImage(title, kReadout, lr::Sprites::roundedRect(18.0f), false);
        fill(title, "Replaytitletext", "\u21BA REPLAY", 32, kWhite);
        replay->Ratetext = label(overlay, "Replayrate", "SLOW MOTION", 26, lr::TextAnchor::MiddleCenter,
                                 Vec2(0.5f, 1.0f), Vec2(0.0f, -112.0f), Vec2(400.0f, 40.0f), kGold);
        button(overlay, "Closereplay", Vec2(1.0f, 1.0f), Vec2(-62.0f, -62.0f), Vec2(96.0f), kGrey, "\u2715",
               36, replay, {{lr::UiEvent::Click, "Closereplay"}});
        hidden(overlay);
        replay->Overlay = overlay;
    }

    // Everything of the HUD but its pages stands back while the replay plays.
    for (lr::Transform* t : canvas->transform().children()) {
        GameObject& part = t->gameObject();
        if (&part == hud->Resumpageset.get() || &part == hud->Levelcompleteset.get() ||
            &part == hud->Pauseset.get() || &part == hud->Loadingset.get())
            continue;
        auto* group = part.GetComponent<lr::CanvasGroup>();
        replay->Hudparts.emplace_back(group ? group : part.AddComponent<lr::CanvasGroup>());
    }
    // The pages it opens over: each one's card steps into a corner while the replay plays.
    for (GameObject* page : {hud->Resumpageset.get(), hud->Levelcompleteset.get()}) {
        GameObject* card = page->findDeep(page == hud->Resumpageset.get() ? "Resumecard" : "Resultscard");
        replay->Pages.push_back(
            {page, card->GetComponent<lr::RectTransform>(), page->GetComponent<lr::Image>()});
        // Top left of the card, clear of its title.
        GameObject* again = captionedButton(card, "Replaybutton", Vec2(0.0f, 1.0f), Vec2(70.0f, -64.0f),
                                            kBlue, "\u21BA", "REPLAY", replay, "Playreplay");
        replay->Replaybuttons.emplace_back(again);
    }

    GameObject* results = hud->Levelcompleteset.get();
    GameObject* card = results->findDeep("Resultscard");
    auto* records = results->AddComponent<Resultsrecords>();
    captionedButton(card, "Savepicturebutton", Vec2(1.0f, 1.0f), Vec2(-76.0f, -64.0f), kPurple, "\u2B07",
                    "SAVE PICTURE", records, "Savepicture");
    // Between each row's name and its figure.
    const std::pair<const char*, const char*> rows[] = {
        {"distance", "Travelleddistance"}, {"coins", "Collectedcoins"}, {"overtakes", "Overtakecounttext"}};
    for (const auto& [record, value] : rows) {
        GameObject* row = card->findDeep(value);
        const float y = row->GetComponent<lr::RectTransform>()->anchoredPosition().y;
        GameObject* tag = uiNode(card, "Newbesttag", c, Vec2(40.0f, y), Vec2(120.0f, 30.0f));
        addImage(tag, kGold, lr::Sprites::roundedRect(12.0f), false);
        fill(tag, "Newbesttext", "NEW BEST", 17, lr::hexColor(0x20160a))->shadow = false;
        hidden(tag);
        records->Newbesttags.emplace_back(record, tag);
    }
    // One line under the near misses' one, clear of the buttons below.
    records->Newbestline = label(card, "Newbestline", "", 18, lr::TextAnchor::MiddleCenter, c,
                                 Vec2(0.0f, -138.0f), Vec2(660.0f, 26.0f), kGold);
    records->Newbestline->wordWrap = false;
    hidden(&records->Newbestline->gameObject());
}

void buildPopups(UIcontrol* hud) {
    (void)hud;
    GameObject* canvasObj = GameObject::Create("Popups");
    auto* canvas = canvasObj->AddComponent<lr::Canvas>();
    canvas->sortingOrder = 20;
    canvas->uprightWidth = 700.0f;  // the widest card and a margin
    canvasObj->AddComponent<lr::RectTransform>()->stretch();
    auto* manager = canvasObj->AddComponent<PopupManager>();
    const Vec2 c(0.5f);
    auto makePopup = [&](const char* name, const char* title, const char* text, const Color& accent) {
        GameObject* page = dimmer(canvasObj, name, 0.55f);
        page->AddComponent<lr::BackStop>();
        GameObject* box = card(page, "Popupcard", Vec2(620.0f, 400.0f));
        label(box, "Popuptitle", title, 46, lr::TextAnchor::MiddleCenter, c, Vec2(0.0f, 140.0f),
              Vec2(580.0f, 70.0f), accent);
        label(box, "Popuptext", text, 28, lr::TextAnchor::MiddleCenter, c, Vec2(0.0f, 40.0f),
              Vec2(560.0f, 110.0f), kWhite, false);
        return std::pair<GameObject*, GameObject*>(page, box);
    };
    {
        auto [page, box] = makePopup("Doublecoinspopup", "DOUBLE COINS",
                                     "Watch a video and every coin\nof this race counts twice.", kGold);
        auto* handler = page->AddComponent<DoubleCoinsHandler>();
        button(box, "Watchvideobutton", c, Vec2(-130.0f, -120.0f), Vec2(240.0f, 80.0f), kOrange, "WATCH", 30,
               handler, {{lr::UiEvent::Click, "WatchVideo"}}, false);
        button(box, "Closebutton", c, Vec2(130.0f, -120.0f), Vec2(240.0f, 80.0f), kGrey, "NO THANKS", 26,
               handler, {{lr::UiEvent::Click, "ClosePopUp"}}, false)
            ->answersBack = true;
        hidden(page);
        manager->doubleCoinsPopup = page;
    }
    {
        auto [page, box] =
            makePopup("Boosterpopup", "FULL BOOST", "Watch a video to start\nwith a full booster.", kOrange);
        auto* handler = page->AddComponent<BoosterPopUpHandler>();
        button(box, "Watchvideobutton", c, Vec2(-130.0f, -120.0f), Vec2(240.0f, 80.0f), kOrange, "WATCH", 30,
               handler, {{lr::UiEvent::Click, "WatchVideo"}}, false);
        button(box, "Closebutton", c, Vec2(130.0f, -120.0f), Vec2(240.0f, 80.0f), kGrey, "NO THANKS", 26,
               handler, {{lr::UiEvent::Click, "ClosePopUp"}}, false)
            ->answersBack = true;
        hidden(page);
        manager->boosterPopup = page;
    }
}

// The player's own places for the riding buttons, clear of the readouts.
void placeRidingButtons(GameObject* canvas, UIcontrol* hud) {
    auto* placer = canvas->AddComponent<Hudplacer>();
    placer->Controls = hud->Ingamecontrols;
    for (const char* name : {"Speedpanel", "Distancepanel", "Coinpanel", "Boostergauge"})
        if (lr::Transform* t = canvas->transform().find(name))
            placer->Keepoff.emplace_back(t->gameObject().GetComponent<lr::RectTransform>());
}

}  // namespace

void buildRaceScene() {
    Controlsettings::Apply();
    // The daily highway's road comes from its date; every other race's from the game's source.
    if (Dailyhighway::racing()) {
        Dailyhighway::seedRoad();
        Dailyroute::Ridden = true;
    } else {
        Dailyhighway::endRoad();
    }
    // Daylight look: soft light, haze far down the road. The theme brings its own sky and
    // fog colour; these are only what shows if it cannot.
    lr::RenderSettings::reset();
    lr::RenderSettings::ambientLight = Color(0.5f, 0.52f, 0.58f, 1.0f);
    lr::RenderSettings::fog = true;
    lr::RenderSettings::fogColor = lr::hexColor(0xc9dcef);
    lr::RenderSettings::fogStartDistance = 120.0f;
    lr::RenderSettings::fogEndDistance = 700.0f;
    lr::RenderSettings::skyTop = lr::hexColor(0x3f78c8);
    lr::RenderSettings::skyHorizon = lr::hexColor(0xc9dcef);
    lr::RenderSettings::skyBottom = lr::hexColor(0x8aa07a);

    GameObject* sunObj = GameObject::Create("Directional Light");
    sunObj->transform().setEulerAngles(Vec3(48.0f, -35.0f, 0.0f));
    auto* sun = sunObj->AddComponent<lr::Light>(lr::LightType::Directional);
    sun->color = lr::hexColor(0xfff1dc);
    sun->intensity = 1.05f;

    Camfollow* chase = buildCameraRig();
    static const ThemeTable themes = ThemeTable::loadDefault();
    buildTrack(themes, &chase->gameObject());

    GameObject* hudObj = GameObject::Create("HUD");
    auto* hudCanvas = hudObj->AddComponent<lr::Canvas>();
    hudCanvas->sortingOrder = kHudSortingOrder;
    hudCanvas->uprightWidth = hudparts::kUprightWidth;
    hudObj->AddComponent<lr::RectTransform>()->stretch();
    auto* hud = hudObj->AddComponent<UIcontrol>();
    hud->Directionlightref = sun;
    // Night: a dim blue moon, and fog the colour of the sky's horizon so the road fades into
    // the dark without a seam; lit windows, lamps and the headlight carry the picture.
    auto night = lr::Material::create(Color(1.0f), "Nightsky");
    night->skyTop = lr::hexColor(0x03050d);
    night->skyHorizon = lr::hexColor(0x0e1429);
    night->skyBottom = lr::hexColor(0x070a14);
    hud->Nightskybox = night;
    hud->Nightcolor = Color(0.06f, 0.07f, 0.11f, 1.0f);
    hud->Nightfogcolor = lr::hexColor(0x0e1429);
    hud->Directionlightcolor = lr::hexColor(0x1f2740);
    auto* music = hudObj->AddComponent<lr::AudioSource>();
    hud->Playbgaudiosource = music;
    hud->Allclips = {lr::SoundBank::get(lr::SoundBank::kRaceMusic),
                     lr::SoundBank::get(lr::SoundBank::kResultsJingle)};
    hud->carHornSrc = hudObj->AddComponent<lr::AudioSource>();
    hud->carHornClip = lr::SoundBank::get(lr::SoundBank::kHorn);
    hudObj->AddComponent<Keyboardrider>()->camera = &chase->gameObject();

    buildReadouts(hudObj, hud);
    buildPopupsOfScore(hudObj, hud);
    buildChallengePanels(hudObj, hud);
    setUpChallengeHud(*hud, ChallengeTable::loadDefault());
    buildRidingButtons(hudObj, hud, chase);
    placeRidingButtons(hudObj, hud);
    buildPages(hudObj, hud);
    buildRecords(hudObj, hud);
    buildPopups(hud);
    buildNearmissHud(hudObj);
    applyRaceComfort(hudObj, chase);

    // The start line: the player's bike in the middle, the rival's (in a multiplayer race)
    // one lane to the right.
    GameObject* start = GameObject::Create("Createplayer");
    start->transform().setPosition(Vec3(0.0f, 0.02f, 0.0f));
    start->AddComponent<Createplayer>();
    GameObject* rivalStart = GameObject::Create("CreateAIplayer");
    rivalStart->transform().setPosition(Vec3(2.5f, 0.02f, 0.0f));
    rivalStart->AddComponent<CreateAIplayer>();

    // Traffic, coin rows and pickups ahead of the player, and the magnet's loose coins.
    GameObject* traffic = GameObject::Create("AIvehilcecontrol");
    auto* spawner = traffic->AddComponent<AIvehilcecontrol>();
    spawner->Playerobj = start;
    spawner->Sameroad = Dailyhighway::racing();  // everyone's road that day
    GameObject::Create("Coinpool")->AddComponent<Coinpool>()->Playerobj = start;
}

GameObject* buildHudPreview(GameObject* canvas) {
    // The layout page shows the HUD as a race builds it. Its parts hold their references on a
    // HUD that never wakes (its object stays inactive) and their presses go nowhere.
    GameObject* holder = GameObject::Create("Hudpreviewholder", canvas);
    holder->SetActive(false);
    auto* asleep = holder->AddComponent<UIcontrol>();
    auto* camera = holder->AddComponent<Camfollow>();
    buildReadouts(canvas, asleep);
    buildRidingButtons(canvas, asleep, camera);
    for (lr::Button* b : canvas->GetComponentsInChildren<lr::Button>(true)) {
        b->onPointerDown.clear();
        b->onPointerUp.clear();
        b->onClick.clear();
    }
    // What stands above the race's pages (the pause button) stands in the page's own tree here.
    for (lr::Canvas* c : canvas->GetComponentsInChildren<lr::Canvas>(true))
        if (&c->gameObject() != canvas) c->overrideSorting = false;
    GameObject* controls = asleep->Ingamecontrols.get();
    controls->SetActive(true);
    return controls;
}

void registerRaceScene(lr::Runtime& runtime) {
    runtime.scenes().registerScene(SceneNames::Ingame, 2, [] { buildRaceScene(); });
}

// The menu scene: a stack of full-screen pages over a painted background, and the garage, a
// lit room where the twenty bikes stand in a row that slides before the garage camera. Every
// page is its own canvas, so the keyboard's arrows only walk the buttons of the page on top.
#include "content/MenuScene.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "content/Bikes.h"
#include "content/Challenges.h"
#include "content/ControlPages.h"
#include "content/EngagementUi.h"
#include "content/HudParts.h"
#include "content/MenuUi.h"
#include "content/Pictures.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/DataFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonTable.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/Store.h"
#include "engine/ui/Ui.h"
#include "game/menu/ButtonAnimation.h"
#include "game/menu/Buttonanim.h"
#include "game/menu/Controlspage.h"
#include "game/menu/CrossFade.h"
#include "game/menu/Daynightmodeselection.h"
#include "game/menu/ExitPopUp.h"
#include "game/menu/Hudlayoutpage.h"
#include "game/menu/Menupage.h"
#include "game/menu/Missionselectionpage.h"
#include "game/menu/Modeselectionpage.h"
#include "game/menu/PingPong.h"
#include "game/menu/Profilepage.h"
#include "game/menu/RandomButtonsTween.h"
#include "game/menu/Settingspage.h"
#include "game/menu/Tiltemulation.h"
#include "game/menu/Upgradepage.h"
#include "game/race/Disableit.h"
#include "game/records/Dailycard.h"
#include "game/records/Dailyroute.h"
#include "game/records/RecordBook.h"
#include "game/records/Recordspage.h"
#include "game/shared/Controlsettings.h"
#include "game/shared/GameNames.h"

using lr::Color;
using lr::GameObject;
using lr::Vec2;
using lr::Vec3;
using lr::Vec4;

namespace {

// ---- Pictures drawn in code -----------------------------------------------------------------

using paint::boxDistance;
using paint::circleDistance;
using paint::hex3;
using paint::over;
using paint::smoothEdge;

// Any pattern value outside 0 to 2 falls to the chequered crown, because paintAvatar handles it in
// the default branch. The colours are plain hex numbers that hex3 turns into vectors at painting
// time.
struct AvatarLook {
    uint32_t backdrop, helmet, stripe, visor;
    int pattern;  // 0 one stripe, 1 two stripes, 2 chin band, 3 chequered crown
};

// Painted when first shown: only one of the eight is on the menu's first frame.
lr::SpriteRef paintAvatar(const AvatarLook& look) {
    // The painting works in pixels of this 128 by 128 square, so the centre is (64, 64) and the
    // radii and offsets below are pixel counts. Changing n alone would leave the face small in a
    // corner or cut off.
    const int n = 128;
    // The look is captured by value because the painting runs later, when the caller's reference
    // may no longer be valid. Each layer is laid over the one before, so the order is backdrop,
    // shoulders, helmet, pattern, visor, streak.
    return lr::Sprites::paintLater(n, n, [look](float x, float y) {
        const Vec2 p(x, y);
        Vec4 c(0.0f);
        c = over(c, hex3(look.backdrop), smoothEdge(circleDistance(p, Vec2(64.0f), 62.0f)));
        // Shoulders, cut off by the round frame.
        const float frame = smoothEdge(circleDistance(p, Vec2(64.0f), 62.0f));
        // Dividing by the two radii turns an ellipse into a unit circle: the point (64, 98) gives
        // (0, -1), length 1, exactly on the edge. The factor 30 in the next step scales that ratio
        // back to roughly pixels, so the edge is softened about as much as the others.
        const Vec2 s = (p - Vec2(64.0f, 128.0f)) / Vec2(52.0f, 30.0f);
        c = over(c, hex3(look.stripe) * 0.8f, frame * smoothEdge((glm::length(s) - 1.0f) * 30.0f));
        // The helmet: a dome with a flat chin.
        const float dome = std::max(circleDistance(p, Vec2(64.0f, 62.0f), 42.0f), y - 100.0f);
        // The larger of two distances is negative only where both are, so the shape is the part of
        // the circle that also lies above y = 100. The circle alone would reach down to 62 + 42 =
        // 104; the cut takes off the last 4 pixels as the chin.
        const float helmet = smoothEdge(dome);
        c = over(c, hex3(look.helmet), helmet);
        const Vec3 stripe = hex3(look.stripe);
        switch (look.pattern) {
            case 0:
                // Multiplying by the helmet's coverage keeps the stripe from spilling outside the
                // dome. It is 12 pixels wide about x = 64 and stops at y = 58, where the visor's
                // region begins.
                c = over(c, stripe,
                         helmet * smoothEdge(std::fabs(x - 64.0f) - 6.0f) * (y < 58.0f ? 1.0f : 0.0f));
                break;
            case 1:
                for (float sx : {52.0f, 76.0f})
                    c = over(c, stripe,
                             helmet * smoothEdge(std::fabs(x - sx) - 4.0f) * (y < 58.0f ? 1.0f : 0.0f));
                break;
            case 2:
                c = over(c, stripe, helmet * smoothEdge(std::fabs(y - 92.0f) - 6.0f));
                break;
            default: {
                // Squares of 10 pixels: the two cell numbers are added and an even sum is dark. At
                // (64, 25) that is 6 + 2 = 8, so stripe colour; at (74, 25) it is 7 + 2 = 9, so
                // helmet colour. Only the part above y = 42 is chequered.
                const bool dark = (static_cast<int>(x / 10.0f) + static_cast<int>(y / 10.0f)) % 2 == 0;
                c = over(c, dark ? stripe : hex3(look.helmet), helmet * (y < 42.0f ? 1.0f : 0.0f));
                break;
            }
        }
        // Visor: dark glass with a light streak.
        const float visor = smoothEdge(boxDistance(p, Vec2(66.0f, 68.0f), Vec2(32.0f, 12.0f), 10.0f));
        c = over(c, hex3(look.visor), visor);
        // The streak is a slanted band: its middle is at x = 50 when y = 64 and moves 0.8 pixels
        // left for each pixel down, so at y = 69 it is at x = 46. Multiplying by the visor's
        // coverage keeps it on the glass.
        const float streak = visor * smoothEdge(std::fabs((x - 50.0f) + (y - 64.0f) * 0.8f) - 3.0f);
        c = over(c, Vec3(1.0f), streak * 0.55f);
        return c;
    });
}

// A dusk highway running towards the hills: the menu's background. What a column or a row of
// the view shares is worked out once for it, as the full-size picture is painted while the
// player waits for the menu.
struct DuskColumn {
    // Horizontal places are fractions of the width, but sunX is scaled by 16/9 into units of the
    // view's height, the unit v already has. Without that the distance to the sun would mix two
    // scales and the disc would come out as an oval. far and near are heights in v, which grows
    // downwards, so a smaller value is a taller hill.
    float u, sunX, far, near, fromMiddle;
    explicit DuskColumn(float u)
        : u(u),
          sunX((u - 0.66f) * 16.0f / 9.0f),
          // Two ranges of hills.
          far(0.5f - 0.035f * std::sin(u * 9.0f + 1.0f) - 0.02f * std::sin(u * 23.0f)),
          near(0.54f - 0.03f * std::sin(u * 5.0f + 2.5f) - 0.012f * std::sin(u * 31.0f)),
          fromMiddle(u - 0.5f) {}
};

// Measured from the top, where v is 0. DuskRow and duskHighway must both split on this same value,
// since a row has only the fields of its own side filled in.
constexpr float kDuskHorizon = 0.58f;

// A row above the horizon returns from the constructor with just its sky set, and one below gets
// ground, road and lane lines but no sky. Reading the other side's colours would give values that
// were not worked out, so duskHighway repeats the same test before it reads any of them.
struct DuskRow {
    float v;
    Vec3 sky;              // above the horizon, before the sun and the hills
    Vec3 ground, road;     // below it
    float half = 0.0f;     // the road's half width
    float dashes[2] = {};  // the lane lines' offsets from the middle
    // The phase is the fractional part of 1/depth, and under one half is a dash: depth 0.5 gives
    // 2.0, phase 0, a dash; depth 0.6 gives 1.67, phase 0.67, a gap. Depth is held at 0.02 or more
    // there, which keeps the division finite on the horizon.
    bool dashed = false;   // this row crosses a dash rather than a gap
    explicit DuskRow(float v) : v(v) {
        if (v < kDuskHorizon) {
            const float t = v / kDuskHorizon;
            // With t at 0 on top and 1 at the horizon, the blue holds until t = 0.08 and has
            // turned fully orange by t = 0.88. The step after it brings in the gold over the last
            // fifth, from t = 0.8.
            sky = glm::mix(hex3(0x1b2550), hex3(0xe0704a), lr::math::clamp01(t * 1.25f - 0.1f));
            sky = glm::mix(sky, hex3(0xf6c46e), lr::math::clamp01((t - 0.8f) * 5.0f));
            return;
        }
        const float depth = (v - kDuskHorizon) / (1.0f - kDuskHorizon);  // 0 at the horizon, 1 at the bottom
        ground = glm::mix(hex3(0x2a2538), hex3(0x1d2a2a), depth);
        road = glm::mix(hex3(0x3b3a48), hex3(0x2e2f3a), depth);
        // The road widens in a straight line from a half width of 0.02 at the horizon to 0.52 at
        // the bottom. That is slightly more than half the view, so the road runs off both sides
        // there, while its edge line, starting at 0.94 of the half width, or 0.489, is still just
        // seen.
        half = 0.02f + depth * 0.5f;
        // Dashes shrink towards the horizon: their phase runs with 1/depth.
        dashed = std::fmod(1.0f / std::max(depth, 0.02f), 1.0f) < 0.5f;
        // The offsets are fractions of the road's half width, so both lane lines converge with the
        // road towards the horizon and split it into three nearly equal lanes.
        dashes[0] = -0.33f * half;
        dashes[1] = 0.33f * half;
    }
};

// Later layers cover earlier ones: sky, sun, glow, far hills, near hills. The hills must come
// after the sun, or it would shine through them instead of setting behind them.
Vec4 duskHighway(const DuskColumn& col, const DuskRow& row) {
    Vec3 c;
    if (row.v < kDuskHorizon) {
        c = row.sky;
        // The sun, low over the road, with a soft glow.
        const float d = glm::length(Vec2(col.sunX, row.v - 0.47f));
        // The clamp gives a full disc up to a distance of 0.07 and nothing from 0.075, so the sun
        // has a thin soft rim. The glow added next falls off exponentially and reaches well past
        // the disc: at 0.1 about 0.14 of its colour is still added.
        c = glm::mix(c, hex3(0xfff0b8), lr::math::clamp01((0.075f - d) * 200.0f));
        c += hex3(0xff9a50) * 0.35f * std::exp(-d * 9.0f);
        // The far range keeps a tenth of the sky behind it, which makes it look hazy and distant;
        // the near range replaces the colour entirely.
        if (row.v > col.far) c = glm::mix(c, hex3(0x5a3f6b), 0.9f);
        if (row.v > col.near) c = hex3(0x33284a);
    } else {
        c = row.ground;
        const float dx = std::fabs(col.fromMiddle);
        if (dx < row.half) {
            c = row.road;
            if (dx > row.half * 0.94f) c = hex3(0xe8e2d0);
            if (row.dashed)
                for (float lane : row.dashes)
                    if (std::fabs(col.fromMiddle - lane) < row.half * 0.02f) c = hex3(0xf2ead8);
        }
    }
    return Vec4(c, 1.0f);
}

// Convenience for a single point. It works out the column's and the row's shared values again on
// each call, which is acceptable for the small blurred picture but is what the tables in
// menuBackground avoid at full size.
Vec4 duskHighway(float u, float v) {
    return duskHighway(DuskColumn(u), DuskRow(v));
}

lr::SpriteRef menuBackground() {
    // A function-local static, so the picture is painted on the first call and the same sprite is
    // handed out for the rest of the run, including later loads of the menu.
    static lr::SpriteRef sprite = [] {
        constexpr int w = 640, h = 360;
        std::vector<DuskColumn> cols;
        std::vector<DuskRow> rows;
        cols.reserve(w);
        rows.reserve(h);
        // Half a pixel is added so that values are taken at pixel centres: column 0 stands for u =
        // 0.5/640 and column 639 for 639.5/640, which keeps u and v strictly between 0 and 1.
        for (int x = 0; x < w; ++x) cols.emplace_back((static_cast<float>(x) + 0.5f) / static_cast<float>(w));
        for (int y = 0; y < h; ++y) rows.emplace_back((static_cast<float>(y) + 0.5f) / static_cast<float>(h));
        // The painter refers to cols and rows, which are local to this initialiser. It therefore
        // needs paint, which has to be done with the function when it returns; with paintLater the
        // tables would be gone by the time they were read. The coordinates are cut to whole
        // numbers to index them, so they must stay under 640 and 360.
        return lr::Sprites::paint(w, h, [&](float x, float y) {
            return duskHighway(cols[static_cast<size_t>(x)], rows[static_cast<size_t>(y)]);
        });
    }();
    return sprite;
}

// The same view drawn small (so it blurs when stretched) and dimmed, behind the inner pages.
lr::SpriteRef menuBackgroundBlurred() {
    // At 96 by 54 the shape is still 16:9, so stretching it over the same area does not distort
    // the view.
    static lr::SpriteRef sprite = lr::Sprites::paintLater(96, 54, [](float x, float y) {
        Vec4 c(0.0f);
        // Four points, 0.6 of a pixel off the centre in both directions, are summed and then
        // multiplied by 0.25. Averaging them smooths thin features such as the lane lines, which
        // one sample per pixel would hit or miss.
        for (float dx : {-0.6f, 0.6f})
            for (float dy : {-0.6f, 0.6f}) c += duskHighway((x + dx) / 96.0f, (y + dy) / 54.0f);
        c *= 0.25f;
        return Vec4(glm::mix(Vec3(c) * 0.55f, hex3(0x141a30), 0.3f), 1.0f);
    });
    return sprite;
}

lr::SpriteRef padlock() {
    // The shape is carried by alpha alone and the colour is plain white, so the colour given to
    // the image tints the whole padlock.
    static lr::SpriteRef sprite = lr::Sprites::paintLater(64, 64, [](float x, float y) {
        const Vec2 p(x, y);
        // Taking the absolute distance from a circle and subtracting 4 leaves a band 8 pixels wide
        // around the radius of 13. The next step keeps the part above y = 34, so the ring becomes
        // an arch standing in the body.
        const float ring = std::fabs(circleDistance(p, Vec2(32.0f, 26.0f), 13.0f)) - 4.0f;
        const float shackle = y < 34.0f ? smoothEdge(ring) : 0.0f;
        const float body = smoothEdge(boxDistance(p, Vec2(32.0f, 42.0f), Vec2(20.0f, 15.0f), 4.0f));
        const float hole = smoothEdge(circleDistance(p, Vec2(32.0f, 40.0f), 4.0f));
        return Vec4(1.0f, 1.0f, 1.0f, std::max(shackle, body * (1.0f - hole)));
    });
    return sprite;
}

// ---- UI building blocks: content/MenuUi.h ------------------------------------------------------

using namespace menuui;

GameObject* coinIcon(GameObject* parent, Vec2 anchor, Vec2 position, float size) {
    GameObject* g = uiNode(parent, "Coinicon", anchor, position, Vec2(size));
    addImage(g, kWhite, coinPicture(), false);
    return g;
}

// ---- Small scene behaviours -----------------------------------------------------------------

/// Shows the stored coin balance, refreshed when it changes.
class Cashlabel : public lr::Behaviour {
  public:
    lr::Ref<lr::Text> text;
    // The balance is looked up on every update, but the text is rebuilt only when it differs.
    // started_ is needed because shown_ begins at 0: without it, a stored balance of 0 would look
    // unchanged and the first write would be skipped.
    void Update() override {
        const int cash = Upgradepage::CheckCash();
        if (cash == shown_ && started_) return;
        shown_ = cash;
        started_ = true;
        if (lr::Text* t = text.get()) t->text = std::to_string(cash);
    }

  private:
    int shown_ = 0;
    bool started_ = false;
};

/// The Buy button says whether the coins are there: bright when the bike can be bought, grey
/// with the coins still missing written over it when it cannot. It still takes the press
/// either way (buying then does nothing, as the garage has it).
class Buyafford : public lr::Behaviour {
  public:
    lr::Ref<lr::Image> face;
    lr::Ref<lr::Text> word, price, shortBy;
    lr::Ref<GameObject> shortPanel, button;
    // Prices by bike number, in the order of the bike table, so that Upgradepage::Bikeindexvalue
    // can index them directly.
    std::vector<int> prices;
    Color ready, wanting;

    void LateUpdate() override {
        // A negative index is raised to 0 before the cast, as it would otherwise become a huge
        // unsigned number. An index past the end costs 0, which the code below treats as
        // affordable.
        const auto i = static_cast<size_t>(std::max(0, Upgradepage::Bikeindexvalue));
        const int cost = i < prices.size() ? prices[i] : 0;
        // The subtraction is done in long long so that two extreme int values cannot overflow.
        // With a price of 5000 and 3200 coins, 1800 are missing and the panel reads "1800 COINS
        // SHORT"; with exactly 5000 coins nothing is missing and the bike counts as affordable.
        const long long missing = static_cast<long long>(cost) - Upgradepage::CheckCash();
        const bool affordable = missing <= 0;
        if (lr::Image* f = face.get()) f->color = affordable ? ready : wanting;
        for (lr::Text* t : {word.get(), price.get()})
            if (t) t->color = affordable ? kWhite : kMuted;
        const bool buying = button && button->activeInHierarchy();
        // The panel is a sibling of the Buy button, not its child, so it does not disappear with
        // it. It therefore has to be switched off here whenever the button is not showing.
        if (GameObject* p = shortPanel.get()) p->SetActive(buying && !affordable);
        if (lr::Text* t = shortBy.get(); t && !affordable) t->text = std::to_string(missing) + " COINS SHORT";
    }
};

/// A garage arrow dimmed at the end of the row still has to read against a bright bike behind
/// it: a dark plate fills its face, leaving a faint rim, and its mark goes grey.
class Arrowlook : public lr::Behaviour {
  public:
    lr::Ref<lr::Image> face;
    lr::Ref<GameObject> plate;
    lr::Ref<lr::Text> glyph;
    // The look is taken from the face's alpha, so whoever dims the arrow need not know about the
    // plate or the mark. The limit of 0.99 rather than 1 leaves room for rounding, and a missing
    // face counts as not dimmed.
    void LateUpdate() override {
        lr::Image* f = face.get();
        const bool dimmed = f && f->alpha() < 0.99f;
        if (GameObject* p = plate.get(); p && p->activeSelf() != dimmed) p->SetActive(dimmed);
        if (lr::Text* t = glyph.get()) t->color = dimmed ? Color(Vec3(kMuted), 0.55f) : kWhite;
    }
};

/// The garage's bike name and place in the row, following the chosen bike.
class Bikenamelabel : public lr::Behaviour {
  public:
    lr::Ref<lr::Text> text;
    std::vector<std::string> names;
    // shown_ starts at -1 so that bike 0 still gets its name on the first update. With index 2 in
    // a table of 20 the label ends in "3/20"; an index outside the table shows the word BIKE in
    // place of a name.
    void Update() override {
        if (Upgradepage::Bikeindexvalue == shown_) return;
        shown_ = Upgradepage::Bikeindexvalue;
        const auto i = static_cast<size_t>(shown_);
        if (lr::Text* t = text.get())
            t->text = (i < names.size() ? names[i] : std::string("BIKE")) + "   " +
                      std::to_string(shown_ + 1) + "/" + std::to_string(names.size());
    }

  private:
    int shown_ = -1;
};

/// Keeps the buttons that open the profile page away once a name is stored: the page would
/// only close itself again.
class Profilebuttons : public lr::Behaviour {
  public:
    std::vector<lr::Ref<GameObject>> buttons;
    // The stored name is checked on every update, so the buttons go as soon as a name is saved
    // while the menu is open. This class only hides: it does not bring the buttons back if the key
    // is later removed.
    void Update() override {
        if (!lr::PlayerPrefs::HasKey(Upgradepage::Username)) return;
        for (auto& b : buttons)
            if (GameObject* g = b.get(); g && g->activeSelf()) g->SetActive(false);
    }
};

/// Makes the menu's music on the menu's second frame and starts it there: made in code, it is
/// a good share of a first start, and so waits until the menu is on screen and taking presses.
/// Made once, the music is shared, and later menus have it from their first frame.
class Menumusicloader : public lr::Behaviour {
  public:
    // Lasts for the whole run, not just for one menu. buildMenuScene reads it to decide whether to
    // give the source its clip at once or to add this loader, so it must be set only after the
    // clip has really been fetched.
    static bool made;
    void Update() override {
        // The first call raises the counter to 1 and returns, and the second reaches 2 and goes
        // on. Once done_ is set the test stops there and the counter no longer moves.
        if (done_ || ++updates_ < 2) return;  // the first update comes before the first frame
        done_ = true;
        // The loader finds the source on its own object, so it must be added to the object that
        // carries the AudioSource. If there is none, or it already has a clip, the loader finishes
        // without touching made.
        auto* source = gameObject().GetComponent<lr::AudioSource>();
        if (!source || source->clip) return;
        source->clip = lr::SoundBank::get(lr::SoundBank::kMenuMusic);
        made = true;
        source->Play();  // the menu asked for it at its start, when there was nothing to play
    }

  private:
    int updates_ = 0;
    bool done_ = false;
};
bool Menumusicloader::made = false;

/// Rings the avatar picture that is stored as the player's.
class Avatarmarker : public lr::Behaviour {
  public:
    std::vector<lr::Ref<GameObject>> pictures;
    lr::Ref<GameObject> ring;
    // The ring copies the picture's local position, which is right only while both have the same
    // parent and the same anchor, as in buildProfile. With no stored choice picture 0 is ringed,
    // and a stored number outside the list leaves the ring where it is.
    void Update() override {
        const int k = lr::PlayerPrefs::GetInt(Upgradepage::Selecteduserpicindex, 0);
        GameObject* r = ring.get();
        if (!r || k < 0 || static_cast<size_t>(k) >= pictures.size()) return;
        if (GameObject* pic = pictures[static_cast<size_t>(k)].get())
            r->transform().setLocalPosition(pic->transform().localPosition());
    }
};

/// Puts the keyboard in the name field whenever the profile page shows, so a player without a
/// mouse can type at once (Enter ends the typing; the arrows then reach the buttons).
class Focusonshow : public lr::Behaviour {
  public:
    lr::Ref<lr::InputField> field;
    // The field is assigned only after AddComponent has returned, so a call made before that finds
    // it empty and does nothing. The check on UiSystem covers a moment when no such system exists.
    void OnEnable() override {
        if (lr::UiSystem* ui = lr::UiSystem::current(); ui && field && field->isLive())
            ui->setFocus(field.get());
    }
};

// ---- The pages ------------------------------------------------------------------------------

struct Shared {
    Menupage* menu = nullptr;
    // These pointers are filled while the scene is built and read by the builders that follow. The
    // profile page, the records page and the Profilebuttons must be in place before buildMainMenu,
    // and the first and last of them before buildGarage, because their buttons take the pointers
    // as they are at that moment.
    GameObject* profile = nullptr;  // the profile page
    Profilebuttons* profileButtons = nullptr;
    Recordspage* records = nullptr;
};

// Canvas order 0 puts the picture beneath the pages, which start at 10. The menu receives both the
// image and the blurred sprite, and the root is returned because buildMenuScene later adds the
// tilt setting to it.
GameObject* buildBackground(Menupage* menu) {
    GameObject* root = GameObject::Create("Background");
    root->AddComponent<lr::Canvas>()->sortingOrder = 0;
    root->AddComponent<lr::RectTransform>()->stretch();
    GameObject* bg = fullScreen(root, "Bgimage");
    menu->Bgimage = addImage(bg, kWhite, menuBackground(), false);
    menu->Blurimg = menuBackgroundBlurred();
    return root;
}

lr::Button* profileButton(GameObject* parent, Vec2 anchor, Vec2 position, Shared& shared) {
    GameObject* g = uiNode(parent, "Profilebutton", anchor, position, Vec2(96.0f));
    addImage(g, kWhite, lr::Sprites::circle(192));
    GameObject* pic = fullScreen(g, "Avatar");
    // The picture is stretched over its parent, so a negative size delta shrinks it: 96 - 8 = 88,
    // which leaves a white rim 4 units wide around the avatar.
    pic->GetComponent<lr::RectTransform>()->sizeDelta = Vec2(-8.0f);
    addImage(pic, kWhite, avatarPictures().front(), false);
    auto* b = g->AddComponent<lr::Button>();
    // The page pointer is copied into the click handler, not looked up at the press. buildProfile
    // must therefore have run already, or the handler would hold a null pointer for good.
    GameObject* page = shared.profile;
    b->onClick.add([page] { page->SetActive(true); });
    g->AddComponent<ButtonAnimation>();
    // Registering the button here is what makes it vanish once the rider has a name. Both uses, on
    // the main menu and on the garage's multiplayer strip, depend on it.
    shared.profileButtons->buttons.push_back(g);
    return b;
}

void buildMainMenu(Page& p, Menupage* menu, Shared& shared) {
    GameObject* c = p.content;
    lr::Text* title = label(c, "Gametitle", "LANERUSH", 104, lr::TextAnchor::UpperLeft, Vec2(0.0f, 1.0f),
                            Vec2(70.0f, -40.0f), Vec2(720.0f, 130.0f), kWhite);
    // With the pivot in the top left corner the position given above places that corner, 70 in and
    // 40 down from the screen's corner, instead of the middle of a 720 wide label.
    title->gameObject().GetComponent<lr::RectTransform>()->pivot = Vec2(0.0f, 1.0f);
    title->shadowDistance = Vec2(4.0f, 4.0f);
    title->gameObject().AddComponent<CrossFade>()->duration = 0.8f;
    lr::Text* tagline = label(c, "Tagline", "ENDLESS HIGHWAY RACING", 28, lr::TextAnchor::UpperLeft,
                              Vec2(0.0f, 1.0f), Vec2(76.0f, -168.0f), Vec2(720.0f, 40.0f), kGold);
    tagline->gameObject().GetComponent<lr::RectTransform>()->pivot = Vec2(0.0f, 1.0f);

    GameObject* column = uiNode(c, "Menubuttons", Vec2(1.0f, 0.5f), Vec2(-90.0f, 20.0f), Vec2(400.0f, 470.0f),
                                Vec2(1.0f, 0.5f));
    struct Entry {
        const char* name;
        const char* text;
        Color colour;
        // The name of the method called on the menu when the button is pressed. It is matched as
        // text, so renaming a method in Menupage without changing it here would not be caught by
        // the compiler.
        const char* op;
    };
    const Entry entries[] = {
        {"Startbutton", "PLAY", kGreen, "ShowModesNow"},
        {"Freeridebutton", "FREE RIDE", kBlue, "ShowDayNightmodepage"},
        {"Challengesbutton", "CHALLENGES", kPurple, "ShowChallengespage"},
        {"Garagebutton", "GARAGE", kOrange, "ShowUpgradenow"},
    };
    auto* pulse = column->AddComponent<RandomButtonsTween>();
    // The rows land at 175, 59, -57 and -173: a step of 116 with buttons 96 high leaves gaps of
    // 20.
    float y = 175.0f;
    for (const Entry& e : entries) {
        lr::Button* b = button(column, e.name, Vec2(0.5f), Vec2(0.0f, y), Vec2(380.0f, 96.0f), e.colour,
                               e.text, 38, menu, e.op);
        // PLAY is kept out of the tween's list and is made the default button instead; the other
        // three are handed to the tween.
        if (std::string(e.name) != "Startbutton") pulse->buttons.push_back(&b->gameObject());
        b->isDefault = std::string(e.name) == "Startbutton";
        y -= 116.0f;
    }

    // Round buttons along the bottom, popping in one after another.
    const Vec2 corner(0.0f, 0.0f);
    struct Round {
        const char* name;
        const char* glyph;
        Color colour;
        const char* op;
    };
    const Round rounds[] = {
        {"Settingsbutton", "\u2699", kGrey, "ShowSettingsnow"},
        {"Achievementsbutton", "\u2605", kPurple, "Showachievements"},
        {"Leaderboardbutton", "\u265B", kBlue, "Showleaderboard"},
    };
    // x and delay run on past the loop, so the row continues evenly: the three entries stand at
    // 80, 200 and 320 with delays 0.3, 0.4 and 0.5, then records at 440 with 0.6 and the profile
    // button at 560 with 0.7.
    float x = 80.0f, delay = 0.3f;
    for (const Round& r : rounds) {
        lr::Button* b = roundButton(c, r.name, corner, Vec2(x, 80.0f), 96.0f, r.colour, r.glyph, menu, r.op);
        b->gameObject().AddComponent<Buttonanim>()->delayvalue = delay;
        x += 120.0f;
        delay += 0.1f;
    }
    // Unlike its neighbours this button calls the records page and not the menu, which is why it
    // is made outside the table and why that page has to exist first.
    lr::Button* records = roundButton(c, "Recordsbutton", corner, Vec2(x, 80.0f), 96.0f, kTeal, "\u2691",
                                      shared.records, "Recordsup");
    records->gameObject().AddComponent<Buttonanim>()->delayvalue = delay;
    x += 120.0f;
    delay += 0.1f;
    profileButton(c, corner, Vec2(x, 80.0f), shared)->gameObject().AddComponent<Buttonanim>()->delayvalue =
        delay;

    GameObject* cash =
        uiNode(c, "Balance", Vec2(1.0f, 1.0f), Vec2(-40.0f, -40.0f), Vec2(260.0f, 64.0f), Vec2(1.0f, 1.0f));
    addImage(cash, lr::hexColor(0x0d1220, 0.6f), lr::Sprites::roundedRect(20.0f), false);
    coinIcon(cash, Vec2(0.0f, 0.5f), Vec2(34.0f, 0.0f), 44.0f);
    auto* cl = cash->AddComponent<Cashlabel>();
    cl->text = label(cash, "Cash", "0", 34, lr::TextAnchor::MiddleRight, Vec2(0.5f), Vec2(10.0f, 0.0f),
                     Vec2(200.0f, 60.0f), kGold);

    buildSocialButtons(c);
}

// The daily highway's card, a leaf of a calendar, and under the cards the strip of the last
// seven days' bests, today's in gold.
void buildDailyCard(Page& p, Vec2 at, Vec2 size) {
    GameObject* c = p.content;
    // The component sits on the page's root, while the card, its labels and the tiles are made
    // under the content and handed over by pointer. The labels that change are created empty, as
    // their words depend on the day.
    auto* daily = p.root->AddComponent<Dailycard>();
    lr::Button* b = button(c, "Dailycard", Vec2(0.5f), at, size, kTeal, {}, 0, daily, "Dailybuttonclick");
    GameObject* g = &b->gameObject();
    daily->Weekday = label(g, "Weekday", "", 26, lr::TextAnchor::MiddleCenter, Vec2(0.5f), Vec2(0.0f, 140.0f),
                           Vec2(260.0f, 40.0f), kGold);
    daily->Daynumber = label(g, "Daynumber", "", 92, lr::TextAnchor::MiddleCenter, Vec2(0.5f),
                             Vec2(0.0f, 66.0f), Vec2(260.0f, 104.0f));
    label(g, "Name", "DAILY", 32, lr::TextAnchor::MiddleCenter, Vec2(0.5f), Vec2(0.0f, -35.0f),
          Vec2(270.0f, 56.0f));
    label(g, "About", "Today's road, the same\nfor every rider.", 21, lr::TextAnchor::MiddleCenter,
          Vec2(0.5f), Vec2(0.0f, -100.0f), Vec2(270.0f, 60.0f), kWhite, false);
    daily->Todaybest = label(g, "Todaybest", "", 20, lr::TextAnchor::MiddleCenter, Vec2(0.5f),
                             Vec2(0.0f, -150.0f), Vec2(270.0f, 30.0f), kGold);

    label(c, "Weektitle", "DAILY HIGHWAY \u00b7 THE LAST SEVEN DAYS", 22, lr::TextAnchor::MiddleCenter,
          Vec2(0.5f), Vec2(0.0f, -200.0f), Vec2(700.0f, 32.0f), kMuted);
    // Counting from the middle tile, i - 3 runs from -3 to 3, so the centres go from -474 to 474
    // in steps of 158. Tiles 148 wide leave 10 between them.
    for (int i = 0; i < 7; ++i) {
        GameObject* tile = uiNode(c, "Dailytile" + std::to_string(i + 1), Vec2(0.5f),
                                  Vec2(158.0f * static_cast<float>(i - 3), -262.0f), Vec2(148.0f, 76.0f));
        Dailycard::Tile t;
        t.frame = addImage(tile, kGrey, lr::Sprites::roundedRect(16.0f), false);
        // The plate is 8 units smaller than its frame in both directions, so 4 units of the frame
        // show on each side as a border. Colouring the frame alone is enough to mark a day.
        GameObject* inner = uiNode(tile, "Plate", Vec2(0.5f), Vec2(0.0f), Vec2(140.0f, 68.0f));
        addImage(inner, kCard, lr::Sprites::roundedRect(13.0f), false);
        t.day = label(inner, "Day", "", 18, lr::TextAnchor::MiddleCenter, Vec2(0.5f), Vec2(0.0f, 18.0f),
                      Vec2(136.0f, 24.0f), kMuted);
        t.best = label(inner, "Best", "", 26, lr::TextAnchor::MiddleCenter, Vec2(0.5f), Vec2(0.0f, -12.0f),
                       Vec2(136.0f, 32.0f));
        // The order of this list is the order on screen, left to right; the component has no other
        // way to tell which tile is which.
        daily->Week.push_back(t);
    }
}

void buildModeSelection(Page& p, Modeselectionpage* mode) {
    GameObject* c = p.content;
    // Clear of the back button on an upright screen, however large the text.
    pageTitle(c, "CHOOSE A RACE")->gameObject().GetComponent<lr::RectTransform>()->sizeDelta.x = 500.0f;
    struct Entry {
        const char* name;
        const char* glyph;
        const char* title;
        const char* text;
        Color colour;
        const char* op;
    };
    const Entry entries[] = {
        {"Freeridecard", "\u21C9", "FREE RIDE", "Ride as far as you dare,\nby day or by night.", kBlue,
         "ShowDayNightmodeselection"},
        {"Challengecard", "\u2605", "CHALLENGES", "Fifteen goals against\nthe clock, one by one.", kPurple,
         "ShowChallengeselection"},
        {"Multiplayercard", "\u2694", "MULTIPLAYER", "Race a rival to the\nfinish for a coin prize.", kOrange,
         "Multiplayerbuttonclick"},
    };
    const Vec2 cardSize(280.0f, 370.0f);
    // The three cards stand at -465, -155 and 155, and x is left at 465, where the daily card then
    // goes. Adding a fifth card means changing both this start and the upright places below.
    float x = -465.0f;
    for (const Entry& e : entries) {
        lr::Button* b = button(c, e.name, Vec2(0.5f), Vec2(x, 20.0f), cardSize, e.colour, {}, 0, mode, e.op);
        b->isDefault = x < -400.0f;  // the free ride, first of them
        GameObject* g = &b->gameObject();
        label(g, "Glyph", e.glyph, 104, lr::TextAnchor::MiddleCenter, Vec2(0.5f), Vec2(0.0f, 85.0f),
              Vec2(260.0f, 140.0f));
        label(g, "Name", e.title, 32, lr::TextAnchor::MiddleCenter, Vec2(0.5f), Vec2(0.0f, -35.0f),
              Vec2(270.0f, 56.0f))
            ->wordWrap = false;
        label(g, "About", e.text, 21, lr::TextAnchor::MiddleCenter, Vec2(0.5f), Vec2(0.0f, -110.0f),
              Vec2(270.0f, 80.0f), kWhite, false);
        x += 310.0f;
    }
    buildDailyCard(p, Vec2(x, 20.0f), cardSize);
    roundButton(c, "Backbutton", Vec2(0.0f, 1.0f), Vec2(70.0f, -70.0f), 84.0f, kGrey, "\u2190", mode,
                "ShowMenunow");
    // Upright, the four cards stand two by two and the week's strip in two rows under them, so
    // the page is drawn as wide as two cards rather than four.
    auto* places = p.root->AddComponent<Uprightplaces>();
    // Records where a piece stands now as its wide place and pairs it with its upright one, so it
    // must run after the piece has been positioned. Pieces are found by object name, and an
    // unknown name would lead to a null pointer being followed.
    auto place = [&](const std::string& name, Vec2 upright) {
        auto* rt = c->findDeep(name)->GetComponent<lr::RectTransform>();
        places->places.push_back({rt, rt->anchoredPosition(), upright});
    };
    const char* cards[] = {"Freeridecard", "Challengecard", "Multiplayercard", "Dailycard"};
    // Gives (-150, 300), (150, 300), (-150, -90) and (150, -90). The rows are 390 apart and the
    // cards 370 high, which leaves a gap of 20.
    for (int i = 0; i < 4; ++i) place(cards[i], Vec2(i % 2 == 0 ? -150.0f : 150.0f, i < 2 ? 300.0f : -90.0f));
    place("Weektitle", Vec2(0.0f, -320.0f));
    // The first four tiles stand at -237, -79, 79 and 237, and the last three at -158, 0 and 158
    // on the row below, so both rows are centred although they differ in length.
    for (int i = 0; i < 7; ++i)
        place("Dailytile" + std::to_string(i + 1),
              i < 4 ? Vec2(158.0f * (static_cast<float>(i) - 1.5f), -385.0f)
                    : Vec2(158.0f * static_cast<float>(i - 5), -470.0f));
    auto* canvas = p.root->GetComponent<lr::Canvas>();
    // The widest upright row is the four tiles: 237 + 74 on each side, 622 in all, which fits in
    // 760. From the top of the cards at 485 to the bottom of the last tiles at -508 takes 993 of
    // the 1200 units of height.
    canvas->uprightWidth = 760.0f;
    canvas->uprightHeight = 1200.0f;
}

void buildDayNight(Page& p, Daynightmodeselection* daynight) {
    GameObject* c = p.content;
    pageTitle(c, "FREE RIDE");
    struct Entry {
        const char* name;
        const char* glyph;
        const char* title;
        const char* text;
        Color colour;
        const char* op;
        // Passed as text to the method named by op. Day and night share the same two methods, and
        // this argument is all that tells them apart.
        const char* night;
    };
    const Color day = lr::hexColor(0x2c8fd6), dusk = lr::hexColor(0x29306b);
    const Entry entries[] = {
        {"Daymodeoneway", "\u2600", "DAY \u00B7 ONE-WAY", "All traffic goes your way", day, "Onewayclicked",
         "false"},
        {"Daymodetwoway", "\u2600", "DAY \u00B7 TWO-WAY", "Oncoming traffic too", day, "Twowayclicked",
         "false"},
        {"Nightmodeoneway", "\u263E", "NIGHT \u00B7 ONE-WAY", "Headlight on, one way", dusk, "Onewayclicked",
         "true"},
        {"Nightmodetwoway", "\u263E", "NIGHT \u00B7 TWO-WAY", "Headlight on, oncoming", dusk, "Twowayclicked",
         "true"},
    };
    // Must stay in the same order as the entries, since entry i is stored through slot i. Swapping
    // two lines in one list alone would give the page the wrong card under each name.
    lr::Ref<GameObject>* slots[] = {&daynight->Daymodeoneway, &daynight->Daymodetwoway,
                                    &daynight->Nightmodeoneway, &daynight->Nightmodetwoway};
    for (int i = 0; i < 4; ++i) {
        const Entry& e = entries[i];
        const Vec2 at((i % 2 == 0 ? -230.0f : 230.0f), (i < 2 ? 95.0f : -125.0f));
        lr::Button* b =
            button(c, e.name, Vec2(0.5f), at, Vec2(430.0f, 190.0f), e.colour, {}, 0, daynight, e.op, e.night);
        b->isDefault = i == 0;
        GameObject* g = &b->gameObject();
        // The glyph in its own column, the words in theirs with room to spare at the card's edge.
        label(g, "Glyph", e.glyph, 72, lr::TextAnchor::MiddleCenter, Vec2(0.0f, 0.5f), Vec2(72.0f, 0.0f),
              Vec2(100.0f, 120.0f), i < 2 ? kGold : lr::hexColor(0xe8ecff));
        // The words are 272 wide about x = 272, so they run from 136 to 408 on a card 430 wide.
        // The glyph's column ends at 122, which leaves 14 between the two and 22 at the right
        // edge.
        label(g, "Name", e.title, 26, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f), Vec2(272.0f, 22.0f),
              Vec2(272.0f, 50.0f))
            ->wordWrap = false;
        label(g, "About", e.text, 22, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f), Vec2(272.0f, -26.0f),
              Vec2(272.0f, 40.0f), kWhite, false);
        *slots[i] = g;
    }
    roundButton(c, "Backbutton", Vec2(0.0f, 1.0f), Vec2(70.0f, -70.0f), 84.0f, kGrey, "\u2190", daynight,
                "Showmodespage");
}

// Loaded on the first call and kept for the rest of the run, so the reference stays valid and the
// cards share one reading of the data. A change to the data is seen only after a restart.
const ChallengeTable& challengeTable() {
    static const ChallengeTable table = ChallengeTable::loadDefault();
    return table;
}

std::string goalLine(const UIcontrol::Missiondata& m) {
    using Kind = UIcontrol::Missiondata::Missiontype;
    // The number comes from ChallengeTable::target whatever the kind, so this function needs to
    // know only the wording. A stunt goal of 1 reads "1 STUNT" and one of 5 "5 STUNTS"; a kind
    // outside the list falls through to the bare number.
    const std::string n = std::to_string(ChallengeTable::target(m));
    switch (m.Currentmissintype) {
        case Kind::Coins:
            return n + " COINS";
        case Kind::Distance:
            return "RIDE " + n;
        case Kind::Overtake:
            return "PASS " + n + " HEAVY";
        case Kind::Checkpoint:
            return "FLAG AT " + n;
        case Kind::Stunts:
            return n + (n == "1" ? " STUNT" : " STUNTS");
    }
    return n;
}

void buildChallenges(Page& p, Missionselectionpage* missions) {
    GameObject* c = p.content;
    pageTitle(c, "CHALLENGES");
    roundButton(c, "Backbutton", Vec2(0.0f, 1.0f), Vec2(70.0f, -70.0f), 84.0f, kGrey, "\u2190", missions,
                "Showmodenow");
    roundButton(c, "Homebutton", Vec2(0.0f, 1.0f), Vec2(170.0f, -70.0f), 84.0f, kGrey, "\u2302", missions,
                "ShowMenunow");
    button(c, "Garagebutton", Vec2(1.0f, 1.0f), Vec2(-150.0f, -70.0f), Vec2(220.0f, 80.0f), kOrange, "GARAGE",
           30, missions, "ShowUpgradepage");

    // All fifteen at once, read as a page is read: 1, 2, 3 along the top row, 13, 14, 15 at the
    // bottom, in a scroll view that has nothing to scroll on any shape of screen.
    const int columns = 3, rows = Missionselectionpage::Challengecount / columns;
    // Five rows of 112 plus 12 at the top and the bottom make 584. The view and the list inside it
    // both get that height, which is why nothing scrolls. The whole-number division for the rows
    // needs a count that is a multiple of three, or the last part row would get no height.
    const float cellW = 330.0f, cellH = 112.0f, pad = 12.0f;
    const float listH = static_cast<float>(rows) * cellH + 2.0f * pad;
    GameObject* view = uiNode(c, "Challengelist", Vec2(0.5f), Vec2(0.0f, -54.0f), Vec2(1060.0f, listH));
    addImage(view, lr::hexColor(0x0d1220, 0.55f), lr::Sprites::roundedRect(24.0f));
    auto [scroll, listRt] = scrollingList(view, "Challenges", listH);
    GameObject* list = &listRt->gameObject();
    // The table is indexed by the same number as the cards, so it must hold at least
    // Challengecount missions.
    for (int i = 0; i < Missionselectionpage::Challengecount; ++i) {
        const int row = i / columns, col = i % columns;
        // Places are measured down from the list's top centre. Card 5 has i = 4, so row 1 and
        // column 1, which gives x = 0 and y = -(12 + 1.5 x 112) = -180.
        const Vec2 at(static_cast<float>(col - 1) * cellW, -(pad + (static_cast<float>(row) + 0.5f) * cellH));
        GameObject* g = uiNode(list, "Challenge" + std::to_string(i + 1), Vec2(0.5f, 1.0f), at,
                               Vec2(cellW - 30.0f, cellH - 16.0f));
        const float hue = static_cast<float>(i) / 15.0f;
        addImage(g, Color(glm::mix(Vec3(kPurple), Vec3(kRed), hue), 1.0f), lr::Sprites::roundedRect(20.0f));
        auto* pick = g->AddComponent<lr::Button>();
        // The page is given the number counted from 0, while the card and its object name show it
        // counted from 1: pressing card 5 passes "4".
        pick->bind(lr::UiEvent::Click, missions, "Challengeclicked", std::to_string(i));
        pick->isDefault = i == 0;  // the first is always open
        g->AddComponent<ButtonAnimation>();
        // Lock overlays are the scene's: the page only lifts them. A locked card is plain slate
        // under the same light words, still saying what it will ask, with a white padlock in
        // its corner: laid first, so the words stay over it.
        GameObject* lock = fullScreen(g, "Lock");
        addImage(lock, lr::hexColor(0x3d4557), lr::Sprites::roundedRect(20.0f), false);
        addImage(uiNode(lock, "Padlock", Vec2(1.0f, 0.0f), Vec2(-24.0f, 24.0f), Vec2(30.0f)), kWhite,
                 padlock(), false);
        // The goal at a glance: what to do, then the time it gets and the first win's coins.
        const auto& m = challengeTable().missions[static_cast<size_t>(i)];
        label(g, "Number", std::to_string(i + 1), 48, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f),
              Vec2(62.0f, 0.0f), Vec2(92.0f, 80.0f));
        label(g, "Goal", goalLine(m), 20, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f), Vec2(196.0f, 14.0f),
              Vec2(180.0f, 34.0f))
            ->wordWrap = false;  // one line at any scale
        label(g, "Terms",
              std::to_string(static_cast<int>(m.Missiontime)) + " s  \u00b7  +" +
                  std::to_string(m.Missionrewardvalue),
              18, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f), Vec2(186.0f, -18.0f), Vec2(160.0f, 30.0f),
              kGold, false)
            ->wordWrap = false;
        // Index i in this list belongs to card i, so exactly one lock is added on each pass.
        missions->Totallocks.push_back(lock);
    }
    // The bar keeps the page's position (open challenges over fifteen) but is neither drawn nor
    // tied to the list: with every card in view there is nothing for it to move.
    GameObject* barObj = uiNode(c, "Challengescroll", Vec2(0.5f), Vec2(560.0f, -54.0f), Vec2(22.0f, listH));
    auto* bar = barObj->AddComponent<lr::Scrollbar>();
    bar->direction = lr::Scrollbar::Direction::TopToBottom;
    GameObject* handle = GameObject::Create("Handle", barObj);
    bar->handleRect = handle->AddComponent<lr::RectTransform>();
    bar->handleRect->sizeDelta = Vec2(0.0f);  // the bar sets the handle's anchors
    missions->_scrollrectref = bar;
    c->AddComponent<Scrolltoselected>()->scroll = scroll;
}

/// The garage camera frames the bike as widely on a squarer or an upright screen as on a
/// 16:9 one: below that shape it opens its (vertical) field of view so the width it takes in
/// stays the same, and the whole bike stays in the picture.
class Garagelens : public lr::Behaviour {
  public:
    // Also used when the camera is made, so its first picture is right on a wide screen before
    // this behaviour has run.
    static constexpr float kFieldOfView = 40.0f;  // at 16:9 and wider
    lr::Ref<lr::Camera> camera;

    void LateUpdate() override {
        lr::Camera* cam = camera.get();
        if (!cam) return;
        // Worked out again on each late update, so turning or resizing the window is followed at
        // once. The height is held at 1 or more to avoid dividing by zero.
        cam->fieldOfView = fieldOfViewFor(static_cast<float>(lr::Screen::width()) /
                                          static_cast<float>(std::max(1, lr::Screen::height())));
    }
    static float fieldOfViewFor(float aspect) {
        const float wide = 16.0f / 9.0f;
        // Written as a negated comparison so that a NaN is caught along with zero and negative
        // shapes; all of them get the normal angle.
        if (!(aspect > 0.0f) || aspect >= wide) return kFieldOfView;
        // The width taken in is proportional to tan(half angle) times aspect, and this keeps that
        // product at its 16:9 value. On a 4:3 screen tan(20°) = 0.364 becomes 0.485, a half angle
        // of 25.9° and a field of view of about 51.8°; on a square one it is about 65.8°.
        const float half = std::atan(std::tan(kFieldOfView * 0.5f * lr::math::kDeg2Rad) * wide / aspect);
        return 2.0f * half * lr::math::kRad2Deg;
    }
};

struct Garage3d {
    // The parts of the room that the garage page moves or switches. buildMenuScene passes them to
    // Upgradepage, so the room has to be built before that page is wired up.
    GameObject* row = nullptr;
    GameObject* camera = nullptr;
    GameObject* look = nullptr;
};

Garage3d buildGarageRoom(const BikeTable& table) {
    Garage3d g;
    // White, so that the colours stored in the meshes come through unchanged. The shell and the
    // stands share it.
    auto vertexColours = lr::Material::create(kWhite, "Garage");
    auto glow = lr::Material::create(lr::hexColor(0x38d6ff), "Garagestrip");
    glow->emission = lr::hexColor(0x38d6ff);
    glow->unlit = true;

    GameObject* room = GameObject::Create("Garageroom");
    lr::Mesh shell;
    lr::MeshBuilder::append(shell, lr::MeshBuilder::plane(Vec2(400.0f, 40.0f), 8, 2, lr::hexColor(0x2a2e37)));
    lr::MeshBuilder::append(shell, lr::MeshBuilder::box(Vec3(400.0f, 9.0f, 0.4f), lr::hexColor(0x1f232b)),
                            glm::translate(lr::Mat4(1.0f), Vec3(0.0f, 4.5f, -5.5f)));
    // Pillars stand at -195, -185 and so on to 195. The chosen bike is at x = 0 with its
    // neighbours 10 away, so the pillars fall halfway between stands. Their fronts are at z =
    // -5.05, ahead of the wall's at -5.3.
    for (float x = -200.0f; x < 200.0f; x += 10.0f)
        lr::MeshBuilder::append(shell, lr::MeshBuilder::box(Vec3(0.3f, 9.0f, 0.5f), lr::hexColor(0x171a21)),
                                glm::translate(lr::Mat4(1.0f), Vec3(x + 5.0f, 4.5f, -5.3f)));
    room->AddComponent<lr::MeshRenderer>(lr::MeshBuilder::share(std::move(shell)), vertexColours);
    lr::Mesh strips;
    // The strips reach to z = -5.225, in front of the wall but behind the faces of the pillars, so
    // the pillars interrupt the lines of light.
    for (float y : {2.2f, 4.6f})
        lr::MeshBuilder::append(strips, lr::MeshBuilder::box(Vec3(400.0f, 0.06f, 0.05f)),
                                glm::translate(lr::Mat4(1.0f), Vec3(0.0f, y, -5.25f)));
    GameObject* stripObj = GameObject::Create("Lightstrips", room);
    stripObj->AddComponent<lr::MeshRenderer>(lr::MeshBuilder::share(std::move(strips)), glow);

    GameObject* sun = GameObject::Create("Garagelight", room);
    sun->transform().setEulerAngles(Vec3(50.0f, 160.0f, 0.0f));
    auto* key = sun->AddComponent<lr::Light>(lr::LightType::Directional);
    key->color = lr::hexColor(0xfff3e2);
    key->intensity = 0.8f;
    GameObject* lamp = GameObject::Create("Podiumlight", room);
    lamp->transform().setPosition(Vec3(0.0f, 3.2f, 1.2f));
    auto* spot = lamp->AddComponent<lr::Light>(lr::LightType::Point);
    spot->color = lr::hexColor(0xd9f2ff);
    spot->intensity = 1.4f;
    spot->range = 9.0f;

    // The row: bike i stands before the camera when the row's x is -10 i - 10.
    g.row = GameObject::Create("Allbikesobj");
    // Slot i stands at 10 (i + 1) within the row, so this offset brings the chosen one to x = 0:
    // for bike 3 the row is at -40 and its slot at +40. Placing it now means the garage opens on
    // the stored choice without sliding there.
    g.row->transform().setPosition(
        Vec3(static_cast<float>(-Upgradepage::Bikespacing * Upgradepage::Bikeindexvalue -
                                Upgradepage::Bikespacing),
             0.0f, 0.0f));
    // One mesh serves all the stands, as one panel mesh does further down; only the objects
    // carrying them are made per bike.
    auto pad = lr::MeshBuilder::share(lr::MeshBuilder::cylinder(1.7f, 0.08f, 28, lr::hexColor(0x4a5160)));
    // A softly lit panel on the wall behind each stand: the bike's outline shows against it,
    // the darkest paint included.
    auto panelGlow = lr::Material::create(lr::hexColor(0x3c4c6a), "Garagepanel");
    panelGlow->unlit = true;
    auto panel = lr::MeshBuilder::share(lr::MeshBuilder::box(Vec3(7.0f, 3.0f, 0.05f), kWhite));
    // And a fill from the camera's side, low, so a dark bike's near flank is never black.
    GameObject* fill = GameObject::Create("Garagefill", room);
    fill->transform().setPosition(Vec3(-2.2f, 1.1f, 3.2f));
    auto* fillLight = fill->AddComponent<lr::Light>(lr::LightType::Point);
    fillLight->color = lr::hexColor(0xfff0e0);
    fillLight->intensity = 0.9f;
    fillLight->range = 7.0f;
    // A bike whose model cannot be built leaves its slot with an empty stand, so the bikes after
    // it keep their places and the row's offset still matches the index.
    for (int i = 0; i < static_cast<int>(table.bikes.size()); ++i) {
        GameObject* slot = GameObject::Create("Bikeslot" + std::to_string(i + 1), g.row);
        slot->transform().setLocalPosition(
            Vec3(static_cast<float>(Upgradepage::Bikespacing * (i + 1)), 0.0f, 0.0f));
        GameObject* stand = GameObject::Create("Pad", slot);
        stand->transform().setLocalPosition(Vec3(0.0f, 0.04f, 0.0f));
        stand->AddComponent<lr::MeshRenderer>(pad, vertexColours);
        GameObject* back = GameObject::Create("Backpanel", slot);
        // The panel is shifted to the right because the camera looks across from the left: its
        // line through the look point meets the wall near x = 4.6. A panel straight behind the
        // stand would not be behind the bike in the picture. It spans 0.7 to 7.7.
        back->transform().setLocalPosition(Vec3(4.2f, 2.0f, -5.22f));
        back->AddComponent<lr::MeshRenderer>(panel, panelGlow);
        if (GameObject* bike = buildBikeDisplayModel(i)) {
            // The parent is set first and the local place after it, so the position and the turn
            // are relative to the slot. The height of 0.08 is the top of the stand, which is 0.08
            // thick and centred at 0.04.
            bike->setParent(slot, false);
            bike->transform().setLocalPosition(Vec3(0.0f, 0.08f, 0.0f));
            bike->transform().setLocalEulerAngles(
                Vec3(0.0f, 60.0f, 0.0f));  // three quarters, nose to the left
        }
    }

    g.look = GameObject::Create("Camlookobj");
    g.look->transform().setPosition(Vec3(0.0f, 0.75f, 0.1f));
    g.camera = GameObject::Create("Upgradecam");
    g.camera->transform().setPosition(Vec3(-3.3f, 1.55f, 3.9f));
    // Needs both positions set already; moving the camera or the look point afterwards would leave
    // it facing the old way.
    g.camera->transform().lookAt(g.look->transform().position());
    auto* cam = g.camera->AddComponent<lr::Camera>();
    cam->fieldOfView = Garagelens::kFieldOfView;
    g.camera->AddComponent<Garagelens>()->camera = cam;
    cam->clearFlags = lr::CameraClearFlags::SolidColor;
    cam->backgroundColor = lr::hexColor(0x12151c);
    return g;
}

void buildGarage(Page& p, Upgradepage* garage, const BikeTable& table, Shared& shared) {
    GameObject* c = p.content;
    roundButton(c, "Backbutton", Vec2(0.0f, 1.0f), Vec2(70.0f, -70.0f), 84.0f, kGrey, "\u2190", garage,
                "Backbuttonclicked");
    roundButton(c, "Homebutton", Vec2(0.0f, 1.0f), Vec2(170.0f, -70.0f), 84.0f, kGrey, "\u2302", garage,
                "ShowMenunow");

    GameObject* cash =
        uiNode(c, "Balance", Vec2(1.0f, 1.0f), Vec2(-40.0f, -40.0f), Vec2(260.0f, 64.0f), Vec2(1.0f, 1.0f));
    addImage(cash, lr::hexColor(0x0d1220, 0.6f), lr::Sprites::roundedRect(20.0f), false);
    coinIcon(cash, Vec2(0.0f, 0.5f), Vec2(34.0f, 0.0f), 44.0f);
    garage->Availablecahtext = label(cash, "Availablecahtext", "0", 34, lr::TextAnchor::MiddleRight,
                                     Vec2(0.5f), Vec2(10.0f, 0.0f), Vec2(200.0f, 60.0f), kGold);

    auto* names = c->AddComponent<Bikenamelabel>();
    names->text = label(c, "Bikename", "", 40, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
                        Vec2(0.0f, -70.0f), Vec2(700.0f, 60.0f));
    for (const BikeSpec& b : table.bikes) names->names.push_back(b.name);

    const Color arrow = lr::hexColor(0xffffff, 0.9f);
    lr::Button* prev = roundButton(c, "Previousbutton", Vec2(0.0f, 0.5f), Vec2(80.0f, 40.0f), 100.0f, kGrey,
                                   "\u25C0", garage, "Prevbuttonclicked");
    lr::Button* next = roundButton(c, "Nextbutton", Vec2(1.0f, 0.5f), Vec2(-80.0f, 40.0f), 100.0f, kGrey,
                                   "\u25B6", garage, "Nextbuttonclicked");
    garage->Previousbutton = prev->gameObject().GetComponent<lr::Image>();
    garage->Nextbutton = next->gameObject().GetComponent<lr::Image>();
    // Only the alpha of the arrow colour, 0.9, is used here; the red, green and blue stay those of
    // kGrey.
    garage->Previousbutton->color = Color(Vec3(kGrey), arrow.a);
    garage->Nextbutton->color = Color(Vec3(kGrey), arrow.a);
    for (lr::Button* b : {prev, next}) {
        // The plate is 90 across on a button of 100, so 5 units of the face remain visible around
        // it.
        GameObject* plate = uiNode(&b->gameObject(), "Dimplate", Vec2(0.5f), Vec2(0.0f), Vec2(90.0f));
        addImage(plate, lr::hexColor(0x0d1220, 0.9f), lr::Sprites::circle(192), false);
        plate->transform().setSiblingIndex(0);  // under the arrow's mark
        auto* look = b->gameObject().AddComponent<Arrowlook>();
        look->face = b->gameObject().GetComponent<lr::Image>();
        look->plate = plate;
        // Relies on roundButton naming the object that holds its mark "Glyph"; the result is used
        // without a test for null.
        look->glyph = b->gameObject().findDeep("Glyph")->GetComponent<lr::Text>();
    }

    // Stat bars.
    GameObject* stats =
        uiNode(c, "Stats", Vec2(0.0f, 0.0f), Vec2(40.0f, 40.0f), Vec2(430.0f, 190.0f), Vec2(0.0f));
    addImage(stats, lr::hexColor(0x0d1220, 0.7f), lr::Sprites::roundedRect(22.0f), false);
    struct Bar {
        const char* name;
        const char* text;
        Color colour;
        // Points at the garage page's own field, so the loop can store the finished bar there
        // without a case for each stat.
        lr::Ref<lr::Image>* slot;
    };
    const Bar bars[] = {
        {"Assignspeed", "SPEED", lr::hexColor(0x4cd07d), &garage->Assignspeed},
        {"Assignsuspension", "SUSPENSION", lr::hexColor(0x38b6ff), &garage->Assignsuspension},
        {"AssignPower", "POWER", lr::hexColor(0xff8a1f), &garage->AssignPower},
    };
    float y = 52.0f;
    for (const Bar& b : bars) {
        label(stats, std::string(b.name) + "label", b.text, 22, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f),
              Vec2(100.0f, y), Vec2(170.0f, 40.0f), kMuted);
        GameObject* track = uiNode(stats, std::string(b.name) + "track", Vec2(0.0f, 0.5f), Vec2(300.0f, y),
                                   Vec2(220.0f, 20.0f));
        addImage(track, lr::hexColor(0x2a3142), lr::Sprites::roundedRect(10.0f), false);
        GameObject* fill = fullScreen(track, b.name);
        auto* img = addImage(fill, b.colour, nullptr, false);
        // The fill is stretched over the whole track and drawn as a share of its width, so a stat
        // can change without resizing anything. The amount is not set here.
        img->type = lr::Image::Type::Filled;
        img->fillMethod = lr::Image::FillMethod::Horizontal;
        *b.slot = img;
        y -= 52.0f;
    }

    // Buy with the price, or Play.
    // Wide enough for a five-digit price beside its coin.
    lr::Button* buy = button(c, "Buytbutton", Vec2(1.0f, 0.0f), Vec2(-220.0f, 90.0f), Vec2(360.0f, 100.0f),
                             kOrange, {}, 0, garage, "Purchasebikenow");
    label(&buy->gameObject(), "Buylabel", "BUY", 38, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f),
          Vec2(75.0f, 0.0f), Vec2(110.0f, 60.0f));
    coinIcon(&buy->gameObject(), Vec2(0.0f, 0.5f), Vec2(155.0f, 0.0f), 40.0f);
    garage->_Pricetext = label(&buy->gameObject(), "_Pricetext", "0", 34, lr::TextAnchor::MiddleRight,
                               Vec2(1.0f, 0.5f), Vec2(-95.0f, 0.0f), Vec2(150.0f, 60.0f), kWhite);
    garage->Buytbutton = &buy->gameObject();
    buy->isDefault = true;
    {
        // Over the button, what is missing when the coins are not enough.
        GameObject* wanting = uiNode(c, "Coinsshort", Vec2(1.0f, 0.0f), Vec2(-220.0f, 172.0f), Vec2(360.0f, 48.0f));
        addImage(wanting, lr::hexColor(0x0d1220, 0.8f), lr::Sprites::roundedRect(16.0f), false);
        // Sits on the page's content and not on the panel it shows and hides. On the panel it
        // would be switched off together with it and could not bring it back.
        auto* afford = c->AddComponent<Buyafford>();
        afford->button = &buy->gameObject();
        afford->face = buy->gameObject().GetComponent<lr::Image>();
        afford->word = buy->gameObject().findDeep("Buylabel")->GetComponent<lr::Text>();
        afford->price = garage->_Pricetext;
        afford->shortBy = label(wanting, "Coinsshorttext", "", 24, lr::TextAnchor::MiddleCenter, Vec2(0.5f),
                                Vec2(0.0f), Vec2(340.0f, 40.0f), lr::hexColor(0xff8a5c));
        afford->shortPanel = wanting;
        afford->ready = kOrange;
        afford->wanting = kGrey;
        // Taken from the same table and in the same order as Bikescosts below, so the missing
        // coins and the price on the button refer to the same bike.
        for (const BikeSpec& b : table.bikes) afford->prices.push_back(b.price);
        hide(wanting);
    }
    // Has exactly the place and size of the Buy button, and both are default buttons. Only one of
    // the two may be active at a time, which is why the garage page is given both objects.
    lr::Button* play = button(c, "Playbutton", Vec2(1.0f, 0.0f), Vec2(-220.0f, 90.0f), Vec2(360.0f, 100.0f),
                              kGreen, "PLAY \u25B6", 42, garage, "Playbuttonclicked");
    garage->Playbutton = &play->gameObject();
    play->isDefault = true;

    GameObject* login = uiNode(c, "Loginscreen", Vec2(0.5f, 1.0f), Vec2(0.0f, -150.0f), Vec2(620.0f, 90.0f));
    addImage(login, lr::hexColor(0x0d1220, 0.75f), lr::Sprites::roundedRect(22.0f), false);
    label(login, "Onlinetitle", "MULTIPLAYER RACE", 28, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f),
          Vec2(270.0f, 16.0f), Vec2(480.0f, 40.0f), kGold);
    label(login, "Onlinehelp", "Pick a bike and press PLAY to meet your rival", 20,
          lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f), Vec2(270.0f, -18.0f), Vec2(480.0f, 34.0f), kWhite,
          false);
    profileButton(login, Vec2(1.0f, 0.5f), Vec2(-56.0f, 0.0f), shared)
        ->gameObject()
        .transform()
        .setLocalScale(Vec3(0.8f, 0.8f, 1.0f));
    hide(login);
    garage->Loginscreen = login;

    // Emptied first, so that index 0 is the table's first bike whatever the lists held before. The
    // two lists must stay the same length and in the same order, since a single bike index reads
    // both.
    garage->Bikescosts.clear();
    garage->Upgradevehicles.clear();
    for (const BikeSpec& b : table.bikes) {
        garage->Bikescosts.push_back(b.price);
        // The values are filled in by position: suspension, speed, power. This is not the order of
        // the bars on screen, so take care not to sort one to match the other.
        garage->Upgradevehicles.push_back({b.suspension, b.speed, b.power});
    }
}

GameObject* buildLoading() {
    GameObject* root = GameObject::Create("Loadingset");
    auto* canvas = root->AddComponent<lr::Canvas>();
    // Covers the pages, the profile at 40 and the fade at 45, and stays below the multiplayer
    // screen at 51 and the exit question at 60. It is not hidden here, so it is already up when
    // the scene is built.
    canvas->sortingOrder = 50;
    canvas->uprightWidth = 680.0f;
    root->AddComponent<lr::RectTransform>()->stretch();
    GameObject* bg = fullScreen(root, "Backdrop");
    addImage(bg, kWhite, menuBackgroundBlurred());
    lr::Text* t = label(root, "Loadingtext", "LOADING...", 48, lr::TextAnchor::MiddleCenter, Vec2(0.5f),
                        Vec2(0.0f, -20.0f), Vec2(600.0f, 80.0f));
    auto* blink = t->gameObject().AddComponent<CrossFade>();
    blink->loop = true;
    blink->duration = 0.6f;
    return root;
}

GameObject* buildMultiplayerLoading(Upgradepage* garage) {
    GameObject* root = GameObject::Create("Multiplayerloadingset");
    auto* canvas = root->AddComponent<lr::Canvas>();
    canvas->sortingOrder = 51;
    canvas->uprightWidth = 1000.0f;
    root->AddComponent<lr::RectTransform>()->stretch();
    addImage(fullScreen(root, "Backdrop"), kWhite, menuBackgroundBlurred());
    label(root, "Title", "MULTIPLAYER", 54, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
          Vec2(0.0f, -80.0f), Vec2(800.0f, 80.0f), kGold);
    // The picture and the name are passed by reference so that one routine fills the garage page's
    // fields for both riders. The first avatar merely holds the place until a picture is set.
    auto rider = [root](const char* name, float x, lr::Ref<lr::Image>& picture, lr::Ref<lr::Text>& text) {
        GameObject* frame = uiNode(root, name, Vec2(0.5f), Vec2(x, 30.0f), Vec2(230.0f));
        addImage(frame, kWhite, lr::Sprites::circle(256), false);
        GameObject* pic = fullScreen(frame, "Picture");
        pic->GetComponent<lr::RectTransform>()->sizeDelta = Vec2(-12.0f);
        picture = addImage(pic, kWhite, avatarPictures().front(), false);
        text = label(root, std::string(name) + "name", "", 36, lr::TextAnchor::MiddleCenter, Vec2(0.5f),
                     Vec2(x, -140.0f), Vec2(300.0f, 60.0f));
    };
    rider("Playerimg", -320.0f, garage->Playerimg, garage->Playername);
    rider("AIplayerimg", 320.0f, garage->AIplayerimg, garage->AIplayername);
    lr::Text* vs = label(root, "Versus", "VS", 80, lr::TextAnchor::MiddleCenter, Vec2(0.5f),
                         Vec2(0.0f, 30.0f), Vec2(200.0f, 120.0f), kOrange);
    auto* swing = vs->gameObject().AddComponent<PingPong>();
    swing->X = swing->Y = 1.15f;
    swing->time = 0.45f;
    swing->startAfter = 0.2f;
    swing->effectType = lr::Ease::EaseInOutSine;
    lr::Text* finding = label(root, "Finding", "FINDING A RIVAL...", 30, lr::TextAnchor::MiddleCenter,
                              Vec2(0.5f, 0.0f), Vec2(0.0f, 80.0f), Vec2(800.0f, 50.0f), kMuted);
    auto* blink = finding->gameObject().AddComponent<CrossFade>();
    blink->loop = true;
    blink->duration = 0.5f;
    // Built in advance but switched off, so its looping text and swinging VS do not run until the
    // garage shows it.
    hide(root);
    return root;
}

GameObject* buildProfile(Shared& shared) {
    GameObject* root = GameObject::Create("Profilepage");
    auto* canvas = root->AddComponent<lr::Canvas>();
    canvas->sortingOrder = 40;
    canvas->uprightWidth = 960.0f;  // the card and a margin
    root->AddComponent<lr::RectTransform>()->stretch();
    addImage(fullScreen(root, "Dimmer"), Color(0.0f, 0.0f, 0.0f, 0.6f));
    auto* page = root->AddComponent<Profilepage>();
    GameObject* box = card(root, "Profilecard", Vec2(900.0f, 560.0f));
    label(box, "Title", "YOUR RIDER", 48, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f), Vec2(0.0f, -54.0f),
          Vec2(700.0f, 60.0f));
    label(box, "Pickhelp", "Pick a picture and give your name", 24, lr::TextAnchor::MiddleCenter,
          Vec2(0.5f, 1.0f), Vec2(0.0f, -106.0f), Vec2(700.0f, 36.0f), kMuted, false);

    // Made before the pictures, so it lies under them. It is 112 wide against their 92, which lets
    // 10 units of it show on each side of the chosen one.
    GameObject* ring = uiNode(box, "Chosenring", Vec2(0.5f), Vec2(0.0f), Vec2(112.0f));
    addImage(ring, kGold, lr::Sprites::ring(128, 10.0f), false);
    auto* marker = box->AddComponent<Avatarmarker>();
    marker->ring = ring;
    const auto& avatars = avatarPictures();
    // Centres the row for however many avatars there are: with eight, the first is at -364 and the
    // last at 364. Pictures included, it takes 820 of the card's 900, so a ninth at this step
    // would no longer fit.
    const float step = 104.0f, left = -step * static_cast<float>(avatars.size() - 1) * 0.5f;
    for (size_t i = 0; i < avatars.size(); ++i) {
        GameObject* g = uiNode(box, "Avatar" + std::to_string(i + 1), Vec2(0.5f),
                               Vec2(left + step * static_cast<float>(i), 60.0f), Vec2(92.0f));
        addImage(g, kWhite, avatars[i]);
        // The number passed is the picture's place in avatarPictures, the same number Avatarmarker
        // reads back from the store.
        g->AddComponent<lr::Button>()->bind(lr::UiEvent::Click, page, "Selecteduserpic", std::to_string(i));
        g->AddComponent<ButtonAnimation>();
        marker->pictures.push_back(g);
    }

    GameObject* field = uiNode(box, "Namefield", Vec2(0.5f), Vec2(0.0f, -60.0f), Vec2(460.0f, 74.0f));
    addImage(field, lr::hexColor(0x0b0f1a), lr::Sprites::roundedRect(18.0f));
    auto* input = field->AddComponent<lr::InputField>();
    input->characterLimit = 16;
    GameObject* textObj = fullScreen(field, "Text");
    // Takes 36 off the stretched width, 18 on each side, so the typing clears the field's rounded
    // ends. The placeholder gets the same inset so the words do not jump when typing starts.
    textObj->GetComponent<lr::RectTransform>()->sizeDelta = Vec2(-36.0f, 0.0f);
    input->textComponent = addText(textObj, "", 32, lr::TextAnchor::MiddleLeft, kWhite, false);
    GameObject* hint = fullScreen(field, "Placeholder");
    hint->GetComponent<lr::RectTransform>()->sizeDelta = Vec2(-36.0f, 0.0f);
    input->placeholder =
        addText(hint, "Your name", 32, lr::TextAnchor::MiddleLeft, lr::hexColor(0x6b7590), false);
    page->_Inputfieldref = input;
    field->AddComponent<Focusonshow>()->field = input;
    page->Validationtext =
        label(box, "Validationtext", "Use at least 4 characters", 22, lr::TextAnchor::MiddleCenter,
              Vec2(0.5f), Vec2(0.0f, -120.0f), Vec2(600.0f, 36.0f), lr::hexColor(0xff6b5e));
    button(box, "Continuebutton", Vec2(0.5f, 0.0f), Vec2(0.0f, 70.0f), Vec2(300.0f, 84.0f), kGreen,
           "CONTINUE", 34, page, "Continuebuttonclicked")
        ->isDefault = true;
    lr::Button* close = roundButton(box, "Closebutton", Vec2(1.0f, 1.0f), Vec2(-50.0f, -50.0f), 64.0f, kGrey,
                                    "\u2715", nullptr, nullptr);
    // No target or method is given to roundButton above, so the click is handled here. The root is
    // captured as a copy of the pointer, which lasts as long as the button does, since the button
    // is part of it.
    close->onClick.add([root] { root->SetActive(false); });
    close->answersBack = true;
    root->AddComponent<lr::BackStop>();
    shared.profile = root;
    return root;
}

// The rider's records: a row for each kind of race ridden, a column for each record.
void buildRecords(Page& p, Recordspage* page) {
    GameObject* box = card(p.content, "Recordscard", Vec2(1120.0f, 620.0f));
    label(box, "Title", "YOUR RECORDS", 46, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
          Vec2(0.0f, -52.0f), Vec2(600.0f, 64.0f));
    GameObject* frame = uiNode(box, "Riderframe", Vec2(0.0f, 1.0f), Vec2(70.0f, -56.0f), Vec2(72.0f));
    addImage(frame, kWhite, lr::Sprites::circle(128), false);
    GameObject* pic = fullScreen(frame, "Riderpicture");
    pic->GetComponent<lr::RectTransform>()->sizeDelta = Vec2(-6.0f);
    page->Riderpicture = addImage(pic, kWhite, avatarPictures().front(), false);
    page->Pictures = avatarPictures();
    page->Ridername = label(box, "Ridername", "", 28, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 1.0f),
                            Vec2(250.0f, -56.0f), Vec2(220.0f, 40.0f));

    // Columns: the kind of race, then one for each record.
    const auto& records = RecordBook::records();
    // Right ends at -40, 100, 240, 380, 520 (the rows end at 520): a gap of a word's width
    // between the longest heads.
    const float first = -108.0f, step = 140.0f;
    // Used for both the heads and the values. That lines them up only because the list and its
    // rows are centred on the card, so an x offset means the same place in either.
    auto columnX = [&](size_t k) { return first + step * static_cast<float>(k); };
    for (size_t k = 0; k < records.size(); ++k)
        label(box, "Recordhead", records[k].title, 18, lr::TextAnchor::MiddleRight, Vec2(0.5f),
              Vec2(columnX(k), 200.0f), Vec2(136.0f, 30.0f), kMuted);
    label(box, "Racehead", "RACE", 18, lr::TextAnchor::MiddleLeft, Vec2(0.5f), Vec2(-330.0f, 200.0f),
          Vec2(360.0f, 30.0f), kMuted);

    GameObject* view = uiNode(box, "Recordslist", Vec2(0.5f), Vec2(0.0f, -14.0f), Vec2(1060.0f, 392.0f));
    addImage(view, lr::hexColor(0x0d1220, 0.55f), lr::Sprites::roundedRect(20.0f));
    // The list starts with no height. The page receives it with the row height and can size it to
    // the rows it shows.
    lr::RectTransform* listRt = scrollingList(view, "Rows", 0.0f).second;
    GameObject* list = &listRt->gameObject();
    page->List = listRt;
    // Rows are 50 high, so this spacing leaves 6 between them.
    page->Rowheight = 56.0f;
    // One row is made for each race that RecordBook lists, and Rows[i] stands for race i. They all
    // start hidden at the same spot, so the page has to place the ones it shows.
    for (size_t i = 0; i < RecordBook::races().size(); ++i) {
        GameObject* row = uiNode(list, "Recordrow", Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(1040.0f, 50.0f));
        if (i % 2 == 0) addImage(row, lr::hexColor(0xffffff, 0.04f), lr::Sprites::roundedRect(12.0f), false);
        Recordspage::Row r;
        r.row = row;
        r.title = label(row, "Race", "", 20, lr::TextAnchor::MiddleLeft, Vec2(0.5f), Vec2(-330.0f, 0.0f),
                        Vec2(360.0f, 44.0f));
        // values[k] belongs to the record whose head is in column k; the first column is the gold
        // one.
        for (size_t k = 0; k < records.size(); ++k)
            r.values.push_back(label(row, "Record", "", 26, lr::TextAnchor::MiddleRight, Vec2(0.5f),
                                     Vec2(columnX(k), 0.0f), Vec2(136.0f, 44.0f), k == 0 ? kGold : kWhite));
        hide(row);
        page->Rows.push_back(r);
    }
    GameObject* note = uiNode(box, "Emptynote", Vec2(0.5f), Vec2(0.0f, -20.0f), Vec2(900.0f, 60.0f));
    addText(note, "Ride a race to set your first records.", 26, lr::TextAnchor::MiddleCenter, kMuted, false);
    page->Emptynote = note;
    button(box, "Backbutton", Vec2(0.5f, 0.0f), Vec2(0.0f, 50.0f), Vec2(260.0f, 76.0f), kBlue, "BACK", 32,
           page, "RecordsDown");
}

void buildExitPopUp() {
    GameObject* root = GameObject::Create("ExitPopUp");
    auto* canvas = root->AddComponent<lr::Canvas>();
    canvas->sortingOrder = 60;
    canvas->uprightWidth = 660.0f;
    root->AddComponent<lr::RectTransform>()->stretch();
    // The component is on the root, while the shade and the panel are children handed to it. They
    // can be switched off without stopping the component itself.
    auto* exit = root->AddComponent<ExitPopUp>();
    GameObject* whole = fullScreen(root, "ExitInNoNet");
    addImage(whole, Color(0.0f, 0.0f, 0.0f, 0.65f));
    GameObject* panel = card(whole, "PopUp", Vec2(600.0f, 320.0f));
    label(panel, "Question", "LEAVE THE GAME?", 44, lr::TextAnchor::MiddleCenter, Vec2(0.5f),
          Vec2(0.0f, 70.0f), Vec2(560.0f, 70.0f));
    lr::Button* yes = button(panel, "YesBtn", Vec2(0.5f), Vec2(-130.0f, -60.0f), Vec2(220.0f, 90.0f), kRed,
                             "YES", 36, exit, "YesClick");
    lr::Button* no = button(panel, "NoBtn", Vec2(0.5f), Vec2(130.0f, -60.0f), Vec2(220.0f, 90.0f), kGreen,
                            "NO", 36, exit, "NoClick");
    no->isDefault = true;  // staying is the safe answer
    exit->ExitInNoNet = whole;
    exit->PopUp = panel;
    exit->YesBtn = &yes->gameObject();
    exit->NoBtn = &no->gameObject();
}

GameObject* buildFadeOverlay() {
    GameObject* root = GameObject::Create("Fadeobj");
    // Above the pages and the profile card but under the loading screens, which are therefore not
    // tinted by it.
    root->AddComponent<lr::Canvas>()->sortingOrder = 45;
    root->AddComponent<lr::RectTransform>()->stretch();
    addImage(fullScreen(root, "Shade"), Color(0.02f, 0.03f, 0.06f, 0.3f), nullptr, false);
    root->AddComponent<Disableit>()->Timedelay = 0.45f;
    hide(root);
    return root;
}

const BikeTable& bikeTable() {
    static const BikeTable table = BikeTable::loadDefault();
    return table;
}

}  // namespace

// ---- Data and pictures ----------------------------------------------------------------------

const std::vector<lr::SpriteRef>& avatarPictures() {
    static const std::vector<lr::SpriteRef> pictures = [] {
        // The player's choice is stored as a position in this list. Changing the order or removing
        // an entry would change the face of riders who have already chosen, so new looks belong at
        // the end.
        const AvatarLook looks[] = {
            {0x2f7de0, 0xf4f4f4, 0xd8413a, 0x1a2232, 0}, {0xd8413a, 0x202329, 0xffc928, 0x3a4a66, 1},
            {0x2fb35a, 0xffc928, 0x202329, 0x1a2232, 2}, {0x8a4fd8, 0x38d6ff, 0xffffff, 0x202a40, 0},
            {0xff8a1f, 0x2b2f3a, 0xff8a1f, 0x46607a, 3}, {0x1d9c9c, 0xe8462b, 0xffffff, 0x1a2232, 1},
            {0x3b4356, 0xf2d24b, 0x2f7de0, 0x223044, 2}, {0xe84c8a, 0xffffff, 0x8a4fd8, 0x2a2a3e, 3},
        };
        std::vector<lr::SpriteRef> out;
        for (const AvatarLook& l : looks) out.push_back(paintAvatar(l));
        return out;
    }();
    return pictures;
}

bool parseOpponentNames(const std::string& text, const std::string& fileName, std::vector<std::string>& out,
                        std::string& error) {
    lr::JsonTable r{fileName, error};
    nlohmann::json doc;
    if (!r.parse(text, doc)) return false;
    auto fail = [&](const std::string& field, const std::string& what) { return r.fail(field, what); };
    if (!doc.is_object()) return fail("(top)", "expected an object with a \"names\" list");
    const nlohmann::json* it = nullptr;
    if (!r.list(doc, "", "names", it)) return false;
    if (it->empty()) return fail("names", "expected at least one name");
    // Names are gathered here and moved to out only after the last one has passed, so a failure
    // halfway leaves the caller's list as it was.
    std::vector<std::string> names;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& n = (*it)[i];
        const std::string field = "names[" + std::to_string(i) + "]";
        if (!n.is_string()) return fail(field, "expected a name in quotes, found " + n.dump());
        const std::string s = n.get<std::string>();
        size_t chars = 0;
        // Counts characters, not bytes: in UTF-8 the continuation bytes have 10 as their top two
        // bits and are skipped. "Zoë" is 4 bytes but 3 characters. ch is unsigned so that the mask
        // works on the plain byte value.
        for (unsigned char ch : s) chars += (ch & 0xC0) != 0x80;
        if (chars == 0 || chars > 24)
            return fail(field, "expected 1 to 24 characters, found " + std::to_string(chars));
        names.push_back(s);
    }
    out = std::move(names);
    return true;
}

std::vector<std::string> loadOpponentNames() {
    const std::string path = lr::dataFile("opponents.json");
    std::string text, error;
    std::vector<std::string> names;
    // If the file cannot be read, the parser is not called; either step leaves its message in
    // error. Names are used only when both succeed, so a file with one bad entry gives the
    // built-in four and not a shortened list.
    if (lr::readTextFile(path, text, error) && parseOpponentNames(text, path, names, error)) return names;
    lr::Log::error(error + "; using the built-in rivals");
    return {"Blaze", "Vortex", "Nitro Nina", "Redline Rex"};
}

// ---- The scene ------------------------------------------------------------------------------

void buildMenuScene() {
    Controlsettings::Apply();
    // The reset comes before the settings below, as it would otherwise undo them. It also keeps
    // the look of a race from carrying over into the menu.
    lr::RenderSettings::reset();
    lr::RenderSettings::ambientLight = Color(0.42f, 0.45f, 0.52f, 1.0f);
    lr::RenderSettings::skyTop = lr::hexColor(0x12151c);
    lr::RenderSettings::skyHorizon = lr::hexColor(0x1c2130);
    lr::RenderSettings::skyBottom = lr::hexColor(0x0e1016);

    const BikeTable& table = bikeTable();
    Shared shared;

    GameObject* ears = GameObject::Create("Menulistener");
    ears->AddComponent<lr::AudioListener>();
    GameObject* music = GameObject::Create("AudiosourceMenu");
    auto* source = music->AddComponent<lr::AudioSource>();
    // Once the music has been made it is given to the source straight away and no loader is added.
    // On the first menu of a run the source starts without a clip, and the loader supplies it.
    if (Menumusicloader::made)
        source->clip = lr::SoundBank::get(lr::SoundBank::kMenuMusic);
    else
        music->AddComponent<Menumusicloader>();
    source->loop = true;
    source->volume = 0.6f;

    Garage3d room = buildGarageRoom(table);

    // The main menu first: its creation makes the stored keys the other pages read.
    Page main = makePage("Menupage", 10);
    auto* menu = main.root->AddComponent<Menupage>();
    menu->Setanim = main.anim;
    menu->AudiosourceMenu = music;
    GameObject* background = buildBackground(menu);
    // Comes before the main menu and the garage, because their profile buttons copy the pointer to
    // this page as they are made.
    buildProfile(shared);
    const Color shadeRecords(0.0f, 0.0f, 0.0f, 0.55f);
    Page recordsPage = makePage("Recordspage", 31, &shadeRecords);
    recordsPage.root->GetComponent<lr::Canvas>()->uprightWidth = 1160.0f;
    // Set before buildMainMenu, whose records button is bound to this component.
    shared.records = recordsPage.root->AddComponent<Recordspage>();
    shared.records->Setanim = recordsPage.anim;
    buildRecords(recordsPage, shared.records);
    main.root->AddComponent<Dailyroute>()->Reopens = true;
    // The list must exist before the first profile button is made, since profileButton adds itself
    // to it.
    shared.profileButtons = main.root->AddComponent<Profilebuttons>();
    buildMainMenu(main, menu, shared);

    const Color dim(0.02f, 0.03f, 0.07f, 0.35f);
    // The third word of the layering: pages of the main path take 10 to 14, the settings group 30
    // to 32, the profile 40, the fade 45, the loading screens 50 and 51, and the exit question 60.
    // A new page needs a number in the right band to be covered by the right things.
    Page modePage = makePage("Modeselectionpage", 11, &dim);
    auto* mode = modePage.root->AddComponent<Modeselectionpage>();
    mode->Setanim = modePage.anim;
    buildModeSelection(modePage, mode);

    Page dayPage = makePage("Daynightmodeselection", 12, &dim);
    // The two columns of cards span 890 units, from -445 to 445, so this leaves 35 at either side
    // on an upright screen.
    dayPage.root->GetComponent<lr::Canvas>()->uprightWidth = 960.0f;  // the two by two cards
    auto* daynight = dayPage.root->AddComponent<Daynightmodeselection>();
    dayPage.root->AddComponent<Dailyroute>()->Endsdaily = true;
    daynight->Setanim = dayPage.anim;
    buildDayNight(dayPage, daynight);

    Page missionPage = makePage("Missionselectionpage", 13, &dim);
    missionPage.root->GetComponent<lr::Canvas>()->uprightWidth = 1100.0f;  // the grid of fifteen
    auto* missions = missionPage.root->AddComponent<Missionselectionpage>();
    missions->Setanim = missionPage.anim;
    buildChallenges(missionPage, missions);

    Page garagePage = makePage("Upgradepage", 14);
    auto* garage = garagePage.root->AddComponent<Upgradepage>();
    garage->Setanim = garagePage.anim;
    // Both camera fields get the same object: the room has a single camera.
    garage->Upgradecam = room.camera;
    garage->Camobj = room.camera;
    garage->Camlookobj = room.look;
    garage->Allbikesobj = room.row;
    garage->Alluserimgs = avatarPictures();
    garage->Alluernames = loadOpponentNames();
    buildGarage(garagePage, garage, table, shared);

    const Color shade(0.0f, 0.0f, 0.0f, 0.55f);
    Page settingsPage = makePage("Settingspage", 30, &shade);
    settingsPage.root->GetComponent<lr::Canvas>()->uprightWidth = 1150.0f;
    auto* settings = settingsPage.root->AddComponent<Settingspage>();
    settings->Setanim = settingsPage.anim;
    // On the background, which every menu start wakes: the setting is in force before a race.
    auto* tilt = background->AddComponent<Tiltemulation>();
    buildSettingsPage(settingsPage, settings, tilt);
    Page controlsPage = makePage("Controlspage", 31, &shade);
    auto* controls = controlsPage.root->AddComponent<Controlspage>();
    controls->Setanim = controlsPage.anim;
    buildControlsPage(controlsPage, controls);
    Page layoutPage = makePage("Hudlayoutpage", 32);
    // Its preview of the race's buttons stands at the race HUD's own scale on every screen.
    layoutPage.root->GetComponent<lr::Canvas>()->uprightWidth = hudparts::kUprightWidth;
    auto* layout = layoutPage.root->AddComponent<Hudlayoutpage>();
    layout->Setanim = layoutPage.anim;
    buildHudlayoutPage(layoutPage, layout);

    GameObject* loading = buildLoading();
    // The menu and the garage share this one loading screen, so hiding or showing it from either
    // affects both.
    menu->Loadingset = loading;
    garage->Loadingset = loading;
    garage->Multiplayerloadingset = buildMultiplayerLoading(garage);
    menu->Fadeobj = buildFadeOverlay();
    buildExitPopUp();
}

void registerMenuScene(lr::Runtime& runtime) {
    // Nothing is built here; the scene's objects are made when the runtime runs this function,
    // afresh for each load. It captures nothing, so it can be kept as long as the runtime likes.
    runtime.scenes().registerScene(SceneNames::Menu, SceneNames::MenuIndex, [] { buildMenuScene(); });
}

// The settings page and the control pages beside it, built from the menu's own blocks.
#include "content/ControlPages.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/MenuUi.h"
#include "content/RaceScene.h"
#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"
#include "game/menu/Comfortsettings.h"
#include "game/menu/Controlspage.h"
#include "game/menu/Hudhandle.h"
#include "game/menu/Hudlayoutpage.h"
#include "game/menu/Settingspage.h"
#include "game/menu/Tiltemulation.h"
#include "game/menu/Tiltmeter.h"
#include "game/records/Ghostsetting.h"
#include "game/shared/Controlsettings.h"
#include "game/shared/Hudlayouts.h"
#include "game/shared/KeyBindings.h"

using namespace menuui;
using lr::Vec3;

namespace {

// Row and column sizes are in the canvas's reference units. Two columns take 520 + 60 + 520 = 1100
// across, and one takes 520.
constexpr float kRowWidth = 520.0f;
constexpr float kRowHeight = 52.0f;
constexpr float kColumnGap = 60.0f;
// Rows start this far below the card's top edge, so a title must end above it: the settings title,
// 64 high with its middle 50 down, ends at 82.
constexpr float kCardTop = 84.0f;     // the title's band
// Added under the last row to give the card's height. The settings page's BACK, 68 high with its
// middle 50 above the bottom edge, reaches up to 84 and so stays clear of the rows.
constexpr float kCardBottom = 92.0f;  // the BACK button's band

/// Stands a card's rows in two columns while the screen is wider than tall, and in one column
/// (the first column's rows, then the second's) on an upright screen, with the footer's rows
/// across the bottom; the card fits round them, and shrinks to fit a screen too small for it.
/// Laid out again only when the screen changes size.
class Rowflow : public lr::Behaviour {
  public:
    // The page builders set this after adding the component. Until then arrange() gives up early,
    // and a later LateUpdate does the layout.
    lr::Ref<lr::RectTransform> card;
    // Rows from top to bottom, first column first. A missing or empty second column gives the
    // one-column layout on a wide screen too.
    std::vector<std::vector<lr::Ref<lr::RectTransform>>> columns;
    // Rows set under the longer column and centred on the card. May stay empty, as on the settings
    // page.
    std::vector<lr::Ref<lr::RectTransform>> footer;

    // Forces a layout even if the screen has the size it had when the card was last shown.
    void OnEnable() override { arrange(true); }
    void LateUpdate() override { arrange(false); }

  private:
    using Rows = std::vector<lr::Ref<lr::RectTransform>>;
    // Places rows downwards from `y`, measured from the card's top, and returns where the last one
    // ends, so calls can be chained. It counts on rows anchored and pivoted at top centre, as
    // rowNode() makes them; a row pivoted at its middle would sit half its height too high. Empty
    // refs take no space.
    static float stack(const Rows& rows, float x, float y) {
        for (const auto& r : rows) {
            if (!r) continue;
            r->setAnchoredPosition(Vec2(x, -y));
            y += r->sizeDelta.y;
        }
        return y;
    }
    void arrange(bool always) {
        lr::UiSystem* ui = lr::UiSystem::current();
        lr::RectTransform* c = card.get();
        // Leaves before the size is recorded, so a call made too early doesn't count as a finished
        // layout and the next LateUpdate tries again.
        if (!ui || !c) return;
        const lr::Vec2 screen(static_cast<float>(ui->screenWidth()), static_cast<float>(ui->screenHeight()));
        if (!always && screen == screen_) return;
        screen_ = screen;
        // The 1.05 keeps a nearly square screen in one column: 1000 by 1000 gets one, 1100 by 1000
        // gets two.
        const bool two = screen.x > screen.y * 1.05f && columns.size() > 1 && !columns[1].empty();
        float y = kCardTop, width = kRowWidth;
        if (two) {
            const float half = (kRowWidth + kColumnGap) * 0.5f;
            // Both columns start at the same height, with their middles 290 either side of the
            // card's. The longer one decides where the footer begins.
            y = std::max(stack(columns[0], -half, kCardTop), stack(columns[1], half, kCardTop));
            width = 2.0f * kRowWidth + kColumnGap;
        } else {
            // `y` carries over from one column to the next, so the second starts right under the
            // first.
            for (const auto& col : columns) y = stack(col, 0.0f, y);
        }
        y = stack(footer, 0.0f, y);
        // 40 is left free on either side. The settings rows are 480 high on the left and 420 on
        // the right, so in two columns the card is 1180 by 84 + 480 + 92 = 656, and in one column
        // 600 by 84 + 900 + 92 = 1076.
        const Vec2 size(width + 80.0f, y + kCardBottom);
        c->sizeDelta = size;
        // In reference units the screen is this big; leave a margin round the card.
        lr::Canvas* canvas = c->canvas();
        // Screen pixels per reference unit. Without a canvas the two are taken as equal.
        const float s = canvas ? canvas->scaleFactor(ui->screenWidth(), ui->screenHeight()) : 1.0f;
        const Vec2 room = screen / s - Vec2(24.0f);
        // Upright screens are narrow in reference units: there the card grows, so each control
        // is still a finger across.
        const float most = two ? 1.0f : 2.0f;
        // The tightest of the three limits wins. With 1256 by 696 of room the 1180 by 656 settings
        // card stays at 1, as it may not grow in two columns; with 696 by 1256 the 600 by 1076
        // card grows to 696 / 600 = 1.16.
        const float fit = std::min({most, room.x / size.x, room.y / size.y});
        // Scaling the whole card keeps its rows, text and buttons in proportion, so the positions
        // set above need no change.
        c->transform().setLocalScale(Vec3(fit, fit, 1.0f));
    }
    // Pixel size at the last finished layout. It starts at zero, which no real screen matches, so
    // the first LateUpdate lays the card out if OnEnable could not.
    lr::Vec2 screen_{0.0f};
};

// An empty strip hung from the card's top centre, the frame that Rowflow::stack() works in. Its
// position here is a placeholder: a row that isn't put in one of the Rowflow's lists stays at the
// top of the card, over the title.
lr::RectTransform* rowNode(GameObject* card, const std::string& name, float height = kRowHeight) {
    GameObject* g =
        uiNode(card, name, Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(kRowWidth, height), Vec2(0.5f, 1.0f));
    return g->GetComponent<lr::RectTransform>();
}

/// A row with its words on the left; the control goes on the right.
lr::RectTransform* row(GameObject* card, const std::string& name, const std::string& labelName,
                       const std::string& words) {
    // Measured from the row's left edge, the words take 0 to 300 and a control of the usual size
    // 310 to 510, out of 520. Longer words would run towards the control.
    lr::RectTransform* r = rowNode(card, name);
    label(&r->gameObject(), labelName, words, 26, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f),
          Vec2(150.0f, 0.0f), Vec2(300.0f, 50.0f), kMuted);
    return r;
}

lr::RectTransform* heading(GameObject* card, const std::string& name, const std::string& words) {
    // Lower than a plain row, with its words at the bottom, so the heading sits close to the rows
    // it names.
    lr::RectTransform* r = rowNode(card, name, 44.0f);
    label(&r->gameObject(), "Heading", words, 22, lr::TextAnchor::LowerLeft, Vec2(0.0f, 0.5f),
          Vec2(260.0f, 0.0f), Vec2(520.0f, 40.0f), kGold);
    return r;
}

const Vec2 kControlAt(150.0f, 0.0f);  // the control's middle, right of the row's middle
const Vec2 kControlSize(200.0f, 46.0f);

/// A row of a switch kept under `key`: ON or OFF on a green or grey face.
lr::RectTransform* switchRow(GameObject* card, Comfortsettings* comfort, const std::string& name,
                             const std::string& words, const char* key) {
    lr::RectTransform* r = row(card, name + "row", name + "label", words);
    // All switches share the one operation "Switchsetting", and the key passed with it tells which
    // setting to change. The face gets no words here because its caption is made next and kept.
    lr::Button* b = button(&r->gameObject(), name + "switch", Vec2(0.5f), kControlAt, kControlSize, kGrey, {},
                           0, comfort, "Switchsetting", key);
    // Hands the caption and the face to Comfortsettings beside their key. OFF and grey are just
    // starting looks, so a row must be added before the page's closing Refresh().
    comfort->Switches.push_back(
        {key, caption(&b->gameObject(), "OFF", 26), b->gameObject().GetComponent<lr::Image>()});
    return r;
}

/// A row of a value with a step down and a step up either side of it.
lr::RectTransform* stepperRow(GameObject* card, Comfortsettings* comfort, const std::string& name,
                              const std::string& words, const char* less, const char* more,
                              lr::Ref<lr::Text>& value) {
    // The step buttons cover 50 to 102 and 198 to 250 from the row's middle, and the value fills
    // the 96 between them, so the group is as wide as an ordinary control.
    lr::RectTransform* r = row(card, name + "row", name + "label", words);
    GameObject* g = &r->gameObject();
    button(g, name + "less", Vec2(0.5f), kControlAt - Vec2(74.0f, 0.0f), Vec2(52.0f, 50.0f), kGrey, "\u2212",
           30, comfort, less);
    button(g, name + "more", Vec2(0.5f), kControlAt + Vec2(74.0f, 0.0f), Vec2(52.0f, 50.0f), kGrey, "+", 30,
           comfort, more);
    // `value` refers to the caller's own field, which is how Comfortsettings gets the text it has
    // to fill. It is blank until then.
    value = label(g, name + "value", "", 26, lr::TextAnchor::MiddleCenter, Vec2(0.5f), kControlAt,
                  Vec2(96.0f, 50.0f));
    return r;
}

/// CALIBRATE, what the calibration is, and under them the live meter.
lr::RectTransform* calibrationRow(GameObject* card, Comfortsettings* comfort) {
    // The height has to hold everything hung from the row's top: the last item, the readout, is 28
    // high with its middle 108 down and so ends at 122 of 124.
    lr::RectTransform* r = rowNode(card, "Calibraterow", 124.0f);
    GameObject* g = &r->gameObject();
    button(g, "Calibratebutton", Vec2(0.5f, 1.0f), Vec2(150.0f, -28.0f), kControlSize, kBlue, "CALIBRATE", 24,
           comfort, "Calibratetilt");
    comfort->Calibratedtext = label(g, "Calibrated", "", 22, lr::TextAnchor::MiddleLeft, Vec2(0.5f, 1.0f),
                                    Vec2(-110.0f, -28.0f), Vec2(300.0f, 44.0f), kMuted, false);

    // The meter: two tracks from a full lean left to a full lean right, the device's reading
    // on the upper in white, what the race sees on the lower in gold.
    const float half = 220.0f;
    auto* meter = g->AddComponent<Tiltmeter>();
    // Makes a track with its marker as a child anchored at the track's middle, so a marker
    // position of 0 means no lean. Returns the marker, the part that moves. The corner radius of 7
    // is half the height of 14, which rounds the ends fully.
    auto track = [&](const char* name, const char* marker, float y, float width, const Color& colour) {
        GameObject* bar = uiNode(g, name, Vec2(0.5f, 1.0f), Vec2(0.0f, y), Vec2(2.0f * half, 14.0f));
        addImage(bar, lr::hexColor(0x0b0f1a), lr::Sprites::roundedRect(7.0f), false);
        GameObject* m = uiNode(bar, marker, Vec2(0.5f), Vec2(0.0f), Vec2(width, 14.0f));
        addImage(m, colour, lr::Sprites::roundedRect(7.0f), false);
        return m->GetComponent<lr::RectTransform>();
    };
    meter->Rawmarker = track("Rawtrack", "Rawmarker", -66.0f, 10.0f, kWhite);
    meter->Tunedmarker = track("Tunedtrack", "Tunedmarker", -86.0f, 18.0f, kGold);
    // One travel serves both markers, so it is set by the wider one: 220 less half of 18 is 211.
    // At full lean the gold marker's edge is just at the track's end, and the white one, 10 wide,
    // stops at 216.
    meter->Halfwidth = half - 9.0f;  // the marker stays on its track at a full lean
    meter->Readout = label(g, "Tiltreadout", "", 20, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
                           Vec2(0.0f, -108.0f), Vec2(440.0f, 28.0f), kMuted, false);
    return r;
}

}  // namespace

// Each row is made on the card and then pushed to a Rowflow column, and the push order is the
// order on screen. Its controls call operations by name on four components: the two passed in, a
// Comfortsettings on the page's root and a Ghostsetting on the card. Returns the card.
GameObject* buildSettingsPage(Page& p, Settingspage* settings, Tiltemulation* tilt) {
    // A starting size; Rowflow replaces it once it lays the card out.
    GameObject* box = card(p.content, "Settingscard", Vec2(600.0f, 540.0f));
    label(box, "Title", "SETTINGS", 48, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f), Vec2(0.0f, -50.0f),
          Vec2(560.0f, 64.0f));  // above the first rows' band
    auto* comfort = p.root->AddComponent<Comfortsettings>();
    auto* flow = box->AddComponent<Rowflow>();
    flow->card = box->GetComponent<lr::RectTransform>();
    // Must come before `left` and `right` are taken: they refer to elements of this vector, and
    // resizing it later could leave them dangling.
    flow->columns.resize(2);
    auto& left = flow->columns[0];

    lr::RectTransform* sound = row(box, "Soundrow", "Soundlabel", "SOUND");
    // Two buttons share this one spot. Each is named for what pressing it does and not for what it
    // reads: "Soundoff" shows ON and calls Soundofffunc, while "Soundon" shows OFF and calls
    // Soundonfunc.
    lr::Button* off = button(&sound->gameObject(), "Soundoff", Vec2(0.5f), kControlAt, kControlSize, kGreen,
                             "\u266A ON", 26, settings, "Soundofffunc");
    lr::Button* on = button(&sound->gameObject(), "Soundon", Vec2(0.5f), kControlAt, kControlSize, kGrey,
                            "\u266A OFF", 26, settings, "Soundonfunc");
    // Settingspage gets both objects, as they cover the same place and differ in colour and words.
    settings->Soundoff = &off->gameObject();
    settings->Soundon = &on->gameObject();
    left.push_back(sound);

    lr::RectTransform* tiltBy = row(box, "Tiltrow", "Tiltlabel", "TILT BY");
    lr::Button* tiltButton = button(&tiltBy->gameObject(), "Tiltsetting", Vec2(0.5f), kControlAt,
                                    kControlSize, kBlue, {}, 0, tilt, "Switchtilt");
    // The present tilt source is read while building, so the caption is right from the start.
    tilt->caption = caption(&tiltButton->gameObject(), Tiltemulation::mouse() ? "MOUSE" : "KEYS", 26);
    left.push_back(tiltBy);

    lr::RectTransform* ghostRow = row(box, "Ghostrow", "Ghostlabel", "FREE RIDE GHOST");
    auto* ghost = box->AddComponent<Ghostsetting>();
    lr::Button* ghostButton = button(&ghostRow->gameObject(), "Freeghostsetting", Vec2(0.5f), kControlAt,
                                     kControlSize, kTeal, {}, 0, ghost, "Switchfreeghost");
    // Ghostsetting keeps this caption; OFF is the text it is built with.
    ghost->caption = caption(&ghostButton->gameObject(), "OFF", 26);
    left.push_back(ghostRow);

    left.push_back(heading(box, "Tiltheading", "TILT STEERING"));
    left.push_back(calibrationRow(box, comfort));
    left.push_back(stepperRow(box, comfort, "Sensitivity", "SENSITIVITY", "Lesssensitive", "Moresensitive",
                              comfort->Sensitivitytext));
    left.push_back(stepperRow(box, comfort, "Deadzone", "DEAD ZONE", "Narrowerdeadzone", "Widerdeadzone",
                              comfort->Deadzonetext));
    left.push_back(switchRow(box, comfort, "Invert", "INVERT", Controlsettings::TiltInvertKey));

    auto& right = flow->columns[1];
    right.push_back(heading(box, "Accessheading", "ACCESSIBILITY"));
    right.push_back(
        switchRow(box, comfort, "Reducemotion", "REDUCE MOTION", Controlsettings::ReduceMotionKey));
    right.push_back(switchRow(box, comfort, "Safecolours", "SAFE COLOURS", Controlsettings::SafeColoursKey));
    {
        // Built by hand because switchRow() would list it in Switches as an ON or OFF setting,
        // while this one shows a percentage and its operation takes no key.
        lr::RectTransform* r = row(box, "Textsizerow", "Textsizelabel", "TEXT SIZE");
        lr::Button* b = button(&r->gameObject(), "Textsizebutton", Vec2(0.5f), kControlAt, kControlSize,
                               kGrey, {}, 0, comfort, "Switchtextsize");
        comfort->Textsizetext = caption(&b->gameObject(), "100%", 26);
        right.push_back(r);
    }
    right.push_back(
        switchRow(box, comfort, "Highcontrast", "HIGH CONTRAST", Controlsettings::HighContrastKey));
    right.push_back(
        switchRow(box, comfort, "Autoaccelerate", "AUTO-ACCELERATE", Controlsettings::AutoAccelerateKey));
    right.push_back(switchRow(box, comfort, "Soundcues", "SOUND CUES", Controlsettings::SoundCuesKey));
    {
        // A taller row for two buttons side by side, from -250 to -10 and 10 to 250. The 4
        // downwards leaves 11 above them and 3 below, setting them apart from the switches.
        lr::RectTransform* r = rowNode(box, "Pagesrow", 64.0f);
        button(&r->gameObject(), "Hudlayoutbutton", Vec2(0.5f), Vec2(-130.0f, -4.0f), Vec2(240.0f, 50.0f),
               kPurple, "HUD LAYOUT", 24, comfort, "ShowHudlayoutnow");
        button(&r->gameObject(), "Controlsbutton", Vec2(0.5f), Vec2(130.0f, -4.0f), Vec2(240.0f, 50.0f),
               kPurple, "KEYS & PAD", 24, comfort, "ShowControlsnow");
        right.push_back(r);
    }

    // Anchored to the card's bottom edge and not listed in Rowflow, so it follows that edge as the
    // card changes height.
    button(box, "Backbutton", Vec2(0.5f, 0.0f), Vec2(0.0f, 50.0f), Vec2(260.0f, 68.0f), kBlue, "BACK", 30,
           settings, "ShowMenunow")
        ->isDefault = true;
    // Has to come last: the value texts are still blank and the switches still show their starting
    // looks, and by now every one has been handed over.
    comfort->Refresh();
    return box;
}

// Makes one row for each entry of KeyBindings::remaps(): the control's title, a button for its
// key, and either a button or a fixed word for the controller. Rows go to both the page, which
// fills their captions, and the Rowflow, which places them. Returns the card.
GameObject* buildControlsPage(Page& p, Controlspage* page) {
    GameObject* box = card(p.content, "Controlscard", Vec2(600.0f, 540.0f));
    label(box, "Title", "KEYS & CONTROLLER", 44, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
          Vec2(0.0f, -52.0f), Vec2(700.0f, 64.0f));
    auto* flow = box->AddComponent<Rowflow>();
    flow->card = box->GetComponent<lr::RectTransform>();
    flow->columns.resize(2);
    // What the arrows, the stick and the triggers do stays; each control's own key moves.
    const char* fixedPad[] = {"STICK", "STICK", "RT", "LT"};
    const auto& remaps = KeyBindings::remaps();
    for (size_t i = 0; i < remaps.size(); ++i) {
        const KeyBindings::Remap& r = remaps[i];
        // The stored name does double duty: it names the row's nodes and is the argument that
        // tells Waitforkey and Waitforpad which control was pressed.
        const std::string name = std::string(r.stored);
        // This local hides the row() helper inside the loop. These rows hold three parts, so the
        // spacing differs: from the left edge, words 0 to 210, key 220 to 390, pad 405 to 515.
        lr::RectTransform* row = rowNode(box, name + "row");
        label(&row->gameObject(), name + "label", r.title, 24, lr::TextAnchor::MiddleLeft, Vec2(0.0f, 0.5f),
              Vec2(105.0f, 0.0f), Vec2(210.0f, 50.0f), kMuted);
        Controlspage::Row shown;
        shown.what = r.what;
        lr::Button* key = button(&row->gameObject(), name + "key", Vec2(0.5f), Vec2(45.0f, 0.0f),
                                 Vec2(170.0f, 46.0f), kGrey, {}, 0, page, "Waitforkey", name);
        shown.key = caption(&key->gameObject(), "", 22);
        // An entry without a controller button of its own gets a plain label, and `shown.pad` is
        // left unset for it.
        if (r.pad) {
            lr::Button* pad = button(&row->gameObject(), name + "pad", Vec2(0.5f), Vec2(200.0f, 0.0f),
                                     Vec2(110.0f, 46.0f), kGrey, {}, 0, page, "Waitforpad", name);
            shown.pad = caption(&pad->gameObject(), "", 22);
        } else {
            // `fixedPad` is indexed by the row's place in the remaps, so entries without a pad
            // button have to be among the first four and in the same order as those words.
            label(&row->gameObject(), name + "padfixed", fixedPad[i], 20, lr::TextAnchor::MiddleCenter,
                  Vec2(0.5f), Vec2(200.0f, 0.0f), Vec2(110.0f, 46.0f), kMuted, false);
        }
        // Pushed after the captions are set, since the list takes a copy and later changes to
        // `shown` would not reach it.
        page->Rows.push_back(shown);
        // Whole-number halving: with eight controls each column gets four, with nine the left gets
        // four and the right five.
        flow->columns[i < remaps.size() / 2 ? 0 : 1].push_back(row);
    }
    lr::Text* status = label(box, "Controlsstatus", "", 22, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
                             Vec2(0.0f), Vec2(kRowWidth * 2.0f, 40.0f), kGold, false);
    // Moves the pivot to the top edge, which Rowflow::stack() needs to place this label like a
    // row. The hint below is treated the same way.
    status->gameObject().GetComponent<lr::RectTransform>()->pivot = Vec2(0.5f, 1.0f);
    page->Statustext = status;
    lr::Text* keys = label(box, "Keys", "", 18, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f), Vec2(0.0f),
                           Vec2(kRowWidth, 96.0f), kMuted, false);
    keys->gameObject().GetComponent<lr::RectTransform>()->pivot = Vec2(0.5f, 1.0f);
    page->Hinttext = keys;
    // Status line first, then the hint: together they add 40 + 96 = 136 to the card's height in
    // either layout.
    flow->footer = {status->gameObject().GetComponent<lr::RectTransform>(),
                    keys->gameObject().GetComponent<lr::RectTransform>()};
    button(box, "Resetcontrolsbutton", Vec2(0.5f, 0.0f), Vec2(-150.0f, 50.0f), Vec2(260.0f, 64.0f), kGrey,
           "RESET", 28, page, "Resetcontrols");
    button(box, "Backbutton", Vec2(0.5f, 0.0f), Vec2(150.0f, 50.0f), Vec2(260.0f, 64.0f), kBlue, "BACK", 28,
           page, "Backtosettings")
        ->isDefault = true;
    // Runs once the rows and both texts are in place, because the key and pad captions were made
    // blank.
    page->Refresh();
    return box;
}

namespace {

// A day on the highway for the layout page's backdrop: sky, snowy verges, the road running
// to the horizon with its lines.
lr::SpriteRef dayRoad() {
    // Static, so later calls share one sprite. The function gives the colour at one point of a 320
    // by 180 picture, with y running down from the top.
    static lr::SpriteRef sprite = lr::Sprites::paintLater(320, 180, [](float x, float y) {
        const float u = x / 320.0f, v = y / 180.0f, horizon = 0.36f;
        if (v < horizon) {
            const float t = v / horizon;
            return lr::Vec4(glm::mix(lr::Vec3(0.25f, 0.47f, 0.78f), lr::Vec3(0.79f, 0.86f, 0.94f), t), 1.0f);
        }
        // 0 at the horizon and 1 at the bottom edge; the road's width, the snow's shade and the
        // dashes all follow from it.
        const float depth = (v - horizon) / (1.0f - horizon);
        // The road's half width grows evenly from 0.02 of the picture at the horizon to 0.64 at
        // the bottom. It passes 0.5 at a depth of about 0.77, and below that the road fills the
        // whole width.
        const float half = 0.02f + depth * 0.62f, dx = std::fabs(u - 0.5f);
        lr::Vec3 c = glm::mix(lr::Vec3(0.86f, 0.9f, 0.94f), lr::Vec3(0.95f, 0.96f, 0.98f), depth);
        if (dx < half) {
            c = lr::Vec3(0.22f, 0.23f, 0.26f);
            // The outer twentieth of each half is the white edge line, so it widens with the road.
            if (dx > half * 0.95f) c = lr::Vec3(0.92f);
            // 1 / depth grows like distance, which bunches the dashes up towards the horizon.
            // Depth 0.8 gives 1.25, a fraction of 0.25 and so a dash; depth 0.6 gives 1.67 and so
            // a gap. The floor of 0.02 prevents a division by zero at the horizon.
            const bool dash = std::fmod(1.0f / std::max(depth, 0.02f), 1.0f) < 0.5f;
            for (float lane : {-0.5f, 0.0f, 0.5f})
                if (dash && std::fabs(u - 0.5f - lane * half) < half * 0.015f) c = lr::Vec3(0.95f);
        }
        return lr::Vec4(c, 1.0f);
    });
    return sprite;
}

}  // namespace

// Puts the road and a HUD preview on the page's root and the tool panel on its content, then gives
// the page the parts it works with. Returns the tool panel, not the preview.
GameObject* buildHudlayoutPage(Page& p, Hudlayoutpage* page) {
    // Behind the page's tools, and still as the page slides in: the road, then the HUD as a
    // race builds it.
    GameObject* road = fullScreen(p.root, "Layoutroad");
    addImage(road, kWhite, dayRoad());
    // The indices put the road behind the preview and both behind whatever the root already held.
    // They are set in this order so that the preview ends up directly above the road.
    road->transform().setSiblingIndex(0);
    GameObject* preview = fullScreen(p.root, "Hudpreview");
    preview->transform().setSiblingIndex(1);
    GameObject* controls = buildHudPreview(preview);
    page->Controls = controls;
    // These are looked up under the whole preview, while the movable controls below are looked up
    // under the node buildHudPreview() returned. A panel that isn't found is left out without an
    // error.
    for (const char* name : {"Speedpanel", "Distancepanel", "Coinpanel", "Boostergauge"})
        if (lr::Transform* t = preview->transform().find(name))
            page->Keepoff.emplace_back(t->gameObject().GetComponent<lr::RectTransform>());
    // One movable may consist of several nodes. Each node found gets its own handle with the same
    // Id, so whichever part is touched leads to the same control; paths that aren't found are
    // skipped.
    for (const Hudlayouts::Movable& m : Hudlayouts::movables())
        for (const char* path : m.paths)
            if (lr::Transform* t = controls->transform().find(path)) {
                auto* handle = t->gameObject().AddComponent<Hudhandle>();
                handle->Id = m.id;
                handle->Page = page;
            }
    // Added to the preview after the HUD, so it comes later among the siblings and draws over the
    // controls. It starts hidden, and its size here is a placeholder.
    GameObject* ring = uiNode(preview, "Selectionring", Vec2(0.5f), Vec2(0.0f), Vec2(100.0f));
    addImage(ring, kGold, lr::Sprites::ring(192, 8.0f), false);
    hide(ring);
    page->Selectionring = ring->GetComponent<lr::RectTransform>();

    // The tools, under the booster gauge, where a race shows its goal and the rival's bar.
    GameObject* tools = uiNode(p.content, "Layouttools", Vec2(0.5f, 1.0f), Vec2(0.0f, -82.0f),
                               Vec2(600.0f, 206.0f), Vec2(0.5f, 1.0f));
    addImage(tools, Color(kCard.r, kCard.g, kCard.b, 0.94f), lr::Sprites::roundedRect(24.0f));
    // The tool panel is also an area to keep off, so it is listed here as well as being kept as
    // Tools.
    page->Keepoff.emplace_back(tools->GetComponent<lr::RectTransform>());
    page->Tools = tools->GetComponent<lr::RectTransform>();
    page->Shapetext = label(tools, "Layoutshape", "", 24, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
                            Vec2(0.0f, -24.0f), Vec2(560.0f, 34.0f), kGold);
    page->Choicetext = label(tools, "Layoutchoice", "", 19, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
                             Vec2(0.0f, -56.0f), Vec2(560.0f, 28.0f), kMuted, false);
    // `op` is the name of the operation the button calls on the Hudlayoutpage.
    struct Tool {
        const char* name;
        const char* text;
        Color colour;
        const char* op;
    };
    // Places in this table matter: the loop below picks out the mode button as the first of the
    // first row and DONE as the last of the second. Moving an entry means changing those tests
    // too.
    const Tool rows[2][4] = {
        {{"Layoutmodebutton", "", kGrey, "Switchlayoutmode"},
         {"Righthandedbutton", "RIGHT HAND", kBlue, "Righthanded"},
         {"Lefthandedbutton", "LEFT HAND", kBlue, "Lefthanded"},
         {"Onehandedbutton", "ONE HAND", kBlue, "Onehanded"}},
        {{"Smallerbutton", "\u2212 SMALLER", kGrey, "Smallerbutton"},
         {"Biggerbutton", "+ BIGGER", kGrey, "Biggerbutton"},
         {"Resetlayoutbutton", "RESET", kGrey, "Resetlayout"},
         {"Layoutdonebutton", "DONE", kGreen, "Backtosettings"}},
    };
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i) {
            const Tool& t = rows[r][i];
            // Middles fall at -213, -71, 71 and 213; at 138 wide the buttons leave gaps of 4 and
            // span -282 to 282 of the 600 panel. The rows cover 80 to 128 and 138 to 186 down,
            // below the two text lines, which end at 70.
            lr::Button* b = button(
                tools, t.name, Vec2(0.5f, 1.0f),
                Vec2(-213.0f + 142.0f * static_cast<float>(i), -104.0f - 58.0f * static_cast<float>(r)),
                Vec2(138.0f, 48.0f), t.colour, t.text, 16, page, t.op);
            // The mode button was given empty words, so it may have no text child to find here;
            // the check after the loop covers that.
            if (r == 0 && i == 0) page->Modetext = b->gameObject().GetComponentInChildren<lr::Text>();
            if (r == 1 && i == 3) b->isDefault = true;
        }
    // Makes a caption if the search found none, so that Modetext is set either way. The lookup
    // relies on the button's name in the table.
    if (!page->Modetext)
        page->Modetext = caption(&tools->transform().find("Layoutmodebutton")->gameObject(), "", 18);
    return tools;
}

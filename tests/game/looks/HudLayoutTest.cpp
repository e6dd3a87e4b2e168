// The race HUD on the 1280x720 reference, a squarer window and a long phone: what stays up while
// riding never covers anything else that stays up, so no figure hides behind a button and no
// button under a panel.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/race/RaceFixture.h"
#include "LayoutCheck.h"
#include "game/shared/Controlsettings.h"

using namespace lr;
using lr::test::RaceHud;
using lr::test::shown;

namespace {

// Screen rectangles of the named elements below `root` (inactive ones too); names below
// `within` only, when given, for the names both control layouts share.
std::map<std::string, UiRect> rectsOf(GameObject& root, const std::vector<std::string>& names,
                                      const char* within = nullptr) {
    // Keyed by name: a name that is not found gets no entry, and of several elements with one name
    // the last visited wins. Callers compare the size with the number of names to notice a gap.
    std::map<std::string, UiRect> out;
    for (RectTransform* rt : root.GetComponentsInChildren<RectTransform>(true)) {
        const std::string& name = rt->gameObject().name;
        bool wanted = false;
        for (const std::string& n : names) wanted = wanted || n == name;
        if (!wanted) continue;
        // Only the direct parent counts, not a higher ancestor. This is how the Brake of one
        // control layout is told from the Brake of the other.
        if (within) {
            const Transform* p = rt->gameObject().transform().parent();
            if (!p || p->gameObject().name != within) continue;
        }
        out[name] = rt->screenRect();
    }
    return out;
}

struct ScreenSize {
    int width, height;
};
const ScreenSize kScreens[] = {{1280, 720}, {800, 600}, {2340, 1080}};

// The shared area must exceed half a pixel in both directions, so touching edges and rounding do
// not count: a strip 0.3 wide and 100 high is still apart.
bool overlap(const UiRect& a, const UiRect& b) {
    const UiRect i = UiRect::intersect(a, b);
    return i.width > 0.5f && i.height > 0.5f;
}

// Starting b just after a compares each pair once and no element with itself; 16 elements make 120
// pairs.
void expectApart(const std::map<std::string, UiRect>& rects, const std::string& what) {
    for (auto a = rects.begin(); a != rects.end(); ++a)
        for (auto b = std::next(a); b != rects.end(); ++b)
            EXPECT_FALSE(overlap(a->second, b->second)) << what << ": " << a->first << " and " << b->first;
}

}  // namespace

TEST(HudLayout, RidingElementsNeverCoverEachOther) {
    for (ScreenSize screen : kScreens) {
        const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height) + " ";
        RaceHud r;
        r.ui->setScreenSize(screen.width, screen.height);
        r.load();
        GameObject* hud = GameObject::Find("HUD");
        ASSERT_NE(hud, nullptr);
        const std::vector<std::string> always = {
            "Speedpanel",    "Distancepanel",       "Coinpanel",   "Missiontimerobj", "Boostergauge",
            "Missionobj",    "missionToggleButton", "Pausebutton", "Camerabutton",    "Tiltcontrolbutton",
            "Boosterbutton", "Hornbutton",          "Goalprogress"};
        // The goal panel and the rival's bar never show in the same race; each is checked apart.
        struct Layout {
            const char* controls;
            std::vector<std::string> buttons;
        };
        for (const Layout& l :
             {Layout{"Arrowkeycontrols", {"Leftbutton", "Rightbutton", "Brake", "Accelerator"}},
              Layout{"Tiltcontrols", {"Brake", "Accelerator"}}}) {
            std::map<std::string, UiRect> rects = rectsOf(*hud, always);
            for (auto& [name, rect] : rectsOf(*hud, l.buttons, l.controls)) rects[name] = rect;
            EXPECT_EQ(rects.size(), always.size() + l.buttons.size())
                << where << l.controls << ": every element found";
            expectApart(rects, where + l.controls);

            std::map<std::string, UiRect> rival = rects;
            rival.erase("Missionobj");
            rival.erase("missionToggleButton");
            rival.erase("Missiontimerobj");
            rival.erase("Goalprogress");
            for (auto& [name, rect] : rectsOf(*hud, {"Multiplayerset", "Experttextobj"})) rival[name] = rect;
            expectApart(rival, where + l.controls + " in a race against the rider");
        }
    }
}

// The readouts and the near-miss line over its combo, with the widest figures a ride writes in
// them, at the settings' smallest and largest text: every figure and word stays on one line,
// apart from its neighbour and clear of its panel's edges.
TEST(HudLayout, TheReadoutsHoldTheirWidestFiguresAtEveryTextSize) {
    for (float textScale : {1.0f, 1.5f})
        for (ScreenSize screen : {kScreens[0], kScreens[1], kScreens[2], ScreenSize{720, 1280}}) {
            const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                                      (textScale > 1.0f ? ", largest text: " : ": ");
            RaceHud r;
            PlayerPrefs::SetFloat(Controlsettings::TextScaleKey, textScale);
            Controlsettings::Apply();
            r.ui->setScreenSize(screen.width, screen.height);
            r.load();
            GameObject* hud = GameObject::Find("HUD");
            ASSERT_NE(hud, nullptr);
            for (const auto& [name, figure] :
                 std::map<std::string, std::string>{{"Speedkmh", "288"},
                                                    {"Ingamedistancetravelled", "99999"},
                                                    {"Ingamecollectedcoins", "9999"},
                                                    {"Nearmisstext", "NEAR MISS x12"},
                                                    {"Combotext", "COMBO x12"}})
                for (Text* t : hud->GetComponentsInChildren<Text>(true))
                    if (t->gameObject().name == name) t->text = figure;
            // As a chain of near misses shows them, between two frames.
            for (const char* shown : {"Nearmisstext", "Comboobj"}) hud->findDeep(shown)->SetActive(true);
            test::LayoutScan scan(screen.width, screen.height, {});
            for (const std::string& f : scan.faults())
                for (const char* part :
                     {"Speedpanel", "Distancepanel", "Coinpanel", "Boostergauge", "Nearmisstext", "Comboobj"})
                    if (f.find(part) != std::string::npos) ADD_FAILURE() << where << f;
            const Text* line = hud->findDeep("Nearmisstext")->GetComponent<Text>();
            EXPECT_LT(line->preferredSize().y, 1.5f * static_cast<float>(line->fontSize) * textScale)
                << where << "the near-miss line on one line";
        }
    Text::setScale(1.0f);
}

// However light the riding buttons are made, each stays a thumb's target: 48 pixels or more
// across on the smallest and the most upright window, the help's GOT IT, the goal's toggle
// and the corner buttons included.
TEST(HudLayout, EveryRaceButtonIsAtLeastAThumbWide) {
    for (ScreenSize screen : {ScreenSize{800, 600}, ScreenSize{720, 1280}, ScreenSize{1260, 540}}) {
        RaceHud r;
        r.ui->setScreenSize(screen.width, screen.height);
        r.load();
        GameObject* hud = GameObject::Find("HUD");
        ASSERT_NE(hud, nullptr);
        int buttons = 0;
        std::vector<Button*> riding;
        const UIcontrol* ui = UIcontrol::Obj.get();
        for (GameObject* under : {ui->Ingamecontrols.get(), ui->helpObj.get()})
            for (Button* b : under->GetComponentsInChildren<Button>(true)) riding.push_back(b);
        riding.push_back(ui->missionToggleButton.get());
        for (Button* b : riding) {
            const UiRect rect = b->gameObject().GetComponent<RectTransform>()->screenRect();
            EXPECT_GE(std::min(rect.width, rect.height), 48.0f)
                << screen.width << "x" << screen.height << ": " << b->gameObject().name;
            ++buttons;
        }
        EXPECT_GE(buttons, 12);
    }
}

// The riding help is up while the bike rides; on every shape of window it keeps clear of the
// readouts and of the buttons of either layout.
TEST(HudLayout, TheRidingHelpKeepsClearOfTheHud) {
    for (ScreenSize screen :
         {kScreens[0], kScreens[1], kScreens[2], ScreenSize{720, 1280}, ScreenSize{1080, 2400}}) {
        const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height) + ": ";
        RaceHud r;
        r.ui->setScreenSize(screen.width, screen.height);
        UIcontrol* hud = r.loadAndStart();
        ASSERT_TRUE(shown(hud->helpObj));
        GameObject* root = GameObject::Find("HUD");
        ASSERT_NE(root, nullptr);
        const UiRect help = hud->helpObj->GetComponent<RectTransform>()->screenRect();
        for (const char* layout : {"Arrowkeycontrols", "Tiltcontrols"}) {
            auto rects = rectsOf(*root, {"Leftbutton", "Rightbutton", "Brake", "Accelerator"}, layout);
            for (auto& [name, rect] :
                 rectsOf(*root, {"Hornbutton", "Boosterbutton", "Speedpanel", "Distancepanel", "Coinpanel",
                                 "Missiontimerobj", "Missionobj", "missionToggleButton", "Boostergauge",
                                 "Pausebutton", "Camerabutton", "Camerahelpobj", "Nearmisstext"}))
                rects[name] = rect;
            for (auto& [name, rect] : rects)
                EXPECT_FALSE(overlap(help, rect)) << where << "the help covers " << name;
        }
        // Its words keep a card's margin from its edges (16 units), not the few pixels that
        // read as touching on a phone.
        const float scale =
            hud->helpObj->GetComponent<RectTransform>()->canvas()->scaleFactor(screen.width, screen.height);
        for (const char* words : {"Helptitle", "Helptext"}) {
            Text* t = hud->helpObj->findDeep(words)->GetComponent<Text>();
            const UiRect glyphs =
                test::glyphBox(*t, t->gameObject().GetComponent<RectTransform>()->screenRect(), scale);
            const float margin = 16.0f * scale - 0.5f;
            EXPECT_TRUE(glyphs.x >= help.x + margin && glyphs.y >= help.y + margin &&
                        glyphs.xMax() <= help.xMax() - margin && glyphs.yMax() <= help.yMax() - margin)
                << where << words << " within 16 units of the card's edge";
        }
    }
}

// What the rider rides into: the asphalt from the bike's tail to the end of the view and what
// stands on it up to a van's roof, and the bike itself. The riding help, which shows from
// the first "GO", covers none of it on a window of any shape, upright too.
TEST(HudLayout, TheRidingHelpLeavesTheRoadAheadAndTheBikeInSight) {
    const ScreenSize shapes[] = {{1280, 720}, {800, 600}, {2520, 1080}, {720, 1280}};
    for (ScreenSize screen : shapes) {
        const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height) + ": ";
        RaceHud r;
        Screen::setHeadlessSize(screen.width, screen.height);
        r.ui->setScreenSize(screen.width, screen.height);
        UIcontrol* hud = r.loadAndStart();
        ASSERT_TRUE(shown(hud->helpObj)) << where;
        const Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        const UiRect help = hud->helpObj->GetComponent<RectTransform>()->screenRect();
        const Vec3 bike = r.bike()->transform().position();
        int covered = 0;
        std::string first;
        auto look = [&](Vec3 p, const char* what) {
            const Vec3 s = cam->worldToScreenPoint(p);
            if (s.z <= 0.0f || !help.contains(Vec2(s.x, s.y))) return;
            if (covered++ == 0)
                first = std::string(what) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                        std::to_string(p.z - bike.z) + " ahead";
        };
        for (float ahead = -1.2f; ahead < 700.0f; ahead += std::max(0.25f, ahead * 0.05f))
            for (float x = -5.0f; x <= 5.0f; x += 0.25f)
                for (float y : {0.0f, 1.2f, 2.4f}) look(Vec3(x, y, bike.z + ahead), "the road ahead");
        for (float dz = -1.2f; dz <= 1.2f; dz += 0.2f)
            for (float dx = -0.5f; dx <= 0.5f; dx += 0.1f)
                for (float y = 0.0f; y <= 1.9f; y += 0.1f) look(bike + Vec3(dx, y, dz), "the bike");
        EXPECT_EQ(covered, 0) << where << "the help covers " << first;
        Screen::setHeadlessSize(1280, 720);
    }
}

// A halt puts the help's card out of the way of the crash glass and the pages that follow; a
// resume brings it back, since the help is owed until it is answered.
TEST(HudLayout, TheRidingHelpStepsAsideWhileTheRaceIsHalted) {
    RaceHud r;
    UIcontrol* hud = r.loadAndStart();
    ASSERT_TRUE(shown(hud->helpObj));
    GameObject* card =
        hud->helpObj->transform().child(0) ? &hud->helpObj->transform().child(0)->gameObject() : nullptr;
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->activeInHierarchy());
    ASSERT_TRUE(r.crash());
    r.step();
    EXPECT_FALSE(card->activeInHierarchy()) << "the crash";
    r.ride(2.5);
    ASSERT_TRUE(shown(hud->Resumpageset));
    EXPECT_FALSE(card->activeInHierarchy()) << "the resume page";
    hud->Resumegamenow();
    r.ride(6.0);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    EXPECT_TRUE(card->activeInHierarchy()) << "riding again, the help is still owed";
}

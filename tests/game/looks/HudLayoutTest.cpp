// The race HUD on the 1280x720 reference, a squarer window and a long phone: what stays up while
// riding never covers anything else that stays up, so no figure hides behind a button and no
// button under a panel.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/Ui.h"
#include "game/race/RaceFixture.h"

using namespace lr;
using lr::test::RaceHud;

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
        // The size is set before the scene loads, so the HUD is built for the screen under test.
        r.ui->setScreenSize(screen.width, screen.height);
        r.load();
        GameObject* hud = GameObject::Find("HUD");
        ASSERT_NE(hud, nullptr);
        const std::vector<std::string> always = {"Speedpanel",          "Distancepanel", "Coinpanel",
                                                 "Missiontimerobj",     "Boostergauge",  "Missionobj",
                                                 "missionToggleButton", "Pausebutton",   "Camerabutton",
                                                 "Tiltcontrolbutton",   "Boosterbutton", "Hornbutton"};
        // The goal panel and the rival's bar never show in the same race; each is checked apart.
        struct Layout {
            const char* controls;
            std::vector<std::string> buttons;
        };
        // Brake and Accelerator exist in both layouts, hence the parent's name beside the list.
        // Arrow keys give 12 + 4 = 16 rectangles, tilt gives 12 + 2 = 14.
        for (const Layout& l :
             {Layout{"Arrowkeycontrols", {"Leftbutton", "Rightbutton", "Brake", "Accelerator"}},
              Layout{"Tiltcontrols", {"Brake", "Accelerator"}}}) {
            std::map<std::string, UiRect> rects = rectsOf(*hud, always);
            for (auto& [name, rect] : rectsOf(*hud, l.buttons, l.controls)) rects[name] = rect;
            // Without this count a renamed element would just drop out of the pair check and the
            // test would still pass.
            EXPECT_EQ(rects.size(), always.size() + l.buttons.size())
                << where << l.controls << ": every element found";
            expectApart(rects, where + l.controls);

            // Works on a copy: the goal panel, its toggle and its timer leave, and the rival's two
            // elements take their place before the pairs are compared again.
            std::map<std::string, UiRect> rival = rects;
            rival.erase("Missionobj");
            rival.erase("missionToggleButton");
            rival.erase("Missiontimerobj");
            for (auto& [name, rect] : rectsOf(*hud, {"Multiplayerset", "Experttextobj"})) rival[name] = rect;
            expectApart(rival, where + l.controls + " in a race against the rider");
        }
    }
}

TEST(HudLayout, TheRidingHelpKeepsClearAndTheCrashCardHidesIt) {
    for (ScreenSize screen : kScreens) {
        const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height) + ": ";
        RaceHud r;
        r.ui->setScreenSize(screen.width, screen.height);
        r.load();
        GameObject* hud = GameObject::Find("HUD");
        ASSERT_NE(hud, nullptr);
        auto rects = rectsOf(
            *hud, {"helpObj", "Hornbutton", "Boosterbutton", "Speedpanel", "Distancepanel", "Coinpanel",
                   "Missiontimerobj", "Missionobj", "missionToggleButton", "Resumecard", "Resultscard"});
        // This has to stop the test, because operator[] below would quietly create an entry for a
        // missing name and compare that instead.
        ASSERT_EQ(rects.size(), 11u);
        const UiRect help = rects["helpObj"];
        for (const char* n : {"Hornbutton", "Boosterbutton", "Speedpanel", "Distancepanel", "Coinpanel",
                              "Missiontimerobj", "Missionobj", "missionToggleButton"})
            EXPECT_FALSE(overlap(help, rects[n])) << where << "the help covers " << n;
        // Compares the aspect with 16:9 in whole numbers: 1280 * 9 and 720 * 16 are both 11520,
        // while 800 * 9 = 7200 against 9600 and 2340 * 9 = 21060 against 17280 skip the cards.
        if (screen.width * 9 != screen.height * 16) continue;  // the cards are sized for the reference
        for (const char* n : {"Resumecard", "Resultscard"}) {
            const UiRect c = rects[n];
            // The card has to enclose the help on all four sides; edges that coincide are enough.
            EXPECT_TRUE(c.x <= help.x && c.y <= help.y && c.xMax() >= help.xMax() && c.yMax() >= help.yMax())
                << where << n << " leaves the help's edges showing round it";
        }
    }
}

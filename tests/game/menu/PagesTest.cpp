/*
 * Clicks and types through the real menu scene and checks which pages are up and which class-level
 * flags a race would start with. Each MenuWorld resets those flags and opens an empty store, so a
 * test writes what a past race left behind only after building its world. Clicks made with go()
 * wait until the page change is over, while tests about the change itself click directly and step
 * through it in fractions of a second. Calling loadMenu again in the same world stands for coming
 * back from a race, because the flags then survive.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/menu/Missionselectionpage.h"
#include "game/menu/Modeselectionpage.h"

using namespace lr;
using menutest::MenuWorld;

namespace {

// The order here is the order of the names in shownPages, so an expected "Menupage Settingspage"
// depends on it. A name that is no root object makes shown() report a failure, so an entry must
// match a page of the scene exactly.
const char* const kPages[] = {
    "Menupage",    "Modeselectionpage", "Daynightmodeselection", "Missionselectionpage",
    "Upgradepage", "Settingspage"};

// The pages shown, as one string, so a failure shows the whole stack.
std::string shownPages(const MenuWorld& m) {
    // The names are joined by single spaces with none in front, and no page at all gives an empty
    // string, so the result can be compared whole.
    std::string s;
    for (const char* p : kPages)
        if (m.shown(p)) s += std::string(s.empty() ? "" : " ") + p;
    return s;
}

TEST(MenuStart, FirstStartSelectsTiltAndReopensNothing) {
    // The menu is not loaded yet, because the constructor sets IsTilt to true. Setting it to false
    // between construction and loadMenu makes the later check prove that the menu start itself
    // selects tilt.
    MenuWorld m(false);
    UIcontrol::IsTilt = false;  // as a race's control buttons may leave it
    m.loadMenu();
    EXPECT_TRUE(Menupage::Isstarted);
    EXPECT_TRUE(UIcontrol::IsTilt);
    EXPECT_EQ(m.store->getString("Carsunlocked"), "10000000000000000000000")
        << "the menu creates the progress keys";
    EXPECT_EQ(m.store->getInt("CarsTotalchallengesunlocked"), 1);
    // A menu start reopens a page after about half a second, so 1.5 s is long enough for a page
    // that should not reopen to show itself.
    m.wait(1.5);
    EXPECT_EQ(shownPages(m), "Menupage");
    Menupage* menu = Menupage::Obj.get();
    ASSERT_TRUE(menu);
    EXPECT_NE(menu->Bgimage->sprite, menu->Blurimg) << "the first start keeps the scene's background";
    EXPECT_FALSE(m.shown("Loadingset"));
    auto* music = menu->AudiosourceMenu->GetComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying() && music->loop);
}

TEST(MenuStart, PageProtocolSlidesOutThenHidesAfterASecond) {
    MenuWorld m;
    // A direct click is used since go() would wait past the whole change. The checks then fall at
    // 0.2, 0.45, 0.55 and 1.05 s after the press: on either side of the opening at half a second,
    // and just after the old page hides at one second. A different delay in the pages needs new
    // waits here.
    ASSERT_TRUE(m.ui->click("ShowModesNow"));
    Animator* menuAnim = Menupage::Obj->Setanim.get();
    m.wait(0.2);
    EXPECT_EQ(menuAnim->currentStateName(), "Out");
    EXPECT_TRUE(m.shown("Fadeobj")) << "every close shows the transition overlay";
    m.wait(0.25);
    EXPECT_EQ(shownPages(m), "Menupage") << "the next page opens half a second after the press";
    m.wait(0.1);
    EXPECT_EQ(shownPages(m), "Menupage Modeselectionpage") << "both up while the old one slides out";
    EXPECT_EQ(Modeselectionpage::Obj->Setanim->currentStateName(), "In");
    m.wait(0.5);
    EXPECT_EQ(shownPages(m), "Modeselectionpage");
    EXPECT_FALSE(m.shown("Fadeobj")) << "the overlay hides itself";
    EXPECT_EQ(Menupage::Obj->Bgimage->sprite, Menupage::Obj->Blurimg)
        << "inner pages stand on the blurred picture";
}

TEST(MenuStart, EachPathSetsTheFlagsTheRaceStartsWith) {
    // The clicks are button or handler names played in order, and the rest are the values expected
    // once the garage is up. Since every row starts with the flags false, an expected false shows
    // that the path sets nothing it should not; clearing old values is checked with the shortcuts
    // below.
    struct Path {
        const char* what;
        std::vector<const char*> clicks;
        bool missionmode, multiplayer, night, twoway, fromChallenges, fromDayNight;
        int missionnumber;
    };
    const Path paths[] = {
        {"free ride, night, two-way",
         {"ShowModesNow", "ShowDayNightmodeselection", "Nightmodetwoway"},
         false,
         false,
         true,
         true,
         false,
         true,
         0},
        {"free ride, day, one-way",
         {"ShowModesNow", "ShowDayNightmodeselection", "Daymodeoneway"},
         false,
         false,
         false,
         false,
         false,
         true,
         0},
        {"free ride from the main menu",
         {"ShowDayNightmodepage", "Nightmodeoneway"},
         false,
         false,
         true,
         false,
         false,
         true,
         0},
        {"challenge 1",
         {"ShowModesNow", "ShowChallengeselection", "Challenge1"},
         true,
         false,
         false,
         false,
         true,
         false,
         0},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        // A world for each row, because the flags are class-level and the choices of one path
        // would otherwise still be set when the next one starts.
        MenuWorld m;
        for (const char* c : p.clicks) m.go(c);
        EXPECT_EQ(shownPages(m), "Upgradepage") << "every path ends in the garage";
        EXPECT_EQ(Menupage::Missionmode, p.missionmode);
        EXPECT_EQ(Menupage::IsMultiplayer, p.multiplayer);
        EXPECT_EQ(Menupage::Nightmode, p.night);
        EXPECT_EQ(Menupage::Checkistwoway, p.twoway);
        EXPECT_EQ(Menupage::IsFromChallengespage, p.fromChallenges);
        EXPECT_EQ(Menupage::IsFromDayNightmodepage, p.fromDayNight);
        EXPECT_EQ(UIcontrol::Missionnumber, p.missionnumber);
    }
}

TEST(MenuStart, TheMainMenuShortcutsStartTheRaceTheyNameWhateverTheLastRaceWas) {
    // The shortcuts skip the mode page, which is what clears the last race's mode; the choice
    // at their end must still decide it, or FREE RIDE after a challenge rides the challenge.
    struct Case {
        const char* what;
        bool lastChallenge, lastMultiplayer;  // what the last race left
        std::vector<const char*> clicks;
        bool missionmode, fromChallenges, fromDayNight;
    };
    const Case cases[] = {
        {"free ride after a challenge",
         true,
         false,
         {"ShowDayNightmodepage", "Daymodeoneway"},
         false,
         false,
         true},
        {"free ride after a multiplayer race",
         false,
         true,
         {"ShowDayNightmodepage", "Nightmodetwoway"},
         false,
         false,
         true},
        {"challenge after a multiplayer race",
         false,
         true,
         {"ShowChallengespage", "Challenge1"},
         true,
         true,
         false},
        {"challenge after a free ride",
         false,
         false,
         {"ShowChallengespage", "Challenge1"},
         true,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld m;
        // These lines must follow the construction of the world, which resets the same flags.
        Menupage::Missionmode = Menupage::IsFromChallengespage = c.lastChallenge;
        Menupage::IsMultiplayer = c.lastMultiplayer;
        // With neither a challenge nor a multiplayer race behind, the last race was a free ride
        // and came from the day and night page. In the last row this starts as true, and
        // Challenge1 has to turn it false while setting the challenge origin, or two pages would
        // claim to be the one to reopen.
        Menupage::IsFromDayNightmodepage = !c.lastChallenge && !c.lastMultiplayer;
        for (const char* click : c.clicks) m.go(click);
        EXPECT_EQ(shownPages(m), "Upgradepage");
        EXPECT_EQ(Menupage::Missionmode, c.missionmode);
        EXPECT_FALSE(Menupage::IsMultiplayer);
        EXPECT_EQ(Menupage::IsFromChallengespage, c.fromChallenges) << "the menu reopens one page";
        EXPECT_EQ(Menupage::IsFromDayNightmodepage, c.fromDayNight);
    }
}

TEST(MenuStart, MultiplayerDrawsNightAndTwoWayApart) {
    struct Draw {
        int a, b;  // a in 1..99, b in 1..9
        bool night, twoway;
    };
    // Night starts at a = 41 and two-way at b = 5. The second and third rows each cross one
    // threshold alone, so a result tied to the wrong draw is noticed, and the last two rows take
    // the ends of both ranges.
    const Draw draws[] = {
        {40, 4, false, false},  // both just below their thresholds
        {41, 4, true, false},  {40, 5, false, true}, {99, 9, true, true}, {1, 1, false, false},
    };
    for (const Draw& d : draws) {
        SCOPED_TRACE(testing::Message() << "a=" << d.a << " b=" << d.b);
        MenuWorld m;
        m.go("ShowModesNow");
        // Both flags start as the opposite of what is expected, so a draw that only ever set them
        // to true, and never back to false, would fail.
        Menupage::Nightmode = !d.night;  // what a previous race left
        Menupage::Checkistwoway = !d.twoway;
        // The values are consumed in this order, night first and traffic second. They are queued
        // just before the click that draws them.
        Random::script({double(d.a), double(d.b)});
        m.go("Multiplayerbuttonclick");
        EXPECT_EQ(shownPages(m), "Upgradepage");
        EXPECT_TRUE(Menupage::IsMultiplayer);
        EXPECT_FALSE(Menupage::Missionmode);
        EXPECT_EQ(Menupage::Nightmode, d.night);
        EXPECT_EQ(Menupage::Checkistwoway, d.twoway);
        EXPECT_TRUE(m.shown("Upgradepage") && MenuWorld::object("Loginscreen")) << "the login panel shows";
    }
}

TEST(Challenges, OnlyOpenChallengesStartAndTheirLocksLift) {
    struct Case {
        int open;       // stored "CarsTotalchallengesunlocked"
        int challenge;  // the button pressed, 0-based
        bool starts;
        // The bar stands at open / 15 and no higher than 1: 6 open challenges give 6 / 15 = 0.4,
        // and 17 give 1.
        float scroll;  // the list's bar position
    };
    const Case cases[] = {
        {1, 0, true, 1.0f / 15.0f}, {1, 1, false, 1.0f / 15.0f}, {15, 14, true, 1.0f},
        {17, 14, true, 1.0f},  // past the last win the count runs over; the bar stays at its end
        {6, 6, false, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.open << ", challenge " << c.challenge);
        MenuWorld m;
        // The count is written before the page opens, so that the locks and the bar are set from
        // it.
        m.store->setInt("CarsTotalchallengesunlocked", c.open);
        m.go("ShowChallengespage");
        Missionselectionpage* page = Missionselectionpage::Obj.get();
        // The loop below indexes fifteen locks, so a shorter list has to end the test here.
        ASSERT_EQ(page->Totallocks.size(), 15u);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(page->Totallocks[size_t(i)]->activeSelf(), i >= c.open) << "lock " << i;
        EXPECT_NEAR(page->_scrollrectref->value(), c.scroll, 1e-5f);
        // Buttons count from 1 and challenges from 0. With 6 open, locks 0 to 5 are lifted, so
        // challenge 6, on the button Challenge7, is the first that must not start.
        m.go("Challenge" + std::to_string(c.challenge + 1));
        EXPECT_EQ(Menupage::Missionmode, c.starts);
        EXPECT_EQ(shownPages(m), c.starts ? "Upgradepage" : "Missionselectionpage");
        if (c.starts) {
            EXPECT_EQ(UIcontrol::Missionnumber, c.challenge);
        }
    }
}

// The challenge page reads as a page is read, 1, 2, 3 along the top row, and shows all
// fifteen cards whole inside the list, none cut by its edge.
TEST(Challenges, TheGridReadsFromTheTopAndEveryCardIsWhole) {
    MenuWorld m;
    m.go("ShowChallengespage");
    m.ui->setScreenSize(1280, 720);
    auto rectOf = [](const std::string& name) {
        const GameObject* g = GameObject::Find(name);
        return g ? g->GetComponent<RectTransform>()->screenRect() : UiRect{};
    };
    const UiRect view = rectOf("Challengelist");
    // A list without height would make every containment check below meaningless, so the test
    // stops here first.
    ASSERT_GT(view.height, 0.0f);
    for (int i = 1; i <= 15; ++i) {
        const UiRect card = rectOf("Challenge" + std::to_string(i));
        EXPECT_TRUE(card.x >= view.x && card.xMax() <= view.xMax() && card.y >= view.y &&
                    card.yMax() <= view.yMax())
            << "challenge " << i << " is cut by the list's edge";
        // Cards 1, 4, 7, 10 and 13 begin a row and have no left neighbour. Card 5, for example,
        // must lie to the right of card 4 at exactly the same height.
        if (i % 3 != 1) {
            const UiRect left = rectOf("Challenge" + std::to_string(i - 1));
            EXPECT_LT(left.x, card.x) << i;
            EXPECT_EQ(left.y, card.y) << i;
        }
        // Screen y grows downwards, so a card is under another when its top is greater than the
        // other's bottom: card 5 is compared with card 2.
        if (i > 3) {
            EXPECT_GT(card.y, rectOf("Challenge" + std::to_string(i - 3)).yMax()) << i << " under " << i - 3;
        }
    }
}

TEST(Challenges, FromFiveOnTwoWayAndNeverAtNight) {
    for (int n : {4, 5}) {
        SCOPED_TRACE(n);
        MenuWorld m;
        // All fifteen are open, so a lock cannot be what stops either call.
        m.store->setInt("CarsTotalchallengesunlocked", 15);
        m.go("ShowChallengespage");
        Menupage::Nightmode = true;  // left by a night ride
        // The flag starts as the opposite of the expected result: true for index 4, which must
        // make it one-way, and false for index 5, which must make it two-way.
        Menupage::Checkistwoway = n == 4;
        Missionselectionpage::Obj->Challengeclicked(n);
        EXPECT_FALSE(Menupage::Nightmode);
        EXPECT_EQ(Menupage::Checkistwoway, n == 5);
        EXPECT_TRUE(Menupage::IsFromChallengespage);
    }
    // A fresh world clears the flags set by the calls above, so Missionmode shows whether an index
    // just outside 0 to 14 got through.
    MenuWorld m;
    Missionselectionpage::Obj->Challengeclicked(-1);  // a badly bound button
    Missionselectionpage::Obj->Challengeclicked(15);
    EXPECT_FALSE(Menupage::Missionmode);
}

TEST(MenuStart, SettingsOpenOverTheMainMenuAndTakeAnOpenModePageAway) {
    MenuWorld m;
    // The mode page is up (opened by hand, as a stray timer could) when settings are asked for.
    Modeselectionpage::Obj->Modeselectionup();
    m.wait(0.5);
    // This is called on the page object, so it does not depend on the menu's button being
    // uncovered while the mode page is up.
    Menupage::Obj->ShowSettingsnow();
    m.wait(1.2);
    EXPECT_EQ(shownPages(m), "Menupage Settingspage");
    m.go("ShowMenunow");
    EXPECT_EQ(shownPages(m), "Menupage");
}

TEST(MenuStart, OpeningTheModePageClearsModeAndOriginFlags) {
    MenuWorld m;
    m.go("ShowDayNightmodepage");
    m.go("Daymodetwoway");
    // The clicks above have already set the day and night origin and two-way traffic. The other
    // flags are added by hand, as no single path sets them all together.
    Menupage::Missionmode = Menupage::IsMultiplayer = Menupage::IsFromChallengespage = true;
    m.go("ShowMenunow");
    m.go("ShowModesNow");
    EXPECT_FALSE(Menupage::Missionmode || Menupage::IsMultiplayer || Menupage::IsFromChallengespage ||
                 Menupage::IsFromDayNightmodepage);
    EXPECT_TRUE(Menupage::Checkistwoway) << "the traffic choice stays";
    m.loadMenu();  // a menu start now, before the next choice
    // This runs past the half second after which a page would reopen; with the origin flags
    // cleared, only the main menu may be up.
    m.wait(1.5);
    EXPECT_EQ(shownPages(m), "Menupage");
}

TEST(MenuStart, BackFromARaceReopensThePageThePlayerCameFrom) {
    struct Case {
        const char* what;
        std::vector<const char*> clicks;
        const char* reopened;
        const char* afterBack;  // the garage's back button from there
    };
    const Case cases[] = {
        {"challenge",
         {"ShowModesNow", "ShowChallengeselection", "Challenge1"},
         "Missionselectionpage",
         "Missionselectionpage"},
        {"free ride",
         {"ShowModesNow", "ShowDayNightmodeselection", "Daymodeoneway"},
         "Daynightmodeselection",
         "Daynightmodeselection"},
        {"multiplayer", {"ShowModesNow", "Multiplayerbuttonclick"}, "Upgradepage", "Modeselectionpage"},
        {"garage straight from the main menu", {"ShowUpgradenow"}, "Menupage", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld m;
        for (const char* click : c.clicks) m.go(click);
        // The same world is kept, so the flags set by the clicks are still there to tell the menu
        // which page to reopen.
        m.loadMenu();  // the race's Next
        EXPECT_EQ(Menupage::Obj->Bgimage->sprite, Menupage::Obj->Blurimg);
        m.wait(0.45);
        EXPECT_EQ(shownPages(m), "Menupage") << "nothing reopens before half a second";
        m.wait(1.0);
        EXPECT_EQ(shownPages(m), c.reopened);
        if (!c.afterBack) continue;
        // The button under test belongs to the garage, so the last choice is made again to get
        // there. The challenge row goes from Missionselectionpage through Challenge1 to the garage
        // and back, while multiplayer has already reopened in the garage.
        if (std::string(c.reopened) != "Upgradepage") m.go(c.clicks.back());
        m.go("Backbuttonclicked");
        EXPECT_EQ(shownPages(m), c.afterBack);
    }
}

TEST(MenuStart, APageOpenedAgainWithinItsSlideOutStaysUp) {
    MenuWorld m;
    m.go("ShowSettingsnow");
    ASSERT_EQ(shownPages(m), "Menupage Settingspage");
    ASSERT_TRUE(m.ui->click("ShowMenunow"));
    // The first click's hide falls due about one second after it, which is 0.7 s after the second
    // click. Waiting 2 s afterwards goes well past that moment, so a hide that was not called off
    // would show.
    m.wait(0.3);
    ASSERT_TRUE(m.ui->click("ShowSettingsnow"));  // the main menu is free again at once
    m.wait(2.0);
    EXPECT_EQ(shownPages(m), "Menupage Settingspage") << "the earlier close must not take the page away";
}

TEST(MenuStart, KeyboardArrowsAndEnterWalkThePage) {
    MenuWorld m;
    // The first arrow picks the page's first button; the next ones walk down the column.
    for (const char* expected : {"Startbutton", "Freeridebutton", "Challengesbutton", "Garagebutton"}) {
        m.pressKey(KeyCode::DownArrow);
        ASSERT_TRUE(m.ui->selected());
        ASSERT_EQ(m.ui->selected()->gameObject().name, expected);
    }
    // The walk above ended on Garagebutton, so Return must open the garage. Adding or moving a
    // button in the column changes both the list and this result.
    m.pressKey(KeyCode::Return);
    m.wait(1.2);
    EXPECT_EQ(shownPages(m), "Upgradepage");
}

}  // namespace

/*
 * Checks the profile page, the sound and tilt settings, the exit pop-up and the reading of
 * opponent names. The page tests go through a MenuWorld and compare what is on screen with what
 * the store holds, since some choices are kept and others are not. The back key's routing and the
 * name files are checked as tables of inputs and results, by calling the functions directly
 * without a menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "game/menu/ExitPopUp.h"
#include "game/menu/Profilepage.h"
#include "support/LogLines.h"

using namespace lr;
using menutest::MenuWorld;

namespace {

// Clicks the middle of an object by position, for things such as the name field that are not
// pressed by a button name. Down and up use the same point. The object must exist and have a
// RectTransform, as neither is checked here.
void clickAt(MenuWorld& m, GameObject* g) {
    const Vec2 c = g->GetComponent<RectTransform>()->screenCenter();
    m.ui->pointerDown(c);
    m.ui->pointerUp(c);
}

TEST(Profile, NamesOfFewerThanFourCharactersAreRefused) {
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"Abc", false},        {"Abcd", true}, {"    ", true},  // taken as typed, spaces and all
        {"Zo\xC3\xAB", false},                                  // three characters in four bytes
        {"\xC3\x89lan", true},                                  // four characters in five bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWorld m;
        // The log has to be watched before Continue is pressed, because that press writes the
        // refusal.
        lr::test::LogLines log;
        m.go("Profilebutton", 0.1);
        ASSERT_TRUE(m.shown("Profilepage"));
        // object() finds active objects only, so a null here means the warning is hidden, not that
        // the scene lacks it.
        EXPECT_FALSE(MenuWorld::object("Validationtext"));
        clickAt(m, MenuWorld::object("Namefield"));
        ASSERT_TRUE(m.ui->typeText(c.name));
        m.go("Continuebuttonclicked", 0.1);
        EXPECT_EQ(m.store->hasKey("CarsUsername"), c.accepted);
        EXPECT_EQ(m.shown("Profilepage"), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(m.store->getString("CarsUsername"), c.name);
        } else {
            EXPECT_TRUE(MenuWorld::object("Validationtext"));
            EXPECT_TRUE(log.has("Name should contain more than 3 letters"));
        }
    }
}

TEST(Profile, APictureIsStoredAtOnceAndANamedRiderIsNeverAskedAgain) {
    MenuWorld m;
    m.go("Profilebutton", 0.1);
    m.go("Avatar3", 0.1);
    // The default of -1 tells a missing key from the first picture, which is index 0. Avatar3 is
    // stored as 2.
    EXPECT_EQ(m.store->getInt("CarsSelecteduserpicindex", -1), 2) << "stored without pressing Continue";
    EXPECT_EQ(MenuWorld::object("Chosenring")->transform().localPosition(),
              MenuWorld::object("Avatar3")->transform().localPosition());
    m.go("Closebutton", 0.1);
    EXPECT_FALSE(m.shown("Profilepage"));
    EXPECT_EQ(m.store->getInt("CarsSelecteduserpicindex", -1), 2);

    m.store->setString("CarsUsername", "Rider");
    m.wait(0.1);
    EXPECT_FALSE(MenuWorld::object("Profilebutton")) << "nothing left to ask";
    // The page is closed by now, so a lookup by name would not find it; the root objects include
    // inactive ones.
    GameObject* page = nullptr;
    for (GameObject* g : m.w.rt.rootObjects())
        if (g->name == "Profilepage") page = g;
    page->SetActive(true);  // shown by anything
    // No frame runs after SetActive, so the page has to close itself within that call rather than
    // in a later update.
    EXPECT_FALSE(page->activeSelf()) << "it closes itself at once";
}

TEST(Profile, TheKeyboardAloneGivesTheName) {
    MenuWorld m;
    m.go("Profilebutton", 0.1);
    ASSERT_TRUE(m.ui->typeText("Rider")) << "the name field has the keys as soon as the page shows";
    m.pressKey(KeyCode::Return);  // done typing
    // At most four arrow presses are made, so a walk that never reaches Continue fails at the
    // checks below instead of looping for ever.
    for (int i = 0; i < 4 && !(m.ui->selected() && m.ui->selected()->gameObject().name == "Continuebutton");
         ++i)
        m.pressKey(KeyCode::DownArrow);
    ASSERT_TRUE(m.ui->selected());
    ASSERT_EQ(m.ui->selected()->gameObject().name, "Continuebutton");
    m.pressKey(KeyCode::Return);
    EXPECT_EQ(m.store->getString("CarsUsername"), "Rider");
    EXPECT_FALSE(m.shown("Profilepage"));
}

TEST(Settings, SoundSwitchActsOnTheMasterVolumeAndIsNotKept) {
    std::vector<std::pair<std::string, StoreValue>> before;
    {
        MenuWorld m;
        m.go("ShowSettingsnow");
        ASSERT_TRUE(m.shown("Settingspage"));
        // The button on show names what it does, not the present state: Soundoff is up while sound
        // is on, and Soundon while it is muted.
        EXPECT_TRUE(MenuWorld::object("Soundoff"));
        EXPECT_FALSE(MenuWorld::object("Soundon"));
        // The snapshot comes after the page has opened, so keys created by the menu's start are in
        // it and any difference comes from the switch.
        before = m.store->all();
        m.go("Soundofffunc", 0.1);
        EXPECT_TRUE(Settingspage::IsMute);
        EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
        EXPECT_TRUE(MenuWorld::object("Soundon"));
        EXPECT_FALSE(MenuWorld::object("Soundoff"));
        EXPECT_EQ(m.store->all(), before) << "the switch is not stored";
        m.go("ShowMenunow");
        m.go("ShowSettingsnow");
        EXPECT_TRUE(MenuWorld::object("Soundon")) << "reopening shows the state as it is";
        m.go("Soundonfunc", 0.1);
        EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
        // The first world ends muted, so the full volume found after the restart cannot be left
        // over from the earlier switch back on.
        m.go("Soundofffunc", 0.1);
    }
    // A new start of the app: its class-level state begins afresh and nothing was kept.
    MenuWorld restarted;
    restarted.go("ShowSettingsnow");
    EXPECT_TRUE(MenuWorld::object("Soundoff")) << "sound is on again";
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

// Without an accelerometer the tilt comes from the keys or the mouse, as the player chose in
// the settings; the choice is kept and in force from the next menu start on.
TEST(Settings, TiltByKeysOrMouseIsKeptAndInForceAtTheNextStart) {
    MenuWorld m;
    EXPECT_EQ(m.input->tiltSource(), TiltSource::Auto) << "keys (or a real sensor) by default";
    m.go("ShowSettingsnow");
    m.go("Switchtilt", 0.1);
    EXPECT_EQ(m.store->getString("TiltEmulation"), "mouse");
    EXPECT_EQ(m.input->tiltSource(), TiltSource::Mouse);
    EXPECT_EQ(MenuWorld::object("Tiltsetting")->GetComponentInChildren<Text>()->text, "MOUSE");

    // Only the input system is reset; the store still says mouse. The next menu start has to read
    // it again for the source to change back.
    m.input->setTiltSource(TiltSource::Auto);  // as a new process starts
    m.loadMenu();
    EXPECT_EQ(m.input->tiltSource(), TiltSource::Mouse) << "the stored choice, at the menu's start";
    m.input->setTilt(0.1f);  // a script tilting the device keeps its hand on it
    m.loadMenu();
    EXPECT_EQ(m.input->tiltSource(), TiltSource::Script);
    m.wait(1.5);
    m.go("ShowSettingsnow");
    // The switch moves on from the kept choice, mouse to keys, even though the source in force at
    // this moment is Script.
    m.go("Switchtilt", 0.1);
    EXPECT_EQ(m.store->getString("TiltEmulation"), "keys");
}

TEST(ExitPopUpTest, BackKeyRoutes) {
    using R = ExitPopUp::Backroute;
    struct Case {
        bool online, webView, exitView, opened;
        const char* exitLink;
        R route;
    };
    // Most rows differ from another in one input. Rows two and four differ only in the open
    // pop-up, which wins over being online with a link; rows one and five differ only in the web
    // page, which takes the key even when offline.
    const Case cases[] = {
        {false, false, false, false, "https://exit", R::Toggle},  // offline, nothing on screen: own pop-up
        {true, false, false, false, "https://exit", R::WebView},  // online with an exit link
        {true, false, false, false, "", R::Toggle},               // online without one
        {true, false, false, true, "https://exit", R::Toggle},    // the own pop-up is open: it closes
        {false, true, false, false, "https://exit", R::WebView},  // offline but a web page is up
        {false, false, true, false, "", R::Toggle},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExitPopUp::Route(c.online, c.webView, c.exitView, c.opened, c.exitLink), c.route)
            << c.online << c.webView << c.exitView << c.opened << " '" << c.exitLink << "'";
}

TEST(ExitPopUpTest, BackKeyOpensAndClosesTheOwnPopUpWithoutTheHub) {
    MenuWorld m;
    ExitPopUp* exit = ExitPopUp::instance.get();
    ASSERT_TRUE(exit);
    EXPECT_FALSE(exit->ExitInNoNet->activeSelf());
    for (int round = 0; round < 2; ++round) {  // every opening starts its motion over
        SCOPED_TRACE(round);
        // Only two frames pass in a key press, so the checks below see the motion near its start.
        // In the second round the pop-up must again be above 500 and the buttons at scale 0, not
        // where the first round left them.
        m.pressKey(KeyCode::Escape);
        EXPECT_TRUE(exit->isOpened());
        EXPECT_TRUE(exit->ExitInNoNet->activeSelf());
        EXPECT_GT(exit->PopUp->transform().localPosition().y, 500.0f) << "slides in from above";
        EXPECT_EQ(exit->YesBtn->transform().localScale().x, 0.0f) << "the buttons pop in later";
        m.wait(1.2);
        EXPECT_NEAR(exit->PopUp->transform().localPosition().y, 0.0f, 0.5f);
        EXPECT_NEAR(exit->YesBtn->transform().localScale().x, 1.0f, 1e-3f);
        EXPECT_NEAR(exit->NoBtn->transform().localScale().y, 1.0f, 1e-3f);
        m.pressKey(KeyCode::Escape);
        // Closing takes effect at once, with no slide to wait for, unlike the opening.
        EXPECT_FALSE(exit->isOpened());
        EXPECT_FALSE(exit->ExitInNoNet->activeSelf());
    }
    m.pressKey(KeyCode::Escape);
    m.wait(1.2);
    m.go("NoClick", 0.1);
    EXPECT_FALSE(exit->ExitInNoNet->activeSelf());
    EXPECT_FALSE(Application::isQuitRequested());
    m.pressKey(KeyCode::Escape);
    m.wait(1.2);
    m.go("YesClick", 0.1);
    EXPECT_TRUE(Application::isQuitRequested());
    // The quit request is class-level and would outlive this world, so it is cleared before other
    // tests run.
    Application::clearQuitRequest();
}

TEST(OpponentNames, BadFilesNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {R"({"names": ["Blaze", "Nitro Nina"]})", ""},
        {R"({"names": []})", "rivals.json: names: expected at least one name"},
        {R"({"rivals": ["Blaze"]})", "rivals.json: names: missing"},
        {R"({"names": ["Blaze", 7]})", "rivals.json: names[1]: expected a name in quotes, found 7"},
        {R"({"names": [""]})", "rivals.json: names[0]: expected 1 to 24 characters, found 0"},
        {R"(["Blaze"])", "rivals.json: (top): expected an object with a \"names\" list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The list starts with an entry of its own. A good file must replace it, not add to it,
        // and a bad one must leave it alone.
        std::vector<std::string> names{"kept"};
        std::string error;
        const bool ok = parseOpponentNames(c.text, "rivals.json", names, error);
        EXPECT_EQ(ok, std::string(c.error).empty());
        if (ok) {
            // One row alone is accepted, so its names are written out here; another good row with
            // different names would need its own expected list.
            EXPECT_EQ(names, (std::vector<std::string>{"Blaze", "Nitro Nina"}));
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(names, std::vector<std::string>{"kept"}) << "a bad file changes nothing";
        }
    }
    std::string error;
    std::vector<std::string> names;
    EXPECT_FALSE(parseOpponentNames("{", "rivals.json", names, error));
    // Only the start of the message is compared, since details of the syntax error may follow it.
    EXPECT_EQ(error.rfind("rivals.json: not valid JSON", 0), 0u) << error;
    EXPECT_GE(loadOpponentNames().size(), 10u) << "the game's own file reads";
}

}  // namespace

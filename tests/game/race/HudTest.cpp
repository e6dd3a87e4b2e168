/*
 * Loads the race scene with its HUD and plays it as a rider would, through named buttons, keys and
 * controller events, then checks which pages are visible and what reached the game. RaceHud gives
 * either a freshly loaded race through load() or one already under way through loadAndStart().
 * Button handlers write the static flags on Gamecontrol, and the pages lead from countdown to
 * riding, pause, resume and results. Cash and the help setting are stored outside the scene, so
 * several tests follow them through repeated endings or into the next race.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RaceFixture.h"
#include "content/Pickups.h"
#include "content/RaceScene.h"
#include "engine/ui/Ui.h"
#include "game/shared/StoredBool.h"

using namespace lr;
using lr::test::RaceHud;
using lr::test::shown;

namespace {

TEST(Hud, CountdownTimeline) {
    RaceHud r;
    UIcontrol* hud = r.load();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(r.bike(), nullptr);
    // One event of the start sequence. The loop below writes the time into seen when happened()
    // first returns true; an empty seen means it never did, which a plain 0 could not tell apart
    // from an event at the start.
    struct Mark {
        const char* what;
        std::function<bool()> happened;
        float at;
        std::optional<float> seen;
    };
    // Times count from the load. The first mark also asks for the countdown to be visible, since
    // it stands for the moment it appears; the later ones follow the change of picture.
    std::vector<Mark> marks = {
        {"3", [&] { return shown(hud->Countdownset) && hud->Countdownimg->sprite == hud->Count3; }, 2.0f, {}},
        {"2", [&] { return hud->Countdownimg->sprite == hud->Count2; }, 3.0f, {}},
        {"1", [&] { return hud->Countdownimg->sprite == hud->Count1; }, 4.0f, {}},
        {"GO", [&] { return hud->Countdownimg->sprite == hud->Countgo; }, 5.0f, {}},
        {"bike started", [] { return !Gamecontrol::Intronow; }, 5.0f, {}},
        {"riding buttons", [&] { return shown(hud->Ingamecontrols); }, 6.0f, {}},
    };
    int startnowPending = 0;
    while (r.time() < 7.0f) {
        r.step();
        for (Mark& m : marks)
            if (!m.seen && m.happened()) m.seen = r.time();
        // Counts the steps between the bike's start at 5 s and the riding buttons at 6 s in which
        // a second Startnow is still waiting. The window keeps 0.05 s away from both ends, so
        // rounding of the time cannot matter.
        if (r.time() > 5.05f && r.time() < 5.95f && r.bike()->IsInvoking("Startnow")) ++startnowPending;
    }
    for (const Mark& m : marks) {
        ASSERT_TRUE(m.seen) << m.what;
        EXPECT_NEAR(*m.seen, m.at, 0.02f) << m.what;
    }
    EXPECT_GT(startnowPending, 40) << "the countdown's own Startnow is still due after the bike's";
    // By 7 s the second call has come and gone, and the race is still running as it should after
    // it.
    EXPECT_FALSE(r.bike()->IsInvoking("Startnow"));
    EXPECT_FALSE(Gamecontrol::Intronow);
    EXPECT_EQ(UIcontrol::Nooftimesintogame, 1);
}

TEST(Hud, AnOpenPopupHoldsTheCountdownUntilItCloses) {
    RaceHud r;
    UIcontrol* hud = r.load();
    // Opened before the first step, so the countdown has not begun. The 8 s that follow are longer
    // than the whole normal start sequence.
    PopupManager::_instance->ShowBoosterPopup();
    r.ride(8.0);
    EXPECT_FALSE(shown(hud->Countdownset));
    EXPECT_TRUE(Gamecontrol::Intronow);

    ASSERT_TRUE(r.ui->click("ClosePopUp"));
    EXPECT_FALSE(PopupManager::_instance->isShowingPopup);
    EXPECT_FALSE(shown(PopupManager::_instance->boosterPopup));
    // After the pop-up closes, the 3 appears one second later, not two as after a load.
    r.ride(1.02);
    EXPECT_TRUE(shown(hud->Countdownset));
    EXPECT_EQ(hud->Countdownimg->sprite, hud->Count3);
    // 1.02 + 3.9 = 4.92 s since closing, just before the start; the next 0.12 s carries it to 5.04
    // s.
    r.ride(3.9);
    EXPECT_TRUE(Gamecontrol::Intronow);
    r.ride(0.12);
    EXPECT_FALSE(Gamecontrol::Intronow) << "the bike starts 5 s after the pop-up closed";
}

TEST(Hud, RidingButtonsWriteTheInputFlags) {
    RaceHud r;
    UIcontrol::IsTilt = false;
    UIcontrol* hud = r.loadAndStart();
    EXPECT_TRUE(shown(hud->Arrowkeycontrols));
    EXPECT_FALSE(shown(hud->Tiltcontrols));

    // Leaves some steering to the right, so that the press of the left button has something to
    // reset.
    Gamecontrol::Steerinput = 0.7f;
    ASSERT_TRUE(r.ui->press("Leftmove"));
    EXPECT_TRUE(Gamecontrol::Leftlean);
    EXPECT_EQ(Gamecontrol::Steerinput, 0.0f) << "a change of direction starts from the centre";
    ASSERT_TRUE(r.ui->press("Accelnow"));
    ASSERT_TRUE(r.ui->press("BoosterClicked"));
    EXPECT_TRUE(Gamecontrol::Accel && Gamecontrol::Boosterclicked);
    // The accelerator is still held at this point. Releasing the booster clears its flag as well,
    // because the release handler clears the pedals together.
    ASSERT_TRUE(r.ui->release("BoosterClicked"));
    EXPECT_FALSE(Gamecontrol::Accel || Gamecontrol::Boosterclicked) << "any pedal released lets go of all";
    ASSERT_TRUE(r.ui->release("Accelnow"));
    ASSERT_TRUE(r.ui->release("Leftmove"));
    EXPECT_FALSE(Gamecontrol::Leftlean);
    ASSERT_TRUE(r.ui->press("Deaccel"));
    EXPECT_TRUE(Gamecontrol::Deaccel);
    ASSERT_TRUE(r.ui->release("Deaccel"));

    // Switching to tilt swaps the layouts and the switch button.
    ASSERT_TRUE(r.ui->click("Showarrowcontrol"));
    EXPECT_TRUE(UIcontrol::IsTilt);
    EXPECT_TRUE(shown(hud->Tiltcontrols));
    EXPECT_FALSE(shown(hud->Arrowkeycontrols));
    EXPECT_TRUE(shown(hud->Arrowcontrolbutton));
    EXPECT_FALSE(shown(hud->Tiltcontrolbutton));
    // The lookup passes over buttons in a hidden layout, so a null here means that the arrows can
    // no longer be pressed.
    EXPECT_EQ(r.ui->findButton("Leftmove"), nullptr);
    EXPECT_TRUE(r.ui->press("Accelnow")) << "the tilt layout has its own accelerator";
    EXPECT_TRUE(Gamecontrol::Accel);
}

TEST(Hud, TheOnScreenPauseButtonWorksOverTheResumePage) {
    RaceHud r;
    UIcontrol* hud = r.loadAndStart();
    ASSERT_TRUE(r.crash());
    // Long enough after the crash for the resume page to have come up; the assertion after it
    // guards the rest of the test.
    r.ride(2.1);
    ASSERT_TRUE(shown(hud->Resumpageset));
    const float left = hud->resettimervalue;

    // A finger on the II in the corner, through the page's dimmer.
    ASSERT_TRUE(r.ui->click("Pausebutton"));
    EXPECT_TRUE(shown(hud->Pauseset));
    r.ride(1.0);
    // Compared exactly: not even one frame may be taken off the countdown while the pause page is
    // up.
    EXPECT_EQ(hud->resettimervalue, left) << "the countdown waits while paused";
    ASSERT_TRUE(r.ui->click("Continuebutton")) << "the pause page lies over the resume page";
    r.ride(1.0);
    EXPECT_NEAR(hud->resettimervalue, left - 1.0f, 0.05f);

    ASSERT_TRUE(r.ui->click("Pausebutton"));
    // Going home from the pause page has to close the resume page underneath too, or its countdown
    // would still be running behind the results.
    ASSERT_TRUE(r.ui->click("Homebutton"));
    EXPECT_TRUE(shown(hud->Levelcompleteset));
    EXPECT_FALSE(shown(hud->Resumpageset));
    EXPECT_FALSE(shown(hud->Pauseset));
}

TEST(Hud, PausingFreezesTheResumeCountdownAndRunningOutShowsTheResults) {
    RaceHud r;
    UIcontrol* hud = r.loadAndStart();
    r.bike()->Stopgamenow();
    hud->Showresumepage();
    EXPECT_TRUE(shown(hud->Resumpageset));
    r.ride(2.0);
    // The countdown starts at 5, so 3 are left after 2 s, and the ring is filled to 3 / 5 = 0.6.
    EXPECT_NEAR(hud->resettimervalue, 3.0f, 0.03f);
    EXPECT_NEAR(hud->Resumeimage->fillAmount(), 0.6f, 0.01f);

    // Calls the handler directly; the button on the screen is covered by the test before this one.
    hud->Showpauseset();
    r.ride(3.0);
    EXPECT_NEAR(hud->resettimervalue, 3.0f, 0.03f) << "paused, the countdown holds";
    hud->Hidepauseset();

    ASSERT_TRUE(r.ui->click("watchvideobuttonclicked"));
    EXPECT_TRUE(shown(hud->Resumpageset)) << "without an ad hub the video button does nothing";
    // Cleared by hand, so that the true found at the end can only come from the countdown running
    // out.
    hud->Challengefailed = false;
    // Leaves about 0.1 s of the 3 s that remained; the following 0.2 s crosses zero.
    r.ride(2.9);
    EXPECT_TRUE(shown(hud->Resumpageset));
    r.ride(0.2);
    EXPECT_FALSE(shown(hud->Resumpageset));
    EXPECT_TRUE(shown(hud->Levelcompleteset));
    EXPECT_TRUE(hud->Challengefailed);
    // The value is back at its full 5, ready for the next time the page is shown.
    EXPECT_EQ(hud->resettimervalue, 5.0f);
}

TEST(Hud, ResumeAfterAVideoCountsDownAgainAndResumesTheBikeFiveSecondsLater) {
    RaceHud r;
    UIcontrol* hud = r.loadAndStart();
    Gamecontrol* bike = r.bike();
    bike->Stopgamenow();
    hud->Showresumepage();
    r.ride(1.0);
    hud->Resumegamenow();
    EXPECT_FALSE(shown(hud->Resumpageset));
    EXPECT_TRUE(shown(hud->Introtext));
    // A single space: the text object is active but shows nothing readable while the countdown is
    // awaited.
    EXPECT_EQ(hud->Introtext->text, " ");
    r.ride(1.02);
    EXPECT_TRUE(shown(hud->Countdownset));
    EXPECT_EQ(hud->Countdownimg->sprite, hud->Count3);
    // 4.92 s after the resume was asked for the bike is still halted; the next 0.1 s takes it to
    // 5.02 s.
    r.ride(3.9);
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    r.ride(0.1);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    // The bike comes back through its own resume, which also gives it the protection against
    // crashes.
    EXPECT_TRUE(bike->Dontcrashnow);
}

// Quitting through the pause page's home button: the results show the race's coins, which
// are paid into the cash once, whatever number of ends of the race reach the results.
TEST(Hud, HomeShowsTheResultsAndPaysTheCoinsOnce) {
    struct Case {
        bool challenge;
        int coins;
        const char* line;  // "YOU WON!"/"YOU LOSE!" label, or null when not shown
    };
    for (Case c : {Case{false, 0, nullptr}, Case{true, 0, "YOU LOSE!"}, Case{false, 7, nullptr}}) {
        RaceHud r;
        Menupage::Missionmode = c.challenge;
        // An existing balance, so the payment has to add to the cash. A result that replaced it
        // would show 7 instead of 107.
        Upgradepage::Addcash(100);
        UIcontrol* hud = r.loadAndStart();
        Gamecontrol::Collectedcoins = c.coins;
        ASSERT_TRUE(r.ui->click("Showpauseset"));
        // Pausing stops the game's clock. Going home has to start it again, or nothing timed on
        // the results page or in the next scene would move.
        EXPECT_EQ(r.w.rt.time().timeScale(), 0.0f);
        ASSERT_TRUE(r.ui->click("Homeclicked"));
        EXPECT_EQ(r.w.rt.time().timeScale(), 1.0f);
        EXPECT_TRUE(Gamecontrol::Gamestopnow);
        EXPECT_FALSE(shown(hud->Pauseset));
        EXPECT_TRUE(shown(hud->Levelcompleteset));
        EXPECT_FALSE(shown(hud->Ingamecontrols));
        EXPECT_EQ(hud->Collectedcoins->text, std::to_string(c.coins));
        EXPECT_EQ(Upgradepage::CheckCash(), 100 + c.coins);
        EXPECT_EQ(hud->Totalcoins->text, std::to_string(100 + c.coins));
        // The label belongs to challenge races: it has to be visible in the one case that has a
        // line and hidden in the others.
        EXPECT_EQ(shown(hud->Multiplayertextobj), c.line != nullptr);
        if (c.line) {
            EXPECT_EQ(hud->Multiplayertext->text, c.line);
        }

        hud->Showresultspage();  // a second end of the same race
        EXPECT_EQ(Upgradepage::CheckCash(), 100 + c.coins) << "the same coins are not paid twice";
        // With 7 coins the cash goes from 100 to 107, stays there on the repeated call and reaches
        // 157 after this reward. What counts is the difference to the coins already paid, not
        // whether a payment has been made.
        Gamecontrol::Collectedcoins += 50;  // a reward added after the first results
        hud->Showresultspage();
        EXPECT_EQ(Upgradepage::CheckCash(), 150 + c.coins) << "coins added since are paid";
    }
}

// The home button pressed as the bike rides into a row of coins, at each of the frames after
// it takes the first: the coin counter, the results page and the cash all hold the coins taken
// before the halt, and the bike, frozen among the coins, takes none after it.
TEST(Hud, NoCoinIsTakenOnceTheRaceHalts) {
    for (int late = 0; late < 10; ++late) {
        RaceHud r;
        // The coin row is created by path further down, so its resource has to be registered
        // first.
        registerPickups(r.w.rt.resources());
        UIcontrol* hud = r.loadAndStart();
        GameObject* row =
            Instantiate(Paths::Coinset, r.bike()->transform().position() + Vec3(0.0f, 0.0f, 20.0f));
        ASSERT_NE(row, nullptr);
        row->SetActive(true);
        ASSERT_TRUE(r.ui->press("Accelnow"));
        // The limit on the steps ends the test with a failed assertion if the bike misses the
        // coins, instead of looping for ever.
        for (int i = 0; i < 64 * 5 && Gamecontrol::Collectedcoins == 0; ++i) r.step();
        ASSERT_GT(Gamecontrol::Collectedcoins, 0) << "the bike rode through the row";
        // Moves the halt by 0 to 9 frames after the first coin, so that it falls at different
        // places between two coins of the row.
        r.step(late);
        ASSERT_TRUE(r.ui->click("Showpauseset"));
        ASSERT_TRUE(r.ui->click("Homeclicked"));
        // Read after the race has ended, so coins taken in the frames before the halt count; from
        // here on the number may not change.
        const int taken = Gamecontrol::Collectedcoins;
        // Time for a late coin to be counted, if the frozen bike could still take one.
        r.ride(2.0);
        EXPECT_EQ(Gamecontrol::Collectedcoins, taken) << late << " frames in";
        EXPECT_EQ(hud->Ingamecollectedcoins->text, std::to_string(taken)) << late << " frames in";
        EXPECT_EQ(hud->Collectedcoins->text, std::to_string(taken)) << late << " frames in";
        // The cash starts at nothing here, so it has to equal the coins taken: one coin paid twice
        // or left out would show.
        EXPECT_EQ(Upgradepage::CheckCash(), taken) << late << " frames in";
    }
}

TEST(Hud, NextClearsTheRaceAndLoadsTheMenu) {
    RaceHud r;
    UIcontrol* hud = r.loadAndStart();
    Gamecontrol::Collectedcoins = 12;
    r.ride(1.0);
    ASSERT_GT(Gamecontrol::Travelleddistance, 0.0f);
    hud->Homeclicked();
    // The handler clears the race's static values at once and puts up the loading screen; the
    // scene itself is replaced in the step that follows.
    ASSERT_TRUE(r.ui->click("Nextbuttonclicked"));
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    EXPECT_EQ(Gamecontrol::Collectedcoins, 0);
    EXPECT_EQ(Gamecontrol::Travelleddistance, 0.0f);
    EXPECT_TRUE(shown(hud->Loadingset));
    r.step();
    EXPECT_EQ(r.w.rt.scenes().activeScene().name, SceneNames::Menu);
    // Both shared references have to be empty after the change of scene, since the objects they
    // pointed to belonged to the race.
    EXPECT_FALSE(UIcontrol::Obj);
    EXPECT_FALSE(Gamecontrol::Obj);
    // The coins were paid into the cash when the results came up, so clearing the counter does not
    // lose them.
    EXPECT_EQ(Upgradepage::CheckCash(), 12);
}

TEST(Hud, RidingHelpIsShownAfterTheCountdownUntilClosed) {
    RaceHud r;
    UIcontrol* hud = r.load();
    r.step();
    EXPECT_EQ(PlayerPrefs::GetString(UIcontrol::showHelp), "true") << "created at the first race start";
    // Stops just short of the 6 s at which the riding buttons appear; the next 0.3 s goes past it.
    r.ride(5.8);
    EXPECT_FALSE(shown(hud->helpObj));
    r.ride(0.3);
    EXPECT_TRUE(shown(hud->helpObj));
    ASSERT_TRUE(r.ui->click("HideHelp"));
    EXPECT_FALSE(shown(hud->helpObj));
    EXPECT_EQ(PlayerPrefs::GetString(UIcontrol::showHelp), "false");

    // The scene is built anew, so hud has to be fetched again. The stored "false" is what carries
    // over, and 6.2 s is past the moment the help came up before.
    hud = r.load();  // the next race
    r.ride(6.2);
    EXPECT_FALSE(shown(hud->helpObj));
}

// The bike writes its speed in road units a second; the readout shows it in kilometres an
// hour, orange while the booster burns.
TEST(Hud, TheSpeedReadsInKilometresAnHour) {
    RaceHud r;
    UIcontrol* hud = r.loadAndStart();
    ASSERT_TRUE(r.ui->press("Accelnow"));
    r.ride(2.0);
    const Text* kmh = nullptr;
    // The readout has no field of its own on the HUD, so it is looked up by object name among the
    // texts that share a parent with the speed.
    for (Text* t :
         hud->Bikespeedtext->gameObject().transform().parent()->gameObject().GetComponentsInChildren<Text>())
        if (t->gameObject().name == "Speedkmh") kmh = t;
    ASSERT_NE(kmh, nullptr);
    ASSERT_TRUE(kmh->gameObject().activeInHierarchy());
    const int units = std::stoi(hud->Bikespeedtext->text);
    EXPECT_GT(units, 20);
    // Worked out from the whole number on display, not from the bike's exact speed, so that the
    // two readouts agree: 30 units read as 108.
    EXPECT_EQ(kmh->text, std::to_string(static_cast<int>(std::lround(units * 3.6))));
    EXPECT_EQ(kmh->color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    r.bike()->Boostercount = 100.0f;
    ASSERT_TRUE(r.ui->press("BoosterClicked"));
    // The speed jumps with the booster, so both texts are read again and compared afresh.
    r.ride(0.2);
    EXPECT_EQ(kmh->text,
              std::to_string(static_cast<int>(std::lround(std::stoi(hud->Bikespeedtext->text) * 3.6))));
    EXPECT_NE(kmh->color, Color(1.0f, 1.0f, 1.0f, 1.0f)) << "orange while boosting";
}

// Enter on the keyboard and Start on a controller answer the help as its GOT IT button does.
TEST(Hud, RidingHelpClosesFromTheKeyboardAndTheController) {
    struct Case {
        const char* what;
        bool controller;
    };
    for (Case c : {Case{"Enter", false}, Case{"Start", true}}) {
        RaceHud r;
        UIcontrol* hud = r.loadAndStart();
        ASSERT_TRUE(shown(hud->helpObj)) << c.what;
        // Press and release each get a step of their own; fed together, they could cancel out
        // before a frame has seen the key down.
        for (bool down : {true, false}) {
            if (c.controller) {
                SDL_Event ev{};
                ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
                ev.cbutton.button = SDL_CONTROLLER_BUTTON_START;
                r.input->handleSdlEvent(ev);
            } else {
                r.input->feedKey(KeyCode::Return, down);
            }
            r.step();
        }
        EXPECT_FALSE(shown(hud->helpObj)) << c.what;
        EXPECT_EQ(PlayerPrefs::GetString(UIcontrol::showHelp), "false") << c.what;
        // Neither key may also act on the race behind the help, by halting or pausing it.
        EXPECT_FALSE(Gamecontrol::Gamestopnow) << c.what << " only answers the help";
        EXPECT_FALSE(shown(hud->Pauseset)) << c.what;
    }
}

TEST(Hud, CameraHelpUntilTheRiderViewWasChosenOnceExceptInMultiplayer) {
    struct Case {
        bool chosenBefore, multiplayer, shownAtStart;
    };
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        RaceHud r;
        // Stored before load(), because the HUD decides at its start whether to show the camera
        // help.
        if (c.chosenBefore) StoredBool::Set(StoredKeys::Camhelp, true);
        Menupage::IsMultiplayer = c.multiplayer;
        UIcontrol* hud = r.load();
        r.step();
        EXPECT_EQ(shown(hud->Camerahelpobj), c.shownAtStart)
            << "chosen before " << c.chosenBefore << ", multiplayer " << c.multiplayer;
    }
}

TEST(Hud, ScoreLabelsComeFromAPoolAndHighScoresGetAnExclamation) {
    RaceHud r;
    UIcontrol* hud = r.loadAndStart();
    const size_t pool = hud->Scoretexts.size();
    ASSERT_GE(pool, 2u);
    // Fills the pool with the scores 3, 4, 5 and so on. With up to four labels they stay below 7,
    // which the check for no exclamation relies on.
    for (size_t i = 0; i < pool; ++i) hud->ShowScoretext(3 + static_cast<int>(i));
    for (size_t i = 0; i < pool; ++i) {
        EXPECT_TRUE(shown(hud->Scoretexts[i]));
        EXPECT_EQ(hud->Scoretexts[i]->text, "+" + std::to_string(3 + i));
    }
    EXPECT_FALSE(shown(hud->Experttextobj)) << "below 7 there is no exclamation";

    // Fixes the next random choice, so that the exclamation picked is known.
    Random::script({2});
    hud->ShowScoretext(8);  // every label is busy
    // The score of 8 found no free label, so the last one keeps its old text instead of being
    // overwritten. The exclamation appears all the same.
    EXPECT_EQ(hud->Scoretexts.back()->text, "+" + std::to_string(3 + pool - 1));
    EXPECT_TRUE(shown(hud->Experttextobj));
    EXPECT_EQ(hud->Experttext->text, "AWESTRUCK!");

    r.ride(2.0);  // the scene hides the labels and the exclamation again
    for (auto& label : hud->Scoretexts) EXPECT_FALSE(shown(label));
    EXPECT_FALSE(shown(hud->Experttextobj));
    // With the labels hidden again, the pool is used from its front.
    hud->ShowScoretext(9);
    EXPECT_EQ(hud->Scoretexts.front()->text, "+9");
}

}  // namespace

namespace {

TEST(Hud, KeyboardGoesThroughTheSameHandlers) {
    RaceHud r;
    UIcontrol::IsTilt = false;
    UIcontrol* hud = r.load();
    // A step after each change lets the HUD see a press and a release as separate events.
    auto key = [&](KeyCode k, bool down) {
        r.input->feedKey(k, down);
        r.step();
    };
    key(KeyCode::W, true);
    EXPECT_FALSE(Gamecontrol::Accel) << "no riding before the buttons are up";
    key(KeyCode::W, false);
    // Past the 6 s at which the riding buttons appear; before that the same key did nothing.
    r.ride(6.1);

    key(KeyCode::W, true);
    key(KeyCode::LeftShift, true);
    EXPECT_TRUE(Gamecontrol::Accel && Gamecontrol::Boosterclicked);
    // Releasing a pedal clears them together, as on the screen. The W key is still down, so Accel
    // has to be set again within the same step.
    key(KeyCode::LeftShift, false);
    EXPECT_TRUE(Gamecontrol::Accel) << "the key still held is pressed again";
    EXPECT_FALSE(Gamecontrol::Boosterclicked);
    key(KeyCode::LeftArrow, true);
    EXPECT_TRUE(Gamecontrol::Leftlean);
    // Both directions are held for a moment. Releasing the left one hands over to D without a new
    // press.
    key(KeyCode::D, true);
    key(KeyCode::LeftArrow, false);
    EXPECT_FALSE(Gamecontrol::Leftlean);
    EXPECT_TRUE(Gamecontrol::Rightlean) << "letting go of one arrow leans the other way";

    key(KeyCode::P, true);
    key(KeyCode::P, false);
    EXPECT_TRUE(shown(hud->Pauseset));
    EXPECT_EQ(r.w.rt.time().timeScale(), 0.0f);
    // The clock stands still during the pause, yet keys still have to be read, or the game could
    // not be continued with the key that stopped it.
    key(KeyCode::P, true);
    key(KeyCode::P, false);
    EXPECT_FALSE(shown(hud->Pauseset));
    EXPECT_EQ(r.w.rt.time().timeScale(), 1.0f);
}

}  // namespace

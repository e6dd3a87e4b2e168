// A challenge from the HUD's side: its goal line, its clock, winning, running out of time
// and the goal panel's toggle.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MissionFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace lr;
using lr::test::MissionRace;
using lr::test::shown;
using Kind = UIcontrol::Missiondata::Missiontype;

namespace {

// Each row starts a fresh race, since the checks that the other kinds' targets are zero would be
// spoiled by values left from the row before.
TEST(Challenge, StartMissionSetsTheGoalOfEachKind) {
    struct Case {
        Kind kind;
        int target;
        const char* line;
    };
    // The whole line is compared, so the space at the end of the checkpoint and stunt goals is
    // part of what is expected. The checkpoint goal names no distance, which is why its 250 shows
    // up only in where the gate stands.
    const std::vector<Case> cases = {
        {Kind::Coins, 12, "COLLECT 12 COINS"},
        {Kind::Distance, 300, "TRAVEL 300 DISTANCE"},
        {Kind::Overtake, 4, "OVERTAKE 4 HEAVY VEHICLES"},
        {Kind::Checkpoint, 250, "REACH CHECK POINT "},
        {Kind::Stunts, 3, "PERFORM 3 STUNTS "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MissionRace r;
        UIcontrol* hud = r.challenge(MissionRace::mission(c.kind, c.target, 90.0f));
        // Two rides bracket the moment the goal is set: at 0.95 s the type is still -1 and the
        // panel hidden, at 1.05 s both have changed.
        r.ride(0.95);
        EXPECT_EQ(hud->Missiontype, -1);
        EXPECT_FALSE(shown(hud->Missionobj));
        r.ride(0.1);
        EXPECT_EQ(hud->Missiontype, static_cast<int>(c.kind));
        EXPECT_EQ(hud->MissionText->text, c.line);
        // Still the full 90: the timer is already scheduled here, but its first tick comes only at
        // 7 s.
        EXPECT_EQ(hud->Missiontimervalue, 90.0f);
        EXPECT_TRUE(shown(hud->Missionobj));
        EXPECT_TRUE(shown(hud->Missiontimerobj));
        EXPECT_TRUE(shown(hud->missionToggleButton));
        EXPECT_TRUE(hud->IsInvoking("Showmissiontimer"));
        // Only this kind's target is set.
        EXPECT_EQ(hud->Coinstarget, c.kind == Kind::Coins ? c.target : 0);
        EXPECT_EQ(hud->Distancetarget, c.kind == Kind::Distance ? static_cast<float>(c.target) : 0.0f);
        EXPECT_EQ(hud->Overtakevehicletarget, c.kind == Kind::Overtake ? c.target : 0);
        EXPECT_EQ(hud->Stuntstarget, c.kind == Kind::Stunts ? c.target : 0);
        // The gate exists for a checkpoint challenge alone; for the other four kinds the reference
        // must stay null.
        EXPECT_EQ(hud->Checkpointobj != nullptr, c.kind == Kind::Checkpoint);
        if (GameObject* gate = hud->Checkpointobj.get()) {
            EXPECT_TRUE(gate->activeInHierarchy());
            const Vec3 p = gate->transform().position();
            // One distance unit is 4 world units, so 250 puts the gate 1000 units down the road.
            // The bike's present position can serve as the start because it does not set off until
            // about 5 s.
            EXPECT_FLOAT_EQ(p.z, r.bike()->transform().position().z + 250.0f * 4.0f);
            EXPECT_EQ(p.x, 0.0f);
            EXPECT_EQ(p.y, 0.0f);
        }
    }
}

// The goal of 9999 is out of reach, so only the clock can end this race. A tick takes one second
// off before it writes: 66 becomes 65 at 7 s, which reads 1:05.
TEST(Challenge, TheClockTicksEverySecondFromSevenSecondsAndRunsOutOnTheResumePage) {
    MissionRace r;
    UIcontrol* hud = r.challenge(MissionRace::mission(Kind::Distance, 9999, 66.0f));
    r.ride(6.95);
    EXPECT_EQ(hud->Missiontimershowtext->text, "");
    r.ride(0.1);
    EXPECT_EQ(hud->Missiontimershowtext->text, "1:05") << "minutes bare, seconds on two digits";
    EXPECT_EQ(hud->Min, 1.0f);
    EXPECT_EQ(hud->Sec, 5.0f);
    r.ride(1.0);
    EXPECT_EQ(hud->Missiontimershowtext->text, "1:04");

    // Traced from here: 2.5 drops to 1.5 and shows 0:01, then to 0.5 and shows 0:00, then below
    // zero, which halts the race.
    hud->Missiontimervalue = 2.5f;  // fractions are cut, not rounded
    r.ride(1.0);
    EXPECT_EQ(hud->Missiontimershowtext->text, "0:01");
    r.ride(1.0);
    EXPECT_EQ(hud->Missiontimershowtext->text, "0:00");
    // A clock reading 0:00 is not yet out of time, as half a second is left behind the cut
    // fraction.
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    r.ride(1.0);
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_TRUE(shown(hud->Resumpageset));
    EXPECT_TRUE(hud->Timerstopped);
    EXPECT_FALSE(hud->IsInvoking("Showmissiontimer"));
    EXPECT_EQ(hud->Missiontimershowtext->text, "0:00") << "the last tick writes nothing";
}

// A checkpoint 8 units ahead: reached at about 5.7 s, before the clock's first tick at 7 s.
TEST(Challenge, AWinBeforeTheFirstTickAndWhoIsPaidTheReward) {
    // `number` counts from 0 while `unlocked` is a count, so the highest open challenge is the one
    // where number + 1 equals unlocked. Number 2 with 3 unlocked pays and opens a fourth; number 0
    // with 3 unlocked does neither.
    struct Case {
        const char* what;
        int number, unlocked;
        int paid;  // reward paid on top of the race's 6 coins
        int unlockedAfter;
    };
    const std::vector<Case> cases = {
        {"first win of the only open challenge", 0, 1, 250, 2},
        {"a replay of an earlier challenge: coins only", 0, 3, 0, 3},
        {"first win of the highest open challenge", 2, 3, 250, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionRace r;
        UIcontrol* hud =
            r.challenge(MissionRace::mission(Kind::Checkpoint, 2, 30.0f, 250), c.number, c.unlocked);
        r.ride(5.0);
        // Set before the flag is reached, so the coins are in place when the win comes and can be
        // told apart from the reward later.
        Gamecontrol::Collectedcoins = 6;
        r.ride(1.5);
        EXPECT_EQ(hud->MissionText->text, "MISSION COMPLETED!");
        EXPECT_TRUE(shown(hud->Missionobj));
        EXPECT_FALSE(shown(hud->Missiontimerobj));
        EXPECT_FALSE(hud->Challengefailed);
        EXPECT_TRUE(r.bike()->Dontcrashnow) << "shielded until the halt";
        EXPECT_FALSE(Gamecontrol::Gamestopnow);
        // The unlock is stored at the moment of the win, about 3 s ahead of the cash, which is
        // still 0 here.
        EXPECT_EQ(r.unlocked(), c.unlockedAfter);
        EXPECT_EQ(Upgradepage::CheckCash(), 0) << "paid with the coins, on the results page";

        r.ride(3.0);
        EXPECT_TRUE(Gamecontrol::Gamestopnow);
        EXPECT_TRUE(shown(hud->Levelcompleteset));
        EXPECT_EQ(hud->Multiplayertext->text, "YOU WON!");
        // The first win gives 6 + 250 = 256, the replay just the 6 coins.
        EXPECT_EQ(Upgradepage::CheckCash(), 6 + c.paid);
        EXPECT_EQ(hud->Missiontimershowtext->text, "") << "the clock never ticked";
        // Riding on with the results open shows that neither the payment nor the unlock is
        // repeated.
        r.ride(5.0);
        EXPECT_EQ(Upgradepage::CheckCash(), 6 + c.paid);
        EXPECT_EQ(r.unlocked(), c.unlockedAfter);
    }
}

TEST(Challenge, OutOfTimeThenAVideoGivesSixtySecondsMoreAndTheWinPaysOnce) {
    MissionRace r;
    // Ticks at 7 and 8 s: out of time at 8 s, 3 s after the bike set off, far from 40 units.
    UIcontrol* hud = r.challenge(MissionRace::mission(Kind::Distance, 40, 2.0f, 300));
    r.ride(8.1);
    ASSERT_TRUE(hud->Timerstopped);
    ASSERT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_LT(Gamecontrol::Travelleddistance, 40.0f);
    // The race stays halted for a second before the resume, so the times below count from the
    // video and not from the moment the clock ran out.
    r.ride(1.0);
    hud->Resumegamenow();  // what a watched resume video does
    EXPECT_FALSE(hud->Timerstopped);
    EXPECT_EQ(hud->Missiontimervalue, 60.0f);
    EXPECT_FALSE(shown(hud->Resumpageset));
    r.ride(5.1);
    EXPECT_FALSE(Gamecontrol::Gamestopnow) << "the bike rides on 5 s after the video";
    r.ride(1.0);
    EXPECT_EQ(hud->Missiontimershowtext->text, "0:59") << "first tick 6 s after the video";

    // The throttle is held from here on, to cover the rest of the 40 units well inside the new 60
    // s.
    hud->Accelnow();
    // At 64 frames a second this allows 20 s of riding. The limit makes a win that does not come
    // fail at the assertion below instead of looping for good.
    for (int i = 0; i < 64 * 20 && hud->MissionText->text != "MISSION COMPLETED!"; ++i) r.step();
    ASSERT_EQ(hud->MissionText->text, "MISSION COMPLETED!");
    EXPECT_GE(Gamecontrol::Travelleddistance, 40.0f);
    r.ride(3.1);
    EXPECT_TRUE(shown(hud->Levelcompleteset));
    EXPECT_EQ(hud->Multiplayertext->text, "YOU WON!");
    EXPECT_EQ(Upgradepage::CheckCash(), 300);
    EXPECT_EQ(r.unlocked(), 2);
    // Longer than what was left of the 60 s, so a clock that went on after the win would run out
    // within this ride and bring up the resume page.
    r.ride(60.0);
    EXPECT_EQ(Upgradepage::CheckCash(), 300);
    EXPECT_FALSE(shown(hud->Resumpageset));
}

// The results page ends the race: the clock, still running after a crash that was not
// resumed, must not reopen the resume page over the results when it runs out.
TEST(Challenge, AfterTheResultsTheClockNoLongerRuns) {
    MissionRace r;
    UIcontrol* hud = r.challenge(MissionRace::mission(Kind::Distance, 9999, 20.0f));
    r.ride(8.0);
    r.crash();
    r.ride(2.1);
    ASSERT_TRUE(shown(hud->Resumpageset));
    r.ride(5.1);
    ASSERT_TRUE(shown(hud->Levelcompleteset));
    EXPECT_EQ(hud->Multiplayertext->text, "YOU LOSE!");
    // Left running, the 20 s clock would reach zero on its twentieth tick, 26 s into the race. The
    // rides add up to 30.2 s, so that moment is passed with the results showing.
    r.ride(15.0);
    EXPECT_FALSE(shown(hud->Resumpageset));
    EXPECT_FALSE(hud->Timerstopped);
    EXPECT_TRUE(shown(hud->Levelcompleteset));
}

TEST(Challenge, TheGoalPanelTogglesAgainAfterItsAnimationHidIt) {
    MissionRace r;
    UIcontrol* hud = r.challenge(MissionRace::mission(Kind::Distance, 9999, 90.0f));
    // The arrow's turn is a second sign of the panel's state: 180 degrees while it is open, 0
    // while it is folded.
    auto toggleAngle = [&] { return hud->missionToggleButton->transform().localEulerAngles().z; };
    r.ride(1.1);
    ASSERT_TRUE(shown(hud->Missionobj));
    EXPECT_TRUE(hud->toggleIndex);
    r.ride(8.1);
    EXPECT_FALSE(shown(hud->Missionobj)) << "the panel folds itself away";
    EXPECT_FALSE(hud->toggleIndex);
    EXPECT_NEAR(toggleAngle(), 0.0f, 0.01f);

    // The panel was closed by its own animation, not by a click. Had `toggleIndex` been left true,
    // this click would fold a panel already hidden instead of opening it.
    ASSERT_TRUE(r.ui->click("MissionObjToggle"));
    EXPECT_TRUE(shown(hud->Missionobj));
    EXPECT_TRUE(hud->toggleIndex);
    EXPECT_NEAR(toggleAngle(), 180.0f, 0.01f);
    r.ride(1.0);
    ASSERT_TRUE(r.ui->click("MissionObjToggle"));
    EXPECT_FALSE(shown(hud->Missionobj));
    EXPECT_FALSE(hud->toggleIndex);
    EXPECT_NEAR(toggleAngle(), 0.0f, 0.01f);
}

}  // namespace

namespace {

// Looks the label up afresh on each call, so no pointer is carried from one race into the next. It
// gives null when the object or its Text is absent, and the tests below use the result directly,
// so the label must exist by then.
const Text* textOf(const char* name) {
    const GameObject* g = GameObject::Find(name);
    return g ? g->GetComponent<Text>() : nullptr;
}

// Under the clock the rider sees the goal come: the counters of each kind of challenge as
// "done / target" with a bar, the flag's distance counted down.
TEST(Challenge, TheGoalsProgressShowsUnderTheClock) {
    struct Case {
        Kind kind;
        int target;
        // Writes the HUD's own counter in place of collecting, overtaking or jumping, so the label
        // is tested apart from the play that feeds it.
        std::function<void(UIcontrol&)> progress;
        const char* shows;
    };
    const std::vector<Case> cases = {
        {Kind::Coins, 6, [](UIcontrol& h) { h.Collectedcoincount = 4; }, "4 / 6"},
        {Kind::Overtake, 3, [](UIcontrol& h) { h.OvertakeHeavyvehilcecount = 1; }, "1 / 3"},
        {Kind::Stunts, 2, [](UIcontrol& h) { h.Performedstunts = 2; }, "2 / 2"},
    };
    for (const Case& c : cases) {
        MissionRace r;
        UIcontrol* hud = r.challenge(MissionRace::mission(c.kind, c.target, 60.0f));
        r.ride(6.5);
        const GameObject* panel = GameObject::Find("Goalprogress");
        ASSERT_TRUE(panel && panel->activeInHierarchy()) << c.shows;
        EXPECT_EQ(textOf("Goalprogresstext")->text, "0 / " + std::to_string(c.target));
        c.progress(*hud);
        // One frame lets the HUD redraw the label from the changed counter.
        r.step();
        EXPECT_EQ(textOf("Goalprogresstext")->text, c.shows);
    }
    {
        // Ridden: the distance, and the flag coming closer.
        MissionRace r;
        r.challenge(MissionRace::mission(Kind::Distance, 400, 60.0f));
        r.ride(6.5);
        r.ui->press("Accelnow");
        r.ride(2.0);
        // The distance is rounded up to a whole unit: 37.2 travelled would read "38 / 400".
        EXPECT_EQ(textOf("Goalprogresstext")->text,
                  std::to_string(static_cast<int>(std::ceil(Gamecontrol::Travelleddistance))) + " / 400");
    }
    {
        MissionRace r;
        r.challenge(MissionRace::mission(Kind::Checkpoint, 300, 60.0f));
        r.ride(6.5);
        // For a checkpoint the label begins with the bare number of units left, with no "0 /"
        // before it, so it can be read as an integer.
        const int before = std::stoi(textOf("Goalprogresstext")->text);
        EXPECT_LE(before, 300);
        EXPECT_EQ(textOf("Goalprogresskind")->text, "TO FLAG");
        r.ui->press("Accelnow");
        r.ride(2.0);
        // The margin asks for a drop of at least 6 units, 24 world units in 2 s, more than a
        // flicker in rounding would give.
        EXPECT_LT(std::stoi(textOf("Goalprogresstext")->text), before - 5)
            << "counted down as the bike rides";
    }
}

// A win shows across the road with what it paid and opened, and the results card says it
// again beside the cash the reward went into; a replay of a challenge won before pays nothing.
TEST(Challenge, TheWinSaysWhatItPaidAndOpened) {
    struct Case {
        const char* what;
        int number, unlocked;
        const char* banner;
        const char* results;
    };
    // The text counts challenges from 1: winning number 0 opens "CHALLENGE 2". Number 14 with 15
    // open is the last, so there is no next one to name. The replay's challenge also carries a
    // reward of 250, yet its text must show no amount.
    const std::vector<Case> cases = {
        {"first win", 0, 1, "+250 COINS  \u00b7  CHALLENGE 2 UNLOCKED", "+250  \u00b7  CHALLENGE 2 OPEN"},
        {"a replay", 0, 3, "WON BEFORE", "WON BEFORE"},
        {"the last challenge", 14, 15, "+250 COINS  \u00b7  EVERY CHALLENGE WON", "+250  \u00b7  ALL WON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionRace r;
        UIcontrol* hud =
            r.challenge(MissionRace::mission(Kind::Checkpoint, 2, 30.0f, 250), c.number, c.unlocked);
        // The flag is 8 world units away and reached at about 5.7 s, so at 6.5 s the banner is up
        // and the results page has not come yet.
        r.ride(6.5);
        ASSERT_FALSE(hud->Challengefailed) << "won at the flag";
        // This pointer is used again after the results appear, so the banner is expected to be
        // switched off then, not destroyed.
        const GameObject* banner = GameObject::Find("Winbanner");
        ASSERT_TRUE(banner && banner->activeInHierarchy());
        EXPECT_EQ(textOf("Winbannertitle")->text, "MISSION COMPLETED!");
        EXPECT_EQ(textOf("Winbannerprize")->text, c.banner);

        r.ride(3.0);
        ASSERT_TRUE(shown(hud->Levelcompleteset));
        EXPECT_FALSE(banner->activeInHierarchy()) << "the results take over";
        const GameObject* tag = GameObject::Find("Challengeprize");
        ASSERT_TRUE(tag && tag->activeInHierarchy());
        EXPECT_EQ(textOf("Challengeprizetext")->text, c.results);
        const UiRect cash = hud->Totalcoins->gameObject().GetComponent<RectTransform>()->screenRect();
        const UiRect box = tag->GetComponent<RectTransform>()->screenRect();
        // Only the height is compared: the middle of the prize tag must fall between the top and
        // bottom of the cash text, wherever it sits sideways.
        EXPECT_TRUE(box.center().y > cash.y && box.center().y < cash.yMax()) << "in the cash's row";
    }
}

}  // namespace

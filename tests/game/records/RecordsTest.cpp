// Personal records: kept per kind of race, set only when beaten and once per race, and a
// stored value that is not a count dropped with a line.
#include <gtest/gtest.h>

#include <cmath>

#include "RecordsFixture.h"
#include "engine/ui/Text.h"
#include "game/records/RecordBook.h"

using namespace lr;
using lr::test::shown;

namespace {

struct Records : ::testing::Test {
    std::unique_ptr<Store> store = Store::openMemory();
    Records() { PlayerPrefs::use(store.get()); }
    ~Records() override { PlayerPrefs::use(nullptr); }
};

TEST_F(Records, ARecordFallsOnlyToAHigherCount) {
    const RecordBook::Record& distance = *RecordBook::find("distance");
    struct Case {
        const char* what;
        int stored;  // -1: none yet
        int ridden;
        bool falls;
    };
    const Case cases[] = {
        {"the first ride sets it", -1, 120, true},     {"a longer ride beats it", 100, 120, true},
        {"an equal ride does not", 120, 120, false},   {"a shorter ride does not", 150, 120, false},
        {"nothing ridden sets nothing", -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        if (c.stored >= 0) PlayerPrefs::SetInt("lr.best.free.day.oneway.distance", c.stored);
        Ridenumbers n;
        n.Distance = c.ridden;
        const auto fell = RecordBook::submit("free.day.oneway", n);
        EXPECT_EQ(fell.size(), c.falls ? 1u : 0u);
        EXPECT_EQ(RecordBook::best("free.day.oneway", distance), c.falls ? c.ridden : std::max(c.stored, 0));
        EXPECT_EQ(PlayerPrefs::HasKey("lr.best.free.day.oneway.distance"), c.falls || c.stored >= 0);
    }
    // Each kind of race keeps its own.
    EXPECT_EQ(RecordBook::best("free.night.oneway", distance), 0);
}

TEST_F(Records, AStoredRecordThatIsNotACountIsDroppedWithALine) {
    const RecordBook::Record& coins = *RecordBook::find("coins");
    const std::string key = RecordBook::key("challenge.3", coins);
    ASSERT_EQ(key, "lr.best.challenge.3.coins");
    struct Case {
        const char* what;
        std::function<void()> store;
    };
    const Case cases[] = {
        {"text", [&] { PlayerPrefs::SetString(key, "lots"); }},
        {"a fraction", [&] { PlayerPrefs::SetFloat(key, 3.5f); }},
        {"a negative count", [&] { PlayerPrefs::SetInt(key, -4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        lr::test::LogLines log;
        EXPECT_EQ(RecordBook::best("challenge.3", coins), 0);
        EXPECT_EQ(log.count("records: lr.best.challenge.3.coins does not hold a count"), 1);
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << "dropped";
        Ridenumbers n;
        n.Coins = 7;
        EXPECT_EQ(RecordBook::submit("challenge.3", n).size(), 1u) << "and a ride sets it anew";
        EXPECT_EQ(PlayerPrefs::GetInt(key), 7);
    }
}

TEST_F(Records, EachKindOfRaceHasItsOwnKeysAndTitle) {
    struct Case {
        bool mission, multiplayer, daily, night, twoway;
        int number;
        const char* race;
        const char* title;
    };
    const Case cases[] = {
        {false, false, false, false, false, 0, "free.day.oneway", "FREE RIDE \u00b7 DAY \u00b7 ONE-WAY"},
        {false, false, false, true, true, 0, "free.night.twoway", "FREE RIDE \u00b7 NIGHT \u00b7 TWO-WAY"},
        {true, false, false, false, true, 6, "challenge.7", "CHALLENGE 7"},
        {false, true, false, true, false, 0, "multiplayer", "MULTIPLAYER"},
        {false, false, true, true, false, 0, "daily", "DAILY HIGHWAY"},
        // A daily choice left behind does not make a challenge daily.
        {true, false, true, false, false, 2, "challenge.3", "CHALLENGE 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race);
        Menupage::Missionmode = c.mission;
        Menupage::IsMultiplayer = c.multiplayer;
        Menupage::Nightmode = c.night;
        Menupage::Checkistwoway = c.twoway;
        Dailyhighway::Isdaily = c.daily;
        UIcontrol::Missionnumber = c.number;
        EXPECT_EQ(RecordBook::currentRace(), c.race);
        EXPECT_EQ(RecordBook::raceTitle(c.race), c.title);
        const auto races = RecordBook::races();
        EXPECT_NE(std::find(races.begin(), races.end(), c.race), races.end()) << "listed on the records page";
    }
    Menupage::Missionmode = Menupage::IsMultiplayer = Menupage::Nightmode = Menupage::Checkistwoway = false;
    Dailyhighway::Isdaily = false;
    UIcontrol::Missionnumber = 0;
}

// A free ride into a roadblock: the resume page runs out and the results page sets the
// records, says so beside each row, and a second end of the same race changes nothing.
TEST(RecordsRace, TheResultsPageSetsTheRecordsOncePerRace) {
    lr::test::RecordsRace race;
    UIcontrol* hud = race.loadAndStart();
    ASSERT_TRUE(race.crashNow());
    ASSERT_TRUE(race.until([&] { return shown(hud->Levelcompleteset); }, 10.0));
    const int ridden = static_cast<int>(std::ceil(Gamecontrol::Travelleddistance));
    ASSERT_GT(ridden, 10);

    const Resultsrecords* desk = Resultsrecords::Obj.get();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("lr.best.free.day.oneway.distance"), ridden);
    EXPECT_EQ(PlayerPrefs::GetInt("lr.best.free.day.oneway.cleanride"), ridden)
        << "one stretch, start to crash";
    auto tag = [&](const char* record) {
        for (const auto& [name, t] : desk->Newbesttags)
            if (name == record) return shown(t);
        return false;
    };
    EXPECT_TRUE(tag("distance"));
    EXPECT_FALSE(tag("coins")) << "no coin was picked up, so none fell";
    EXPECT_TRUE(shown(desk->Newbestline)) << "the clean ride has no row of its own";
    EXPECT_NE(desk->Newbestline->text.find("CLEAN RIDE " + std::to_string(ridden)), std::string::npos);

    // The page brought up again in the same race (overlapping ends each call for it) with more
    // on the clock: the records stay as the first showing set them.
    hud->Levelcompleteset->SetActive(false);
    Gamecontrol::Travelleddistance += 500.0f;
    hud->Showresultspage();
    ASSERT_TRUE(shown(hud->Levelcompleteset));
    race.step();
    EXPECT_EQ(PlayerPrefs::GetInt("lr.best.free.day.oneway.distance"), ridden);

    // The next race ends shorter: nothing falls, no tag.
    ASSERT_TRUE(race.ui->click("Nextbuttonclicked"));
    race.step(2);
    hud = race.loadAndStart();
    ASSERT_TRUE(race.ui->click("Pausebutton"));
    ASSERT_TRUE(race.ui->click("Homebutton"));
    race.step();
    ASSERT_TRUE(shown(hud->Levelcompleteset));
    EXPECT_EQ(PlayerPrefs::GetInt("lr.best.free.day.oneway.distance"), ridden);
    for (const auto& [name, t] : Resultsrecords::Obj->Newbesttags) EXPECT_FALSE(shown(t)) << name;
}

}  // namespace

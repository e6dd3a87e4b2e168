// The daily highway: a road made from the date alone, the same however it is ridden and
// whatever the game's own seed, another one the next day; its days, bests and strip.
#include <gtest/gtest.h>

#include "RecordsFixture.h"
#include "game/race/ThemeManager.h"
#include "game/records/RecordBook.h"

using namespace lr;
using lr::test::shown;

namespace {

TEST(DailyDates, OnlyRealDaysAreDatesAndTheyCountAcrossMonthsAndYears) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"2024-02-29", true},  {"2023-02-29", false}, {"2024-13-01", false},  {"2024-04-31", false},
        {"2024-1-01", false},  {"24-01-01", false},   {"2024-01-01x", false}, {"1969-12-31", false},
        {"2024/01/01", false}, {"", false},           {"+024-01-01", false},  {"1970-01-01", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Dailyhighway::validDate(c.text), c.valid) << c.text;

    EXPECT_EQ(Dailyhighway::addDays("2024-02-28", 1), "2024-02-29");
    EXPECT_EQ(Dailyhighway::addDays("2023-02-28", 1), "2023-03-01");
    EXPECT_EQ(Dailyhighway::addDays("2024-01-03", -6), "2023-12-28");
    EXPECT_EQ(Dailyhighway::weekday("2024-05-01"), "WED");
    EXPECT_EQ(Dailyhighway::weekday("1970-01-01"), "THU");
    EXPECT_TRUE(Dailyhighway::validDate(Dailyhighway::today()));
}

TEST(DailyDates, TheDayDecidesNightAndTwoWayAndBothComeUpInAYear) {
    int nights = 0, twoways = 0;
    for (int d = 0; d < 366; ++d) {
        const std::string date = Dailyhighway::addDays("2024-01-01", d);
        EXPECT_EQ(Dailyhighway::seedFor(date), Dailyhighway::seedFor(std::string(date)));
        nights += Dailyhighway::nightOn(date);
        twoways += Dailyhighway::twowayOn(date);
    }
    EXPECT_GT(nights, 80);
    EXPECT_LT(nights, 170);
    EXPECT_GT(twoways, 140);
    EXPECT_LT(twoways, 230);
    EXPECT_NE(Dailyhighway::seedFor("2024-05-01"), Dailyhighway::seedFor("2024-05-02"));
}

/// What a daily ride met: the theme, and the template of every vehicle in the order they came.
struct Road {
    int theme = -1;
    std::vector<int32_t> vehicles;
};

// 40 s of a daily ride on the throttle, shielded so no vehicle ends it; `weave` steers from
// lane to lane on the arrows, overtaking and scoring differently, and brakes below the
// spawner's speed for a few seconds, so its ticks come at other moments.
Road rideDaily(const std::string& date, uint64_t gameSeed, bool weave) {
    lr::test::RecordsRace race;
    Random::seed(gameSeed);
    race.daily(date);
    Road road;
    road.theme = ThemeManager::_instance->randomThemeNum;
    if (weave) {
        EXPECT_TRUE(race.ui->click("ShowTitlcontrol"));
    }
    EXPECT_TRUE(race.ui->press("Accelnow"));
    for (int i = 0; i < 64 * 40; ++i) {
        race.bike()->Dontcrashnow = true;
        if (weave && i % 90 == 0) race.ui->press(i % 180 == 0 ? "Leftmove" : "Rightmove");
        if (weave && i % 90 == 30) race.ui->release(i % 180 == 30 ? "Leftmove" : "Rightmove");
        if (weave && i == 64 * 15) {
            race.ui->release("Accelnow");
            race.ui->press("Deaccel");
        }
        if (weave && i == 64 * 19) {
            race.ui->release("Deaccel");
            race.ui->press("Accelnow");
        }
        race.step();
    }
    road.vehicles = AIvehilcecontrol::Obj->Vehicleindex;
    return road;
}

TEST(DailyRoad, TheSameDateGivesTheSameRoadHoweverItIsRiddenAndAnotherDateAnother) {
    const Road a = rideDaily("2024-05-01", 1, false);
    const Road b = rideDaily("2024-05-01", 777, true);
    const Road other = rideDaily("2024-05-02", 1, false);
    ASSERT_GE(a.vehicles.size(), 20u);
    ASSERT_GE(b.vehicles.size(), 20u);
    EXPECT_NE(b.vehicles.size(), a.vehicles.size()) << "the two rode at other paces";
    const size_t n = std::min(a.vehicles.size(), b.vehicles.size());
    EXPECT_EQ(a.theme, b.theme);
    EXPECT_EQ(std::vector<int32_t>(a.vehicles.begin(), a.vehicles.begin() + static_cast<long>(n)),
              std::vector<int32_t>(b.vehicles.begin(), b.vehicles.begin() + static_cast<long>(n)))
        << "the same vehicles in the same order, whoever overtakes what";
    const size_t m = std::min(a.vehicles.size(), other.vehicles.size());
    EXPECT_NE(std::vector<int32_t>(a.vehicles.begin(), a.vehicles.begin() + static_cast<long>(m)),
              std::vector<int32_t>(other.vehicles.begin(), other.vehicles.begin() + static_cast<long>(m)));
}

TEST(DailyRoad, AFreeRideAfterADailyRidesTheGamesOwnRoad) {
    lr::test::RecordsRace race;
    Random::seed(5);
    race.daily("2024-05-01");
    EXPECT_TRUE(Random::streamsSplit());
    ASSERT_TRUE(race.ui->click("Pausebutton"));
    ASSERT_TRUE(race.ui->click("Homebutton"));
    ASSERT_TRUE(race.ui->click("Nextbuttonclicked"));
    race.step(2);
    // The free ride page ends the daily choice.
    Dailyhighway::Isdaily = false;
    race.loadAndStart();
    EXPECT_FALSE(Random::streamsSplit());
    EXPECT_EQ(RecordBook::currentRace().rfind("free.", 0), 0u);
}

// Each day keeps its own best; the strip shows the seven days to today, a day not ridden as none.
TEST(DailyRoad, EachDayKeepsItsOwnBestAndTheStripShowsTheWeek) {
    lr::test::RecordsRace race;
    EXPECT_TRUE(Dailyhighway::submit("2024-05-01", 300));
    EXPECT_FALSE(Dailyhighway::submit("2024-05-01", 200)) << "only a longer ride beats the day";
    EXPECT_TRUE(Dailyhighway::submit("2024-04-28", 150));
    EXPECT_TRUE(Dailyhighway::submit("2024-04-20", 999)) << "more than a week back";
    PlayerPrefs::SetString(Dailyhighway::bestKey("2024-04-30"), "far");
    const auto week = Dailyhighway::week("2024-05-01");
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week.front().first, "2024-04-25");
    EXPECT_EQ(week.back(), (std::pair<std::string, int32_t>{"2024-05-01", 300}));
    EXPECT_EQ(week[3], (std::pair<std::string, int32_t>{"2024-04-28", 150}));
    EXPECT_EQ(week[5].second, 0) << "a damaged day reads as not ridden";
    EXPECT_FALSE(PlayerPrefs::HasKey(Dailyhighway::bestKey("2024-04-30")));
}

}  // namespace

// The daily highway: a road made from the date alone, the same however it is ridden and
// whatever the game's own seed, another one the next day; its days, bests and strip.
#include <gtest/gtest.h>

#include <map>
#include "RecordsFixture.h"

#include "app/Autopilot.h"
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

/// What a daily ride met: the theme, the template of every vehicle in the order they came, and
/// where each coin row and pickup was laid (its x, and for a pickup whether a magnet).
struct Road {
    int theme = -1;
    std::vector<int32_t> vehicles;
    std::vector<float> coinRows;
    std::vector<std::string> pickups;
};

// 45 s of a daily ride by the built-in rider, shielded so no vehicle ends it. `late` stands
// the bike at the start line for five seconds more, so every spawner tick and every piece of
// road comes at another moment of the ride than for one who went at once.
Road rideDaily(const std::string& date, uint64_t gameSeed, bool late) {
    lr::test::RecordsRace race;
    Random::seed(gameSeed);
    race.daily(date);
    Road road;
    road.theme = ThemeManager::_instance->randomThemeNum;
    std::map<const GameObject*, float> laidAt;  // where each row or pickup was last seen, along z
    auto watch = [&](const std::vector<Ref<GameObject>>& things, auto record) {
        for (const auto& ref : things) {
            const GameObject* g = ref.get();
            if (!g || !g->activeSelf()) continue;
            const Vec3 at = g->transform().position();
            auto [it, fresh] = laidAt.try_emplace(g, at.z);
            if (fresh || at.z > it->second + 100.0f) record(*g, at);
            it->second = at.z;
        }
    };
    for (int i = 0; i < 64 * 45; ++i) {
        if (i == (late ? 64 * 5 : 0)) race.w.rt.addSystem(std::make_unique<Autopilot>());
        race.bike()->Dontcrashnow = true;
        race.step();
        AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get();
        watch(spawner->Coinsets, [&](const GameObject&, Vec3 at) { road.coinRows.push_back(at.x); });
        watch(spawner->Boosters, [&](const GameObject& g, Vec3 at) {
            road.pickups.push_back(g.tag + " " +
                                   std::to_string(static_cast<int>(std::lround(at.x * 100.0f))));
        });
    }
    road.vehicles = AIvehilcecontrol::Obj->Vehicleindex;
    return road;
}

template <class T>
std::vector<T> firstOf(const std::vector<T>& v, size_t n) {
    return std::vector<T>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

TEST(DailyRoad, TheSameDateGivesTheSameRoadHoweverItIsRiddenAndAnotherDateAnother) {
    const Road a = rideDaily("2024-05-01", 1, false);
    const Road b = rideDaily("2024-05-01", 777, true);
    const Road other = rideDaily("2024-05-02", 1, false);
    EXPECT_NE(b.vehicles.size(), a.vehicles.size()) << "the two rode at other paces";
    const size_t n = std::min(a.vehicles.size(), b.vehicles.size());
    ASSERT_GE(n, 30u);
    EXPECT_EQ(a.theme, b.theme);
    EXPECT_EQ(firstOf(a.vehicles, n), firstOf(b.vehicles, n)) << "the same vehicles in the same order";
    const size_t rows = std::min(a.coinRows.size(), b.coinRows.size());
    ASSERT_GE(rows, 10u);
    EXPECT_EQ(firstOf(a.coinRows, rows), firstOf(b.coinRows, rows)) << "the same coin rows";
    const size_t pickups = std::min(a.pickups.size(), b.pickups.size());
    ASSERT_GE(pickups, 3u);
    EXPECT_EQ(firstOf(a.pickups, pickups), firstOf(b.pickups, pickups)) << "the same pickups";
    EXPECT_NE(firstOf(a.vehicles, n), firstOf(other.vehicles, n)) << "another day, another road";
    EXPECT_NE(firstOf(a.coinRows, rows), firstOf(other.coinRows, rows));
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

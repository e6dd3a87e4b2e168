// The daily highway: a road made from the date alone, the same however it is ridden and
// whatever the game's own seed, another one the next day; its days, bests and strip.
#include <gtest/gtest.h>

#include <map>
#include "RecordsFixture.h"

#include "app/Autopilot.h"
#include "game/race/ThemeManager.h"
#include "game/records/RecordBook.h"
#include "game/traffic/MovingAICar.h"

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

/// What a daily ride met, in the order it came: the theme, every vehicle put on the road (its
/// template, where across the road, and "<" when it came oncoming), and where each coin row and
/// pickup was laid (its x, and for a pickup whether a magnet).
struct Road {
    int theme = -1;
    std::vector<std::string> vehicles;
    std::vector<float> coinRows;
    std::vector<std::string> pickups;
    size_t made = 0;  // vehicles the ride had to make; the rest of the placements came from the pool
};

struct Rider {
    uint64_t gameSeed;
    Autopilot::Pace pace;
    float topSpeed;  // of the bike ridden
    bool late;       // stands at the start line five seconds more before riding off
};

std::string across(float x) {
    return std::to_string(static_cast<int>(std::lround(x * 100.0f)));
}

// A daily ride by the built-in rider, shielded so no vehicle ends it. Two riders who go at
// other moments and at other paces meet every spawner tick and every piece of road at another
// moment of the ride, and pass and pool other vehicles.
Road rideDaily(const std::string& date, Rider rider, double seconds) {
    lr::test::RecordsRace race;
    race.bikes.bikes[0].maxspeed = rider.topSpeed;
    registerBikes(race.w.rt.resources(), race.bikes);
    Random::seed(rider.gameSeed);
    race.daily(date);
    Road road;
    road.theme = ThemeManager::_instance->randomThemeNum;
    // Something is put on the road when it shows up for the first time, comes back after it
    // was away, or leaps ahead: where each was last seen, along z, while it was about.
    std::map<const GameObject*, float> laidAt;
    auto watch = [&](const GameObject* g, auto record) {
        if (!g || !g->activeInHierarchy()) {
            laidAt.erase(g);
            return;
        }
        const Vec3 at = g->transform().position();
        auto [it, fresh] = laidAt.try_emplace(g, at.z);
        if (fresh || at.z > it->second + 100.0f) record(at);
        it->second = at.z;
    };
    for (int i = 0; i < static_cast<int>(seconds * 64.0); ++i) {
        if (i == (rider.late ? 64 * 5 : 0)) race.w.rt.addSystem(std::make_unique<Autopilot>(rider.pace));
        race.bike()->Dontcrashnow = true;
        race.step();
        AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get();
        for (const auto& root : spawner->Allvehilces) {
            const GameObject* car =
                root && root->transform().childCount() ? &root->transform().child(0)->gameObject() : nullptr;
            watch(car, [&](Vec3 at) {
                const MovingAICar* c = car->GetComponent<MovingAICar>();
                road.vehicles.push_back(root->name + " " + across(at.x) + (c && c->Istwoway ? " <" : ""));
            });
        }
        for (const auto& row : spawner->Coinsets)
            watch(row.get(), [&](Vec3 at) { road.coinRows.push_back(at.x); });
        for (const auto& pickup : spawner->Boosters)
            watch(pickup.get(), [&](Vec3 at) { road.pickups.push_back(pickup->tag + " " + across(at.x)); });
    }
    road.made = AIvehilcecontrol::Obj->Allvehilces.size();
    return road;
}

template <class T>
std::vector<T> firstOf(const std::vector<T>& v, size_t n) {
    return std::vector<T>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

// Long enough for the traffic's pool to fill and bring passed vehicles back many times over.
TEST(DailyRoad, TheSameDateGivesTheSameRoadHoweverItIsRiddenAndAnotherDateAnother) {
    const double minutes = 4.0;
    for (const char* date : {"2024-05-01", "2024-05-04"}) {
        SCOPED_TRACE(date);
        const Road fast = rideDaily(date, {1, Autopilot::Pace::Flatout, 90.0f, false}, minutes * 60.0);
        const Road wary = rideDaily(date, {777, Autopilot::Pace::Stopstart, 90.0f, true}, minutes * 60.0);
        EXPECT_EQ(fast.theme, wary.theme);
        EXPECT_GT(fast.vehicles.size(), wary.vehicles.size() + 20) << "the two rode at other paces";
        for (const Road* r : {&fast, &wary}) {
            EXPECT_GT(r->vehicles.size(), r->made + 20) << "passed vehicles came back from the pool";
            EXPECT_GE(r->pickups.size(), 8u);
        }
        const size_t n = std::min(fast.vehicles.size(), wary.vehicles.size());
        ASSERT_GE(n, 100u);
        EXPECT_EQ(firstOf(fast.vehicles, n), firstOf(wary.vehicles, n))
            << "the same vehicles in the same lanes";
        const size_t rows = std::min(fast.coinRows.size(), wary.coinRows.size());
        ASSERT_GE(rows, 30u);
        EXPECT_EQ(firstOf(fast.coinRows, rows), firstOf(wary.coinRows, rows)) << "the same coin rows";
        const size_t pickups = std::min(fast.pickups.size(), wary.pickups.size());
        EXPECT_EQ(firstOf(fast.pickups, pickups), firstOf(wary.pickups, pickups)) << "the same pickups";

        const Road other =
            rideDaily(Dailyhighway::addDays(date, 1), {1, Autopilot::Pace::Flatout, 90.0f, false}, 45.0);
        EXPECT_NE(firstOf(fast.vehicles, 30), firstOf(other.vehicles, 30)) << "another day, another road";
        EXPECT_NE(firstOf(fast.coinRows, 10), firstOf(other.coinRows, 10));
    }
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

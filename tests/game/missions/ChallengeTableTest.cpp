// The shipped challenge table, its errors on bad input, and the program riding challenges
// and a race against the rival with the built-in rider.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/Challenges.h"
#include "game/race/RaceFixture.h"
#include "game/shared/TempDir.h"

using namespace lr;
using Kind = UIcontrol::Missiondata::Missiontype;

namespace {

TEST(ChallengeTable, TheShippedTableRisesFromEasyToHardAndCanBeWon) {
    ChallengeTable table;
    std::string error;
    ASSERT_TRUE(ChallengeTable::load(std::string(LR_SOURCE_DATA_DIR) + "/challenges.json", table, error))
        << error;
    ASSERT_EQ(table.missions.size(), 15u);
    std::map<Kind, int> count, lastTarget;
    for (size_t i = 0; i < table.missions.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& m = table.missions[i];
        const int target = ChallengeTable::target(m);
        ++count[m.Currentmissintype];
        EXPECT_GT(target, lastTarget[m.Currentmissintype]) << "each kind gets harder";
        lastTarget[m.Currentmissintype] = target;
        if (i > 0) {
            EXPECT_GE(m.Missiontime, table.missions[i - 1].Missiontime);
            EXPECT_GT(m.Missionrewardvalue, table.missions[i - 1].Missionrewardvalue);
        }
        // The first bike (50 units per second, at full speed 4 s after the start) gets far
        // enough in the time: the clock runs out Missiontime + 1 s after the bike sets off.
        if (m.Currentmissintype == Kind::Distance || m.Currentmissintype == Kind::Checkpoint) {
            EXPECT_LT(static_cast<float>(target) * 4.0f / 50.0f + 2.0f, m.Missiontime + 1.0f);
        }
    }
    for (Kind k : {Kind::Coins, Kind::Distance, Kind::Overtake, Kind::Checkpoint, Kind::Stunts})
        EXPECT_GE(count[k], 2) << ChallengeTable::kindName(k);
}

TEST(ChallengeTable, BadInputNamesTheFileAndTheField) {
    const std::string row = R"({"kind": "coins", "target": 5, "time": 60, "reward": 100})";
    auto table = [&](const std::string& third) {
        std::string rows;
        for (int i = 0; i < 15; ++i) rows += (i ? "," : "") + (i == 2 ? third : row);
        return R"({"challenges": [)" + rows + "]}";
    };
    struct Case {
        std::string text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"{", "challenges.json: not valid JSON"},
        {R"({"challenges": [)" + row + "]}", "challenges.json: challenges: expected 15 challenges, found 1"},
        {table(R"({"kind": "laps", "target": 5, "time": 60, "reward": 100})"),
         "challenges.json: challenges[2].kind: expected one of coins, distance"},
        {table(R"({"kind": "coins", "target": 0, "time": 60, "reward": 100})"),
         "challenges.json: challenges[2].target: expected a whole number from 1"},
        {table(R"({"kind": "coins", "target": 5, "time": 5, "reward": 100})"),
         "challenges.json: challenges[2].time: expected seconds from 10"},
        {table(R"({"kind": "coins", "target": 5, "time": 60})"),
         "challenges.json: challenges[2].reward: missing"},
    };
    for (const Case& c : cases) {
        ChallengeTable out;
        out.missions.resize(3);
        std::string error;
        EXPECT_FALSE(ChallengeTable::parse(c.text, "challenges.json", out, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(out.missions.size(), 3u) << "nothing changed";
    }
    ChallengeTable out;
    std::string error;
    ASSERT_TRUE(ChallengeTable::parse(table(row), "challenges.json", out, error)) << error;
    EXPECT_EQ(out.missions[2].Cointargetvalue, 5);
    EXPECT_EQ(out.missions[2].Distancevalue, 0);
}

struct Ride {
    int rc = -1;
    nlohmann::json summary;
    std::string err;
};

// Each ride is a run of the program, as from a fresh process: the race's class-level state
// starts from its defaults.
Ride ride(const TempDir& dir, std::vector<std::string> args) {
    test::resetRaceStatics();
    AIcontrol::Travelleddistance = 0.0f;
    args.insert(args.begin(),
                {"lanerush", "--headless", "--autopilot", "--seed", "3", "--data-dir", dir.path.string()});
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Ride r;
    r.rc = runProgram(static_cast<int>(argv.size()), argv.data(), out, err);
    const std::string text = out.str();
    r.summary = nlohmann::json::parse(text.substr(0, text.find('\n')), nullptr, false);
    r.err = err.str();
    return r;
}

// Each challenge's time runs out at most Missiontime + 7 s into the race, so a ride that
// long ends either way.
TEST(ChallengeRide, TheBuiltInRiderWinsTheFirstThreeChallenges) {
    ChallengeTable table;
    std::string error;
    ASSERT_TRUE(ChallengeTable::load(std::string(LR_SOURCE_DATA_DIR) + "/challenges.json", table, error));
    TempDir dir;
    ASSERT_EQ(ride(dir, {"--mode", "free", "--seconds", "1"}).rc, 0);  // past the first start
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const int seconds = static_cast<int>(table.missions[static_cast<size_t>(n)].Missiontime) + 12;
        Ride r = ride(dir, {"--mode", "challenge", "--challenge", std::to_string(n), "--seconds",
                            std::to_string(seconds)});
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.summary.value("mode", ""), "challenge");
        EXPECT_EQ(r.summary.value("result", ""), "won") << r.summary.dump();
        EXPECT_EQ(r.summary.value("crashes", -1), 0) << r.summary.dump();
    }
}

TEST(ChallengeRide, ARaceAgainstTheRivalEndsWonOrLost) {
    TempDir dir;
    ASSERT_EQ(ride(dir, {"--mode", "free", "--seconds", "1"}).rc, 0);
    // The finish is at most 2399 units (9596 world units) away: the first bike at 50 units per
    // second needs some 200 s, and the rival is no slower.
    Ride r = ride(dir, {"--mode", "multiplayer", "--seconds", "230"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.summary.value("mode", ""), "multiplayer");
    const std::string result = r.summary.value("result", "");
    EXPECT_TRUE(result == "won" || result == "lost") << r.summary.dump();
}

}  // namespace

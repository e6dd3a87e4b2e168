// The built-in rider among real traffic: it takes coins it can reach, and a ride's summary
// line counts the overtakes, the coins and the crashes.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "app/Autopilot.h"
#include "game/shared/TempDir.h"
#include "game/traffic/Coinset.h"
#include "game/traffic/TrafficFixture.h"

namespace lr::test {
namespace {

TEST(AutopilotRide, TakesACoinRowItCanReach) {
    RaceHud r;
    AIvehilcecontrol::Obj.reset();
    VehicleTable table;
    std::string error;
    ASSERT_TRUE(VehicleTable::load(std::string(LR_SOURCE_DATA_DIR) + "/vehicles.json", table, error))
        << error;
    registerVehicles(r.w.rt.resources(), table);
    registerPickups(r.w.rt.resources());
    r.w.rt.addSystem(std::make_unique<Autopilot>());
    r.loadAndStart();
    Gamecontrol* bike = r.bike();
    ASSERT_NE(bike, nullptr);
    const Vec3 at = bike->transform().position();
    const float x = at.x > 0.0f ? at.x - 3.0f : at.x + 3.0f;  // a lane and a half over
    auto* row = Instantiate(Paths::Coinset, Vec3(x, 0.0f, at.z + 120.0f))->GetComponent<Coinset>();
    AIvehilcecontrol::Obj->Coinsets.push_back(&row->gameObject());
    const int before = Gamecontrol::Collectedcoins;
    r.ride(7.0);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    EXPECT_EQ(row->Allcoins[0]->transform().localScale(), Vec3(0.0f)) << "ridden through";
    EXPECT_EQ(row->Allcoins[1]->transform().localScale(), Vec3(0.0f));
    EXPECT_GE(Gamecontrol::Collectedcoins - before, 2);
}

struct Ride {
    int rc = -1;
    nlohmann::json summary;
};

Ride ride(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"lanerush", "--headless", "--mode", "free", "--data-dir", dir.path.string()});
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Ride r;
    r.rc = runProgram(static_cast<int>(argv.size()), argv.data(), out, err);
    const std::string text = out.str();
    r.summary = nlohmann::json::parse(text.substr(0, text.find('\n')), nullptr, false);
    return r;
}

TEST(AutopilotRide, TheSummaryCountsOvertakesCoinsAndCrashes) {
    TempDir dir;
    ASSERT_EQ(ride(dir, {"--seconds", "1"}).rc, 0);  // past the first start's welcome page

    const Ride piloted = ride(dir, {"--autopilot", "--seconds", "60", "--seed", "4"});
    ASSERT_EQ(piloted.rc, 0);
    EXPECT_GT(piloted.summary.value("overtakes", 0), 0) << piloted.summary.dump();
    EXPECT_GT(piloted.summary.value("coins", 0), 0) << piloted.summary.dump();
    EXPECT_EQ(piloted.summary.value("crashes", -1), 0) << piloted.summary.dump();

    // Flat out down the middle with no steering: sooner or later a car is in the way.
    const std::string script = (dir.path / "straight.txt").string();
    std::ofstream(script) << "6.5 press Accelnow\n";
    const Ride straight = ride(dir, {"--script", script, "--seconds", "90", "--seed", "4"});
    ASSERT_EQ(straight.rc, 0);
    EXPECT_EQ(straight.summary.value("crashes", 0), 1) << straight.summary.dump();
    EXPECT_EQ(straight.summary.value("result", ""), "lost") << straight.summary.dump();
}

}  // namespace
}  // namespace lr::test

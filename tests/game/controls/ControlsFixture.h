#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Vehicles.h"
#include "game/race/RaceFixture.h"
#include "game/traffic/AIvehilcecontrol.h"
#include "game/traffic/MovingAICar.h"

namespace lr::test {

constexpr float kBikeHalf = 0.31f;        // the bike's collider, 0.62 across
constexpr float kHatchbackHalf = 0.875f;  // vehicle template 1, 1.75 across

/// The race as built, with the spawner's own placing stopped once the race has started, so the
/// only traffic is what a test puts on the road, where it wants it. The stored switches named
/// are on from the start; with `throttle` GAS is held from the end of the countdown and the
/// bike is at top speed when the test begins.
struct QuietRoad : test::RaceHud {
    explicit QuietRoad(float maxspeed = 50.0f, bool throttle = true, std::vector<std::string> switchedOn = {})
        : throttle_(throttle) {
        for (const std::string& key : switchedOn) store->setString(key, "true");
        bikes.bikes[0].maxspeed = maxspeed;
        registerBikes(w.rt.resources(), bikes);
        load();
        step();
        for (const char* op : {"CheckPlayerspeed", "CheckBoosters", "Moretraffic"})
            AIvehilcecontrol::Obj->CancelInvoke(op);
        AIvehilcecontrol::Obj->StopAllCoroutines();  // the first vehicles, placed a moment after the start
        VehicleTable table;
        std::string error;
        EXPECT_TRUE(VehicleTable::load(std::string(LR_SOURCE_DATA_DIR) + "/vehicles.json", table, error))
            << error;
        registerVehicles(w.rt.resources(), table);
        ride(6.1);
        if (!throttle) return;
        ui->press("Accelnow");
        ride(4.5);  // at top speed
    }
    ~QuietRoad() {
        if (throttle_) ui->release("Accelnow");
    }

    /// A hatchback `ahead` units in front of the bike, its side `gap` from the bike's side (to
    /// the right; to the left for a negative gap), as the spawner would have placed it.
    MovingAICar* vehicle(float gap, float ahead = 30.0f, bool oncoming = false) {
        const Vec3 bike = Gamecontrol::Obj->transform().position();
        const float side = gap < 0.0f ? -1.0f : 1.0f;
        return vehicleAt(
            1, Vec3(bike.x + side * (kBikeHalf + kHatchbackHalf + std::fabs(gap)), 0.0f, bike.z + ahead),
            oncoming);
    }
    /// A vehicle of template `number` at `at`.
    MovingAICar* vehicleAt(int number, Vec3 at, bool oncoming = false) {
        GameObject* root = Instantiate(Paths::Vehicle(number), at);
        GameObject* v = &root->transform().child(0)->gameObject();
        auto* car = v->GetComponent<MovingAICar>();
        car->Istwoway = oncoming;
        AIvehilcecontrol::Obj->Allvehiclesrigidbodies.push_back(v->GetComponent<Rigidbody>());
        return car;
    }

  private:
    bool throttle_;
};

}  // namespace lr::test

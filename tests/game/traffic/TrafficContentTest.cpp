// The vehicle table and the fifteen templates built from it, and the pickup resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/menu/Menupage.h"
#include "game/traffic/Checkbooster.h"
#include "game/traffic/Coinset.h"
#include "game/traffic/TrafficFixture.h"

namespace lr::test {
namespace {

// Builds vehicles and pickups in a fresh TrafficWorld and compares the resulting objects with the
// table rows behind them. gameTable supplies the expected values, while the TrafficWorld
// constructor loads the same file itself and registers the templates that vehicle() then
// instantiates. A failed load in gameTable is reported without stopping the caller, which still
// gets a table back. The tests for broken tables work on JSON in memory and need no world.
VehicleTable gameTable() {
    VehicleTable table;
    std::string error;
    EXPECT_TRUE(VehicleTable::load(std::string(LR_SOURCE_DATA_DIR) + "/vehicles.json", table, error))
        << error;
    return table;
}

// Every template carries the rig the vehicle behaviour expects, and the row's own traits.
TEST(TrafficContent, EveryTemplateHasTheRigAndItsRowsTraits) {
    const VehicleTable table = gameTable();
    // Fatal, because the loop indexes rows 0 to 14 and a shorter table would be read past its end.
    ASSERT_EQ(table.vehicles.size(), 15u);
    int ramps = 0, sirens = 0, heavy = 0;
    for (int n = 1; n <= 15; ++n) {
        const VehicleSpec& spec = table.vehicles[static_cast<size_t>(n - 1)];
        SCOPED_TRACE(spec.name);
        TrafficWorld t;
        // Templates count from 1 and rows from 0, so template 3 is row 2 and stands at z 300.
        // Lengths below are therefore measured from the vehicle's own position.
        MovingAICar* car = t.vehicle(n, Vec3(0.0f, 0.0f, 100.0f * static_cast<float>(n)));
        ASSERT_NE(car, nullptr);
        GameObject& v = car->gameObject();
        // The parent must also be the root: vehicle() looks for the car in child 0 of the
        // instantiated object, and an extra level between them would break that lookup.
        EXPECT_EQ(&v.transform().parent()->gameObject(), &v.transform().root()->gameObject());
        ASSERT_NE(v.GetComponent<Rigidbody>(), nullptr);
        EXPECT_FLOAT_EQ(v.GetComponent<Rigidbody>()->mass, spec.mass);
        t.step();

        // Sets of addresses, so that a size of 4 proves four different objects; one wheel assigned
        // to two slots would leave only 3.
        std::set<const GameObject*> wheels, models;
        for (auto* w :
             {&car->FrontLeftWheel, &car->FrontRightWheel, &car->RearLeftWheel, &car->RearRightWheel}) {
            ASSERT_TRUE(*w);
            EXPECT_EQ((*w)->gameObject().layer, Layers::TrafficWheelColliders);
            EXPECT_FALSE((*w)->enabled());
            EXPECT_FLOAT_EQ((*w)->radius, 0.0f);
            wheels.insert(&(*w)->gameObject());
        }
        for (auto* m : {&car->FrontwheelL, &car->FrontwheelR, &car->RearwheelL, &car->RearwheelR}) {
            ASSERT_TRUE(*m);
            models.insert(m->get());
        }
        EXPECT_EQ(wheels.size(), 4u);
        EXPECT_EQ(models.size(), 4u);

        ASSERT_TRUE(car->Bodyobj);
        EXPECT_EQ(car->Bodyobj->layer, Layers::TrafficBodies);
        EXPECT_EQ(car->Bodyobj->tag, Tags::AI);
        ASSERT_TRUE(car->Raycastobj);
        const Vec3 probe = car->Raycastobj->transform().position();
        // A body may be made of several boxes, so the front is the furthest of them, the width is
        // that of the widest one, and the probe need only be inside one. Without a box the front
        // stays at -1e9 and the length check fails.
        float bodyFront = -1e9f, bodyWidth = 0.0f;
        bool probeInside = false;
        for (BoxCollider* box : car->Bodyobj->GetComponents<BoxCollider>()) {
            EXPECT_FALSE(box->isTrigger);
            bodyFront = std::max(bodyFront, box->bounds().max().z);
            bodyWidth = std::max(bodyWidth, box->bounds().size().x);
            probeInside = probeInside || box->bounds().contains(probe);
        }
        // The origin sits halfway along the body: a vehicle 4 long must have its front 2 ahead of
        // its position.
        EXPECT_NEAR(bodyFront - car->transform().position().z, spec.length * 0.5f, 0.01f);
        EXPECT_NEAR(bodyWidth, spec.width, 0.01f);
        // Inside its own nose, so a bike pressed against the nose is still ahead of it.
        EXPECT_TRUE(probeInside) << "the probe starts inside the body";
        // Being inside a box already keeps the probe from passing the front, so together the two
        // checks place it in the body's last unit.
        EXPECT_GT(probe.z, bodyFront - 1.0f) << "near the front";

        ASSERT_EQ(car->Brakelights.size(), 2u);
        // The same light listed twice would still satisfy lit(), which only looks at the count and
        // whether both entries are on.
        EXPECT_NE(car->Brakelights[0].get(), car->Brakelights[1].get());
        EXPECT_FALSE(TrafficWorld::lit(car));

        ASSERT_TRUE(car->Scoretriggerobj);
        EXPECT_EQ(car->Scoretriggerobj->tag, Tags::Scoretrigger);
        ASSERT_NE(car->Scoretriggerobj->GetComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(car->Scoretriggerobj->GetComponent<BoxCollider>()->isTrigger);
        // The row's heavy flag shows up as a marker within the trigger object's name, so renaming
        // that object can lose it.
        EXPECT_EQ(car->Scoretriggerobj->name.find(Objects::HeavyMarker) != std::string::npos, spec.heavy);

        // Compared both ways: a siren on a row without one fails just like a missing siren.
        EXPECT_EQ(static_cast<bool>(car->Siresound), spec.siren);
        EXPECT_EQ(static_cast<bool>(car->Rampobj), spec.ramp);
        if (car->Rampobj) {
            EXPECT_EQ(car->Rampobj->tag, Tags::Ramp);
        }
        ASSERT_TRUE(car->Nightmodeobj);
        EXPECT_FALSE(car->Nightmodeobj->activeSelf()) << "night lights stay off by day";
        EXPECT_EQ(car->CarBodyMaterial.size(), spec.colours.size());
        ASSERT_TRUE(car->CarBody);
        EXPECT_NE(car->CarBody->GetComponent<MeshRenderer>(), nullptr);
        ramps += spec.ramp;
        sirens += spec.siren;
        heavy += spec.heavy;
    }
    // These totals pin the contents of vehicles.json, so adding a ramp or siren row there means
    // changing them here.
    EXPECT_EQ(ramps, 1);
    EXPECT_EQ(sirens, 2);
    EXPECT_GE(heavy, 4);
}

// Two-way traffic drives on lines 2 apart. No template, the table's or the built-in one, is so
// wide, in its colliders or in anything drawn, that it would touch a vehicle on the next line
// or hang over the road's edge from an outer one.
TEST(TrafficContent, EveryTemplateStaysInItsLane) {
    for (const bool builtIn : {false, true}) {
        SCOPED_TRACE(builtIn ? "the built-in table" : "data/vehicles.json");
        TrafficWorld t;
        const VehicleTable table = builtIn ? VehicleTable::fallback() : gameTable();
        // The world's constructor has already registered the file's templates; the built-in pass
        // depends on this call putting its own table in their place.
        registerVehicles(t.w.rt.resources(), table);
        std::array<float, 5> lines = t.handSpawner(nullptr)->playerposxrandomvalues;
        // Neighbouring differences give the spacing only once the lines are in order.
        std::sort(lines.begin(), lines.end());
        float spacing = 1e9f;
        for (size_t i = 1; i < lines.size(); ++i) spacing = std::min(spacing, lines[i] - lines[i - 1]);
        constexpr float kGap = 0.04f;  // between two vehicles side by side, at the least
        for (int n = 1; n <= 15; ++n) {
            SCOPED_TRACE(table.vehicles[static_cast<size_t>(n - 1)].name);
            // At x 0 the bounds read directly as distances from the line: -0.9 to 0.8 gives a
            // reach of 0.9. No frame runs in this test, so vehicles created on the same spot do
            // not push each other away.
            MovingAICar* car = t.vehicle(n, Vec3(0.0f));
            GameObject& v = car->gameObject();
            float reach = 0.0f;  // from the vehicle's line, either side
            for (const Collider* c : v.GetComponentsInChildren<Collider>(true))
                if (!c->isTrigger) reach = std::max({reach, -c->bounds().min().x, c->bounds().max().x});
            // Everything drawn but the night's lights, whose glow spills onto the road around it.
            const Transform* night = &car->Nightmodeobj->transform();
            for (const MeshRenderer* m : v.GetComponentsInChildren<MeshRenderer>(true)) {
                // The walk starts at the mesh itself and ends either at the night object, which
                // leaves the mesh out, or past the root at null, which counts it.
                const Transform* up = &m->transform();
                while (up && up != night) up = up->parent();
                if (!up) reach = std::max({reach, -m->worldBounds().min.x, m->worldBounds().max.x});
            }
            EXPECT_LE(reach, (spacing - kGap) * 0.5f);
            EXPECT_LE(lines.back() + reach, 5.0f) << "on the road from its outermost line";
        }
    }
}

TEST(TrafficContent, NightRacesLightTheVehiclesUp) {
    TrafficWorld t;
    // Set before the vehicle is created: no frame runs before the check, so the lights must come
    // on during creation.
    Menupage::Nightmode = true;
    MovingAICar* car = t.vehicle(1, Vec3(0.0f));
    EXPECT_TRUE(car->Nightmodeobj->activeSelf());
}

// A broken table names the file and the field, and the game drives the built-in traffic.
TEST(TrafficContent, BadTablesNameTheFileAndTheField) {
    std::ifstream in(std::string(LR_SOURCE_DATA_DIR) + "/vehicles.json");
    std::stringstream s;
    s << in.rdbuf();
    const nlohmann::json good = nlohmann::json::parse(s.str());
    // One edit to a valid table and the text its error must contain. Indices in that text count
    // from zero, so vehicles[4] is the fifth row.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* field;
    };
    // The width limit of 1.9 means a reach of 0.95 from the middle, within the 0.98 the lane test
    // allows; a width of 2.0 would reach 1.0.
    const Case cases[] = {
        {"a row too few", [](nlohmann::json& j) { j["vehicles"].erase(3); }, "vehicles: expected 15"},
        {"no size", [](nlohmann::json& j) { j["vehicles"][4].erase("size"); }, "vehicles[4].size: missing"},
        {"a length in words", [](nlohmann::json& j) { j["vehicles"][2]["size"]["length"] = "long"; },
         "vehicles[2].size.length: expected a number"},
        {"a lorry a hundred units wide", [](nlohmann::json& j) { j["vehicles"][9]["size"]["width"] = 100; },
         "vehicles[9].size.width: expected a number from 1.2 to 1.9"},
        {"a bus as wide as a lane", [](nlohmann::json& j) { j["vehicles"][10]["size"]["width"] = 2.0; },
         "vehicles[10].size.width: expected a number from 1.2 to 1.9, found 2.0"},
        {"heavy as a string", [](nlohmann::json& j) { j["vehicles"][10]["heavy"] = "yes"; },
         "vehicles[10].heavy: expected true or false"},
        {"an unknown shape", [](nlohmann::json& j) { j["vehicles"][0]["shape"] = "tractor"; },
         "vehicles[0].shape: expected one of"},
        {"a bad colour", [](nlohmann::json& j) { j["vehicles"][1]["colours"][2] = "red"; },
         "vehicles[1].colours[2]: expected a colour"},
        {"no colours at all",
         [](nlohmann::json& j) { j["vehicles"][1]["colours"] = nlohmann::json::array(); },
         "vehicles[1].colours: expected a list of 1 to 12"},
        {"a ramp on a hatchback", [](nlohmann::json& j) { j["vehicles"][0]["ramp"] = true; },
         "vehicles[0].ramp: only a transporter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils its own copy, so no edit carries over into the next.
        nlohmann::json j = good;
        c.spoil(j);
        VehicleTable out;
        std::string error;
        EXPECT_FALSE(VehicleTable::parse(j.dump(), "vehicles.json", out, error));
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(error.rfind("vehicles.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    VehicleTable out;
    std::string error;
    // Text cut off in the middle must come back as false with a message, not as an exception.
    EXPECT_FALSE(VehicleTable::parse("{\"vehicles\": [", "vehicles.json", out, error));
    EXPECT_NE(error.find("vehicles.json: not valid JSON"), std::string::npos) << error;
    EXPECT_FALSE(VehicleTable::load("no-such-folder/vehicles.json", out, error));
    EXPECT_NE(error.find("no-such-folder/vehicles.json: cannot be read"), std::string::npos) << error;
    // The built-in table needs as many rows as the file's, because templates are asked for by
    // number from 1 to 15.
    EXPECT_EQ(VehicleTable::fallback().vehicles.size(), 15u);
}

TEST(TrafficContent, CoinRowsLooseCoinsAndThePickup) {
    TrafficWorld t;
    GameObject* row = Instantiate(Paths::Coinset, Vec3(0.0f));
    auto* set = row->GetComponent<Coinset>();
    ASSERT_NE(set, nullptr);
    ASSERT_GE(set->Allcoins.size(), 5u);
    // Coins and animators are paired by index, so both lists need the same length and order.
    ASSERT_EQ(set->Allanimators.size(), set->Allcoins.size());
    for (size_t i = 0; i < set->Allcoins.size(); ++i) {
        GameObject* coin = set->Allcoins[i].get();
        EXPECT_EQ(coin->tag, Tags::Coin);
        EXPECT_TRUE(coin->GetComponent<Collider>()->isTrigger);
        EXPECT_EQ(set->Allanimators[i]->gameObject().name, coin->name);
        // A row is dealt from index 0 and hides its tail, so index order must also be the order
        // along the road.
        if (i > 0) {
            EXPECT_GT(coin->transform().position().z, set->Allcoins[i - 1]->transform().position().z);
        }
    }
    GameObject* loose = Instantiate(Paths::Coinobj);
    // A loose coin has its own tag because the magnet has already counted the row coin it stands
    // in for.
    EXPECT_EQ(loose->tag, Tags::Dummycoin);
    EXPECT_TRUE(loose->GetComponent<Collider>()->isTrigger);
    GameObject* pickup = Instantiate(Paths::Booster);
    auto* booster = pickup->GetComponent<Checkbooster>();
    ASSERT_NE(booster, nullptr);
    // Both halves must be present, since the draw made on enabling shows one and hides the other.
    EXPECT_TRUE(booster->Boosterobj && booster->Magnetobj);
    EXPECT_TRUE(pickup->GetComponent<Collider>()->isTrigger);
}

}  // namespace
}  // namespace lr::test

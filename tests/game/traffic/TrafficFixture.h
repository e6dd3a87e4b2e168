#pragma once
#include <gtest/gtest.h>

#include <string>

#include "content/Pickups.h"
#include "content/Vehicles.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "game/race/RaceFixture.h"
#include "game/traffic/AIvehilcecontrol.h"
#include "game/traffic/Coinpool.h"
#include "game/traffic/MovingAICar.h"

namespace lr::test {

/// The race test world with the game's own vehicle templates and pickups registered, and
/// the traffic's class-level references cleared. Frames are one physics step.
struct TrafficWorld : RaceWorld {
    TrafficWorld() {
        AIvehilcecontrol::Obj.reset();
        AIvehilcecontrol::Istwoway = false;
        Coinpool::Obj.reset();
        VehicleTable table;
        std::string error;
        EXPECT_TRUE(VehicleTable::load(std::string(LR_SOURCE_DATA_DIR) + "/vehicles.json", table, error))
            << error;
        if (table.vehicles.empty()) table = VehicleTable::fallback();
        registerVehicles(w.rt.resources(), table);
        registerPickups(w.rt.resources());
    }

    /// A vehicle from template n with its root at `at`; oncoming when `twoway`, marked the
    /// way the spawner marks it (after creation, before the first step).
    MovingAICar* vehicle(int n, Vec3 at, bool twoway = false) {
        GameObject* root = Instantiate(Paths::Vehicle(n), at);
        EXPECT_NE(root, nullptr);
        auto* car = root->transform().child(0)->gameObject().GetComponent<MovingAICar>();
        car->Istwoway = twoway;
        return car;
    }

    /// A stand-in for the player: a body tagged "Player" gliding along z at a fixed speed,
    /// with no collider, so it neither pushes nor is seen by the traffic's probes.
    GameObject* runner(float speed, Vec3 at = Vec3(0.0f)) {
        GameObject* g = GameObject::Create(Objects::Player);
        g->tag = Tags::Player;
        g->transform().setPosition(at);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->setConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
        rb->setVelocity(Vec3(0.0f, 0.0f, speed));
        return g;
    }

    /// A bike-sized body tagged "Player" standing on the road (no gravity, no turning), for
    /// the probes to see; give it a velocity to ride off.
    GameObject* standingBike(Vec3 at) {
        GameObject* g = GameObject::Create("Standingbike");
        g->tag = Tags::Player;
        g->transform().setPosition(at);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = 200.0f;
        rb->setConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
        auto* box = g->AddComponent<BoxCollider>();
        box->size = Vec3(0.6f, 1.3f, 2.0f);
        box->center = Vec3(0.0f, 0.65f, 0.0f);
        return g;
    }

    /// A spawner that follows `player` but runs none of its own timers (it never starts), so
    /// a test calls its operations by hand.
    AIvehilcecontrol* handSpawner(GameObject* player) {
        GameObject* g = GameObject::Create("AIvehilcecontrol");
        auto* s = g->AddComponent<AIvehilcecontrol>();
        s->setEnabled(false);
        s->Playerobj = player;
        s->Playerrigidbody = player ? player->GetComponent<Rigidbody>() : nullptr;
        return s;
    }

    /// The spawner as the race scene has it: it starts at the next frame.
    AIvehilcecontrol* liveSpawner(GameObject* player) {
        GameObject* g = GameObject::Create("AIvehilcecontrol");
        auto* s = g->AddComponent<AIvehilcecontrol>();
        s->Playerobj = player;
        return s;
    }

    static float vz(const MovingAICar* car) { return car->Myrigidbody->velocity().z; }
    static bool lit(const MovingAICar* car) {
        return car->Brakelights.size() == 2 && car->Brakelights[0]->enabled() &&
               car->Brakelights[1]->enabled();
    }
    static float yaw(const MovingAICar* car) { return car->transform().localEulerAngles().y; }
};

/// The race scene "Ingame" as the game loads it, with the game's own vehicle templates and
/// pickups, so its spawner fills the road with real traffic.
struct TrafficRace : RaceHud {
    TrafficRace() {
        AIvehilcecontrol::Obj.reset();
        AIvehilcecontrol::Istwoway = false;
        Coinpool::Obj.reset();
        VehicleTable table;
        std::string error;
        EXPECT_TRUE(VehicleTable::load(std::string(LR_SOURCE_DATA_DIR) + "/vehicles.json", table, error))
            << error;
        registerVehicles(w.rt.resources(), table);
        registerPickups(w.rt.resources());
    }
    AIvehilcecontrol* spawner() const { return AIvehilcecontrol::Obj.get(); }
};

}  // namespace lr::test

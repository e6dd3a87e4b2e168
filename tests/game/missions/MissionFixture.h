#pragma once
#include <gtest/gtest.h>

#include <string>

#include "content/Checkpoints.h"
#include "content/Pickups.h"
#include "content/Vehicles.h"
#include "game/race/RaceFixture.h"
#include "game/traffic/AIvehilcecontrol.h"
#include "game/traffic/Coinpool.h"

namespace lr::test {

/// The race scene with its traffic, pickups and the two gates registered; `challenge` or
/// `multiplayer` sets the race flags first, as the menu would. Frames of 1/64 s, as in RaceHud.
struct MissionRace : RaceHud {
    MissionRace() {
        AIvehilcecontrol::Obj.reset();
        AIvehilcecontrol::Istwoway = false;
        Coinpool::Obj.reset();
        VehicleTable vehicles;
        std::string error;
        EXPECT_TRUE(VehicleTable::load(std::string(LR_SOURCE_DATA_DIR) + "/vehicles.json", vehicles, error))
            << error;
        registerVehicles(w.rt.resources(), vehicles);
        registerPickups(w.rt.resources());
        registerCheckpoints(w.rt.resources());
        AIcontrol::Travelleddistance = 0.0f;
        AIcontrol::Deaccel = AIcontrol::Boosterclicked = false;
    }

    /// Loads a challenge race with `m` as its challenge `number` (and every earlier one), and
    /// `unlocked` challenges open in the store.
    UIcontrol* challenge(const UIcontrol::Missiondata& m, int number = 0, int unlocked = 1) {
        Menupage::Missionmode = true;
        UIcontrol::Missionnumber = number;
        PlayerPrefs::SetInt(Upgradepage::Totalchallengesunlocked, unlocked);
        UIcontrol* hud = load();
        hud->Allmissions.assign(static_cast<size_t>(number) + 1, m);
        return hud;
    }

    UIcontrol* multiplayer() {
        Menupage::IsMultiplayer = true;
        return load();
    }

    /// Puts a bike inside the trigger zone of the gate: it arrives at the next physics step.
    static void arrive(GameObject& bike, const GameObject& gate) {
        Vec3 p = bike.transform().position();
        p.z = gate.transform().position().z + CheckpointZone::kDepth * 0.5f;
        bike.transform().setPosition(p);
    }

    static UIcontrol::Missiondata mission(UIcontrol::Missiondata::Missiontype kind, int target, float time,
                                          int reward = 250) {
        UIcontrol::Missiondata m;
        m.Currentmissintype = kind;
        m.Missiontime = time;
        m.Missionrewardvalue = reward;
        switch (kind) {
            case UIcontrol::Missiondata::Missiontype::Coins:
                m.Cointargetvalue = target;
                break;
            case UIcontrol::Missiondata::Missiontype::Distance:
                m.Distancevalue = target;
                break;
            case UIcontrol::Missiondata::Missiontype::Overtake:
                m.Overtakevalue = target;
                break;
            case UIcontrol::Missiondata::Missiontype::Checkpoint:
                m.Checkpointdistance = target;
                break;
            case UIcontrol::Missiondata::Missiontype::Stunts:
                m.Noofstunts = target;
                break;
        }
        return m;
    }

    /// A touch of traffic on the player's bike, as the physics reports one.
    void crash() {
        GameObject* car = GameObject::Create("Car");
        car->tag = Tags::AI;
        Collision c;
        c.gameObject = car;
        bike()->OnCollisionEnter(c);
    }

    int unlocked() const { return PlayerPrefs::GetInt(Upgradepage::Totalchallengesunlocked, 1); }
};

}  // namespace lr::test

#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Bikes.h"
#include "content/RaceScene.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/engagement/PopupManager.h"
#include "game/menu/Menupage.h"
#include "game/menu/Upgradepage.h"
#include "game/race/Camfollow.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"
#include "game/shared/BikeSpawn.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIcontrol.h"
#include "support/TestWorld.h"

namespace lr::test {

/// Puts every class-level race flag back to what a fresh process has.
inline void resetRaceStatics() {
    Gamecontrol::Steerinput = 0.0f;
    Gamecontrol::Leftlean = Gamecontrol::Rightlean = false;
    Gamecontrol::Accel = Gamecontrol::Deaccel = Gamecontrol::Boosterclicked = false;
    Gamecontrol::Magnetpower = false;
    Gamecontrol::Obj.reset();
    Gamecontrol::Gamestopnow = false;
    Gamecontrol::Intronow = true;
    Gamecontrol::Collectedcoins = 0;
    Gamecontrol::Travelleddistance = 0.0f;
    UIcontrol::Obj.reset();
    UIcontrol::Missionnumber = 0;
    UIcontrol::IsTilt = true;
    UIcontrol::Nooftimesintogame = 0;
    AIcontrol::Obj.reset();
    Camfollow::Obj.reset();
    PopupManager::_instance.reset();
    Menupage::Missionmode = Menupage::Nightmode = Menupage::IsMultiplayer = Menupage::Checkistwoway = false;
    Upgradepage::Bikeindexvalue = 0;
}

/// Where the race has an object with a body: its simulated position, not the blend between the
/// last two physics steps that it is drawn at between frames.
inline Vec3 simulated(const Component* c) {
    const Rigidbody* body = c->gameObject().GetComponent<Rigidbody>();
    return body ? body->simulatedPosition() : c->transform().position();
}

/// A stopped lorry's body across the road `ahead` units in front of the player's bike.
inline GameObject* roadblock(float ahead = 40.0f) {
    GameObject* g = GameObject::Create("Lorrybody");
    g->tag = Tags::AI;
    g->layer = Layers::TrafficBodies;
    g->transform().setPosition(Gamecontrol::Obj->transform().position() + Vec3(0.0f, 1.0f, ahead));
    g->AddComponent<BoxCollider>()->size = Vec3(12.0f, 2.0f, 4.0f);
    return g;
}

/// Holds GAS on screen into a roadblock until the contact halts the race (at most 10 s of
/// `step`s); true once it has.
template <class Step>
bool crashIntoRoadblock(UiSystem& ui, Step step) {
    roadblock();
    if (!ui.press("Accelnow")) return false;
    for (int i = 0; i < 64 * 10 && !Gamecontrol::Gamestopnow; ++i) step();
    ui.release("Accelnow");
    return Gamecontrol::Gamestopnow;
}

/// A test world for the race: physics on a floor (tag "Base", top at y = 0), input, UI and
/// an in-memory store. Frames last one physics step, so tick() runs exactly one step.
struct RaceWorld {
    TestWorld w;
    std::unique_ptr<Store> store = Store::openMemory();
    InputSystem* input = nullptr;
    PhysicsWorld* physics = nullptr;
    UiSystem* ui = nullptr;
    BikeTable bikes = BikeTable::fallback();

    RaceWorld() {
        resetRaceStatics();
        PlayerPrefs::use(store.get());
        w.frame = w.rt.time().fixedDeltaTime();
        input = w.rt.addSystem(std::make_unique<InputSystem>());
        physics = w.rt.addSystem(std::make_unique<PhysicsWorld>());
        ui = w.rt.addSystem(std::make_unique<UiSystem>());
        registerBikes(w.rt.resources(), bikes);
    }
    ~RaceWorld() {
        PlayerPrefs::use(nullptr);
        w.rt.time().setTimeScale(1.0f);
    }

    void floor() {
        GameObject* f = GameObject::Create("Floor");
        f->tag = Tags::Base;
        f->transform().setPosition(Vec3(0.0f, -0.5f, 2000.0f));
        f->AddComponent<BoxCollider>()->size = Vec3(40.0f, 1.0f, 5000.0f);
    }

    /// The player's bike as the spawner makes it: resource "SportCar1", only its player controller.
    Gamecontrol* bike(float maxspeed = 50.0f) {
        floor();
        bikes.bikes[0].maxspeed = maxspeed;
        registerBikes(w.rt.resources(), bikes);
        GameObject* g = BikeSpawn::Spawn<Gamecontrol, AIcontrol>(Paths::Bike(0), Objects::Player,
                                                                 Vec3(0.0f, 0.02f, 0.0f), Gamecontrol::Obj);
        EXPECT_NE(g, nullptr);
        return Gamecontrol::Obj.get();
    }

    /// A bike already riding: started by hand right after its first step, at its start speed.
    Gamecontrol* ridingBike(float maxspeed = 50.0f) {
        Gamecontrol* b = bike(maxspeed);
        step();
        b->Startnow();
        return b;
    }

    void step(int n = 1) { w.frames(n); }
    /// Physics steps covering `seconds` of game time.
    void ride(double seconds) { w.frames(static_cast<int>(seconds / w.frame + 0.5)); }
    float time() const { return static_cast<float>(const_cast<Runtime&>(w.rt).time().time()); }
};

/// The race scene "Ingame" as the game loads it, with the fallback bikes and an empty menu.
/// Frames of 1/64 s add up exactly, so "after 1 s" is exactly 64 frames.
struct RaceHud : RaceWorld {
    RaceHud() {
        w.frame = 1.0f / 64.0f;
        w.rt.scenes().registerScene(SceneNames::Menu, 1, [] {});
        registerRaceScene(w.rt);
    }
    UIcontrol* load() {
        w.rt.scenes().LoadScene(SceneNames::Ingame);
        w.rt.applyPendingSceneLoad();
        return UIcontrol::Obj.get();
    }
    Gamecontrol* bike() { return Gamecontrol::Obj.get(); }
    /// Rides until the countdown is over and the riding buttons are up.
    UIcontrol* loadAndStart() {
        UIcontrol* hud = load();
        ride(6.1);
        return hud;
    }
    /// Holds GAS into a roadblock until the bike crashes.
    bool crash() {
        return crashIntoRoadblock(*ui, [this] { step(); });
    }
};

/// Whether a HUD element is on screen (it and every parent active).
template <class T>
bool shown(const Ref<T>& r) {
    if constexpr (std::is_same_v<T, GameObject>)
        return r && r->activeInHierarchy();
    else
        return r && r->gameObject().activeInHierarchy();
}

}  // namespace lr::test

#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "game/motolab/WheelColliderBike.h"
#include "support/TestWorld.h"

namespace lr::test {

/// A flat "street" floor (top at y = 0) and one wheel-collider bike standing on it. Frames
/// last one fixed step, so tick() runs exactly one physics step. Table rows that need a fresh
/// world each make their own.
struct BikeRig {
    BikeRig() {
        w.frame = w.rt.time().fixedDeltaTime();
        physics = w.rt.addSystem(std::make_unique<PhysicsWorld>());
        input = w.rt.addSystem(std::make_unique<InputSystem>());
        floor = ground("Street", "street", Vec3(0.0f, 0.0f, 0.0f), Vec3(400.0f, 1.0f, 400.0f));
    }

    /// A static slab whose top is at `top`.
    GameObject* ground(const char* name, const char* tag, Vec3 top, Vec3 size) {
        GameObject* g = GameObject::Create(name);
        g->tag = tag;
        g->transform().setPosition(top - Vec3(0.0f, size.y * 0.5f, 0.0f));
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }

    /// The bike: body box clear of the ground, two wheels of radius 0.3 on axles 1.4 apart,
    /// a leaning body with a handlebar. `configure` runs before the bike wakes up.
    AIControl* makeBike(const std::function<void(AIControl&)>& configure = {}, Vec3 at = Vec3(0.0f)) {
        BuildScope scope(w.rt);
        bikeObj = GameObject::Create("Bike");
        bikeObj->transform().setPosition(at);
        body = bikeObj->AddComponent<Rigidbody>();
        body->mass = 200.0f;
        auto* box = bikeObj->AddComponent<BoxCollider>();
        box->size = Vec3(0.4f, 0.5f, 1.2f);
        box->center = Vec3(0.0f, 0.85f, 0.0f);
        GameObject* axleF = part("AxleFront", bikeObj, Vec3(0.0f, 0.3f, 0.7f));
        GameObject* axleB = part("AxleBack", bikeObj, Vec3(0.0f, 0.3f, -0.7f));
        GameObject* wheelF = part("WheelFront", axleF, Vec3(0.0f));
        GameObject* wheelB = part("WheelBack", axleB, Vec3(0.0f));
        for (GameObject* wm : {wheelF, wheelB}) {
            auto* s = wm->AddComponent<SphereCollider>();
            s->radius = 0.3f;
            s->setEnabled(false);
        }
        GameObject* mainBody = part("MainBody", bikeObj, Vec3(0.0f, 0.5f, 0.0f));
        GameObject* bars = part("Handlebar", mainBody, Vec3(0.0f, 0.6f, 0.5f));
        bike = bikeObj->AddComponent<AIControl>();
        bike->bikeWheels.wheels = {wheelF, wheelB, axleF, axleB};
        bike->bikeSetting.MainBody = mainBody;
        bike->bikeSetting.bikeSteer = bars;
        bike->bikeWheels.setting.Weight = 40.0f;  // light wheels: the bike gets going within seconds
        bike->activeControl = true;
        bike->controlMode = AIControl::ControlMode::touch;
        if (configure) configure(*bike);
        return bike;
    }

    GameObject* part(const char* name, GameObject* parent, Vec3 local) {
        GameObject* g = GameObject::Create(name, parent);
        g->transform().setLocalPosition(local);
        return g;
    }

    /// A silent clip of a tenth of a second.
    static AudioClipPtr clip(const char* name) {
        return AudioClip::create(name, std::vector<float>(4410, 0.0f), 44100);
    }

    /// A source with a clip on a child of the bike (call inside makeBike's configure).
    AudioSource* sound(const char* name) {
        GameObject* g = GameObject::Create(name, bikeObj);
        auto* s = g->AddComponent<AudioSource>();
        s->clip = clip(name);
        return s;
    }

    /// Holds the bike's speed for the next step (a steady ride without waiting for it).
    void cruise(Vec3 velocity) { body->setVelocity(velocity); }

    void key(KeyCode k, bool down) { input->feedKey(k, down); }

    WheelCollider& front() { return *bike->wheels[0].collider; }
    WheelCollider& rear() { return *bike->wheels[1].collider; }
    void steps(int n) { w.frames(n); }
    /// Lets the bike settle on its suspension with no input.
    void settle() { steps(50); }

    TestWorld w;
    PhysicsWorld* physics = nullptr;
    InputSystem* input = nullptr;
    GameObject* floor = nullptr;
    GameObject* bikeObj = nullptr;
    Rigidbody* body = nullptr;
    AIControl* bike = nullptr;
};

class BikeTest : public ::testing::Test, protected BikeRig {};

}  // namespace lr::test

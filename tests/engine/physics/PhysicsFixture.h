#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

namespace lr::test {

/// A test world with physics and a floor: a static box whose top is at y = 0.
/// Frames last exactly one fixed step, so tick() runs one physics step.
class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() {
        w.frame = w.rt.time().fixedDeltaTime();
        physics = w.rt.addSystem(std::make_unique<PhysicsWorld>());
        floor = GameObject::Create("Floor");
        floor->tag = "Base";
        floor->transform().setPosition(Vec3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vec3(400, 1, 400);
    }

    /// A box of `size`; with mass > 0 it gets a rigid body.
    GameObject* box(const std::string& name, Vec3 pos, Vec3 size = Vec3(1), float mass = 1.0f) {
        GameObject* g = GameObject::Create(name);
        g->transform().setPosition(pos);
        g->AddComponent<BoxCollider>()->size = size;
        if (mass > 0) g->AddComponent<Rigidbody>()->mass = mass;
        return g;
    }
    Rigidbody* body(GameObject* g) { return g->GetComponent<Rigidbody>(); }
    void steps(int n) { w.frames(n); }

    TestWorld w;
    PhysicsWorld* physics = nullptr;
    GameObject* floor = nullptr;
};

}  // namespace lr::test

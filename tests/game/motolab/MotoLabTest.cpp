/*
 * Rides the lab bike as a player would: on-screen buttons and fed keys go in, and the tests read
 * back the bike's fields, the readout's text, the renderer's debug lines and the tags under
 * downward rays. The fixture loads the scene afresh for each test before its body starts. Input
 * acts on the bike when w.run or w.tick advances the world, so checks on its effects follow one of
 * those calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/MotoLab.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "game/motolab/WheelColliderBike.h"
#include "support/TestWorld.h"

namespace lr::test {
namespace {

/// The lab scene loaded headless, with input and a null renderer like the program's.
struct MotoLab : ::testing::Test {
    // The lookups must follow applyPendingSceneLoad, which puts the requested scene in place.
    // ASSERT cannot be used in a constructor, so a missing bike is left null for the tests to
    // assert.
    MotoLab() {
        input = w.rt.addSystem(std::make_unique<InputSystem>());
        renderer = w.rt.addSystem(Renderer::createNull());
        registerMotoLabScene(w.rt);
        EXPECT_TRUE(w.rt.scenes().LoadScene("MotoLab"));
        w.rt.applyPendingSceneLoad();
        GameObject* g = GameObject::Find("MotoBike");
        bike = g ? g->GetComponent<AIControl>() : nullptr;
        ui = UiSystem::current();
    }
    // A missing cell or Value child gives "?", which fails the comparison instead of crashing the
    // test.
    std::string shown(const char* cell) {
        GameObject* g = GameObject::Find(cell);
        Transform* v = g ? g->transform().find("Value") : nullptr;
        return v ? v->gameObject().GetComponent<Text>()->text : "?";
    }
    std::string groundTag(Vec3 above) {
        RaycastHit hit;
        if (!Physics::Raycast(above, Vec3(0, -1, 0), hit, 20.0f)) return "nothing";
        return hit.collider->gameObject().tag;
    }

    // Owns the systems; the pointers below only borrow from it.
    TestWorld w;
    InputSystem* input = nullptr;
    Renderer* renderer = nullptr;
    AIControl* bike = nullptr;
    UiSystem* ui = nullptr;
};

TEST_F(MotoLab, TheOnScreenButtonsRideTheBikeAndTheReadoutFollows) {
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(ui, nullptr);
    const float startZ = bike->transform().position().z;
    w.run(1.0);  // settles on its suspension
    EXPECT_EQ(bike->currentGear, 0);
    EXPECT_EQ(shown("GEAR"), "N") << "standing in the automatic box's lowest gear is not reversing";

    ASSERT_TRUE(ui->press("Throttle"));
    w.run(3.0);
    EXPECT_EQ(bike->controlMode, AIControl::ControlMode::touch);
    EXPECT_EQ(bike->accelFwd, 1.0f);
    EXPECT_GT(bike->transform().position().z, startZ + 5.0f);
    EXPECT_GE(bike->currentGear, 1);
    EXPECT_EQ(shown("GEAR"), std::to_string(bike->currentGear));
    // Adding 0.5 before the cast rounds to the nearest whole number: 42.6 becomes 43.
    EXPECT_EQ(shown("SPEED"), std::to_string(static_cast<int>(bike->speed + 0.5f)));
    EXPECT_EQ(shown("ENGINE RPM"), std::to_string(static_cast<int>(bike->motorRPM + 0.5f)));

    ASSERT_TRUE(ui->press("Right"));
    w.run(0.5);
    EXPECT_EQ(bike->steerAmount, 1.0f);
    // Folds the angle into a signed one, so a left turn to 350 reads as -10 and fails.
    float heading = math::deltaAngle(0.0f, bike->transform().eulerAngles().y);
    EXPECT_GT(heading, 5.0f);  // turning right
    EXPECT_LT(heading, 90.0f);

    ASSERT_TRUE(ui->release("Throttle"));
    ASSERT_TRUE(ui->release("Right"));
    ASSERT_TRUE(ui->press("Brake"));
    w.tick();
    EXPECT_EQ(bike->accelFwd, 0.0f);
    EXPECT_EQ(bike->steerAmount, 0.0f);
    EXPECT_EQ(bike->accelBack, -1.0f);
    // Held on past a standstill, the brake backs the bike up: now it is reverse.
    w.run(8.0);
    EXPECT_EQ(bike->currentGear, 0);
    EXPECT_GE(bike->speed, 1.0f);
    // Gear 0 read N at a standstill; the same gear reads R once the bike is moving.
    EXPECT_EQ(shown("GEAR"), "R");
}

TEST_F(MotoLab, KeysTakeTheBikeBackAndTheOutlinesComeAndGo) {
    ASSERT_NE(bike, nullptr);
    ASSERT_TRUE(ui->press("Throttle"));
    w.tick();
    ASSERT_EQ(bike->controlMode, AIControl::ControlMode::touch);
    input->feedKey(KeyCode::W, true);
    w.tick();
    // The Throttle button is still held, yet the key takes over the mode and the button's input
    // drops to 0.
    EXPECT_EQ(bike->controlMode, AIControl::ControlMode::simple);
    EXPECT_EQ(bike->accelFwd, 0.0f);

    EXPECT_TRUE(renderer->debugLines().empty());
    ASSERT_TRUE(ui->click("Outlines"));
    w.tick();
    EXPECT_FALSE(renderer->debugLines().empty());
    ASSERT_TRUE(ui->click("Outlines"));
    w.tick();
    EXPECT_TRUE(renderer->debugLines().empty());
}

TEST_F(MotoLab, TheCourseHasStreetSandAndARamp) {
    EXPECT_EQ(groundTag({0.0f, 5.0f, 20.0f}), "street");
    EXPECT_EQ(groundTag({0.0f, 5.0f, 160.0f}), "sand");
    EXPECT_EQ(groundTag({50.0f, 5.0f, 290.0f}), "street");  // the far bend
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 5.0f, 84.0f}, Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_GT(hit.point.y, 0.8f);  // near the ramp's lip
}

}  // namespace
}  // namespace lr::test

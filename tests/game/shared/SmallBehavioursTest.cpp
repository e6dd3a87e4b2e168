#include <gtest/gtest.h>

#include "game/race/Disableit.h"
#include "game/race/RotateScript.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

struct DisableitTest : ::testing::Test {
    TestWorld w;
    GameObject* label = nullptr;
    DisableitTest() {
        label = GameObject::Create("Scorelabel");
        label->AddComponent<Disableit>();  // Timedelay 2 s
    }
    // Runs to the given scaled time since the start of the test (1/60 s frames).
    void runTo(double t) { w.run(t - w.rt.time().time()); }
};

TEST_F(DisableitTest, HidesItsObjectTheDelayAfterItIsShown) {
    runTo(1.95);
    EXPECT_TRUE(label->activeSelf());
    runTo(2.05);
    EXPECT_FALSE(label->activeSelf());

    label->SetActive(true);  // every showing starts its own delay
    runTo(3.95);
    EXPECT_TRUE(label->activeSelf());
    runTo(4.1);
    EXPECT_FALSE(label->activeSelf());
}

TEST_F(DisableitTest, ShownAgainWithinTheDelayTheFirstHideStillComes) {
    runTo(0.5);
    label->SetActive(false);
    runTo(1.0);
    label->SetActive(true);  // a second hide is now due at 3.0, the first still at 2.0
    runTo(1.95);
    EXPECT_TRUE(label->activeSelf());
    runTo(2.05);
    EXPECT_FALSE(label->activeSelf()) << "hidden early, by the first showing's hide";

    runTo(2.5);
    label->SetActive(true);  // due at 4.5; the pending 3.0 hide takes it away sooner
    runTo(2.95);
    EXPECT_TRUE(label->activeSelf());
    runTo(3.05);
    EXPECT_FALSE(label->activeSelf());
}

TEST_F(DisableitTest, CountsScaledTimeAndItsOwnDelay) {
    GameObject* panel = GameObject::Create("Countdownpanel");
    panel->SetActive(false);
    auto* d = panel->AddComponent<Disableit>();
    d->Timedelay = 0.5f;
    panel->SetActive(true);
    w.rt.time().setTimeScale(0.0f);  // paused: the hides wait
    w.run(5.0);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(label->activeSelf());
    w.rt.time().setTimeScale(1.0f);
    w.run(0.55);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(label->activeSelf());
}

TEST(RotateScript, SpinsAboutItsOwnUpAxisAtFiftyDegreesPerSecond) {
    struct Row {
        int counterwise;
        float timeScale;
        float degrees;  // after one second of unscaled time
    };
    const Row rows[] = {
        {1, 1.0f, 50.0f},
        {-1, 1.0f, -50.0f},
        {1, 0.5f, 25.0f},  // frame time is scaled
        {1, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "counterwise " << row.counterwise << ", scale " << row.timeScale);
        TestWorld w;
        GameObject* coin = GameObject::Create("Coin");
        const Quat tilted = math::euler(30.0f, 0.0f, 20.0f);  // its up is not the world's
        coin->transform().setRotation(tilted);
        auto* spin = coin->AddComponent<RotateScript>();
        spin->counterwise = row.counterwise;
        w.rt.time().setTimeScale(row.timeScale);
        w.frames(60);
        const Quat expected = tilted * math::angleAxis(row.degrees, Vec3(0, 1, 0));
        EXPECT_LT(math::angle(coin->transform().rotation(), expected), 0.05f);
        EXPECT_LT(glm::distance(coin->transform().up(), tilted * Vec3(0, 1, 0)), 1e-4f);
    }
}

}  // namespace

/*
 * Plays the demo scene with a null renderer and checks animation, particles, sound and the click
 * path by reading component state. The order counts: the systems go in first, then the scene is
 * registered, loaded and applied, and after that its objects can be found by name.
 */
#include <gtest/gtest.h>

#include "content/DemoScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "support/TestWorld.h"

using namespace lr;

// The demo headless: the button pops in, fills nothing until clicked, then honks and throws
// sparks; the gauge fills over time; fog and a main camera are set up.
TEST(DemoScene, ButtonPopsInAndAnswersAClick) {
    test::TestWorld w;
    w.rt.addSystem(Renderer::createNull());
    w.rt.addSystem(std::make_unique<AudioSystem>());
    registerDemoScene(w.rt);
    ASSERT_TRUE(w.rt.scenes().LoadScene("Demo"));
    w.rt.applyPendingSceneLoad();
    EXPECT_TRUE(RenderSettings::fog);
    ASSERT_NE(Camera::main(), nullptr);

    GameObject* button = GameObject::Find("HonkButton");
    ASSERT_NE(button, nullptr);
    GameObject* bike = GameObject::Find("Bike");
    // Copied before time runs, so that the turn can be measured against it after 1.8 s.
    Quat start = bike->transform().rotation();
    // Together the two runs pin down the pop-in: still at scale 0 after 0.3 s, full size by 1.8 s.
    w.run(0.3);
    EXPECT_EQ(button->transform().localScale().x, 0.0f) << "waits before popping in";
    w.run(1.5);
    EXPECT_NEAR(button->transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_GT(math::angle(start, bike->transform().rotation()), 30.0f) << "the bike turns on its table";
    auto* gauge = GameObject::Find("Fill")->GetComponent<Image>();
    EXPECT_GT(gauge->fillAmount(), 0.3f);

    auto* sparks = GameObject::Find("Sparks")->GetComponent<ParticleSystem>();
    auto* speaker = GameObject::Find("Demo")->GetComponent<AudioSource>();
    // Particles may already be alive, so the click is judged by the increase: 50 or more within
    // one tick.
    size_t before = sparks->particleCount();
    EXPECT_FALSE(speaker->isPlaying());
    ASSERT_TRUE(w.rt.system<UiSystem>()->click("HonkButton"));
    w.tick();
    EXPECT_GE(sparks->particleCount(), before + 50);
    EXPECT_TRUE(speaker->isPlaying());
    // The scene switched on static fog, which would outlive this world.
    RenderSettings::reset();
}

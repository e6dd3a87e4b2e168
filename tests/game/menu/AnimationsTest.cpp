/*
 * Plays the menu's small animations on a test clock that moves only when a test ticks or runs it,
 * and reads scale or alpha at chosen moments. Most tests set a component up on a hidden object and
 * then activate it, because activation is what starts the animation and the settings must be in
 * place by then. Several hide the object halfway and show it again, to catch a tween or timer that
 * outlives the hiding and disturbs the next showing. The last test instead calls the end-of-clip
 * handler directly and by message, and checks what it changes on the race HUD.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/menu/AnimationEnd.h"
#include "game/menu/ButtonAnimation.h"
#include "game/menu/ButtonClickAnimation.h"
#include "game/menu/Buttonanim.h"
#include "game/menu/CrossFade.h"
#include "game/menu/PingPong.h"
#include "game/menu/RandomButtonsTween.h"
#include "game/race/UIcontrol.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

float sx(GameObject* g) {
    return g->transform().localScale().x;
}

TEST(RandomButtonsTween, OneButtonAlwaysPulsesAndRestartsFromRest) {
    TestWorld w;
    GameObject* panel = GameObject::Create("Panel");
    GameObject* only = GameObject::Create("Only", panel);
    auto* pulse = panel->AddComponent<RandomButtonsTween>();
    pulse->buttons = {only};
    // Hidden once the list is filled, so the first round starts by activation just as the second
    // does.
    panel->SetActive(false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        panel->SetActive(true);
        // Starts at the resting size and keeps the largest scale seen, since no single frame is
        // sure to land on the peak.
        float top = 1.0f;
        for (int i = 0; i < 60; ++i) {  // a second: almost three swings of 0.35 s
            w.tick();
            top = std::max(top, sx(only));
            EXPECT_LE(sx(only), 1.1f + 1e-4f);
            EXPECT_GE(sx(only), 1.0f - 1e-4f);
        }
        EXPECT_GT(top, 1.099f) << "it reaches the full pulse";
        EXPECT_EQ(only->transform().localScale().z, 1.0f) << "only x and y pulse";
        panel->SetActive(false);
        EXPECT_EQ(only->transform().localScale(), Vec3(1.0f)) << "hiding puts it back at rest";
        // A tween left on the hidden button would go on changing its scale after the reset.
        EXPECT_EQ(Tween::Count(only), 0);
    }
    GameObject::Create("Empty")->AddComponent<RandomButtonsTween>();  // no buttons: a warning only
    w.tick();
}

TEST(Buttonanim, EveryActivationPopsInFromNothingAfterItsDelay) {
    TestWorld w;
    GameObject* b = GameObject::Create("Button");
    // Inactive before the component is added, so the 0.2 s delay is set before anything can start.
    b->SetActive(false);
    b->AddComponent<Buttonanim>()->delayvalue = 0.2f;
    b->SetActive(true);
    // No frame has run yet: the button must be at zero from activation itself, or it would flash
    // at full size first.
    EXPECT_EQ(sx(b), 0.0f);
    w.run(0.3);
    EXPECT_GT(sx(b), 0.0f) << "growing by now";
    b->SetActive(false);  // within the pop-in
    EXPECT_EQ(b->transform().localScale(), Vec3(1.0f));
    b->SetActive(true);
    EXPECT_EQ(sx(b), 0.0f) << "starts over from nothing";
    // 0.19 s stops just short of the 0.2 s delay; the next 0.6 s reach 0.79 s, well past the
    // pop-in.
    w.run(0.19);
    EXPECT_EQ(sx(b), 0.0f) << "and waits its delay again";
    w.run(0.6);
    EXPECT_NEAR(sx(b), 1.0f, 1e-4f);
    EXPECT_NEAR(b->transform().localScale().y, 1.0f, 1e-4f);
}

TEST(ButtonAnimation, ShrinksWhileHeldEvenWhenPausedAndSpringsBackAtOnce) {
    TestWorld w;
    UiSystem* ui = w.rt.addSystem(std::make_unique<UiSystem>());
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* g = GameObject::Create("Pushme", canvas);
    g->AddComponent<RectTransform>()->anchorAt(Vec2(0.5f), Vec2(200.0f, 100.0f));
    g->AddComponent<Image>();
    g->AddComponent<Button>();
    auto* anim = g->AddComponent<ButtonAnimation>();
    g->AddComponent<ButtonClickAnimation>();  // a marker only
    w.tick();
    // Pauses the scaled clock. The press must still shrink the button, so that animation has to
    // run on unscaled time.
    w.rt.time().setTimeScale(0.0f);
    ASSERT_TRUE(ui->press("Pushme"));
    w.run(0.2);
    EXPECT_TRUE(anim->pressed() && anim->shrunk());
    EXPECT_NEAR(sx(g), 0.9f, 1e-4f);
    EXPECT_EQ(g->transform().localScale().z, 1.0f);
    ASSERT_TRUE(ui->release("Pushme"));
    // Two frames after the release the size is already back, so the return is not eased the way
    // the shrink may be.
    w.tick();
    w.tick();
    EXPECT_FALSE(anim->shrunk());
    EXPECT_NEAR(sx(g), 1.0f, 1e-5f);
}

// Alpha at `times` (seconds since the world started), on fine frames so fades land on time.
std::vector<float> alphaAt(TestWorld& w, const Graphic& g, std::initializer_list<double> times) {
    std::vector<float> out;
    for (double t : times) {
        // Each run covers the gap between the clock and the wanted moment, so frame rounding does
        // not add up from sample to sample. The times must therefore ascend.
        w.run(t - w.rt.time().unscaledTime());
        out.push_back(g.fadeAlpha());
    }
    return out;
}

TEST(CrossFade, FadesInOnceOrBlinksForGood) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        TestWorld w;
        // Steps of 5 ms turn a 0.5 s fade into 100 frames, which keeps the samples close to the
        // ends of the fades.
        w.frame = 1.0f / 200.0f;
        GameObject* g = GameObject::Create("Blink");
        g->SetActive(false);
        auto* img = g->AddComponent<Image>();
        auto* fade = g->AddComponent<CrossFade>();
        fade->duration = 0.5f;
        fade->delayTime = 0.25f;
        fade->loop = loop;
        g->SetActive(true);
        EXPECT_EQ(img->fadeAlpha(), 0.0f) << "hidden at once";
        // In from 0.25 to 0.75; with the loop out by 1.25, in by 1.75, and so on.
        const auto seen = alphaAt(w, *img, {0.2, 0.75, 1.25, 1.75, 2.25, 2.75, 3.25});
        EXPECT_NEAR(seen[0], 0.0f, 1e-6f) << "waits its delay";
        // With the loop, odd samples fall on the end of a fade in (0.75, 1.75) and even ones on
        // the end of a fade out (1.25, 2.25). Without it every later sample stays at full alpha.
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], (!loop || i % 2 == 1) ? 1.0f : 0.0f, 0.1f) << "at sample " << i;
    }
}

TEST(CrossFade, ShownAgainItBlinksInOneRhythm) {
    TestWorld w;
    w.frame = 1.0f / 200.0f;
    GameObject* g = GameObject::Create("Blink");
    g->SetActive(false);
    auto* img = g->AddComponent<Image>();
    g->AddComponent<CrossFade>()->loop = true;  // 0.5 s fades, no delay
    g->SetActive(true);
    w.run(0.7);
    // The first showing fades in until 0.5 and would turn round again at 1.0. If that pending turn
    // survived, it would run 0.1 s behind the rhythm begun at 0.9.
    g->SetActive(false);  // its next fade was still due
    w.run(0.2);
    g->SetActive(true);  // at 0.9: in by 1.4, out by 1.9, ...
    const auto seen = alphaAt(w, *img, {1.4, 1.9, 2.4, 2.9, 3.4});
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], i % 2 == 0 ? 1.0f : 0.0f, 0.1f) << "one blink, not two out of step, at " << i;
}

TEST(PingPong, SwingsAfterItsWaitAndKeepsItsRestingSize) {
    TestWorld w;
    w.frame = 1.0f / 200.0f;
    GameObject* g = GameObject::Create("Badge");
    g->SetActive(false);
    auto* p = g->AddComponent<PingPong>();
    // Different targets for the two axes show that each follows its own field.
    p->X = 1.2f;
    p->Y = 1.5f;
    p->time = 0.3f;
    p->startAfter = 0.5f;
    g->SetActive(true);
    w.run(0.45);
    EXPECT_EQ(g->transform().localScale(), Vec3(1.0f));
    // The clock reaches 0.45 + 0.35 = 0.8, which is the 0.5 s wait plus one swing of 0.3 s.
    w.run(0.35);  // one swing out, at 0.8
    EXPECT_NEAR(sx(g), 1.2f, 0.03f);
    EXPECT_NEAR(g->transform().localScale().y, 1.5f, 0.06f);
    EXPECT_EQ(g->transform().localScale().z, 1.0f);
    w.run(0.3);  // and back
    EXPECT_NEAR(sx(g), 1.0f, 0.03f);
    w.run(0.3);  // out again, at 1.4: hidden at the far end of the swing
    g->SetActive(false);
    w.run(0.3);
    g->SetActive(true);  // the old swing runs on; half a second later a new one starts
    // Shown again at 1.7, the new swing waits until 2.2 and reaches its far end at 2.5, the moment
    // checked here.
    w.run(0.5 + 0.3);
    EXPECT_NEAR(sx(g), 1.2f, 0.03f) << "the new swing starts from the resting size";
}

TEST(AnimationEnd, FoldsTheGoalPanelToggleAndHidesThePanel) {
    TestWorld w;
    std::vector<std::string> lines;
    // The sink is shared by the whole process and this one writes into a local vector, so the
    // previous sink must be back before the test ends.
    Log::Sink previous = Log::setSink([&lines](LogLevel, std::string_view l) { lines.emplace_back(l); });
    GameObject* panel = GameObject::Create("Missionpanel");
    auto* end = panel->AddComponent<AnimationEnd>();
    end->AnimEnd();  // no race HUD: still hides
    EXPECT_FALSE(panel->activeSelf());
    UIcontrol* hud = nullptr;
    {
        BuildScope scope(w.rt);
        hud = GameObject::Create("HUD")->AddComponent<UIcontrol>();
    }
    // Set to true first, so that the false below can only come from the handler.
    hud->toggleIndex = true;
    panel->SetActive(true);
    // SendMessage finds the handler by its name, so this also checks that the component answers to
    // that name.
    panel->SendMessage("AnimEnd");  // as the clip event sends it
    EXPECT_FALSE(hud->toggleIndex);
    EXPECT_FALSE(panel->activeSelf());
    Log::setSink(previous);
    // One line for each of the two calls: the handler logs with and without a HUD.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "animation end"), 2);
}

}  // namespace

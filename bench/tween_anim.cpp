// One frame of tweens and animators, as a share of the 16.7 ms a 60 Hz frame has: menu pages
// pulsing many buttons at once, and riders whose hands follow the handlebar by IK. The goal
// is well under 1 % for a busy menu and a full race grid.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrameBudget.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace {

// Looping scale pulses and path moves, the two kinds menus and the intro camera use.
void BM_Tweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto rt = std::make_unique<lr::Runtime>();
    std::vector<lr::Vec3> path{{0, 0, 0}, {10, 5, 0}, {20, 0, 10}, {30, 5, 20}, {40, 0, 30}};
    for (int i = 0; i < count; ++i) {
        lr::GameObject* g = lr::GameObject::Create("Button");
        if (i % 4 == 0)
            lr::Tween::MoveToPath(g, path, {{"time", 1e6f}, {"easetype", "linear"}, {"orienttopath", true}});
        else
            lr::Tween::ScaleTo(g, {{"x", 1.1f},
                                   {"y", 1.1f},
                                   {"time", 0.35f},
                                   {"easetype", "easeOutSine"},
                                   {"looptype", "pingPong"}});
    }
    rt->tick(1.0f / 60.0f);
    for (auto _ : state) {
        rt->tick(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    lr::bench::budgetShare(state);
}

// A rider: a looping body clip on the spine and both arms pulled onto grips by IK.
struct Grips : lr::Behaviour {
    lr::Animator* anim = nullptr;
    void OnAnimatorIK(int) override {
        for (auto [goal, hint, x] :
             {std::tuple{lr::AvatarIKGoal::LeftHand, lr::AvatarIKHint::LeftElbow, -0.5f},
              std::tuple{lr::AvatarIKGoal::RightHand, lr::AvatarIKHint::RightElbow, 0.5f}}) {
            anim->SetIKPositionWeight(goal, 1.0f);
            anim->SetIKPosition(goal, transform().transformPoint(lr::Vec3(x, 0.9f, 0.6f)));
            anim->SetIKRotationWeight(goal, 1.0f);
            anim->SetIKRotation(goal, transform().rotation());
            anim->SetIKHintPositionWeight(hint, 1.0f);
            anim->SetIKHintPosition(hint, transform().transformPoint(lr::Vec3(x * 2.0f, 1.0f, 0.0f)));
        }
    }
};

void BM_Riders(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto rt = std::make_unique<lr::Runtime>();
    auto clip = std::make_shared<lr::AnimationClip>("Ride", 1.0f, true);
    clip->position("Spine",
                   {{0.0f, lr::Vec3(0, 1, 0)}, {0.5f, lr::Vec3(0, 1.05f, 0)}, {1.0f, lr::Vec3(0, 1, 0)}});
    clip->rotation("Spine",
                   {{0.0f, lr::Vec3(20, 0, 0)}, {0.5f, lr::Vec3(24, 0, 0)}, {1.0f, lr::Vec3(20, 0, 0)}});
    auto controller = std::make_shared<lr::AnimatorController>("Rider");
    controller->addState("Ride", clip).addBool("rightOpen").addBool("leftOpen");
    for (int i = 0; i < count; ++i) {
        lr::GameObject* rider = lr::GameObject::Create("Rider");
        lr::GameObject* spine = lr::GameObject::Create("Spine", rider);
        auto* anim = rider->AddComponent<lr::Animator>(controller);
        for (auto [goal, x] :
             {std::pair{lr::AvatarIKGoal::LeftHand, -0.2f}, std::pair{lr::AvatarIKGoal::RightHand, 0.2f}}) {
            lr::GameObject* upper = lr::GameObject::Create("Upper", spine);
            upper->transform().setLocalPosition(lr::Vec3(x, 0.5f, 0));
            lr::GameObject* lower = lr::GameObject::Create("Lower", upper);
            lower->transform().setLocalPosition(lr::Vec3(0, -0.3f, 0));
            lr::GameObject* hand = lr::GameObject::Create("Hand", lower);
            hand->transform().setLocalPosition(lr::Vec3(0, -0.3f, 0));
            anim->setIkChain(goal, &upper->transform(), &lower->transform(), &hand->transform());
        }
        rider->AddComponent<Grips>()->anim = anim;
    }
    rt->tick(1.0f / 60.0f);
    for (auto _ : state) {
        rt->tick(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    lr::bench::budgetShare(state);
}

}  // namespace

BENCHMARK(BM_Tweens)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Riders)->Arg(0)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

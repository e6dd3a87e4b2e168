#include "engine/anim/AnimatorSystem.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"

namespace lr {

AnimatorSystem& AnimatorSystem::of(Runtime& rt) {
    if (auto* s = rt.system<AnimatorSystem>()) return *s;
    return *rt.addSystem(std::make_unique<AnimatorSystem>());
}

void AnimatorSystem::add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimatorSystem::remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // During the pass the slot is only cleared, so the walk over the list stays valid.
    if (running_)
        *it = nullptr;
    else
        animators_.erase(it);
}

void AnimatorSystem::onAnimate(Runtime& rt, float dt) {
    running_ = true;
    // Animators that go live during the pass (added at the end) start next frame.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || !a->alive() || !a->isLive()) continue;
        a->update(a->unscaledTime ? rt.time().unscaledDeltaTime() : dt);
    }
    running_ = false;
    std::erase(animators_, nullptr);
}

}  // namespace lr

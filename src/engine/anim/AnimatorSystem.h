#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/RuntimeSystem.h"

namespace lr {

class Animator;

/// Runs every live animator once per frame after LateUpdate, in the order they went live.
/// Main thread only.
class AnimatorSystem : public RuntimeSystem {
  public:
    /// The runtime's animator system, added when missing.
    static AnimatorSystem& of(Runtime& rt);

    void onAnimate(Runtime& rt, float dt) override;

    void add(Animator* a);
    void remove(Animator* a);
    size_t size() const { return animators_.size(); }

  private:
    std::vector<Animator*> animators_;
    bool running_ = false;
};

}  // namespace lr

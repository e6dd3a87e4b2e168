#pragma once
#include "engine/core/Engine.h"

/// End-of-clip hook of the race's challenge goal panel: called as a clip event, it folds the
/// panel's toggle back and hides the panel.
class AnimationEnd : public lr::Behaviour {
  public:
    void AnimEnd();

    const lr::OpTable* operations() const override;
};

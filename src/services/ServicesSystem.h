#pragma once
#include "engine/core/RuntimeSystem.h"

namespace lr::services {

/// Runs the installed services at the start of every frame, on real time, so their answers
/// reach the game on the main thread and adverts go on while the game is paused.
class ServicesSystem : public lr::RuntimeSystem {
  public:
    void onInput(lr::Runtime& rt) override;
};

}  // namespace lr::services

#pragma once
#include <cstdint>

#include "engine/core/Engine.h"

/// Spins its object about its own up axis at 50 degrees per second of frame time.
class RotateScript : public lr::Behaviour {
  public:
    int32_t counterwise = 1;  // direction and multiplier: 1 or -1

    void Update() override;
};

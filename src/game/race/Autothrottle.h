#pragma once
#include "engine/core/Engine.h"

/// Holds the throttle for a player who asked for it, so tilt and one thumb ride a race: while
/// the riding buttons are up and the bike rides, the accelerator is held unless the brake is;
/// braking lets go of it, so the brake slows the bike as it does with the throttle up.
/// Goes through the HUD's own handler, as a finger on GAS would. Main thread only.
class Autothrottle : public lr::Behaviour {
  public:
    void Update() override;

  private:
    bool holding_ = false;  // the throttle is held by this, not by the player
};

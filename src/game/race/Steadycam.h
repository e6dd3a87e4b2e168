#pragma once
#include "engine/core/Engine.h"

class Camfollow;

/// A layer between the race camera's rig and the lens for players who asked for less motion:
/// the rig still follows the bike exactly, but what the lens sees swings gently. A sideways
/// jump of the rig is eased in over `Easetime`, and only `Pullback` of the camera's slide
/// back and forth (accelerating, boosting) comes through. Off in the rider's own view, which
/// rides on the bike. Runs after the rig's own late step. Main thread only.
class Steadycam : public lr::Behaviour {
  public:
    lr::Ref<Camfollow> Rig;
    float Easetime = 0.35f;  // seconds to close most of a sideways jump
    float Pullback = 0.4f;   // share of the camera's slide that is shown

    void LateUpdate() override;

  private:
    bool started_ = false;
    float x_ = 0.0f;  // the eased sideways place, world units
};

#pragma once
#include "engine/core/Engine.h"

/// Placed at the start position of the race scene: when created, puts the player's bike
/// (the garage's choice) there, named "Player", with only the player controller left.
class Createplayer : public lr::Behaviour {
  public:
    void Awake() override;
};

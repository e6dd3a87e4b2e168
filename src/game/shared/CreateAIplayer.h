#pragma once
#include "engine/core/Engine.h"

/// Placed at the AI rider's start position: in a multiplayer race, when created, puts a
/// random bike there, named "AIPlayer", with only the AI controller left. Otherwise idle.
class CreateAIplayer : public lr::Behaviour {
  public:
    void Awake() override;
};

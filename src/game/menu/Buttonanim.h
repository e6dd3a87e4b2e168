#pragma once
#include "engine/core/Engine.h"

/// Pops its object in from nothing a moment after every activation.
class Buttonanim : public lr::Behaviour {
  public:
    float delayvalue = 1.0f;  // seconds before the pop-in

    void OnEnable() override;
    void OnDisable() override;
};

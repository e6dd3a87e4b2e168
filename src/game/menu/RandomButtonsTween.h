#pragma once
#include <vector>

#include "engine/core/Engine.h"

/// Pulses one of its buttons, picked afresh at every activation, to draw the eye to it.
class RandomButtonsTween : public lr::Behaviour {
  public:
    std::vector<lr::Ref<lr::GameObject>> buttons;  // the candidates; at least one

    void OnEnable() override;
    void OnDisable() override;

  private:
    int randomNum = 0;  // the button pulsing now
};

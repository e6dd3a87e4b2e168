#pragma once
#include "engine/core/Engine.h"

/// The double-coins pop-up before a race. Closing it, or its video button, lets the race start.
/// The video button shows no video and grants nothing.
class DoubleCoinsHandler : public lr::Behaviour {
  public:
    void ClosePopUp();
    void WatchVideo();
    const lr::OpTable* operations() const override;
};

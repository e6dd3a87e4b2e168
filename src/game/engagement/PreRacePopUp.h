#pragma once
#include "engine/core/Engine.h"

/// A pop-up shown before a race starts. Closing it, or its video button, lets the race
/// start. The video button shows no video and grants nothing.
class PreRacePopUp : public lr::Behaviour {
  public:
    void ClosePopUp();
    void WatchVideo();
    const lr::OpTable* operations() const override;
};

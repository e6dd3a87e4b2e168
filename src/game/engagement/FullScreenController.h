#pragma once
#include "engine/core/Engine.h"

/// Switches to full screen once per install: at the first start it leaves full screen at
/// once and enters it a second later; later starts leave the screen alone. Main thread only.
class FullScreenController : public lr::Behaviour {
  public:
    void Awake() override;
    void EnterFullScreen();
    const lr::OpTable* operations() const override;
};

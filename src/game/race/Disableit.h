#pragma once
#include "engine/core/Engine.h"

/// Hides its object a while after each activation (score labels, panels, pickup effects).
/// Every activation schedules its own hide, and none is cancelled: shown again before an
/// earlier hide is due, the object still goes at that earlier time.
class Disableit : public lr::Behaviour {
  public:
    float Timedelay = 2.0f;  // seconds of scaled time

    void OnEnable() override;
    void Disableitnow();
    const lr::OpTable* operations() const override;
};

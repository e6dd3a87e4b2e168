#pragma once
#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"

/// A scale swing that starts a while after the object shows and repeats for good.
class PingPong : public lr::Behaviour {
  public:
    float X = 1.3f;  // scale factors at the far end of the swing
    float Y = 1.3f;
    float time = 0.3f;        // seconds of one swing
    float startAfter = 1.0f;  // seconds before the first swing
    lr::Ease effectType = lr::Ease::EaseInQuad;

    void OnEnable() override;
    void PingPongAnim();

    const lr::OpTable* operations() const override;

  private:
    // The scale the object had when it first showed. Each new swing starts from it, so a
    // swing cut short by a hide does not become the next swing's resting size.
    lr::Vec3 restscale_{1.0f};
    bool hasRestscale_ = false;
};

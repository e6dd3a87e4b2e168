#pragma once
#include "engine/core/Engine.h"

/// Fades its object's picture in after a wait, and with `loop` keeps fading it out and in
/// (a blink of period 2 x duration). Fades run on real time; the waits between them on game
/// time.
class CrossFade : public lr::Behaviour {
  public:
    float duration = 0.5f;   // seconds of one fade
    float delayTime = 0.0f;  // seconds before the first fade-in
    bool loop = false;

    void OnEnable() override;
    void OnDisable() override;
    void FadeIn();
    void FadeOut();

    const lr::OpTable* operations() const override;
};

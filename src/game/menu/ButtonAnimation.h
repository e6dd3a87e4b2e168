#pragma once
#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"

/// Press feedback: the button shrinks a little while a pointer holds it and springs back
/// when let go, on real time so it works in a paused game too.
class ButtonAnimation : public lr::Behaviour {
  public:
    lr::Ease effectType = lr::Ease::EaseInQuad;

    void OnPointerDown(const lr::PointerEvent& e) override;
    void OnPointerUp(const lr::PointerEvent& e) override;
    void Update() override;

    void ButtonDownAnim();
    void ButtonUpAnim();

    bool pressed() const { return _pressed; }
    bool shrunk() const { return mb_btnDown; }

  private:
    bool _pressed = false;
    bool mb_btnDown = false;
};

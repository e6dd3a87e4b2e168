#pragma once
#include "engine/core/Engine.h"

/// Gives any button the main menu's achievement button: at the object's first activation a click
/// listener goes on its Button; a click logs and asks the hub for the achievement screen.
class ShowAchHandler : public lr::Behaviour {
  public:
    void Start() override;
    void Clicked();
    const lr::OpTable* operations() const override;
};

#pragma once
#include "engine/core/Engine.h"

/// Base of the small components that bind one button to one hub operation: when the
/// button's object first becomes active a click listener is added to the Button on the same
/// object; a click runs Clicked (skipped when there is no hub). Main thread only.
class HubButton : public lr::Behaviour {
  public:
    void Start() override;
    /// What a click does; the hub exists when it runs.
    virtual void Clicked() = 0;
};

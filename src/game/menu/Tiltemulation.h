#pragma once
#include "engine/core/Engine.h"

namespace lr {
class Text;
}

/// Without an accelerometer the tilt comes from the keyboard (arrows, A/D, a controller's
/// stick) or from the mouse across the window: the player's choice, kept in the store and
/// put in force at every menu start. A scripted tilt is left alone. Main thread only.
class Tiltemulation : public lr::Behaviour {
  public:
    static constexpr const char* kKey = "TiltEmulation";
    lr::Ref<lr::Text> caption;

    static bool mouse();
    void Awake() override;
    void Switchtilt();
    const lr::OpTable* operations() const override;

  private:
    void apply();
};

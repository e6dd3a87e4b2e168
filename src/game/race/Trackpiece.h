#pragma once
#include "engine/core/Engine.h"

/// One long piece of road of a theme: 2000 units along z from one joint to the next. Its
/// attach marker (tagged "Attachtrack") is what the race camera's forward ray looks for to
/// bring the next piece round; the marker is shown again each time the piece moves ahead.
class Trackpiece : public lr::Behaviour {
  public:
    lr::Ref<lr::GameObject> Triggerobj;  // the attach marker
};

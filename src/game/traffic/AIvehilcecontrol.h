#pragma once
#include "engine/core/Engine.h"

/// The race scene's spawner of traffic and pickups.
class AIvehilcecontrol : public lr::Behaviour {
  public:
    static lr::Ref<AIvehilcecontrol> Obj;
    static bool Istwoway;  // copied from Menupage::Checkistwoway when the spawner is created
};

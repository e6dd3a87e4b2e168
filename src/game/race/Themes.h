#pragma once
#include <vector>

#include "engine/core/Engine.h"

class Trackpiece;

/// On each theme's root object: the theme's track pieces in the order the road cycles them.
/// Every theme root waits hidden in the race scene; only the chosen one is ever shown, so the
/// last one to wake is the theme of this race.
class Themes : public lr::Behaviour {
  public:
    static lr::Ref<Themes> _instance;  // the theme root woken last: the chosen one

    std::vector<lr::Ref<Trackpiece>> allChildPieces;  // in cycle order

    void Awake() override;
};

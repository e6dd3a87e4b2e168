#pragma once
#include <cstdint>

#include "engine/core/Engine.h"

/// The AI rider's controller in a multiplayer race: the same input channel and counters as
/// the player's, for the computer rider.
class AIcontrol : public lr::Behaviour {
  public:
    static float Steerinput;
    static bool Leftlean;
    static bool Rightlean;
    static bool Accel;
    static bool Deaccel;
    static bool Boosterclicked;
    static lr::Ref<AIcontrol> Obj;  // set by CreateAIplayer
    static bool Intronow;
    static int32_t Collectedcoins;
    static float Travelleddistance;  // same distance units as the player's
};

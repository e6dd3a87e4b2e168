#pragma once
#include <cstdint>

#include "engine/core/Engine.h"

/// The player bike's controller. Its class-level fields are the bike's input channel (written
/// by the HUD, read each physics step) and the race counters.
class Gamecontrol : public lr::Behaviour {
  public:
    static float Steerinput;  // -1..1, negative is left; not cleared between races
    static bool Leftlean;
    static bool Rightlean;
    static bool Accel;
    static bool Deaccel;
    static bool Boosterclicked;
    static bool Magnetpower;          // coin groups near the bike fly to it
    static lr::Ref<Gamecontrol> Obj;  // set by Createplayer
    static bool Gamestopnow;          // the race is halted
    static bool Intronow;             // the race has not started yet (intro and countdown)
    static int32_t Collectedcoins;    // coins earned in this race
    static float Travelleddistance;   // distance units; one unit is 4 world units along z
};

#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"

/// The race HUD: directs a race from countdown to results.
class UIcontrol : public lr::Behaviour {
  public:
    /// One challenge of the mission table.
    struct Missiondata {
        enum class Missiontype : int32_t {
            Coins = 0,
            Distance = 1,
            Overtake = 2,
            Checkpoint = 3,
            Stunts = 4
        };

        float Missiontime = 0.0f;        // time limit, seconds
        int32_t Cointargetvalue = 0;     // kind Coins
        int32_t Distancevalue = 0;       // kind Distance, distance units
        int32_t Overtakevalue = 0;       // kind Overtake, heavy vehicles
        int32_t Checkpointdistance = 0;  // kind Checkpoint, distance units ahead of the start
        int32_t Noofstunts = 0;          // kind Stunts
        int32_t Missionrewardvalue = 0;  // coins paid the first time it is won
        Missiontype Currentmissintype = Missiontype::Coins;
    };
    // No alias of Missiontype here: the HUD's own Missiontype is the int kind of this race.

    static lr::Ref<UIcontrol> Obj;
    static int32_t Missionnumber;       // index into the mission table, from 0
    static bool IsTilt;                 // steer by tilting instead of arrow buttons; not stored
    static int32_t Nooftimesintogame;   // races entered since the process started
    static const std::string showHelp;  // name of the stored key of the help flag
};

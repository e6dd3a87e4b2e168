#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/missions/MissionFixture.h"
#include "game/records/Crashreplay.h"
#include "game/records/Dailyhighway.h"
#include "game/records/Ghostrider.h"
#include "game/records/Ghoststore.h"
#include "game/records/Resultsrecords.h"
#include "game/records/Ridelog.h"
#include "support/LogLines.h"

namespace lr::test {

/// The race scene with traffic and pickups, the records' class-level state as a fresh
/// process has it, and the daily highway of `date` when one is given.
struct RecordsRace : MissionRace {
    RecordsRace() {
        Dailyhighway::Isdaily = false;
        Dailyhighway::Date.clear();
        Ghostrider::Forced = false;
        Ghoststore::clearMemory();
        Resultsrecords::Picturesfolder.clear();
        Random::joinStreams();
    }
    ~RecordsRace() {
        Dailyhighway::Isdaily = false;
        Dailyhighway::Date.clear();
        Random::joinStreams();
        Ghoststore::clearMemory();
    }
    /// Races the daily highway of `date`, as its DAILY entry sets it up.
    UIcontrol* daily(const std::string& date) {
        Dailyhighway::Date = date;
        Dailyhighway::setRaceFlags();
        return loadAndStart();
    }
    /// Rides on the throttle until the race halts on a roadblock ahead.
    bool crashNow() { return RaceHud::crash(); }
    /// Steps until `done` holds, at most `seconds`; true when it did.
    template <class Done>
    bool until(Done done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 64.0); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
};

}  // namespace lr::test

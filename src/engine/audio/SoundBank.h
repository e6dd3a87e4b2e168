#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace lr {

/// The game's sounds, made in code: each clip is generated on first use and then shared.
/// Generation is deterministic and never draws from lr::Random. Main thread only.
class SoundBank {
  public:
    static constexpr std::string_view kEngine = "engine";        // seamless loop; raise pitch with speed
    static constexpr std::string_view kBooster = "booster";      // seamless roar loop
    static constexpr std::string_view kIgnite = "ignite";        // the booster lighting: a deep whoomph
    static constexpr std::string_view kWind = "wind";            // seamless rush of air; raise with speed
    static constexpr std::string_view kCrash = "crash";          // noise burst on a low thud
    static constexpr std::string_view kCoin = "coin";            // two-note chime
    static constexpr std::string_view kHorn = "horn";            // two-tone car horn
    static constexpr std::string_view kSiren = "siren";          // police wail, seamless loop
    static constexpr std::string_view kLanding = "landing";      // thump
    static constexpr std::string_view kMenuMusic = "menuMusic";  // 8 s loop, relaxed
    static constexpr std::string_view kRaceMusic = "raceMusic";  // driving loop
    static constexpr std::string_view kResultsJingle = "resultsJingle";  // short rising phrase

    /// The named clip, or null with an error for an unknown name.
    static AudioClipPtr get(std::string_view name);
    static bool has(std::string_view name);
    static const std::vector<std::string>& names();
    /// Bytes of samples the generated clips hold.
    static size_t bytesHeld();
    /// Drops the cache (the next get generates again).
    static void clear();
};

}  // namespace lr

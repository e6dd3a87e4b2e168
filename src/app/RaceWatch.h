#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/RuntimeSystem.h"

class UIcontrol;

namespace lr {

/// Watches a race from outside for the program's summary line: how many crashes halted it
/// and how it ended ("running" until the results page shows, then "won", "lost" or "quit").
/// Main thread only.
class RaceWatch : public RuntimeSystem {
  public:
    void onEndFrame(Runtime& rt) override;

    int crashes() const { return crashes_; }
    /// Seconds of game time spent riding: a race under way, not standing at its start, halted,
    /// paused or on a page.
    double ridden() const { return ridden_; }
    const std::string& result() const { return result_; }

    /// The kind of race the flags describe: "free day one-way", "challenge 3", "multiplayer".
    static std::string kind();

  private:
    Ref<UIcontrol> hud_;  // the race HUD already announced; empty once its scene unloads
    int crashes_ = 0;
    double ridden_ = 0.0;
    bool glass_ = false;         // the cracked glass of a crash is showing
    bool crashedLast_ = false;   // the last halt was a crash (not the home button)
    bool resultsShown_ = false;  // the results page of the race in this scene is up
    std::string result_ = "running";
};

}  // namespace lr

#pragma once
#include <string>
#include <vector>

#include "game/race/UIcontrol.h"

/// The fifteen numbered challenges of data/challenges.json, in the order the challenge page
/// unlocks them. Each row gives its kind ("coins", "distance", "overtake", "checkpoint" or
/// "stunts"), its one target (coins, distance units, heavy vehicles, distance units to the
/// checkpoint, stunts), its time limit in seconds and the coins of its first win.
class ChallengeTable {
  public:
    static constexpr int kCount = 15;

    std::vector<UIcontrol::Missiondata> missions;

    /// Parses the JSON text of a challenge table. On bad input returns false, leaves `out`
    /// alone and sets `error` to a line naming `fileName` and the field
    /// ("challenges.json: challenges[4].time: ...").
    static bool parse(const std::string& text, const std::string& fileName, ChallengeTable& out,
                      std::string& error);
    /// Reads and parses a file; a missing or unreadable file is an error naming it.
    static bool load(const std::string& path, ChallengeTable& out, std::string& error);
    /// A plain table for when the data file cannot be used: fifteen distance challenges.
    static ChallengeTable fallback();
    /// The game's table, data/challenges.json; on bad input the error is logged and the
    /// plain table stands in, so every challenge still has a goal.
    static ChallengeTable loadDefault();

    /// The name a row uses for a kind.
    static const char* kindName(UIcontrol::Missiondata::Missiontype kind);
    /// The row's target, whatever its kind.
    static int target(const UIcontrol::Missiondata& m);
};

/// The race HUD's challenge content: the table as its `Allmissions`, and the goal panel's
/// show-and-fold animation, whose end folds the toggle back and hides the panel (so the goal
/// line stays up for `kGoalPanelSeconds` each time the panel shows). The toggle starts on.
void setUpChallengeHud(UIcontrol& hud, const ChallengeTable& table);

inline constexpr float kGoalPanelSeconds = 8.0f;

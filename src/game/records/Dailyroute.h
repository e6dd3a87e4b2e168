#pragma once
#include "engine/core/Engine.h"

/// Keeps the daily highway's place among the menu's pages. On the free ride page it ends a
/// daily choice: a free ride picked there rides a road of its own. On the main menu it brings
/// the player back from a daily ride to the mode selection page, where the day's strip shows
/// the new best. Main thread only.
class Dailyroute : public lr::Behaviour {
  public:
    bool Endsdaily = false;  // on the free ride page
    bool Reopens = false;    // on the main menu

    /// A daily ride's scene was built: the next menu start goes back to the daily's page.
    static bool Ridden;

    void OnEnable() override;
    void Start() override;
};

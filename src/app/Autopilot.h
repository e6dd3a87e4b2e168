#pragma once
#include <set>
#include <string>

#include "engine/core/RuntimeSystem.h"

class UIcontrol;

namespace lr {

class UiSystem;

/// A built-in rider for demos, tests and benchmarks. It plays only through the race HUD's
/// buttons, pressed and released by their handler names through the UI, as a thumb would:
/// it switches to the arrow buttons, keeps the accelerator down, steers towards the lane
/// that is clear furthest ahead (and through coins and pickups it can reach on clear road),
/// keeps off the oncoming side when anything comes, brakes when boxed in, crawls up to a
/// vehicle standing or coming at it in its line when there is no way round, drops back behind
/// a pack it has trailed for a while, and fires the booster when it has charge and a clear road. After a crash it takes the resume page's video,
/// watches it to the end, closes it and rides on. No development shortcuts. Add it after the
/// UI system.
/// Main thread only.
class Autopilot : public RuntimeSystem {
  public:
    /// How it rides when the road lets it: flat out with the booster, or in bursts, braking
    /// down to a crawl every few seconds and never boosting, as a wary rider does.
    enum class Pace { Flatout, Stopstart };
    /// Every kStopstartCycle seconds of riding a Stopstart rider brakes until it is slower
    /// than kStopstartCrawl, then rides on.
    static constexpr float kStopstartCycle = 12.0f, kStopstartCrawl = 25.0f;

    explicit Autopilot(Pace pace = Pace::Flatout) : pace_(pace) {}
    void onInput(Runtime& rt) override;

    /// Lateral positions the rider picks from (world x): the lanes of the traffic.
    static constexpr float kLanes[5] = {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f};
    /// How far ahead it looks, in world units.
    static constexpr float kLookAhead = 90.0f;

  private:
    void hold(const std::string& handler, bool on);
    void releaseAll();
    /// Off the riding buttons: the resume page's video and the advert it brings.
    void afterCrash(UIcontrol& hud, UiSystem& ui);
    std::set<std::string> held_;
    bool videoAsked_ = false;  // this crash's video was asked for on the resume page
    Pace pace_;
    double riding_ = 0.0;  // game seconds ridden with the buttons up
    bool easing_ = false;  // a Stopstart rider braking down to a crawl
    double trailing_ = 0.0;      // seconds on a vehicle's tail at the traffic's speed
    double restless_ = 0.0;      // seconds left looking for any other line
    double dangerHold_ = 0.0;  // seconds left at a crawl after closing on something it could not match
};

}  // namespace lr

#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

/// The bridge to the leaderboard and achievement service: signs the player in (silently once
/// a sign-in has succeeded on this device), submits each race's distance to the one
/// leaderboard, unlocks achievement k at race count UnlockAchievementsInLvls[k] and opens the
/// service's screens. Driven by the hub. Main thread only.
class PlayServicesController : public lr::Behaviour {
  public:
    static lr::Ref<PlayServicesController> instance;
    static constexpr int kAchievementCount = 10;
    /// Stored "true" once a sign-in has succeeded on this device.
    static const std::string kAuthenticatedKey;

    /// Race counts at which achievements unlock: entry k unlocks achievement k (10 at most).
    std::vector<int32_t> UnlockAchievementsInLvls;
    bool IsCheckedSignIn = false;  // the automatic sign-in has been tried by this controller

    // Settings: the service's ids (text ids issued by the service).
    std::string LeaderboardId;
    std::vector<std::string> AchievementIdSettings;  // in achievement order; copied at first activation

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// At each menu start: interactive sign-in on a device that never signed in, else silent.
    void CheckAutoSignIn();
    void SignIn();
    void SignInCallback(bool success);
    void ShowLeaderBoards();
    void ShowAchievements();
    /// Reports achievement k when LvlNo is UnlockAchievementsInLvls[k] and the player is signed in.
    void Check_UnlockAchievement(int LvlNo);
    /// Reports the score when above 0 and the player is signed in.
    void SubmitScoreToLB(int score);
    const lr::OpTable* operations() const override;

    const std::array<std::string, kAchievementCount>& achievementIds() const { return AchievementIds; }

  private:
    std::array<std::string, kAchievementCount> AchievementIds;
};

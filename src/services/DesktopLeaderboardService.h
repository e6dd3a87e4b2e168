#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "services/LeaderboardService.h"
#include "services/ServiceSettings.h"

namespace lr {
class GameObject;
}

namespace lr::services {

/// A stand-in leaderboard and achievement service for the desktop. An interactive sign-in
/// asks "Sign in as <name>?" (buttons "SignInYes" / "SignInNo"); once one has succeeded it is
/// remembered in the store and later sign-ins, silent ones too, succeed without asking.
/// Scores (the ten best per leaderboard) and achievement progress are kept in the store
/// (key "StandInLeaderboards"); the leaderboard and achievement screens list them and close
/// with "LeaderboardClose" / "AchievementsClose". Main thread only.
class DesktopLeaderboardService : public LeaderboardService {
  public:
    static constexpr const char* storeKey = "StandInLeaderboards";
    static constexpr size_t kKeptScores = 10;

    explicit DesktopLeaderboardService(LeaderboardSettings settings);
    ~DesktopLeaderboardService() override;

    void initialize(bool debugLog) override;
    void activate() override;
    void setDefaultLeaderboard(const std::string& leaderboardId) override;
    bool isAuthenticated() const override { return signedIn_; }
    std::string userName() const override { return signedIn_ ? settings_.playerName : std::string(); }
    void authenticate(bool silent, ResultCallback callback) override;
    void reportScore(long long score, const std::string& leaderboardId,
                     ResultCallback callback = {}) override;
    void reportProgress(const std::string& achievementId, double progress,
                        ResultCallback callback = {}) override;
    void showLeaderboardUI() override;
    void showAchievementsUI() override;

    /// Best scores of a leaderboard, highest first; 0 / empty when none.
    long long bestScore(const std::string& leaderboardId);
    std::vector<long long> scores(const std::string& leaderboardId);
    bool unlocked(const std::string& achievementId);

    /// The screen on top: "SignIn", "Leaderboard", "Achievements" or "" (none).
    const std::string& screenName() const;
    GameObject* screen() const { return screen_.get(); }
    /// The sign-in screen's Yes / No.
    void answerSignIn(bool yes);
    void closeScreen();

  private:
    void load();
    void save();
    /// One line of a list: its badge (a rank, a tick), its name, its figure (a score, a state),
    /// and whether it is lit (an unlocked achievement).
    struct Row {
        std::string badge, name, figure;
        bool lit = false;
    };
    void openScreen(const std::string& kind, const std::string& title, const std::string& subtitle,
                    const std::string& empty, const std::vector<Row>& rows);

    LeaderboardSettings settings_;
    bool loaded_ = false;
    bool signedIn_ = false;
    std::string defaultLeaderboard_;
    std::string rememberedPlayer_;
    std::vector<std::pair<std::string, std::vector<long long>>> boards_;
    std::vector<std::pair<std::string, double>> progress_;
    std::vector<ResultCallback> waitingSignIn_;
    Ref<GameObject> screen_;
    std::string screenKind_;
};

}  // namespace lr::services

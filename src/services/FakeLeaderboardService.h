#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "services/CallLog.h"
#include "services/LeaderboardService.h"

namespace lr::services {

/// A leaderboard service for tests. Sign-ins take the next scripted outcome (default: an
/// interactive one succeeds, a silent one succeeds only after an earlier success); reports
/// succeed while signed in and are kept; every call is recorded ("initialize", "activate",
/// "setDefaultLeaderboard <id>", "authenticate interactive|silent", "reportScore <id> <score>",
/// "reportProgress <id> <progress>", "showLeaderboardUI", "showAchievementsUI").
class FakeLeaderboardService : public LeaderboardService, public CallLog {
  public:
    std::string name = "Fake Rider";

    void scriptSignIn(bool succeeds) { signIns_.push_back(succeeds); }
    /// Signs in or out at once, without a call.
    void setSignedIn(bool on) { signedIn_ = on; }

    /// Scores reported while signed in, per leaderboard, in order.
    const std::map<std::string, std::vector<long long>>& scores() const { return scores_; }
    /// Highest progress reported per achievement while signed in.
    const std::map<std::string, double>& progress() const { return progress_; }
    const std::string& defaultLeaderboard() const { return defaultLeaderboard_; }

    void initialize(bool debugLog) override;
    void activate() override;
    void setDefaultLeaderboard(const std::string& leaderboardId) override;
    bool isAuthenticated() const override { return signedIn_; }
    std::string userName() const override { return signedIn_ ? name : std::string(); }
    void authenticate(bool silent, ResultCallback callback) override;
    void reportScore(long long score, const std::string& leaderboardId,
                     ResultCallback callback = {}) override;
    void reportProgress(const std::string& achievementId, double progress,
                        ResultCallback callback = {}) override;
    void showLeaderboardUI() override;
    void showAchievementsUI() override;

  private:
    std::deque<bool> signIns_;
    std::map<std::string, std::vector<long long>> scores_;
    std::map<std::string, double> progress_;
    std::string defaultLeaderboard_;
    bool signedIn_ = false;
    bool everSignedIn_ = false;
};

}  // namespace lr::services

#pragma once
#include <functional>
#include <string>

#include "services/Service.h"

namespace lr::services {

/// The leaderboard and achievement service: sign the player in (interactively, or silently
/// when a sign-in has succeeded before), report scores and achievement progress (100
/// unlocks), and show the service's own leaderboard and achievement screens. Results arrive
/// at the service's next update. This base class is the service that is not there: nobody
/// is ever signed in and every report fails. Main thread only.
class LeaderboardService : public Service {
  public:
    using ResultCallback = std::function<void(bool success)>;

    /// Sets the service up with its default client configuration.
    virtual void initialize(bool debugLog);
    /// Makes it the active social platform of the app.
    virtual void activate();
    /// The leaderboard the leaderboard screen opens on.
    virtual void setDefaultLeaderboard(const std::string& leaderboardId);
    virtual bool isAuthenticated() const;
    /// The signed-in player's name ("" when signed out).
    virtual std::string userName() const;
    /// Signs in; a silent sign-in never shows a screen and fails where one would be needed.
    virtual void authenticate(bool silent, ResultCallback callback);
    virtual void reportScore(long long score, const std::string& leaderboardId, ResultCallback callback = {});
    /// Progress in percent; 100 unlocks the achievement.
    virtual void reportProgress(const std::string& achievementId, double progress,
                                ResultCallback callback = {});
    virtual void showLeaderboardUI();
    virtual void showAchievementsUI();

  protected:
    /// Queues a result for its callback.
    void answer(ResultCallback cb, bool success);
};

}  // namespace lr::services

/*
 * Answers leaderboard calls from memory, with signedIn_ deciding whether a report is kept and
 * succeeds. authenticate settles its answer at once but changes the state only in the posted step,
 * so a report made in between still counts as signed out.
 */
#include "services/FakeLeaderboardService.h"

#include <algorithm>

namespace lr::services {

void FakeLeaderboardService::initialize(bool) {
    record("initialize");
}
void FakeLeaderboardService::activate() {
    record("activate");
}

void FakeLeaderboardService::setDefaultLeaderboard(const std::string& leaderboardId) {
    record("setDefaultLeaderboard " + leaderboardId);
    defaultLeaderboard_ = leaderboardId;
}

void FakeLeaderboardService::authenticate(bool silent, ResultCallback callback) {
    record(silent ? "authenticate silent" : "authenticate interactive");
    bool ok = silent ? everSignedIn_ : true;
    // A scripted outcome overrides the default for silent and interactive sign-ins alike.
    if (!signIns_.empty()) {
        ok = signIns_.front();
        signIns_.pop_front();
    }
    // The state changes with the answer, as a real sign-in finishes later.
    post([this, ok, cb = std::move(callback)] {
        // Set before the callback, which can then report scores at once. A failed attempt does not
        // sign out a player who was already in.
        if (ok) signedIn_ = everSignedIn_ = true;
        if (cb) cb(ok);
    });
}

void FakeLeaderboardService::reportScore(long long score, const std::string& leaderboardId,
                                         ResultCallback callback) {
    record("reportScore " + leaderboardId + " " + std::to_string(score));
    if (signedIn_) scores_[leaderboardId].push_back(score);
    answer(std::move(callback), signedIn_);
}

void FakeLeaderboardService::reportProgress(const std::string& achievementId, double progress,
                                            ResultCallback callback) {
    record("reportProgress " + achievementId + " " + std::to_string(static_cast<int>(progress)));
    // Keeps the maximum: 50 followed by 30 stays 50. The log line above drops the fraction, the
    // stored value does not.
    if (signedIn_) progress_[achievementId] = std::max(progress_[achievementId], progress);
    answer(std::move(callback), signedIn_);
}

void FakeLeaderboardService::showLeaderboardUI() {
    record("showLeaderboardUI");
}
void FakeLeaderboardService::showAchievementsUI() {
    record("showAchievementsUI");
}

}  // namespace lr::services

/*
 * Plays a leaderboard service in memory, with outcomes a test can script. Calls are noted as text
 * in calls_, and results go through the inherited queue, so a callback runs at the next update and
 * not inside the call. Reports look at signedIn_ when they are made, while authenticate changes it
 * when its queued answer runs; a signed-out caller that reports before that update therefore gets
 * a failure.
 */
#include "services/FakeLeaderboardService.h"

#include <algorithm>

namespace lr::services {

// rfind with position 0 tests the start of the text alone, so "authenticate" counts silent and
// interactive sign-ins together.
int FakeLeaderboardService::count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

void FakeLeaderboardService::initialize(bool) {
    calls_.push_back("initialize");
}
void FakeLeaderboardService::activate() {
    calls_.push_back("activate");
}

void FakeLeaderboardService::setDefaultLeaderboard(const std::string& leaderboardId) {
    calls_.push_back("setDefaultLeaderboard " + leaderboardId);
    defaultLeaderboard_ = leaderboardId;
}

void FakeLeaderboardService::authenticate(bool silent, ResultCallback callback) {
    calls_.push_back(silent ? "authenticate silent" : "authenticate interactive");
    bool ok = silent ? everSignedIn_ : true;
    // A scripted outcome replaces the default and is used up by the call itself, so two sign-ins
    // before one update take two outcomes in order.
    if (!signIns_.empty()) {
        ok = signIns_.front();
        signIns_.pop_front();
    }
    // The state changes with the answer, as a real sign-in finishes later.
    post([this, ok, cb = std::move(callback)] {
        // A failed sign-in leaves signedIn_ as it was; it does not sign the player out.
        if (ok) signedIn_ = everSignedIn_ = true;
        if (cb) cb(ok);
    });
}

void FakeLeaderboardService::reportScore(long long score, const std::string& leaderboardId,
                                         ResultCallback callback) {
    calls_.push_back("reportScore " + leaderboardId + " " + std::to_string(score));
    if (signedIn_) scores_[leaderboardId].push_back(score);
    answer(std::move(callback), signedIn_);
}

void FakeLeaderboardService::reportProgress(const std::string& achievementId, double progress,
                                            ResultCallback callback) {
    // The record drops the fraction, so 99.9 is noted as "99" while progress_ keeps 99.9.
    calls_.push_back("reportProgress " + achievementId + " " + std::to_string(static_cast<int>(progress)));
    if (signedIn_) progress_[achievementId] = std::max(progress_[achievementId], progress);
    answer(std::move(callback), signedIn_);
}

void FakeLeaderboardService::showLeaderboardUI() {
    calls_.push_back("showLeaderboardUI");
}
void FakeLeaderboardService::showAchievementsUI() {
    calls_.push_back("showAchievementsUI");
}

}  // namespace lr::services

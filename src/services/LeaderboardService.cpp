/*
 * Gives the defaults for a device without leaderboards, plus the answer helper that derived
 * services use for their own results. Requests with a callback still get false through the queue,
 * so a caller waiting for a result is not left hanging.
 */
#include "services/LeaderboardService.h"

#include "engine/core/Log.h"

namespace lr::services {

void LeaderboardService::initialize(bool) {}
void LeaderboardService::activate() {}
void LeaderboardService::setDefaultLeaderboard(const std::string&) {}
bool LeaderboardService::isAuthenticated() const {
    return false;
}
std::string LeaderboardService::userName() const {
    return {};
}
void LeaderboardService::authenticate(bool, ResultCallback callback) {
    answer(std::move(callback), false);
}

void LeaderboardService::reportScore(long long, const std::string&, ResultCallback callback) {
    answer(std::move(callback), false);
}

void LeaderboardService::reportProgress(const std::string&, double, ResultCallback callback) {
    answer(std::move(callback), false);
}

void LeaderboardService::showLeaderboardUI() {
    Log::info("leaderboards: no leaderboard service on this device");
}
void LeaderboardService::showAchievementsUI() {
    Log::info("leaderboards: no leaderboard service on this device");
}

// An empty callback queues nothing. The result is captured by value, so a state change before the
// update does not alter it.
void LeaderboardService::answer(ResultCallback cb, bool success) {
    if (cb) post([cb = std::move(cb), success] { cb(success); });
}

}  // namespace lr::services

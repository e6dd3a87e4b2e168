/*
 * Passes sign-in, score and achievement requests on to the leaderboard service, and checks that
 * the player is signed in before reporting or showing a screen. Start prepares the service and
 * must run before the other calls are of use, since it also fills the achievement ids. The outcome
 * of a sign-in comes back later through SignInCallback, which stores a success so that
 * CheckAutoSignIn can choose the silent way from then on.
 */
#include "game/menu/PlayServicesController.h"

#include <algorithm>

#include "engine/store/Store.h"
#include "game/shared/StoredBool.h"
#include "services/Services.h"

lr::Ref<PlayServicesController> PlayServicesController::instance;
const std::string PlayServicesController::kAuthenticatedKey = "IsGoogleAuthenticate";

namespace {
lr::services::LeaderboardService& service() {
    return lr::services::Services::leaderboards();
}
}  // namespace

void PlayServicesController::Awake() {
    instance = this;
    IsCheckedSignIn = false;
}

void PlayServicesController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void PlayServicesController::Start() {
    service().initialize(true);
    service().activate();
    service().setDefaultLeaderboard(LeaderboardId);
    lr::Log::info(std::string("----- Leaderboards: signed in = ") +
                  (service().isAuthenticated() ? "true" : "false"));
    // Fills all ten slots: a missing setting leaves an empty id, which Check_UnlockAchievement
    // skips, and settings past the tenth are ignored.
    for (int k = 0; k < kAchievementCount; ++k)
        AchievementIds[k] =
            k < static_cast<int>(AchievementIdSettings.size()) ? AchievementIdSettings[k] : std::string();
}

void PlayServicesController::CheckAutoSignIn() {
    if (IsCheckedSignIn) return;
    // A missing key reads as False, so a new device gets the interactive sign-in.
    if (lr::PlayerPrefs::GetString(kAuthenticatedKey, StoredBool::False) == StoredBool::False) {
        SignIn();
    } else {
        lr::Ref<PlayServicesController> self(this);
        service().authenticate(true, [self](bool success) {
            if (PlayServicesController* c = self.get()) c->SignInCallback(success);
        });
    }
    // Set when the request goes out, not when it is answered, so a sign-in that is pending or has
    // failed is not repeated by the next menu start.
    IsCheckedSignIn = true;
}

void PlayServicesController::SignIn() {
    if (service().isAuthenticated()) return;
    lr::Ref<PlayServicesController> self(this);
    service().authenticate(false, [self](bool success) {
        if (PlayServicesController* c = self.get()) c->SignInCallback(success);
    });
}

void PlayServicesController::SignInCallback(bool success) {
    // A failure leaves the stored key alone, so a device that signed in once keeps trying
    // silently.
    if (success) {
        lr::Log::info(" Signed in!");
        lr::PlayerPrefs::SetString(kAuthenticatedKey, StoredBool::True);
    } else {
        lr::Log::info("Failed to sign in");
    }
}

void PlayServicesController::ShowLeaderBoards() {
    if (service().isAuthenticated()) {
        service().showLeaderboardUI();
        return;
    }
    // Only starts the sign-in; the leaderboard does not open by itself afterwards, and the player
    // has to ask again.
    SignIn();
    lr::Log::info("Cannot show leaderboard: not authenticated");
}

void PlayServicesController::ShowAchievements() {
    if (service().isAuthenticated()) {
        service().showAchievementsUI();
        return;
    }
    SignIn();
    lr::Log::info("Cannot show Achievements, not logged in");
}

void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
    // The position of the first match selects the achievement: with {5, 10, 20} and LvlNo 10, k is
    // 1. A count listed twice reaches only its first entry.
    auto it = std::find(UnlockAchievementsInLvls.begin(), UnlockAchievementsInLvls.end(), LvlNo);
    if (it == UnlockAchievementsInLvls.end()) return;
    const auto k = static_cast<size_t>(it - UnlockAchievementsInLvls.begin());
    // Entries past the tenth have no achievement to unlock.
    if (k >= AchievementIds.size() || AchievementIds[k].empty()) return;
    if (!service().isAuthenticated()) return;
    // A copy for the callback, which may run after this method has returned.
    const std::string id = AchievementIds[k];
    service().reportProgress(id, 100.0, [id](bool success) {
        lr::Log::info("----- Achievement " + id + (success ? " unlocked" : " not unlocked"));
    });
}

void PlayServicesController::SubmitScoreToLB(int score) {
    if (score <= 0 || !service().isAuthenticated()) return;
    service().reportScore(score, LeaderboardId, [score](bool success) {
        lr::Log::info("----- Score " + std::to_string(score) + (success ? " submitted" : " not submitted"));
    });
}

const lr::OpTable* PlayServicesController::operations() const {
    static const lr::OpTable table = lr::OpTable::of<PlayServicesController>({
        {"CheckAutoSignIn", &PlayServicesController::CheckAutoSignIn},
        {"SignIn", &PlayServicesController::SignIn},
        {"ShowLeaderBoards", &PlayServicesController::ShowLeaderBoards},
        {"ShowAchievements", &PlayServicesController::ShowAchievements},
        {"Check_UnlockAchievement", &PlayServicesController::Check_UnlockAchievement},
        {"SubmitScoreToLB", &PlayServicesController::SubmitScoreToLB},
    });
    return &table;
}

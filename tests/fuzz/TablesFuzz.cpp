// The game's data tables are files a player can edit: any text must give either a table or
// an error naming the file and the field, never a crash or a hang. The first byte picks the
// table (./test --fuzz seeds each shipped file with its own byte).
#include <string>
#include <vector>

#include "content/Bikes.h"
#include "content/Challenges.h"
#include "content/EngagementUi.h"
#include "content/MenuScene.h"
#include "content/Track.h"
#include "content/Vehicles.h"
#include "engine/core/Log.h"
#include "game/menu/NotificationController.h"
#include "services/ServiceSettings.h"

namespace {

// A refused text must say why, starting with the file's name.
void check(bool ok, const std::string& error, const char* file) {
    if (!ok && error.rfind(std::string(file) + ": ", 0) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        lr::Log::setSink([](lr::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 7) {
        case 0: {
            BikeTable t;
            check(BikeTable::parse(text, "bikes.json", t, error), error, "bikes.json");
            break;
        }
        case 1: {
            VehicleTable t;
            check(VehicleTable::parse(text, "vehicles.json", t, error), error, "vehicles.json");
            break;
        }
        case 2: {
            lr::services::ServiceSettings s;
            check(lr::services::ServiceSettings::parse(text, "settings.json", s, error), error,
                  "settings.json");
            break;
        }
        case 3: {
            ChallengeTable t;
            const bool ok = ChallengeTable::parse(text, "challenges.json", t, error);
            check(ok, error, "challenges.json");
            // The challenge page and the HUD index the table by challenge number.
            if (ok && t.missions.size() != ChallengeTable::kCount) __builtin_trap();
            break;
        }
        case 4: {
            ThemeTable t;
            const bool ok = ThemeTable::parse(text, "themes.json", t, error);
            check(ok, error, "themes.json");
            if (ok) {
                if (t.themes.empty()) __builtin_trap();
                for (const ThemeSpec& theme : t.themes)
                    if (theme.pieces.size() < static_cast<size_t>(ThemeTable::kMinPieces)) __builtin_trap();
            }
            break;
        }
        case 5: {
            NotificationController n;
            const bool ok = parseNotificationMessages(text, "notifications.json", n, error);
            check(ok, error, "notifications.json");
            // The controller walks the three lists side by side.
            if (ok &&
                (n.LocalNotifications.empty() || n.RewardTypeList.size() != n.LocalNotifications.size() ||
                 n.RewardCoins.size() != n.LocalNotifications.size()))
                __builtin_trap();
            break;
        }
        default: {
            std::vector<std::string> names;
            const bool ok = parseOpponentNames(text, "opponents.json", names, error);
            check(ok, error, "opponents.json");
            if (ok && names.empty()) __builtin_trap();
            break;
        }
    }
    return 0;
}

#pragma once
#include <string>

namespace lr {
class GameObject;
}
namespace lr::services {
struct ServiceSettings;
}
class NotificationController;

/// The engagement layer's part of the first scene. Puts the reward crediting, the web-view
/// bridge, the notification and leaderboard controllers and the full-screen switch on the
/// hub's object (the plug-in's call-backs are sent to it by name), and builds the pop-ups
/// that serve every scene under it on a canvas of their own: coins added, rate, share,
/// welcome gift, menu advert and more games. Call it inside the first scene's build, on the
/// object that carries AdManager and outlives scene loads. The notification messages come
/// from data/notifications.json; a bad file is logged with the field and leaves none.
void buildEngagementPages(lr::GameObject* hub, const lr::services::ServiceSettings& settings);

/// The menu's social follow panel (one button at a time), under `parent`, near its lower
/// right corner. Returns the panel.
lr::GameObject* buildSocialButtons(lr::GameObject* parent);

/// Reads the notification messages into the controller: {"duration": hours, "messages":
/// [{"text": ..., "reward": "None"|"Coins", "coins": n}, ...]}. On bad input returns false,
/// sets `error` to a line naming `fileName` and the field, and changes nothing.
bool parseNotificationMessages(const std::string& text, const std::string& fileName,
                               NotificationController& into, std::string& error);
bool loadNotificationMessages(const std::string& path, NotificationController& into, std::string& error);
/// data/notifications.json of the source tree the game was built from.
std::string notificationMessagesPath();

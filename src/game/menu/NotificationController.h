#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace lr::services {
struct PushNotification;
}

/// Keeps one reminder notification scheduled through the push service: `duration` hours
/// after the last, rotating through the messages across runs, some carrying a coin gift that
/// is paid when the player opens the notification. Started by the remote configuration
/// reader (initPushLocally); offline nothing is scheduled in that run. Times are seconds
/// since the epoch (std::time_t); the store keeps them as local date and time text. Main
/// thread only.
class NotificationController : public lr::Behaviour {
  public:
    /// The gift a message carries.
    enum class RewardType : int32_t { None = 0, Coins = 1 };

    static lr::Ref<NotificationController> instance;

    std::vector<std::string> LocalNotifications;  // message texts (English), in rotation
    std::vector<RewardType> RewardTypeList;       // gift kind of message i
    std::vector<int32_t> RewardCoins;             // coins of message i when its kind is Coins
    int32_t duration = 48;                        // hours between notifications
    std::string PushAppID;                        // from the remote configuration ("" = none)
    std::string PushSenderID;                     // arrives with the app id; kept, not used

    /// Setting: the built-in push application ids by category name ("Driving", "Simulation",
    /// "Racing", "Casual", "Match3"; "Other" serves Action, Tapping and Other).
    std::map<std::string, std::string> BuiltInPushAppIds;

    /// "Now" for the scheduler (the system clock unless a test sets one).
    static std::function<std::time_t()> Clock;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Starts the push service with the configured id, else the category's built-in one.
    void initPushLocally();
    void initPushWithDisID(const std::string& appID);
    /// Decides from the stored time whether to post, and from when.
    void GetTimeNSetNotification();
    /// Asks for this device's ids and posts `NotificationsCount` notifications (at least one),
    /// `duration` hours apart.
    void SetNotification(int NotificationsCount);
    void GoToNextNotification();
    void HandleNotificationReceived(const lr::services::PushNotification& notification);
    /// Pays a whole "coins" amount above 0 carried by the notification, then clears the tray.
    void HandleNotificationOpened(const lr::services::PushNotification& notification);

    /// The built-in id for the hub's category ("" when the category is unknown or has none).
    std::string builtInAppId(int gameCategory) const;

    // Stored keys.
    static const std::string kFirstTimeKey;   // "firstTime"
    static const std::string kLastUsedIdKey;  // "LastUsedNotificationID"
    static const std::string& notificationTimeKey() { return keyy; }

    /// A moment as the store keeps it, in local time ("6/15/2009 1:45:30 PM"), and back;
    /// parsing is false for text that does not read as such a time.
    static std::string formatLocalTime(std::time_t t);
    static bool parseLocalTime(const std::string& text, std::time_t& out);
    /// The whole, positive coin amount of a notification's data; 0 when there is none.
    static int giftCoins(const lr::services::PushNotification& notification);

  private:
    static std::time_t now();
    static std::string keyy;
    static std::time_t lasttime;
    static std::time_t currentTime;
    int32_t NotificationIndex = 0;
    std::time_t nextTime = 0;
    int32_t NoOfNotificationsToSet = 0;
    int32_t TotalNotivationsCount = 1;
};

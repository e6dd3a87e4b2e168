#pragma once
#include <deque>
#include <string>
#include <vector>

#include "services/CallLog.h"
#include "services/PushService.h"

namespace lr::services {

/// A push service for tests. Its ids are settable (an empty token plays an unregistered
/// device); each post takes the next scripted outcome (default: success) and is kept in
/// `posted()`; `open` and `receive` play a notification the user opens or one that arrives
/// while the app runs. Every call is recorded by name ("setLogLevel", "init <app id>",
/// "setInFocusDisplay", "addPermissionObserver", ..., "idsAvailable", "postNotification",
/// "cancelNotification <id>", "clearNotifications").
class FakePushService : public PushService, public CallLog {
  public:
    std::string userId = "fake-user";
    std::string pushToken = "fake-token";

    /// The next post succeeds or fails.
    void scriptPost(bool succeeds) { postScripts_.push_back(succeeds); }
    /// The user opens this notification (delivered at the next update, or once a handler
    /// is registered by init, as the notification that opened the app).
    void open(PushNotification n);
    /// This notification arrives while the app runs.
    void receive(PushNotification n);

    const std::vector<nlohmann::json>& posted() const { return posted_; }
    const std::string& appId() const { return appId_; }

    void setLogLevel(PushLogLevel logLevel, PushLogLevel visualLevel) override;
    void init(const std::string& appId, NotificationHandler onReceived,
              NotificationHandler onOpened) override;
    void setInFocusDisplay(InFocusDisplay display) override;
    void addPermissionObserver(Observer observer) override;
    void addSubscriptionObserver(Observer observer) override;
    void addEmailSubscriptionObserver(Observer observer) override;
    PushSubscriptionState permissionSubscriptionState() const override;
    void idsAvailable(IdsCallback callback) override;
    void postNotification(const nlohmann::json& notification, PostCallback onSuccess,
                          PostCallback onFailure) override;
    void cancelNotification(const std::string& id) override;
    void clearNotifications() override;

  private:
    std::deque<bool> postScripts_;
    std::vector<nlohmann::json> posted_;
    std::string appId_;
};

}  // namespace lr::services

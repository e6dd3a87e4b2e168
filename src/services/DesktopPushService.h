#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "services/PushService.h"

namespace lr {
class GameObject;
class Text;
}  // namespace lr

namespace lr::services {

/// A stand-in push service for the desktop. Posted notifications are kept in the store
/// (key "StandInPush"), so they survive a restart; once due they go to a "tray" and show
/// one at a time as a banner at the top of the screen. Clicking the banner ("PushBanner")
/// opens the notification: it goes to the handler registered by init as the notification
/// that opened the app (held until init when it comes earlier); "PushDismiss" drops it.
/// A notification that falls due while the app runs also goes to the received handler.
/// Main thread only.
class DesktopPushService : public PushService {
  public:
    using Clock = std::function<std::time_t()>;
    static constexpr const char* storeKey = "StandInPush";

    /// `clock` gives "now" as UTC seconds (the system clock when empty).
    explicit DesktopPushService(Clock clock = {});
    ~DesktopPushService() override;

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

    /// Notifications still to come, and those due and not yet opened or dismissed.
    size_t scheduledCount();
    size_t trayCount();
    /// The banner on screen (null when none) and what it says.
    GameObject* banner() const { return banner_.get(); }
    std::string bannerText() const;
    /// What a click on the banner and on its dismiss button do.
    void openBanner();
    void dismissBanner();

  protected:
    void onUpdate(float unscaledDt) override;

  private:
    void loadState();
    void saveState();
    void checkDue(bool atStart);
    void showBanner();
    void hideBanner();
    std::time_t now() const;

    Clock clock_;
    bool loaded_ = false;
    bool checkedAtStart_ = false;
    float sinceCheck_ = 0.0f;
    std::string userId_;
    nlohmann::json scheduled_ = nlohmann::json::array();  // {id, body, data, due}
    nlohmann::json tray_ = nlohmann::json::array();
    int nextId_ = 1;
    std::string appId_;
    Ref<GameObject> banner_;
    Ref<Text> bannerLabel_;
    std::string bannerId_;
};

}  // namespace lr::services

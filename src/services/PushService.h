#pragma once
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Service.h"

namespace lr::services {

/// A notification as the app is told about it: its id, its text and its extra data (a JSON
/// object, or null when it carries none).
struct PushNotification {
    std::string id;
    std::string body;
    nlohmann::json data;
};

/// How chatty the push service is, in the log and on screen.
enum class PushLogLevel { None, Fatal, Error, Warn, Info, Debug, Verbose };

/// What a notification that arrives while the app is in front does.
enum class InFocusDisplay { None, InAppAlert, Notification };

/// Permission and subscription of this device.
struct PushSubscriptionState {
    bool permissionGranted = false;
    bool subscribed = false;
    std::string userId;
    std::string pushToken;
};

/// The push-notification service: set up with an application id and two handlers (a
/// notification received while the app runs, one the user opened), ask for this device's
/// ids, post a notification described by a JSON object, clear the tray. Answers arrive at
/// the service's next update. This base class is the service that is not there: it knows no
/// device (empty ids) and fails every post. Main thread only.
///
/// A posted object has "contents" {"en": text}, "include_player_ids" [user id],
/// optionally "send_after" (a universal time, see formatUniversalFull) and "data" (an object).
class PushService : public Service {
  public:
    using NotificationHandler = std::function<void(const PushNotification&)>;
    using IdsCallback = std::function<void(const std::string& userId, const std::string& pushToken)>;
    using PostCallback = std::function<void(const nlohmann::json& answer)>;
    using Observer = std::function<void(const std::string& change)>;

    virtual void setLogLevel(PushLogLevel logLevel, PushLogLevel visualLevel);
    /// Starts the service. A notification that opened the app is handed to `onOpened`
    /// as soon as it is registered.
    virtual void init(const std::string& appId, NotificationHandler onReceived, NotificationHandler onOpened);
    virtual void setInFocusDisplay(InFocusDisplay display);
    virtual void addPermissionObserver(Observer observer);
    virtual void addSubscriptionObserver(Observer observer);
    virtual void addEmailSubscriptionObserver(Observer observer);
    virtual PushSubscriptionState permissionSubscriptionState() const;
    /// This device's push user id and push token (empty when the device is not registered).
    virtual void idsAvailable(IdsCallback callback);
    /// A successful post answers {"id": ..., "recipients": n}; a failed one {"errors": [...]}.
    virtual void postNotification(const nlohmann::json& notification, PostCallback onSuccess,
                                  PostCallback onFailure);
    /// Cancels a posted notification that is not due yet, by the id its post answered with.
    virtual void cancelNotification(const std::string& id);
    /// Removes every notification of this app from the tray.
    virtual void clearNotifications();

    /// The universal full date/time text of a UTC moment: "Monday, 15 June 2009 20:45:30".
    static std::string formatUniversalFull(std::time_t utc);
    /// Reads that text back (the weekday is optional; "2009-06-15T20:45:30Z" and
    /// "2009-06-15 20:45:30" are accepted too, all as UTC). Nothing when unreadable.
    static std::optional<std::time_t> parseUniversalTime(std::string_view text);

  protected:
    /// Keeps the handlers init registers; the opened notifications held until then go to
    /// the new one.
    void setHandlers(NotificationHandler onReceived, NotificationHandler onOpened);
    /// `n` goes to the received handler at the next update (nowhere before init).
    void deliverReceived(PushNotification n);
    /// `n` goes to the opened handler at the next update, or waits until init registers one.
    void deliverOpened(PushNotification n);

  private:
    NotificationHandler onReceived_, onOpened_;
    std::vector<PushNotification> openedWaiting_;
};

}  // namespace lr::services

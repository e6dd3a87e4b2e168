/*
 * Stands in for a push service by logging calls and queuing scripted answers on the base class.
 * Nothing reaches a callback inside the call that asked for it; the next update delivers it. init
 * hands both handlers to setHandlers, which also releases notifications that open played earlier,
 * while receive before init is dropped. Ids and post outcomes come from fields the test sets
 * beforehand.
 */
#include "services/FakePushService.h"

namespace lr::services {

void FakePushService::open(PushNotification n) {
    deliverOpened(std::move(n));
}

void FakePushService::receive(PushNotification n) {
    deliverReceived(std::move(n));
}

void FakePushService::setLogLevel(PushLogLevel, PushLogLevel) {
    record("setLogLevel");
}

void FakePushService::init(const std::string& appId, NotificationHandler onReceived,
                           NotificationHandler onOpened) {
    record("init " + appId);
    appId_ = appId;
    setHandlers(std::move(onReceived), std::move(onOpened));
}

void FakePushService::setInFocusDisplay(InFocusDisplay) {
    record("setInFocusDisplay");
}
void FakePushService::addPermissionObserver(Observer) {
    record("addPermissionObserver");
}
void FakePushService::addSubscriptionObserver(Observer) {
    record("addSubscriptionObserver");
}
void FakePushService::addEmailSubscriptionObserver(Observer) {
    record("addEmailSubscriptionObserver");
}

PushSubscriptionState FakePushService::permissionSubscriptionState() const {
    // Both flags follow the token alone, so clearing pushToken turns permission and subscription
    // off together while userId is still reported.
    return {!pushToken.empty(), !pushToken.empty(), userId, pushToken};
}

void FakePushService::idsAvailable(IdsCallback callback) {
    record("idsAvailable");
    // The ids are read at delivery, so a token changed after this call but before the update is
    // the one reported.
    if (callback) post([this, cb = std::move(callback)] { cb(userId, pushToken); });
}

void FakePushService::postNotification(const nlohmann::json& notification, PostCallback onSuccess,
                                       PostCallback onFailure) {
    record("postNotification");
    bool ok = true;
    // An outcome is used up even when the caller passed no callbacks.
    if (!postScripts_.empty()) {
        ok = postScripts_.front();
        postScripts_.pop_front();
    }
    if (ok) {
        posted_.push_back(notification);
        // Numbered after the push, so the first success is "fake-1". Failures are not kept and
        // take no number: success, failure, success answers "fake-1", an error, then "fake-2".
        const std::string id = "fake-" + std::to_string(posted_.size());
        if (onSuccess)
            post([cb = std::move(onSuccess), id] { cb(nlohmann::json{{"id", id}, {"recipients", 1}}); });
    } else if (onFailure) {
        post([cb = std::move(onFailure)] { cb(nlohmann::json{{"errors", {"scripted failure"}}}); });
    }
}

void FakePushService::cancelNotification(const std::string& id) {
    record("cancelNotification " + id);
}

void FakePushService::clearNotifications() {
    record("clearNotifications");
}

}  // namespace lr::services

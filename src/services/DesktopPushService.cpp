/*
 * Plays both the push server and the device's notification tray. A posted notification is checked,
 * put into a schedule sorted by delivery time, moved to the tray when due and shown as a banner
 * until it is opened or dismissed. onUpdate() drives the last steps, showing one banner at a time
 * from the front of the tray. The user id, schedule and tray are kept as JSON under one
 * PlayerPrefs key, read on first use and written back after changes.
 */
#include "services/DesktopPushService.h"

#include <algorithm>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/OverlayKit.h"

namespace lr::services {
namespace {

using nlohmann::json;

// Makes 24 random hex digits. Two draws from the random device form the 64-bit seed, and since 16
// divides the generator's range evenly, each digit is equally likely.
std::string freshUserId() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 24; ++i) id += hex[gen() % 16];
    return id;
}

// Without "data" the notification carries a null JSON value.
PushNotification toNotification(const json& entry) {
    return {entry.value("id", ""), entry.value("body", ""), entry.contains("data") ? entry["data"] : json()};
}

// A stored entry we wrote ourselves: {id, body, data?, due}.
bool validEntry(const json& e) {
    return e.is_object() && e.contains("id") && e["id"].is_string() && e.contains("body") &&
           e["body"].is_string() && e.contains("due") && e["due"].is_number_integer();
}

}  // namespace

DesktopPushService::DesktopPushService(Clock clock) : clock_(std::move(clock)) {}

DesktopPushService::~DesktopPushService() {
    hideBanner();
}

// Uses the clock passed to the constructor if there is one, otherwise the system time, so delivery
// can be driven without waiting.
std::time_t DesktopPushService::now() const {
    return clock_ ? clock_() : std::time(nullptr);
}

void DesktopPushService::loadState() {
    if (loaded_) return;
    loaded_ = true;
    const std::string text = PlayerPrefs::GetString(storeKey, "");
    // Empty text is a first run and not damage, so it starts out as good and nothing is set aside.
    bool ok = text.empty();
    if (!text.empty()) {
        json st = json::parse(text, nullptr, false);
        // Each key is checked before it is read. Unreadable text parses to a discarded value,
        // which fails the first test.
        ok = st.is_object() && st.contains("userId") && st["userId"].is_string() &&
             st.contains("scheduled") && st["scheduled"].is_array() && st.contains("tray") &&
             st["tray"].is_array();
        // One bad entry rejects the whole state, because later code reads "id", "body" and "due"
        // without checking them again.
        if (ok)
            for (const char* list : {"scheduled", "tray"})
                ok = ok && std::all_of(st[list].begin(), st[list].end(), validEntry);
        if (ok) {
            userId_ = st["userId"].get<std::string>();
            scheduled_ = st["scheduled"];
            tray_ = st["tray"];
            nextId_ = st.value("nextId", 1);
        } else {
            // Keep the damaged text where a person can look at it, then start over.
            Log::warning(std::string("push: stored key ") + storeKey + " is damaged; kept as " + storeKey +
                         ".damaged and started afresh");
            PlayerPrefs::SetString(std::string(storeKey) + ".damaged", text);
        }
    }
    if (userId_.empty()) userId_ = freshUserId();
    // On a first run or after damage the new state is stored right away, so the user id is the
    // same at the next start.
    if (!ok || text.empty()) saveState();
}

void DesktopPushService::saveState() {
    json st{{"userId", userId_}, {"nextId", nextId_}, {"scheduled", scheduled_}, {"tray", tray_}};
    PlayerPrefs::SetString(storeKey, st.dump());
}

void DesktopPushService::setLogLevel(PushLogLevel, PushLogLevel) {}

void DesktopPushService::init(const std::string& appId, NotificationHandler onReceived,
                              NotificationHandler onOpened) {
    loadState();
    appId_ = appId;
    Log::info("push: started for app " + appId);
    setHandlers(std::move(onReceived), std::move(onOpened));
}

void DesktopPushService::setInFocusDisplay(InFocusDisplay) {}
void DesktopPushService::addPermissionObserver(Observer) {}
void DesktopPushService::addSubscriptionObserver(Observer) {}
void DesktopPushService::addEmailSubscriptionObserver(Observer) {}

// A const method that cannot load the state: until something else has loaded it, the user id and
// the token are both empty.
PushSubscriptionState DesktopPushService::permissionSubscriptionState() const {
    // The desktop always lets us post to ourselves.
    return {true, true, userId_, userId_.empty() ? "" : "desktop-" + userId_};
}

void DesktopPushService::idsAvailable(IdsCallback callback) {
    loadState();
    // The callback goes through post() with its own copy of the id, so it does not depend on the
    // member later.
    if (callback) post([cb = std::move(callback), id = userId_] { cb(id, "desktop-" + id); });
}

void DesktopPushService::postNotification(const json& n, PostCallback onSuccess, PostCallback onFailure) {
    loadState();
    // Shared way out for the checks below. Each returns straight after it, so onFailure is moved
    // from at most once, and nothing has been scheduled or numbered by then.
    auto fail = [&](const std::string& why) {
        Log::warning("push: notification refused: " + why);
        if (onFailure) post([cb = std::move(onFailure), why] { cb(json{{"errors", {why}}}); });
    };
    if (!n.is_object()) return fail("expected a JSON object");
    const json* en = n.contains("contents") && n["contents"].is_object() && n["contents"].contains("en")
                         ? &n["contents"]["en"]
                         : nullptr;
    if (!en || !en->is_string() || en->get<std::string>().empty())
        return fail("contents.en: expected the message text");
    // A missing list reads as null, which is not an array, so it is refused like a list without
    // this device's user id.
    const json ids = n.value("include_player_ids", json());
    if (!ids.is_array() || std::find(ids.begin(), ids.end(), json(userId_)) == ids.end())
        return fail("include_player_ids: not addressed to this device");
    // Without "send_after" the notification is due now and goes out at the next check, as does one
    // with a time in the past.
    std::time_t due = now();
    if (n.contains("send_after")) {
        const json& when = n["send_after"];
        auto t = when.is_string() ? parseUniversalTime(when.get<std::string>()) : std::nullopt;
        if (!t) return fail("send_after: unreadable time " + when.dump());
        due = *t;
    }
    if (n.contains("data") && !n["data"].is_object() && !n["data"].is_null())
        return fail("data: expected an object");

    // The counter is stored with the state, so ids go on after a restart: "standin-1", "standin-2"
    // and so on.
    json entry{
        {"id", "standin-" + std::to_string(nextId_++)}, {"body", en->get<std::string>()}, {"due", due}};
    if (n.contains("data") && n["data"].is_object()) entry["data"] = n["data"];
    // Kept in order of delivery time, so the tray fills in the order they fall due.
    auto at = std::find_if(scheduled_.begin(), scheduled_.end(),
                           [&](const json& e) { return e["due"].get<std::time_t>() > due; });
    // Goes in before the first entry that is due later, so equal times keep their posting order:
    // 20 added to 10, 20, 30 lands between 20 and 30. checkDue() relies on this order.
    scheduled_.insert(at, entry);
    saveState();
    Log::info("push: scheduled \"" + entry["body"].get<std::string>() + "\" for " + formatUniversalFull(due));
    if (onSuccess)
        post([cb = std::move(onSuccess), id = entry["id"]] { cb(json{{"id", id}, {"recipients", 1}}); });
}

// Reaches scheduled notifications only. One already in the tray stays there, and an unknown id is
// ignored.
void DesktopPushService::cancelNotification(const std::string& id) {
    loadState();
    auto it =
        std::find_if(scheduled_.begin(), scheduled_.end(), [&](const json& e) { return e["id"] == id; });
    if (it == scheduled_.end()) return;
    scheduled_.erase(it);
    saveState();
}

// Empties the tray and takes down its banner; notifications still scheduled are kept.
void DesktopPushService::clearNotifications() {
    loadState();
    tray_ = json::array();
    saveState();
    hideBanner();
}

size_t DesktopPushService::scheduledCount() {
    loadState();
    return scheduled_.size();
}

size_t DesktopPushService::trayCount() {
    loadState();
    return tray_.size();
}

void DesktopPushService::checkDue(bool atStart) {
    const std::time_t t = now();
    bool moved = false;
    // The list is sorted by due time, so the loop can stop at the first entry that lies ahead.
    while (!scheduled_.empty() && scheduled_.front()["due"].get<std::time_t>() <= t) {
        // Copied, because the erase below destroys the original.
        json e = scheduled_.front();
        scheduled_.erase(scheduled_.begin());
        tray_.push_back(e);
        moved = true;
        // Those that fell due while the game was closed were never "received" by it.
        if (!atStart) deliverReceived(toNotification(e));
    }
    if (moved) saveState();
}

void DesktopPushService::onUpdate(float dt) {
    loadState();
    sinceCheck_ += dt;
    // The first update checks at once and passes atStart as true; after that at least a second
    // passes between checks.
    if (!checkedAtStart_ || sinceCheck_ >= 1.0f) {
        checkDue(!checkedAtStart_);
        checkedAtStart_ = true;
        sinceCheck_ = 0.0f;
    }
    // A tray entry stays until it is opened or dismissed, so one left over from an earlier run
    // shows its banner again.
    if (!banner_ && !tray_.empty() && Runtime::hasCurrent()) showBanner();
}

std::string DesktopPushService::bannerText() const {
    Text* t = bannerLabel_.get();
    return t ? t->text : std::string();
}

// Needs a tray that is not empty, which onUpdate() checks before the call.
void DesktopPushService::showBanner() {
    const json& e = tray_.front();
    // The entry is remembered by id and looked up again on a click, as the tray may have changed
    // by then.
    bannerId_ = e["id"].get<std::string>();
    GameObject* root = OverlayKit::screen("PushNotification", OverlayKit::kPushOrder, {0, 0, 0, 0}, false);
    GameObject* panel = OverlayKit::panel(root, "PushBanner", {880, 112}, {0, -76},
                                          {0.1f, 0.12f, 0.18f, 0.95f}, {0.5f, 1.0f});
    // The whole panel opens the notification; the small cross on it is a button of its own that
    // dismisses it.
    panel->AddComponent<Button>()->onClick.add([this] { openBanner(); });
    Text* title = OverlayKit::label(panel, "PushTitle", "Lanerush", 20, {760, 30}, {-40, 32},
                                    TextAnchor::MiddleLeft, {1.0f, 0.8f, 0.3f, 1.0f});
    title->bold = true;
    bannerLabel_ = OverlayKit::label(panel, "PushBody", e["body"].get<std::string>(), 26, {760, 64},
                                     {-40, -14}, TextAnchor::MiddleLeft);
    OverlayKit::button(panel, "PushDismiss", "\u00d7", {56, 56}, {396, 0}, {1, 1, 1, 0.15f},
                       [this] { dismissBanner(); });
    banner_ = root;
}

void DesktopPushService::hideBanner() {
    OverlayKit::close(banner_.get());
    // An empty banner_ is what lets the next update show the following tray entry.
    banner_.reset();
    bannerLabel_.reset();
}

void DesktopPushService::openBanner() {
    auto it = std::find_if(tray_.begin(), tray_.end(), [&](const json& e) { return e["id"] == bannerId_; });
    hideBanner();
    // The entry may have left the tray while its banner was up; then the banner just goes away.
    if (it == tray_.end()) return;
    // Copied before the erase, which invalidates the iterator. The tray is stored before the
    // handler hears of it, so an opened notification does not come back at the next start.
    PushNotification n = toNotification(*it);
    tray_.erase(it);
    saveState();
    deliverOpened(std::move(n));
}

// Removes the entry as openBanner() does, but without telling the opened handler.
void DesktopPushService::dismissBanner() {
    auto it = std::find_if(tray_.begin(), tray_.end(), [&](const json& e) { return e["id"] == bannerId_; });
    hideBanner();
    if (it == tray_.end()) return;
    tray_.erase(it);
    saveState();
}

}  // namespace lr::services

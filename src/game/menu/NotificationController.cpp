/*
 * Picks a push application id, registers the handlers, then works out from a stored due time
 * whether another reminder has to be posted. Control runs from initPushLocally through
 * initPushWithDisID and GetTimeNSetNotification to SetNotification, whose success callback moves
 * on to the next message and calls it again while posts are left. The static lasttime and
 * currentTime carry the schedule between these steps and must be set before SetNotification runs.
 * The due time and the message index are kept in PlayerPrefs, which is how a later run continues
 * the rotation.
 */
#include "game/menu/NotificationController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/store/Store.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/CallbacksController.h"
#include "services/Services.h"

lr::Ref<NotificationController> NotificationController::instance;
std::function<std::time_t()> NotificationController::Clock;
std::string NotificationController::keyy = "NotificationTime";
// The end of the schedule so far: the next post is placed `duration` hours after it, and it moves
// forward only when a post succeeds.
std::time_t NotificationController::lasttime = 0;
// The moment the latest scheduling decision was made; SetNotification measures its delay from
// here.
std::time_t NotificationController::currentTime = 0;
const std::string NotificationController::kFirstTimeKey = "firstTime";
const std::string NotificationController::kLastUsedIdKey = "LastUsedNotificationID";

namespace {

lr::services::PushService& push() {
    return lr::services::Services::push();
}

constexpr double kHour = 3600.0;

// Rounds to whole seconds, so fractional hours survive: 0.5 hours adds 1800 seconds, and a
// difference divided by kHour comes back without losing a second to truncation.
std::time_t addHours(std::time_t t, double hours) {
    return t + static_cast<std::time_t>(std::llround(hours * kHour));
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    // Text of nothing but whitespace has no first character to keep, so a is npos and the result
    // is empty. For " 50 " a is 1 and b is 2, which gives "50".
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

std::time_t NotificationController::now() {
    return Clock ? Clock() : std::time(nullptr);
}

void NotificationController::Awake() {
    instance = this;
}

void NotificationController::OnDestroy() {
    // Another controller may have taken over the static in its own Awake; only the current holder
    // clears it.
    if (instance.get() == this) instance.reset();
}

void NotificationController::Start() {
    push().setLogLevel(lr::services::PushLogLevel::Verbose, lr::services::PushLogLevel::None);
}

std::string NotificationController::builtInAppId(int gameCategory) const {
    using C = AdManager::GameCategory;
    const char* name = nullptr;
    switch (static_cast<C>(gameCategory)) {
        case C::Driving:
            name = "Driving";
            break;
        case C::Simulation:
            name = "Simulation";
            break;
        case C::Racing:
            name = "Racing";
            break;
        case C::Casual:
            name = "Casual";
            break;
        case C::Match3:
            name = "Match3";
            break;
        case C::Action:
        case C::Tapping:
        case C::Other:
            name = "Other";
            break;
    }
    // A value outside the switch leaves name null and gives the same empty answer as a name
    // without a map entry, so the caller has one case to test.
    if (!name) return {};
    auto it = BuiltInPushAppIds.find(name);
    return it == BuiltInPushAppIds.end() ? std::string() : it->second;
}

void NotificationController::initPushLocally() {
    lr::Log::info("----- initPushLocally PushAppID=" + PushAppID);
    // The configured id wins; the built-in ones are looked up only when it is empty.
    if (!PushAppID.empty()) {
        initPushWithDisID(PushAppID);
        return;
    }
    AdManager* hub = AdManager::instance.get();
    const int category = hub ? static_cast<int>(hub->Game_Category) : -1;
    const std::string id = builtInAppId(category);
    if (id.empty()) {
        lr::Log::warning("----- initPushLocally: no push application id for game category " +
                         std::to_string(category) + "; notifications stay off");
        return;
    }
    initPushWithDisID(id);
}

void NotificationController::initPushWithDisID(const std::string& appID) {
    // The handlers below hold a Ref instead of a bare `this` and test it on each call, so a
    // notification that arrives when the controller is gone is dropped.
    lr::Ref<NotificationController> self(this);
    push().init(
        appID,
        [self](const lr::services::PushNotification& n) {
            if (NotificationController* c = self.get()) c->HandleNotificationReceived(n);
        },
        [self](const lr::services::PushNotification& n) {
            if (NotificationController* c = self.get()) c->HandleNotificationOpened(n);
        });
    push().setInFocusDisplay(lr::services::InFocusDisplay::Notification);
    push().addPermissionObserver([](const std::string& change) { lr::Log::info("PERMISSION " + change); });
    push().addSubscriptionObserver(
        [](const std::string& change) { lr::Log::info("SUBSCRIPTION " + change); });
    push().addEmailSubscriptionObserver(
        [](const std::string& change) { lr::Log::info("EMAIL SUBSCRIPTION " + change); });
    const lr::services::PushSubscriptionState state = push().permissionSubscriptionState();
    lr::Log::info(std::string("----- push subscribed=") + (state.subscribed ? "true" : "false") +
                  " userId=" + state.userId);
    // Comes last because it may post at once, which needs the service to have been given its
    // application id by init above.
    GetTimeNSetNotification();
}

void NotificationController::GetTimeNSetNotification() {
    const int d = duration, N = TotalNotivationsCount;
    // Guards the division and the remainder by d further down, and keeps the due times moving
    // forward.
    if (d <= 0) {
        lr::Log::error("----- GetTimeNSetNotification: duration must be above 0 hours; nothing scheduled");
        return;
    }
    // Only the presence of this key counts; the value "false" is not read here.
    if (!lr::PlayerPrefs::HasKey(kFirstTimeKey)) {
        lr::Log::info("--------------- GetTimeNSetNotifications for firstTime");
        lr::PlayerPrefs::SetString(kFirstTimeKey, "false");
        NoOfNotificationsToSet = N;
        lasttime = now();
        currentTime = lasttime;
        SetNotification(NoOfNotificationsToSet);
        // Stores a due time even if the post never gets an answer. In that case the next run finds
        // it already passed and schedules again; after a successful post the callback stores the
        // later time.
        lr::PlayerPrefs::SetString(keyy, formatLocalTime(lasttime));
        return;
    }
    currentTime = now();
    std::time_t stored = 0;
    // h is the number of hours until the stored due time, negative once it has passed. Left at 0
    // for unreadable text, it leads to the fresh start below.
    double h = 0.0;
    if (parseLocalTime(lr::PlayerPrefs::GetString(keyy), stored)) {
        h = std::difftime(stored, currentTime) / kHour;
        lasttime = stored;
    } else {
        // A missing or damaged time counts as passed: schedule afresh rather than never.
        lr::Log::warning("----- GetTimeNSetNotification: stored " + keyy + " is unreadable; scheduling anew");
    }
    // The stored time lies more than one interval ahead. The hours are rounded up to whole
    // intervals, with extra as the amount added, and lasttime is rebuilt from that. With d 48, N 1
    // and h 60, m is 12, extra 36, toSet 0 and lasttime 12 hours from now, so the post falls due
    // 60 hours from now.
    if (h / d > 1.0) {
        const long long r = std::llrint(h);  // halves go to the even neighbour
        const long long m = r % d;
        const long long extra = m == 0 ? 0 : d - m;
        long long toSet = (static_cast<long long>(d) * N - static_cast<long long>(std::trunc(h))) / d;
        // The subtraction above goes negative when h exceeds d * N, so the count is held between 0
        // and N.
        toSet = std::clamp<long long>(toSet, 0, N);
        NoOfNotificationsToSet = static_cast<int32_t>(toSet);
        lasttime = addHours(currentTime, static_cast<double>(d) * (N - NoOfNotificationsToSet) - extra);
        SetNotification(NoOfNotificationsToSet);
    } else if (h <= 0.0) {
        NoOfNotificationsToSet = N;
        lasttime = now();
        currentTime = lasttime;
        SetNotification(NoOfNotificationsToSet);
    }
    // Otherwise the last one is still at most one interval ahead: it is pending.
}

void NotificationController::SetNotification(int NotificationsCount) {
    lr::Ref<NotificationController> self(this);
    // The ids arrive through a callback, so everything below reads the static times as they are at
    // that point, not as they were when SetNotification was called.
    push().idsAvailable([self, NotificationsCount](const std::string& userId, const std::string& pushToken) {
        NotificationController* c = self.get();
        if (!c) return;
        // Leaves without touching the stored time or the message index, so a later run decides
        // from the same values.
        if (pushToken.empty()) {
            lr::Log::info("Error Device not recognised");
            return;
        }
        if (c->LocalNotifications.empty()) {
            lr::Log::error("----- SetNotification: there are no notification messages");
            return;
        }
        c->nextTime = addHours(lasttime, c->duration);
        // The delay is taken from currentTime and added to the present moment below. In a chain
        // with `duration` 48 the first post gets 48 hours and the second 96, because lasttime has
        // moved on while currentTime has not.
        const double t = std::difftime(c->nextTime, currentTime) / kHour;
        c->NotificationIndex = lr::PlayerPrefs::GetInt(kLastUsedIdKey, 0);
        // Fewer messages than in an earlier version: start the rotation over.
        if (c->NotificationIndex < 0 ||
            c->NotificationIndex >= static_cast<int>(c->LocalNotifications.size()))
            c->NotificationIndex = 0;
        const size_t i = static_cast<size_t>(c->NotificationIndex);
        // The three message lists may differ in length: a message without a kind carries no gift,
        // and a Coins message without an amount carries 0, which giftCoins turns down on opening.
        const RewardType kind = i < c->RewardTypeList.size() ? c->RewardTypeList[i] : RewardType::None;

        nlohmann::json n;
        if (kind == RewardType::Coins) {
            const int coins = i < c->RewardCoins.size() ? c->RewardCoins[i] : 0;
            n["data"] = {{"coins", std::to_string(coins)}};
        }
        n["contents"] = {{"en", c->LocalNotifications[i]}};
        n["include_player_ids"] = nlohmann::json::array({userId});
        n["send_after"] = lr::services::PushService::formatUniversalFull(addHours(now(), t));

        // Copied for the callback, because the nextTime field is overwritten by the next call.
        const std::time_t next = c->nextTime;
        push().postNotification(
            n,
            [self, NotificationsCount, next](const nlohmann::json&) {
                NotificationController* c = self.get();
                if (!c) return;
                // The index advances only after a successful post, so a message that failed to go
                // out is the one tried next time. lasttime must be moved before the next call,
                // which builds on it.
                c->GoToNextNotification();
                lasttime = next;
                const int left = NotificationsCount - 1;
                if (left > 0)
                    c->SetNotification(left);
                else
                    lr::PlayerPrefs::SetString(keyy, formatLocalTime(lasttime));
            },
            [](const nlohmann::json& answer) {
                lr::Log::info("Notification Falied to post");
                lr::Log::info("----- push answer: " + answer.dump());
                // lasttime still holds the end of the schedule before the failed post, so that is
                // what the next run starts from. The remaining posts of the chain are not
                // attempted.
                lr::PlayerPrefs::SetString(keyy, formatLocalTime(lasttime));
            });
    });
}

void NotificationController::GoToNextNotification() {
    NotificationIndex += 1;
    if (NotificationIndex <= static_cast<int>(LocalNotifications.size()) - 1) {
        lr::PlayerPrefs::SetInt(kLastUsedIdKey, NotificationIndex);
    } else {
        NotificationIndex = 0;
        lr::PlayerPrefs::SetInt(kLastUsedIdKey, 0);
    }
}

void NotificationController::HandleNotificationReceived(const lr::services::PushNotification& notification) {
    lr::Log::info("----- Notification received: " + notification.body +
                  (notification.data.is_null() ? std::string() : " data=" + notification.data.dump()));
}

void NotificationController::HandleNotificationOpened(const lr::services::PushNotification& notification) {
    lr::Log::info("----- Notification opened: " + notification.body);
    // Without a CallbacksController the coins are not added, yet the tray is still cleared.
    if (const int coins = giftCoins(notification); coins > 0) {
        if (CallbacksController* cc = CallbacksController::instance.get())
            cc->AddCoins(coins, AdManager::RewardDescType::WatchVideo, AdManager::RewardType::Coins);
    }
    push().clearNotifications();
}

int NotificationController::giftCoins(const lr::services::PushNotification& notification) {
    const nlohmann::json& data = notification.data;
    if (!data.is_object()) return 0;
    auto it = data.find("coins");
    if (it == data.end()) return 0;
    long long value = 0;
    if (it->is_number_integer()) {
        value = it->get<long long>();
    } else if (it->is_string()) {
        const std::string text = trimmed(it->get<std::string>());
        const char* first = text.data();
        const char* last = first + text.size();
        // from_chars accepts a minus sign but no plus, so a leading plus is skipped by hand: "+50"
        // gives 50.
        if (first != last && *first == '+') ++first;
        auto [end, ec] = std::from_chars(first, last, value);
        // The whole text has to be used up: "12x" stops at the x and counts as no gift, as does a
        // number too large for long long.
        if (ec != std::errc() || end != last || first == last) {
            lr::Log::warning("----- Notification coins '" + text + "' is not a whole number; nothing added");
            return 0;
        }
    } else {
        lr::Log::warning("----- Notification coins is not a whole number; nothing added");
        return 0;
    }
    // A gift never takes coins away, and an amount past the balance's range is not a gift.
    if (value <= 0 || value > std::numeric_limits<int32_t>::max()) {
        lr::Log::warning("----- Notification coins " + std::to_string(value) +
                         " is not above 0; nothing added");
        return 0;
    }
    return static_cast<int>(value);
}

std::string NotificationController::formatLocalTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // Midnight and noon both show as 12: hour 0 becomes 12 AM, 12 becomes 12 PM and 13 becomes 1
    // PM.
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                  hour12, tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

bool NotificationController::parseLocalTime(const std::string& text, std::time_t& out) {
    int mon = 0, day = 0, year = 0, hour = 0, min = 0, sec = 0, used = 0;
    char ampm[3] = {};
    // The %n at the end is not counted in the result, hence 7 for seven fields. It records how far
    // the scan got, so that trailing text can be refused below.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %2[APM]%n", &mon, &day, &year, &hour, &min, &sec, ampm,
                    &used) != 7)
        return false;
    if (static_cast<size_t>(used) != text.size()) return false;
    const std::string half(ampm);
    // The scan set takes the letters A, P and M in whatever order, so "PA" or a lone "A" gets this
    // far.
    if (half != "AM" && half != "PM") return false;
    if (mon < 1 || mon > 12 || day < 1 || day > 31 || year < 1970 || year > 9999 || hour < 1 || hour > 12 ||
        min < 0 || min > 59 || sec < 0 || sec > 59)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    // Reverses formatLocalTime: 12 AM becomes 0, 12 PM becomes 12 and 1 PM becomes 13.
    tm.tm_hour = (hour % 12) + (half == "PM" ? 12 : 0);
    tm.tm_min = min;
    tm.tm_sec = sec;
    // Lets mktime work out whether daylight saving time applies, since the text does not say.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    // mktime rolls 31 February over into March; such a date was never written by us.
    if (tm.tm_mday != day || tm.tm_mon != mon - 1) return false;
    // Written only on success; on failure the caller's value stays as it was.
    out = t;
    return true;
}

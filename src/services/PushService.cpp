/*
 * Supplies the base push service, whose calls do nothing or answer with empty ids and errors,
 * along with the handler bookkeeping and the date text that derived services share. Notifications
 * pass through deliverReceived or deliverOpened into the service's queue and reach their handler
 * at the next update. Opened ones are held until setHandlers brings a handler; received ones are
 * not. Times are turned to and from text with fixed English names and plain calendar arithmetic,
 * so neither the locale nor the local time zone affects them.
 */
#include "services/PushService.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace lr::services {
namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// Days since 1970-01-01 of a civil date (proleptic Gregorian), without the C library's
// local-time machinery.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day last: January and February belong to
    // the year before. 1970-01-01 becomes year 1969, era 4, year 369 of the era, day 306 of that
    // year, day 135080 of the era; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down and
    // keep yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Maps March to 0 and February to 11; the 153/5 step yields the days before each month, with
    // its 31 and 30 day lengths.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool validDate(int y, int m, int d) {
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February has 29 days in 2000 but 28 in 1900. The month was checked above, so the index stays
    // within the table.
    return d <= len[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::optional<std::time_t> fromParts(int y, int mo, int d, int h, int mi, int s) {
    // Second 60 is refused, so a leap second does not parse.
    if (!validDate(y, mo, d) || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    long long days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    return static_cast<std::time_t>(days * 86400 + h * 3600 + mi * 60 + s);
}

}  // namespace

void PushService::setLogLevel(PushLogLevel, PushLogLevel) {}
void PushService::init(const std::string&, NotificationHandler, NotificationHandler) {}
void PushService::setInFocusDisplay(InFocusDisplay) {}
void PushService::addPermissionObserver(Observer) {}
void PushService::addSubscriptionObserver(Observer) {}
void PushService::addEmailSubscriptionObserver(Observer) {}
PushSubscriptionState PushService::permissionSubscriptionState() const {
    return {};
}

void PushService::idsAvailable(IdsCallback callback) {
    if (callback) post([cb = std::move(callback)] { cb("", ""); });
}

void PushService::postNotification(const nlohmann::json&, PostCallback, PostCallback onFailure) {
    if (onFailure)
        post([cb = std::move(onFailure)] {
            cb(nlohmann::json{{"errors", {"no push service on this device"}}});
        });
}

void PushService::cancelNotification(const std::string&) {}
void PushService::clearNotifications() {}

std::string PushService::formatUniversalFull(std::time_t utc) {
    std::tm tm{};
    // Gives UTC fields. Months and weekdays count from 0 and index the tables directly; years
    // count from 1900.
    gmtime_r(&utc, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d",
                  kWeekdays[static_cast<size_t>(tm.tm_wday)], tm.tm_mday,
                  kMonths[static_cast<size_t>(tm.tm_mon)], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return buf;
}

std::optional<std::time_t> PushService::parseUniversalTime(std::string_view text) {
    std::string s(text);
    int y, mo, d, h, mi, sec;
    // Set only if a character follows the seconds. "2009-06-15T20:45:30" reads six fields and
    // leaves it 0; a closing Z makes seven. Once a numeric form matches, fromParts decides, so
    // month 13 gives nothing and no other form is tried.
    char tail = 0;
    // Numeric forms first.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &tail) >= 6 &&
        (tail == 0 || tail == 'Z'))
        return fromParts(y, mo, d, h, mi, sec);
    tail = 0;
    // Exactly six fields, so this form takes no trailing character, not even Z.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &tail) == 6)
        return fromParts(y, mo, d, h, mi, sec);

    // "[Weekday, ]15 June 2009 20:45:30"
    std::istringstream in(s);
    std::string first;
    in >> first;
    // The comma marks a weekday. It must be one of the full English names, case included, but is
    // not compared with the date.
    if (!first.empty() && first.back() == ',') {
        first.pop_back();
        bool known = false;
        for (auto* w : kWeekdays) known = known || first == w;
        if (!known) return std::nullopt;
        in >> first;
    }
    std::string month, clock, extra;
    if (!(in >> month >> y >> clock) || (in >> extra)) return std::nullopt;
    char* end = nullptr;
    d = static_cast<int>(std::strtol(first.c_str(), &end, 10));
    // The whole word must be a number, so "15th" is refused.
    if (first.empty() || *end != 0) return std::nullopt;
    mo = 0;
    for (size_t i = 0; i < kMonths.size(); ++i)
        if (month == kMonths[i]) mo = static_cast<int>(i) + 1;
    if (mo == 0) return std::nullopt;
    // A fourth field would mean text after the seconds, hence exactly three.
    if (std::sscanf(clock.c_str(), "%2d:%2d:%2d%c", &h, &mi, &sec, &tail) != 3) return std::nullopt;
    return fromParts(y, mo, d, h, mi, sec);
}

void PushService::setHandlers(NotificationHandler onReceived, NotificationHandler onOpened) {
    onReceived_ = std::move(onReceived);
    onOpened_ = std::move(onOpened);
    // The handlers are stored first because deliverOpened looks at onOpened_. The list is moved
    // out because, with an empty opened handler, deliverOpened puts each notification back into
    // openedWaiting_ during the loop.
    auto waiting = std::move(openedWaiting_);
    openedWaiting_.clear();
    for (auto& n : waiting) deliverOpened(std::move(n));
}

void PushService::deliverReceived(PushNotification n) {
    // The handler is copied into the queued call, so a later init does not redirect a delivery
    // already queued.
    if (onReceived_) post([cb = onReceived_, n = std::move(n)] { cb(n); });
}

void PushService::deliverOpened(PushNotification n) {
    if (!onOpened_) {
        openedWaiting_.push_back(std::move(n));
        return;
    }
    post([cb = onOpened_, n = std::move(n)] { cb(n); });
}

}  // namespace lr::services

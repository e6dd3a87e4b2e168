/*
 * Turns a calendar date into a road and keeps a best distance for each date. Dates travel as text;
 * parse and format convert them, and day counts do the arithmetic between. seedFor hashes the
 * text, and the night and two-way choices are drawn from that hash, so nothing about a day's road
 * needs storing. Isdaily and Date are shared state: setRaceFlags and seedRoad both read the day
 * through roadDate, so Date must not change between them if flags and road are to match.
 */
#include "game/records/Dailyhighway.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/Store.h"
#include "game/menu/Menupage.h"
#include "game/records/Storedcount.h"

bool Dailyhighway::Isdaily = false;
std::string Dailyhighway::Date;

namespace {

struct Civil {
    int y = 0, m = 0, d = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long daysFromCivil(Civil c) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    const int y = c.y - (c.m <= 2 ? 1 : 0);
    // An era is 400 years, or 146097 days. The shift by 399 makes the division round down for
    // negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy =
        (153u * static_cast<unsigned>(c.m + (c.m > 2 ? -3 : 9)) + 2u) / 5u + static_cast<unsigned>(c.d) - 1u;
    const unsigned doe = yoe * 365u + yoe / 4u - yoe / 100u + doy;
    // 719468 moves day zero to 1970-01-01. That date has era 4, year 369 of it and day 306 of the
    // year: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

Civil civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days gathered so far, so that dividing by 365 gives the year of the era,
    // 0 to 399.
    const unsigned yoe = (doe - doe / 1460u + doe / 36524u - doe / 146096u) / 365u;
    const unsigned doy = doe - (365u * yoe + yoe / 4u - yoe / 100u);
    const unsigned mp = (5u * doy + 2u) / 153u;
    Civil c;
    c.d = static_cast<int>(doy - (153u * mp + 2u) / 5u + 1u);
    // Month 0 is March, so 10 and 11 are January and February, and the year below goes up by one
    // for them.
    c.m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (c.m <= 2 ? 1 : 0));
    return c;
}

// Leaves out untouched on failure.
bool parse(std::string_view s, Civil& out) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    auto num = [&](size_t at, size_t len, int& v) {
        const char* b = s.data() + at;
        auto [p, ec] = std::from_chars(b, b + len, v);
        // The whole field must be digits: stopping early fails, and so does a negative number,
        // which from_chars would accept.
        return ec == std::errc() && p == b + len && v >= 0;
    };
    Civil c;
    if (!num(0, 4, c.y) || !num(5, 2, c.m) || !num(8, 2, c.d)) return false;
    if (c.y < 1970 || c.m < 1 || c.m > 12 || c.d < 1) return false;
    // A real day of that month: it survives the round trip through a day count.
    const Civil back = civilFromDays(daysFromCivil(c));
    if (back.y != c.y || back.m != c.m || back.d != c.d) return false;
    out = c;
    return true;
}

std::string format(Civil c) {
    // Years past 9999 do not come up; the numbers are kept to their widths all the same.
    auto digits = [](int v, int width) {
        // The remainder keeps the text within its width; a longer one would make the padding
        // length below wrap round.
        std::string s = std::to_string(std::max(0, v) % (width == 4 ? 10000 : 100));
        return std::string(static_cast<size_t>(width) - s.size(), '0') + s;
    };
    return digits(c.y, 4) + "-" + digits(c.m, 2) + "-" + digits(c.d, 2);
}

// The SplitMix64 finalizer. It can be undone, so two different inputs never give the same output.
uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t kStreamSalt = 0x5eed5eed0dd5ull;

}  // namespace

bool Dailyhighway::racing() {
    // The other two modes win over Isdaily, even when it is still set.
    return Isdaily && !Menupage::Missionmode && !Menupage::IsMultiplayer;
}

std::string Dailyhighway::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return format({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

std::string Dailyhighway::roadDate() {
    return Date.empty() ? today() : Date;
}

bool Dailyhighway::validDate(std::string_view date) {
    Civil c;
    return parse(date, c);
}

std::string Dailyhighway::addDays(std::string_view date, int days) {
    Civil c;
    // Text that is not a date comes back unchanged.
    if (!parse(date, c)) return std::string(date);
    return format(civilFromDays(daysFromCivil(c) + days));
}

std::string Dailyhighway::weekday(std::string_view date) {
    Civil c;
    if (!parse(date, c)) return "";
    static const char* names[] = {"THU", "FRI", "SAT", "SUN",
                                  "MON", "TUE", "WED"};  // 1970-01-01 was a Thursday
    const long long n = daysFromCivil(c);
    // Day 4, 1970-01-05, gives MON. The second remainder would keep a negative count in range.
    return names[((n % 7) + 7) % 7];
}

std::string Dailyhighway::month(std::string_view date) {
    Civil c;
    if (!parse(date, c)) return "";
    static const char* names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return names[c.m - 1];
}

// The text is hashed as given, without a check. A change to the prefix, the constants or the
// mixing changes the road of each date.
uint64_t Dailyhighway::seedFor(std::string_view date) {
    // FNV-1a over the date's text, then mixed: neighbouring days share nothing.
    uint64_t h = 0xcbf29ce484222325ull;
    auto feed = [&h](std::string_view text) {
        for (char ch : text) {
            h ^= static_cast<unsigned char>(ch);
            h *= 0x100000001b3ull;
        }
    };
    feed("lanerush daily ");
    feed(date);
    return mix(h);
}

bool Dailyhighway::nightOn(std::string_view date) {
    // Each choice mixes in its own constant, so night and two-way do not follow one another.
    return mix(seedFor(date) ^ 0x6e69676874ull) % 3 == 0;
}

bool Dailyhighway::twowayOn(std::string_view date) {
    return mix(seedFor(date) ^ 0x74776f776179ull) % 2 == 0;
}

void Dailyhighway::setRaceFlags() {
    const std::string date = roadDate();
    Isdaily = true;
    Menupage::Missionmode = false;
    Menupage::IsMultiplayer = false;
    Menupage::Nightmode = nightOn(date);
    Menupage::Checkistwoway = twowayOn(date);
}

void Dailyhighway::seedRoad() {
    const std::string date = roadDate();
    const uint64_t seed = seedFor(date);
    lr::Random::seed(seed);
    // The second seed also comes from the date, but differs from the road's.
    lr::Random::splitStreams(seed ^ kStreamSalt);
    lr::Log::info("daily: the road of " + date);
}

void Dailyhighway::endRoad() {
    lr::Random::joinStreams();
}

std::string Dailyhighway::bestKey(std::string_view date) {
    return std::string("lr.daily.best.").append(date);
}

int32_t Dailyhighway::best(std::string_view date) {
    return readStoredCount(bestKey(date));
}

bool Dailyhighway::submit(std::string_view date, int32_t distance) {
    // A tie is no new best, and zero is not stored, so 0 can mean not ridden.
    if (distance <= 0 || distance <= best(date)) return false;
    lr::PlayerPrefs::SetInt(bestKey(date), distance);
    lr::Log::info("daily: new best of " + std::string(date) + " = " + std::to_string(distance));
    return true;
}

std::vector<std::pair<std::string, int32_t>> Dailyhighway::week(std::string_view date) {
    std::vector<std::pair<std::string, int32_t>> out;
    // Six days back up to the date itself, which comes last; Dailycard's highlight relies on that
    // order.
    for (int i = -6; i <= 0; ++i) {
        const std::string d = addDays(date, i);
        out.emplace_back(d, best(d));
    }
    return out;
}

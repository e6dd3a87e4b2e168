#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The daily highway: a free ride whose traffic, pickups, themes and lighting come from a seed
/// made from the local date, so every player rides the same road on the same day and a new
/// one tomorrow. Each day keeps its own best distance ("lr.daily.best." + date). Dates are
/// "YYYY-MM-DD". Main thread only.
class Dailyhighway {
  public:
    /// The next race is the daily highway. Set by the mode selection page's DAILY entry (or
    /// --mode daily); cleared when the free ride page opens. A challenge or a multiplayer race
    /// is never daily, whatever it says.
    static bool Isdaily;
    /// The day whose road is ridden; empty for today.
    static std::string Date;

    /// True while the flags in force make the next (or this) race the daily highway.
    static bool racing();

    /// Today, by the local clock.
    static std::string today();
    /// Date, or today when it is empty.
    static std::string roadDate();
    /// True for a real calendar date written YYYY-MM-DD.
    static bool validDate(std::string_view date);
    /// The date `days` after (or before, when negative) a valid one.
    static std::string addDays(std::string_view date, int days);
    /// "MON", "TUE", ... of a valid date.
    static std::string weekday(std::string_view date);
    /// "JAN", "FEB", ... of a valid date.
    static std::string month(std::string_view date);

    /// The road's seed: the same for a date everywhere, different from day to day.
    static uint64_t seedFor(std::string_view date);
    /// Night (one day in three) and two-way traffic (one day in two), drawn from the seed.
    static bool nightOn(std::string_view date);
    static bool twowayOn(std::string_view date);

    /// Sets the race flags of a free ride on the day's road: `Isdaily`, no challenge, no
    /// multiplayer, night and two-way as the date has them.
    static void setRaceFlags();
    /// The random source for the day's road: seeded from the date, with the draws that only
    /// decorate (sounds, the scores shown) split off, so the road does not depend on how it is
    /// ridden. Called as the race scene is built.
    static void seedRoad();
    /// Back to one source once a daily ride is over.
    static void endRoad();

    static std::string bestKey(std::string_view date);
    /// The day's best distance; 0 when none (a stored value that is not a count is dropped).
    static int32_t best(std::string_view date);
    /// Keeps the distance when it beats the day's best; true when it did.
    static bool submit(std::string_view date, int32_t distance);
    /// The seven days up to `date` (oldest first) with their bests.
    static std::vector<std::pair<std::string, int32_t>> week(std::string_view date);
};

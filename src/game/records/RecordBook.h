#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One ride's numbers as the records count them.
struct Ridenumbers {
    int32_t Distance = 0;   // distance units, rounded up as the results page shows them
    int32_t Overtakes = 0;  // every vehicle passed
    int32_t Cleanride = 0;  // the longest stretch ridden without a crash, distance units
    int32_t Coins = 0;      // what the ride paid in
    int32_t Combo = 0;      // the longest chain of near misses
};

/// The player's personal records, kept per kind of race ("free.day.oneway", "challenge.4",
/// "multiplayer", "daily") under keys of their own: "lr.best." + race + "." + record. A record
/// only ever goes up. Main thread only.
class RecordBook {
  public:
    /// One kind of record. A new record is one more line in the table of records().
    struct Record {
        const char* name;   // part of its stored key
        const char* title;  // as the pages print it
        int32_t Ridenumbers::*value;
    };

    /// Every record kept, in the order the pages list them.
    static const std::vector<Record>& records();
    static const Record* find(std::string_view name);

    /// Every kind of race there is, in the order the records page lists them.
    static std::vector<std::string> races();
    /// The kind of race the flags in force describe.
    static std::string currentRace();
    /// "FREE RIDE · DAY · ONE-WAY", "CHALLENGE 4", "MULTIPLAYER", "DAILY HIGHWAY".
    static std::string raceTitle(std::string_view race);

    static std::string key(std::string_view race, const Record& record);
    /// The record, 0 when there is none. A stored value that is not a count is dropped with a
    /// log line and reads as none.
    static int32_t best(std::string_view race, const Record& record);
    /// Keeps every record the numbers beat and returns those, in table order. A record of 0
    /// beats nothing.
    static std::vector<const Record*> submit(std::string_view race, const Ridenumbers& numbers);
};

/*
 * Names the kinds of race and keeps the best number for each pair of race and record in the
 * player's prefs. currentRace turns the menu's flags into a race name, key joins that with a
 * record's name, best reads the stored value and submit overwrites it when beaten. The table in
 * records() drives the lookups, each entry pointing at the Ridenumbers member it counts.
 */
#include "game/records/RecordBook.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/menu/Menupage.h"
#include "game/race/UIcontrol.h"
#include "game/records/Dailyhighway.h"
#include "game/records/Storedcount.h"

namespace {
constexpr int kChallenges = 15;
constexpr const char* kPrefix = "lr.best.";
}  // namespace

const std::vector<RecordBook::Record>& RecordBook::records() {
    // Static and const, so the entry pointers that find and submit hand out stay valid.
    static const std::vector<Record> table = {
        {"distance", "DISTANCE", &Ridenumbers::Distance},
        {"overtakes", "OVERTAKES", &Ridenumbers::Overtakes},
        {"cleanride", "CLEAN RIDE", &Ridenumbers::Cleanride},
        {"coins", "COINS", &Ridenumbers::Coins},
        {"combo", "COMBO", &Ridenumbers::Combo},
    };
    return table;
}

const RecordBook::Record* RecordBook::find(std::string_view name) {
    for (const Record& r : records())
        if (name == r.name) return &r;
    return nullptr;
}

std::vector<std::string> RecordBook::races() {
    std::vector<std::string> out = {"daily", "free.day.oneway", "free.day.twoway", "free.night.oneway",
                                    "free.night.twoway"};
    for (int i = 1; i <= kChallenges; ++i) out.push_back("challenge." + std::to_string(i));
    out.push_back("multiplayer");
    return out;
}

std::string RecordBook::currentRace() {
    // The order decides when several flags are set: multiplayer wins over a mission, a mission
    // over the daily road, and a free ride is what remains. Missionnumber counts from 0, so 3
    // gives "challenge.4".
    if (Menupage::IsMultiplayer) return "multiplayer";
    if (Menupage::Missionmode) return "challenge." + std::to_string(UIcontrol::Missionnumber + 1);
    if (Dailyhighway::racing()) return "daily";
    return std::string("free.") + (Menupage::Nightmode ? "night" : "day") +
           (Menupage::Checkistwoway ? ".twoway" : ".oneway");
}

std::string RecordBook::raceTitle(std::string_view race) {
    const std::string r(race);
    if (r == "daily") return "DAILY HIGHWAY";
    if (r == "multiplayer") return "MULTIPLAYER";
    // 10 is the length of "challenge.", leaving just the number.
    if (r.rfind("challenge.", 0) == 0) return "CHALLENGE " + r.substr(10);
    if (r.rfind("free.", 0) == 0) {
        const bool night = r.find(".night") != std::string::npos;
        const bool twoway = r.find(".twoway") != std::string::npos;
        return std::string("FREE RIDE \u00b7 ") + (night ? "NIGHT" : "DAY") +
               (twoway ? " \u00b7 TWO-WAY" : " \u00b7 ONE-WAY");
    }
    // An unknown kind of race is shown under its raw name.
    return r;
}

std::string RecordBook::key(std::string_view race, const Record& record) {
    return std::string(kPrefix).append(race).append(".").append(record.name);
}

int32_t RecordBook::best(std::string_view race, const Record& record) {
    return readStoredCount(key(race, record));
}

std::vector<const RecordBook::Record*> RecordBook::submit(std::string_view race, const Ridenumbers& numbers) {
    std::vector<const Record*> fell;
    lr::StoreGroup oneCommit;  // all the race's records reach the disk together
    for (const Record& r : records()) {
        const int32_t value = numbers.*r.value;
        // An equal value is no new record: against a best of 120, 120 is passed over and 121 is
        // kept.
        if (value <= 0 || value <= best(race, r)) continue;
        lr::PlayerPrefs::SetInt(key(race, r), value);
        lr::Log::info("records: new best " + key(race, r) + " = " + std::to_string(value));
        fell.push_back(&r);
    }
    return fell;
}

/*
 * Turns the command line into one options record, or into the first error met. Arguments are read
 * left to right: a plain switch sets a bool through a table of pointers, and an option with a
 * value goes through a table of setters that check the text before storing it. Rules about which
 * options go together run only after the last argument, so their order on the command line does
 * not matter. Reading stops at the first bad argument or broken rule. The help text is kept by
 * hand beside the parser and has to change with it.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "game/records/Dailyhighway.h"

namespace lr {
namespace {

// Indexes start at 0, so 15 challenges accept 0 to 14 and 20 bikes accept 0 to 19. The error
// messages are built from these constants, but the usage text spells out 0..14 and 0..19 and must
// be edited along with them.
constexpr int kChallengeCount = 15;
constexpr int kBikeCount = 20;
// Longer than any run anyone waits for (about 116 days of game time), and small enough that
// the frame count and the clocks stay exact: a larger number is a typing slip, not a plan.
constexpr double kMaxSeconds = 1e7;

// Accepts only text that is a number from end to end and lies within lo to hi, both included. The
// p == e test refuses leftovers such as "12abc", and from_chars itself refuses empty text, leading
// spaces and a plus sign. When the text is no number or overflows, out keeps its earlier value.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && out >= lo && out <= hi;
}

// Seeds use the full unsigned 64-bit range, which the signed long long of parseInt cannot hold.
// For an unsigned type from_chars takes no minus sign, so "-1" is refused instead of wrapping
// round to the largest seed.
bool parseSeed(const std::string& s, uint64_t& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return !s.empty() && ec == std::errc() && p == e;
}

// Checks the upper limit only; each caller adds its own lower one, since a run length must be
// above zero while a capture time may be zero. Exponents are accepted, so "1e3" is 1000.
bool parseSeconds(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    // from_chars reads "inf" and "nan" as valid doubles, so isfinite has to turn them away here.
    return !s.empty() && ec == std::errc() && p == e && std::isfinite(out) && out <= kMaxSeconds;
}

// "1280x720": two whole numbers of pixels, each from 64 to 16384.
bool parseSize(const std::string& s, std::pair<int, int>& out) {
    // Splits at the first x. With "1280x720x2" the second part is "720x2", which parseInt refuses
    // because of the text left over. A capital X is not found and fails as well.
    const size_t x = s.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !parseInt(s.substr(0, x), 64, 16384, w) ||
        !parseInt(s.substr(x + 1), 64, 16384, h))
        return false;
    // Both numbers are at most 16384 by now, so narrowing them to int loses nothing.
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

}  // namespace

// Skips argv[0], the program's name. With argc at 0 or 1 the list is empty and the other overload
// parses no arguments.
ParsedOptions parseOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args);
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    Options& o = r.options;
    // Records the message and returns a copy of the result, so callers write return fail(...).
    // Options stored before the error stay in that copy, which makes ok the field to test first.
    auto fail = [&](std::string msg) {
        r.ok = false;
        r.error = std::move(msg);
        return r;
    };

    // Options that take a value: each checks it and stores it, or returns an error message.
    using Setter = std::function<std::string(const std::string&)>;
    // The setters hold a reference to the options inside r, so the table is built anew in each
    // call and must not outlive it. A setter stores only after its check passes. Giving an option
    // twice runs its setter twice, and the later value replaces the earlier one.
    const std::map<std::string, Setter> valued = {
        {"--seconds",
         [&](const std::string& v) -> std::string {
             double d;
             // The order of the two tests matters: d has no value until parseSeconds succeeds, and
             // the || stops before reading it otherwise.
             if (!parseSeconds(v, d) || d <= 0.0)
                 return "--seconds needs a positive number of seconds, at most 10000000, not '" + v + "'";
             o.seconds = d;
             return {};
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             uint64_t s;
             if (!parseSeed(v, s))
                 return "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
             o.seed = s;
             return {};
         }},
        {"--data-dir",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--data-dir needs a folder";
             o.dataDir = v;
             return {};
         }},
        {"--mode",
         [&](const std::string& v) -> std::string {
             // Empty text is refused too, as in "--mode=". An empty mode means further down that
             // no race was asked for.
             if (v != "free" && v != "challenge" && v != "multiplayer" && v != "daily")
                 return "--mode must be free, challenge, multiplayer or daily, not '" + v + "'";
             o.mode = v;
             return {};
         }},
        {"--challenge",
         [&](const std::string& v) -> std::string {
             long long n;
             if (!parseInt(v, 0, kChallengeCount - 1, n))
                 return "--challenge needs a challenge index from 0 to " +
                        std::to_string(kChallengeCount - 1) + ", not '" + v + "'";
             o.challenge = static_cast<int>(n);
             return {};
         }},
        {"--bike",
         [&](const std::string& v) -> std::string {
             long long n;
             if (!parseInt(v, 0, kBikeCount - 1, n))
                 return "--bike needs a bike index from 0 to " + std::to_string(kBikeCount - 1) + ", not '" +
                        v + "'";
             o.bike = static_cast<int>(n);
             return {};
         }},
        {"--date",
         [&](const std::string& v) -> std::string {
             if (!Dailyhighway::validDate(v))
                 return "--date needs a day written YYYY-MM-DD (from 1970 on), not '" + v + "'";
             o.date = v;
             return {};
         }},
        {"--script",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--script needs a file";
             o.script = v;
             return {};
         }},
        {"--screenshot",
         [&](const std::string& v) -> std::string {
             // An empty path must not get through, because the checks after the loop read an empty
             // screenshot as none requested.
             if (v.empty()) return "--screenshot needs a file";
             o.screenshot = v;
             return {};
         }},
        {"--at",
         [&](const std::string& v) -> std::string {
             double d;
             if (!parseSeconds(v, d) || d < 0.0)
                 return "--at needs a game time in seconds, from 0 to 10000000, not '" + v + "'";
             o.at = d;
             return {};
         }},
        {"--clock",
         [&](const std::string& v) -> std::string {
             if (v != "game" && v != "wall") return "--clock must be game or wall, not '" + v + "'";
             o.clock = v == "wall" ? Options::Clock::Wall : Options::Clock::Game;
             // Remembers that the option was typed, which the clock value alone cannot show when
             // it is the default, game.
             o.clockGiven = true;
             return {};
         }},
        {"--window",
         [&](const std::string& v) -> std::string {
             std::pair<int, int> size;
             if (!parseSize(v, size))
                 return "--window needs a size in pixels, WIDTHxHEIGHT, each from 64 to 16384, not '" + v + "'";
             o.window = size;
             return {};
         }},
        {"--config-url",
         [&](const std::string& v) -> std::string {
             // Searching backwards from position 0 can match only at the very start, so this is a
             // prefix test, and it is case-sensitive.
             if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                 return "--config-url needs an http:// or https:// address, not '" + v + "'";
             o.configUrl = v;
             return {};
         }},
        {"--scene",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--scene needs a scene name";
             o.scene = v;
             return {};
         }},
    };
    // clang-format off
    const std::map<std::string, bool*> flags = {
        {"--headless", &o.headless},
        {"--night", &o.night},
        {"--twoway", &o.twoway},
        {"--autopilot", &o.autopilot},
        {"--ghost", &o.ghost},
        {"--print-store", &o.printStore},
        {"--verbose", &o.verbose},
        {"--demo", &o.demo},
        {"--help", &o.help},
        {"-h", &o.help},
    };
    // clang-format on

    bool online = false, offline = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names starting with two dashes are split, and at the first equals sign: "--seed=7"
        // gives "--seed" and "7", and a value may hold further equals signs. The value is copied
        // out before name is cut short.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // These two share one three-way setting, so they are only noted here and settled after the
        // loop, where giving both can be caught.
        if (name == "--online" || name == "--offline") {
            if (inlineValue) return fail(name + " takes no value");
            (name == "--online" ? online : offline) = true;
            continue;
        }
        if (auto f = flags.find(name); f != flags.end()) {
            // Refuses "--night=false" rather than switching night on regardless of the text.
            if (inlineValue) return fail(name + " takes no value");
            *f->second = true;
            continue;
        }
        auto v = valued.find(name);
        if (v == valued.end()) {
            if (name.rfind("-", 0) == 0) return fail("unknown option '" + name + "' (see --help)");
            return fail("unexpected argument '" + name + "' (see --help)");
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) return fail(name + " needs a value (see --help)");
            // Takes the next argument whatever it looks like, so "--at -1" reaches the range check
            // of --at instead of being read as an unknown option. Advancing i keeps the loop from
            // parsing the value again.
            value = args[++i];
        }
        // An empty string from a setter means the value was accepted.
        if (std::string err = v->second(value); !err.empty()) return fail(err);
    }

    if (online && offline) return fail("--online and --offline cannot be used together");
    o.network = online    ? Options::Network::Online
                : offline ? Options::Network::Offline
                          : Options::Network::Detect;
    // With no mode there is no race for these four to shape. Challenge and bike are tested for
    // presence, not value, so index 0 counts as given. If several are set, the first in this list
    // is the one reported.
    if (o.mode.empty()) {
        for (auto [set, flag] :
             {std::pair{o.night, "--night"}, std::pair{o.twoway, "--twoway"},
              std::pair{o.challenge.has_value(), "--challenge"}, std::pair{o.bike.has_value(), "--bike"}})
            if (set) return fail(std::string(flag) + " is a race flag and needs --mode");
    }
    if (o.challenge && o.mode != "challenge") return fail("--challenge needs --mode challenge");
    // An empty mode is let through here on purpose, for the menu's use of the date.
    if (!o.date.empty() && !o.mode.empty() && o.mode != "daily")
        return fail(
            "--date is the daily highway's day: it goes with --mode daily, or alone for the menu's DAILY");
    // Also covers a missing mode, which is neither of the two names.
    if (o.ghost && o.mode != "daily" && o.mode != "free")
        return fail("--ghost needs --mode daily or --mode free");
    if (o.mode == "daily" && (o.night || o.twoway))
        return fail("--night and --twoway come from the date in --mode daily");
    if (o.at && o.screenshot.empty()) return fail("--at needs --screenshot");
    if (o.clockGiven && o.screenshot.empty()) return fail("--clock needs --screenshot");
    // Together with the --at check above, this makes the file and its moment a pair: neither is
    // accepted without the other.
    if (!o.screenshot.empty() && !o.at) return fail("--screenshot needs --at S (the game time to capture)");
    if (o.window && o.headless) return fail("--window needs a window; it cannot be used with --headless");
    if (!o.screenshot.empty() && o.headless)
        return fail("--screenshot needs a window; it cannot be used with --headless");
    r.ok = true;
    return r;
}

std::string usageText() {
    return R"(usage: lanerush [options]

  --headless                 no window, no GPU, no sound device; runs as fast as it can
  --seconds N                stop after N seconds since start, unscaled (headless default 60)
  --seed N                   seed the random source
  --data-dir DIR             where the store lives (default $XDG_DATA_HOME/lanerush)
  --mode free|challenge|multiplayer|daily   go straight into a race of that kind
  --night --twoway           race flags for --mode: night ride, two-way traffic
  --challenge N              challenge index for --mode challenge (0..14)
  --date YYYY-MM-DD          the day whose road the daily highway rides (default: today)
  --ghost                    race the stored ghost (--mode daily or free); summary gains "ghostgap"
  --bike N                   bike index for --mode (0..19)
  --autopilot                a built-in rider presses the HUD's buttons (after a
                             crash it takes the resume page's video and rides on)
  --script FILE              timed input events (TIME ACTION ARGS, one a line)
  --screenshot PATH --at S   write a PNG of the frame at game time S, then exit
  --clock game|wall          what --at counts: game time (the default), which stands still
                             while the game is paused or an advert is up, or wall time, the
                             seconds since start that --seconds and --script count
  --window WxH               open the window W by H pixels (default 1280x720); a screenshot
                             run keeps that size, the first start's full-screen switch aside
  --config-url URL           base address of the remote configuration server
  --online | --offline       force network reachability (default: detect)
  --scene NAME               start in a named scene
  --print-store              at exit, print every stored key and value as one JSON object
  --verbose                  the detailed log on standard error (a headless run always
                             writes it; in a window only warnings and errors show without it)
  --demo                     the renderer, UI and audio demo
  --help                     this text

With --headless the program ends by printing one JSON line with the race summary.
Exit status: 0 done, 1 no display (try --headless), 2 bad options,
3 another game is running on the data folder, 4 the screenshot's moment never came (the
game stood paused, or ended first), 5 the screenshot could not be written.
)";
}

std::vector<std::string> unavailableOptions(const Options& o) {
    // Every option's feature is in the build. An option added ahead of its feature goes
    // here, so it is refused rather than silently ignored.
    (void)o;
    return {};
}

}  // namespace lr

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lr {

/// The program's command line, parsed and checked. Values are as given; what the options do
/// is the App's business.
struct Options {
    enum class Network { Detect, Online, Offline };
    /// What --at counts: game time, which stands still while the game is paused or an advert
    /// is up, or the unscaled time since start that --seconds and --script count.
    enum class Clock { Game, Wall };

    bool headless = false;
    std::optional<double> seconds;  // unscaled seconds since start
    std::optional<uint64_t> seed;
    std::string dataDir;  // empty: the default data folder
    std::string mode;     // "", "free", "challenge", "multiplayer" or "daily"
    bool night = false;
    bool twoway = false;
    std::optional<int> challenge;  // challenge index, 0..14
    std::optional<int> bike;       // bike index, 0..19
    std::string date;              // --mode daily: the day whose road is ridden, YYYY-MM-DD
    bool ghost = false;            // race the stored ghost and report the gap
    bool autopilot = false;
    std::string script;
    std::string screenshot;
    std::optional<double> at;  // time of the screenshot, seconds on `clock`
    Clock clock = Clock::Game;
    bool clockGiven = false;
    std::optional<std::pair<int, int>> window;  // the window's size in pixels, width and height
    std::string configUrl;
    Network network = Network::Detect;
    std::string scene;
    bool printStore = false;
    bool verbose = false;  // the detailed log on standard error, in a window too
    bool demo = false;
    bool help = false;

    /// Seconds to run: --seconds, or the headless default of 60.
    double secondsOrDefault() const { return seconds.value_or(60.0); }
};

/// Result of parsing: the options, or a message naming the offending option and value.
struct ParsedOptions {
    bool ok = false;
    Options options;
    std::string error;
};

/// Parses argv[1..]. Accepts "--name value" and "--name=value".
ParsedOptions parseOptions(const std::vector<std::string>& args);
ParsedOptions parseOptions(int argc, const char* const* argv);

/// The --help text.
std::string usageText();

/// The options whose feature this build does not have yet, as they were spelled ("--mode").
/// Each feature removes its entry when it lands.
std::vector<std::string> unavailableOptions(const Options& options);

}  // namespace lr

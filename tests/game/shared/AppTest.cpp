/*
 * Runs the whole program inside the test process through its command line entry, then checks the
 * exit status and the two output streams. Results such as the summary, the store and the help text
 * are expected on the output stream, log lines and refusals on the error stream. Status 0 is a
 * finished run, 1 a missing display and 2 options that are refused. Runs that play the game each
 * get a temporary data folder, so what one run saves cannot change the next.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/App.h"
#include "engine/store/Store.h"

using namespace lr;

namespace {

// The status starts at -1, which no test here expects, so an outcome that was never filled in
// cannot pass for a real one.
struct Outcome {
    int rc = -1;
    std::string out, err;
};

// Takes the arguments without the program's name and puts that in front, where argv[0] belongs. It
// returns what the run left behind.
Outcome runLanerush(std::vector<std::string> args) {
    args.insert(args.begin(), "lanerush");
    std::vector<const char*> argv;
    // These pointers look into the strings of args, so the name must be inserted before this loop.
    // Growing or changing args afterwards could leave them dangling while the program runs.
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Outcome r;
    r.rc = runProgram(static_cast<int>(argv.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Splits at line ends. A newline at the very end adds no empty element, so two printed lines count
// as two, and empty text gives an empty list. Callers that use at(0) then fail with an exception
// instead of reading past the end.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(App, HeadlessRunPrintsTheSummaryAndTheStore) {
    TempDir dir;
    {
        // The inner block closes this store before the program opens the same file. The 517
        // written here is the cash expected in the summary.
        auto store = Store::openFile(Store::fileIn(dir.path.string()));
        store->setInt("CarsTotalcash", 517);
        store->setString("CarsUsername", "Rider");
    }
    Outcome r = runLanerush(
        {"--headless", "--seconds", "2", "--seed", "7", "--data-dir", dir.path.string(), "--print-store"});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    auto summary = nlohmann::json::parse(out[0]);
    EXPECT_EQ(summary, nlohmann::json::parse(
                           R"({"mode":"none","seconds":2,"ridden":0,"distance":0,"coins":0,"overtakes":0,
                                                 "nearmisses":0,"bestcombo":0,"crashes":0,"result":"running",
                                                 "cash":517})"));
    // Parsed objects compare equal whatever the order of their keys, so the raw text is looked at
    // too. Sorted by name, the line would start with "bestcombo".
    EXPECT_EQ(out[0].rfind(R"({"mode":)", 0), 0u) << "keys in their documented order";
    auto stored = nlohmann::json::parse(out[1]);
    EXPECT_EQ(stored["CarsTotalcash"], 517);
    EXPECT_EQ(stored["CarsUsername"], "Rider");
    EXPECT_NE(r.err.find("store:"), std::string::npos) << "log lines go to the error stream";
}

// The built-in rider meets a crash in this seeded two-way ride; it takes the resume page's
// video, closes it once watched and rides on, and the summary tells riding from the rest.
TEST(App, TheBuiltInRiderRidesOnAfterACrashAndTheSummarySaysHowLongItRode) {
    TempDir dir;
    Outcome r = runLanerush({"--headless", "--mode", "free", "--twoway", "--autopilot", "--seed", "2", "--seconds",
                             "120", "--data-dir", dir.path.string()});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto summary = nlohmann::json::parse(lines(r.out).at(0));
    // Without at least one crash the checks below would say nothing about riding on, so a change
    // that makes this seed's ride crash-free fails here.
    EXPECT_GE(summary["crashes"].get<int>(), 1);
    EXPECT_EQ(summary["result"], "running") << "no results page: it rode on";
    EXPECT_NE(r.err.find("VideoWatchedSuccessfully isRewarded=true"), std::string::npos);
    // The run lasts 120 seconds. Less than 80 ridden would mean the ride all but stopped at the
    // crash, while close to 120 would mean that the waiting was counted as riding.
    const double ridden = summary["ridden"].get<double>();
    EXPECT_GT(ridden, 80.0) << "the countdowns, the crash's halt and the video are not riding";
    EXPECT_LT(ridden, 110.0);
}

// Every scene of the game built and played for a while: a button bound to a handler its
// target lacks, or a timer, cancel or message naming an operation its class does not list,
// fails this test (play would only log it).
TEST(App, EverySceneRunsWithEveryNameItCallsResolved) {
    // Each row is added to the same basic options: no window, 40 seconds, seed 3. A new scene or
    // mode gets a row here to have its names checked.
    const std::vector<std::vector<std::string>> runs = {
        {"--offline"},  // the first scene, the gift, the menu
        {"--scene", "Menu"},
        {"--mode", "free", "--autopilot"},
        {"--mode", "free", "--night", "--twoway", "--autopilot"},
        {"--mode", "challenge", "--challenge", "3", "--autopilot"},
        {"--mode", "multiplayer", "--autopilot"},
        {"--scene", "MotoLab"},
        {"--scene", "MenuSample"},
    };
    for (const auto& run : runs) {
        std::string what;
        for (const auto& a : run) what += a + " ";
        SCOPED_TRACE(what);
        // A new folder for each row, so that cash or settings saved by one scene do not alter how
        // the next one starts.
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--seconds",      "40", "--seed", "3",
                                         "--data-dir", dir.path.string()};
        args.insert(args.end(), run.begin(), run.end());
        Outcome r = runLanerush(args);
        // A failed expectation does not end the loop, so one broken scene does not hide the
        // others. The trace above names the options of the row.
        EXPECT_EQ(r.rc, 0) << r.err;
    }
}

// A script's keys reach the pages as a keyboard's do: Enter alone, no arrow before it, goes
// PLAY, FREE RIDE, the day's one-way road and into the garage.
TEST(App, AScriptsKeysWorkThePagesAsAKeyboardDoes) {
    TempDir dir;
    const std::string script = (dir.path / "enter.txt").string();
    {
        // The inner block closes the file, which writes out its buffered lines before the program
        // reads it.
        std::ofstream f(script);
        f << "1.0 click claimBtnClick wait 5\n2.0 click SignInNo wait 15\n";
        // Each press is held for a tenth of a second: 5.5 gives a key down at 5.5 and a key up at
        // 5.6. Three presses answer the three choices on the way to the garage.
        for (double t : {4.0, 5.5, 7.0}) f << t << " key down Return\n" << t + 0.1 << " key up Return\n";
    }
    Outcome r = runLanerush({"--headless", "--offline", "--seconds", "25", "--seed", "3", "--data-dir",
                             (dir.path / "data").string(), "--script", script});
    ASSERT_EQ(r.rc, 0) << r.err;
    // The page opened last shows only in the log, so the log is searched for it. If one of the
    // presses were lost, the run would stop short of this page.
    EXPECT_NE(r.err.find("----- RunActions pageType=Upgrade"), std::string::npos) << r.err;
}

TEST(App, FreshDataFolderIsCreatedAndStartsAtZero) {
    TempDir dir;
    // Neither "new" nor the folder inside it exists yet, so the program has to make both levels.
    const std::string data = (dir.path / "new" / "lanerush").string();
    // Also covers the spelling with an equals sign, and a length that is not a whole number.
    Outcome r = runLanerush({"--headless", "--seconds=0.5", "--data-dir=" + data});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto summary = nlohmann::json::parse(lines(r.out).at(0));
    EXPECT_EQ(summary["seconds"], 0.5);
    EXPECT_EQ(summary["cash"], 0);
    EXPECT_TRUE(std::filesystem::exists(Store::fileIn(data)));
}

TEST(App, BadOptionsExitWithStatusTwoAndSayWhy) {
    // One command line that must be refused, with a piece of text the refusal has to contain.
    struct Row {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Many rows have no --headless, so they must be refused before the program looks for a
    // display, whose absence gives status 1 instead of 2. Some values lie just outside a limit,
    // such as challenge 15 where 14 is the last and bike 20 where 19 is. A new option with a range
    // wants such a row on each side.
    const Row rows[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--headless", "--seconds"}, "--seconds needs a value"},
        // Every number: not a number, infinite, negative, too large, trailing junk.
        {{"--seconds", "abc"}, "abc"},
        {{"--seconds", "-3"}, "positive"},
        {{"--seconds", "0"}, "positive"},
        {{"--seconds", "nan"}, "nan"},
        {{"--seconds", "inf"}, "'inf'"},
        {{"--seconds", "1e18"}, "at most 10000000, not '1e18'"},  // would overflow the frame count
        {{"--seconds", "10000000.5"}, "at most 10000000"},
        {{"--seconds", "5s"}, "'5s'"},
        {{"--seconds", " 5"}, "' 5'"},
        {{"--at", "nan", "--screenshot", "s.png"}, "--at needs a game time"},
        {{"--at", "-inf", "--screenshot", "s.png"}, "--at needs a game time"},
        {{"--at", "-1", "--screenshot", "s.png"}, "from 0 to 10000000, not '-1'"},
        {{"--at", "1e300", "--screenshot", "s.png"}, "from 0 to 10000000, not '1e300'"},
        {{"--at", "3x", "--screenshot", "s.png"}, "not '3x'"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "0 to 18446744073709551615"},  // one past the largest
        {{"--seed", "1e3"}, "not '1e3'"},
        {{"--seed", "nan"}, "not 'nan'"},
        {{"--seed", "+5"}, "not '+5'"},
        {{"--challenge", "15", "--mode", "challenge"}, "0 to 14"},
        {{"--challenge", "-1", "--mode", "challenge"}, "0 to 14"},
        {{"--challenge", "99999999999999999999", "--mode", "challenge"}, "0 to 14"},
        {{"--challenge", "2.0", "--mode", "challenge"}, "not '2.0'"},
        {{"--bike", "-1", "--mode", "free"}, "0 to 19"},
        {{"--bike", "inf", "--mode", "free"}, "not 'inf'"},
        {{"--bike", "3x", "--mode", "free"}, "not '3x'"},
        {{"--mode", "race"}, "free, challenge, multiplayer or daily"},
        {{"--bike", "20", "--mode", "free"}, "0 to 19"},
        {{"--night"}, "needs --mode"},
        {{"--mode", "free", "--challenge", "2"}, "--mode challenge"},
        {{"--online", "--offline"}, "together"},
        {{"--at", "3"}, "--screenshot"},
        {{"--clock", "wall"}, "--clock needs --screenshot"},
        {{"--window", "720"}, "WIDTHxHEIGHT"},
        {{"--window", "720x"}, "not '720x'"},
        {{"--window", "32x1280"}, "from 64 to 16384, not '32x1280'"},
        {{"--window", "720x1280x24"}, "not '720x1280x24'"},
        {{"--headless", "--window", "720x1280"}, "--headless"},
        {{"--clock", "real", "--screenshot", "s.png", "--at", "1"}, "game or wall, not 'real'"},
        {{"--config-url", "ftp://example.org"}, "http"},
        {{"--headless=yes"}, "takes no value"},
        {{"--headless", "--screenshot", "s.png", "--at", "1"}, "--headless"},  // a picture needs a window
        {{"--headless", "--seconds", "1", "--scene", "Nowhere"}, "Nowhere"},
    };
    for (const Row& row : rows) {
        std::string joined;
        for (auto& a : row.args) joined += a + " ";
        SCOPED_TRACE(joined);
        Outcome r = runLanerush(row.args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_NE(r.err.find(row.mentions), std::string::npos) << r.err;
        // A refusal prints nothing on the output stream, so whoever reads the summary from there
        // never takes an error message for one.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(App, WithoutADisplayItSuggestsHeadless) {
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // The values are copied before unsetenv, which may make the pointers from getenv invalid. From
    // here on the pointers only tell whether a variable was set, which an empty copy could not.
    std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Outcome r = runLanerush({"--seconds", "1"});
    // Put back straight after the run and before the checks, because the environment belongs to
    // the whole process and later tests use it too. A variable that was not set stays unset.
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

// Help that was asked for is a success: status 0, with the text on the output stream and not among
// the errors.
TEST(App, HelpListsTheOptions) {
    Outcome r = runLanerush({"--help"});
    EXPECT_EQ(r.rc, 0);
    for (const char* opt : {"--headless", "--seconds", "--data-dir", "--print-store", "--mode", "--scene"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

}  // namespace

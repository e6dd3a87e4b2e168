#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "XvfbDisplay.h"
#include "engine/render/Texture.h"

namespace fs = std::filesystem;
using namespace lr;

namespace {

// Runs the program and waits at most `timeout`; -1 when it had to be stopped. Its standard
// error goes to `errFile` when one is given.
int runProgram(const std::vector<std::string>& args, std::chrono::seconds timeout,
               const fs::path& errFile = {}) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errPath = errFile.string();
    if (!errPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -2;
    auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

Color average(const Texture& t, int x0, int y0, int x1, int y1) {
    Color sum(0.0f);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += t.pixel(x, y);
    // x1 and y1 are exclusive: (560, 0) to (720, 20) covers 160 * 20 = 3200 pixels. An empty area
    // would divide by zero.
    return sum / float((x1 - x0) * (y1 - y0));
}

}  // namespace

// The whole path: program, window, GL renderer, scene, UI, screenshot writer.
TEST(DemoScreenshot, ShowsTheSceneAtTheRequestedTime) {
    test::XvfbDisplay display("1280x720x24");
    if (!display.ok()) GTEST_SKIP() << "no X server for the demo screenshot: " << display.reason();
    fs::path dir = fs::temp_directory_path() / ("lr_demo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path shot = dir / "shot.png";

    int rc = runProgram({LR_LANERUSH_PATH, "--demo", "--screenshot", shot.string(), "--at", "2", "--data-dir",
                         (dir / "data").string()},
                        std::chrono::seconds(120));
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream in(shot, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto pic = Texture::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 1280);
    EXPECT_EQ(pic->height(), 720);

    // Many colours, not a cleared screen: count 5-bit-per-channel buckets over a grid.
    std::set<int> buckets;
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8) {
            Color c = pic->pixel(x, y);
            // Packs the channels into one number of 15 bits, so full red is 31 << 10 = 31744. The
            // grid gives 160 * 90 = 14400 samples, and near shades fall into the same bucket.
            buckets.insert(int(c.r * 31) << 10 | int(c.g * 31) << 5 | int(c.b * 31));
        }
    EXPECT_GT(buckets.size(), 40u);
    // The sky at the top is not the colour of the middle of the picture.
    Color sky = average(*pic, 560, 0, 720, 20);
    Color middle = average(*pic, 560, 340, 720, 380);
    float diff = std::fabs(sky.r - middle.r) + std::fabs(sky.g - middle.g) + std::fabs(sky.b - middle.b);
    EXPECT_GT(diff, 0.25f);
    EXPECT_GT(sky.b, sky.r) << "a blue sky overhead";
    fs::remove_all(dir);
}

// Game time stands still on the pause page, so a picture of it is taken on the wall clock; on
// the game clock its moment never comes, and the run says so with a status of its own rather
// than the "no display" one.
TEST(DemoScreenshot, APausedGameIsCapturedOnTheWallClock) {
    test::XvfbDisplay display("640x360x24");
    if (!display.ok()) GTEST_SKIP() << "no X server for the screenshot: " << display.reason();
    fs::path dir = fs::temp_directory_path() / ("lr_paused_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream script(dir / "pause.txt");
        script << "6.0 click Showpauseset wait 5\n";
    }
    auto race = [&](const char* clock, const char* at, const fs::path& shot) {
        return runProgram({LR_LANERUSH_PATH, "--mode", "free", "--seed", "3", "--script",
                           (dir / "pause.txt").string(), "--seconds", "10", "--screenshot", shot.string(),
                           "--at", at, "--clock", clock, "--data-dir", (dir / "data").string()},
                          std::chrono::seconds(180), dir / "err.txt");
    };
    auto errText = [&] {
        std::ifstream in(dir / "err.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };

    const fs::path never = dir / "never.png";
    EXPECT_EQ(race("game", "9", never), 4);
    EXPECT_FALSE(fs::exists(never));
    const std::string said = errText();
    EXPECT_NE(said.find("no frame reached game time 9 s"), std::string::npos) << said;
    EXPECT_NE(said.find("--clock wall"), std::string::npos) << said;

    const fs::path paused = dir / "paused.png";
    EXPECT_EQ(race("wall", "9", paused), 0) << errText();
    EXPECT_TRUE(fs::exists(paused));
    fs::remove_all(dir);
}

// An upright phone's picture: the window opens at the size asked for and keeps it through the
// first start's full-screen switch, which a virtual X server without a window manager reports
// but never carries out, so that the picture would otherwise be cut to the old size in a
// corner of black.
TEST(DemoScreenshot, TheWindowKeepsTheSizeAskedForThroughTheFullScreenSwitch) {
    test::XvfbDisplay display("1280x1280x24");
    if (!display.ok()) GTEST_SKIP() << "no X server for the screenshot: " << display.reason();
    fs::path dir = fs::temp_directory_path() / ("lr_upright_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shot = dir / "upright.png";
    const int rc =
        runProgram({LR_LANERUSH_PATH, "--offline", "--seed", "3", "--window", "720x1280", "--screenshot",
                    shot.string(), "--at", "3", "--clock", "wall", "--data-dir", (dir / "data").string()},
                   std::chrono::seconds(120));
    ASSERT_EQ(rc, 0);
    std::ifstream in(shot, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto pic = Texture::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 720);
    EXPECT_EQ(pic->height(), 1280);
    // Drawn to every corner: the top of the picture is no darker than its bottom.
    const Color top = average(*pic, 0, 0, 720, 40), bottom = average(*pic, 0, 1240, 720, 1280);
    EXPECT_NEAR(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b, 0.3f);
    EXPECT_GT(top.r + top.g + top.b, 0.05f) << "not the black of a buffer never drawn";
    fs::remove_all(dir);
}

// A player starting the game from a terminal sees the game's own few lines, not the sound
// libraries' complaints about a machine without a sound card nor the detailed log, which
// --verbose brings back, the lines that name the pages included.
TEST(WindowedRun, TheTerminalStaysQuietUnlessAskedForTheDetail) {
    test::XvfbDisplay display("640x360x24");
    if (!display.ok()) GTEST_SKIP() << "no X server: " << display.reason();
    fs::path dir = fs::temp_directory_path() / ("lr_quiet_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto stderrOf = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {
            LR_LANERUSH_PATH, "--offline", "--seconds",  "10",
            "--window",       "640x360",   "--data-dir", (dir / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(runProgram(args, std::chrono::seconds(120), dir / "err.txt"), 0);
        std::ifstream in(dir / "err.txt");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    };
    for (const std::string& line : stderrOf({})) {
        const bool ours = line.rfind("[warning] ", 0) == 0 || line.rfind("[error] ", 0) == 0;
        EXPECT_TRUE(ours) << "not a line of the game's: " << line;
        if (line.rfind("[warning] ", 0) == 0) {
            EXPECT_NE(line.find("Sound is off"), std::string::npos) << "a warning in a plain start: " << line;
        }
    }
    const std::vector<std::string> verbose = stderrOf({"--verbose"});
    const bool pages = std::any_of(verbose.begin(), verbose.end(), [](const std::string& l) {
        return l.find("----- RunActions pageType=Menu") != std::string::npos;
    });
    EXPECT_TRUE(pages) << "the detailed log names the pages";
    fs::remove_all(dir);
}

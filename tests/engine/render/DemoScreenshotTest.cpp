/*
 * Starts the built game as a child process on a virtual X display, lets it write a screenshot and
 * judges the picture by size and colour, not against a stored image. The display has to stay up
 * while the child runs, and without one the test is skipped. The ways a child can end are folded
 * into one number, so a single check for 0 covers them.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the program and waits at most `timeout`; -1 when it had to be stopped.
int runProgram(const std::vector<std::string>& args, std::chrono::seconds timeout) {
    // The pointers lead into the strings of `args`, which must outlive the spawn call; posix_spawn
    // needs the closing null to find the end.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The program must be given as a path, since posix_spawn does not search PATH. -2 means it
    // could not be started.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -2;
    auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child is still running, which leaves room to look
    // at the clock.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // A killed child must still be waited for, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal has no exit code and gives -3. Real codes run from 0 to 255, so
    // the negative results cannot be mistaken for one.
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

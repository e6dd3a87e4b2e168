/*
 * Checks the process-wide services of the platform layer: opening links, network reachability,
 * toasts, the quit flag, the identifier and the screen size without a window. Their state is
 * static, so the tests put settings back for those that follow. Links are tested from two sides: a
 * recording function set as the opener shows what OpenURL passes on or refuses, and a small script
 * found through PATH shows what a started program receives.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

namespace fs = std::filesystem;
using namespace lr;

namespace {

// Links that a shell would split, expand or run; each must reach the opener untouched.
const char* kAwkwardLinks[] = {
    "https://example.org/a page?q=two words",               // spaces
    "https://example.org/?q=\"quoted\"&r='single'",         // quotes
    "https://example.org/; touch pwned",                    // command separator
    "https://example.org/$(touch pwned)`touch pwned`",      // substitutions
    "https://example.org/?id=org.lanerush.game|cat>pwned",  // pipe and redirection
};

// Takes the recording opener away on every way out of a test, including the early return of a
// failed ASSERT. The openers capture local vectors by reference, so one left installed would write
// to dead objects on the next OpenURL.
struct OpenerGuard {
    ~OpenerGuard() { Application::setLinkOpener({}); }
};

}  // namespace

TEST(OpenUrl, HandsTheLinkOverAsOneUnchangedArgument) {
    OpenerGuard guard;
    std::vector<std::vector<std::string>> calls;
    Application::setLinkOpener([&](const std::vector<std::string>& argv) { calls.push_back(argv); });
    for (const char* link : kAwkwardLinks) {
        SCOPED_TRACE(link);
        // Emptied for each link, so the size check below counts the calls of this link alone.
        calls.clear();
        EXPECT_TRUE(Application::OpenURL(link));
        ASSERT_EQ(calls.size(), 1u);
        // The program and one argument. Splitting the first link at its spaces would give four
        // entries instead of two. ASSERT, because the next lines index the entries.
        ASSERT_EQ(calls[0].size(), 2u);
        EXPECT_EQ(calls[0][0], "xdg-open");
        EXPECT_EQ(calls[0][1], link);
    }
}

// Links reach the opener from the remote configuration: only web pages and an app's store
// page get through, whatever else a server sends.
TEST(OpenUrl, OpensOnlyWebPagesAndStorePages) {
    OpenerGuard guard;
    std::vector<std::string> opened;
    // Keeps just the link; at() throws if an opener call ever came without one, where [] would
    // read past the end.
    Application::setLinkOpener([&](const std::vector<std::string>& argv) { opened.push_back(argv.at(1)); });
    std::vector<std::string> errors;
    // Only errors are kept, so that lines of other levels cannot upset the count of one per
    // refused link. The view is copied into a string of its own.
    auto oldSink = Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    // Strings rather than char pointers, because one entry holds a NUL: its length of 22 is the 20
    // characters of the address, the NUL and the x. Without the length it would end at the NUL and
    // become an ordinary page link.
    const std::string refused[] = {
        "",
        "--help",                 // an option of the opener
        "-https://example.org/",  //
        "file:///etc/passwd",     // a local file
        "FILE:/etc/passwd",       //
        "/etc/passwd",            // a bare path
        "etc/passwd",             //
        "~/.ssh/id_rsa",          //
        "javascript:alert(1)",    // a script
        "data:text/html,<script>alert(1)</script>",
        "smb://host/share",                          // a network share
        "ftp://example.org/file",                    //
        "mailto:rider@example.org",                  //
        "intent://scan/#Intent;scheme=zxing;end",    //
        "xdg-open",                                  //
        "http:///etc/passwd",                        // a web scheme with no host
        "https://",                                  //
        "https://@/page",                            //
        "https://:8080/page",                        //
        "http:/example.org",                         //
        "http:example.org",                          //
        "https:\\\\example.org\\share",              //
        "https://example.org/\n--help",              // control characters
        "https://example.org/\t",                    //
        std::string("https://example.org/\0x", 22),  //
        "https://example.org/\x7f",                  //
        "market://details?id=",                      // a store link that is not an app's page
        "market://search?q=racing",                  //
        "market://details?id=a&b=c",                 //
        "market://details?id=a b",                   //
    };
    for (const std::string& link : refused) {
        SCOPED_TRACE(link);
        errors.clear();
        EXPECT_FALSE(Application::OpenURL(link));
        // A refusal is reported exactly once. ASSERT guards errors[0] in the lines below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("OpenURL: not opened ("), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << "one log line, whatever the link holds";
    }
    // Checked before the accepted links start to fill the same list.
    EXPECT_TRUE(opened.empty());

    const std::string accepted[] = {
        "https://lanerush.example/store/com.lanerush.game",
        "HTTP://EXAMPLE.ORG",
        "https://rider@example.org:8443/page?q=1#top",
        "http://[::1]:8080/",
        "http://127.0.0.1:4000",
        "market://details?id=com.lanerush.game",
        "market://details?id=x%26id%3Dother%20--help",  // an id as the store link escapes it
    };
    for (const std::string& link : accepted) EXPECT_TRUE(Application::OpenURL(link)) << link;
    Log::setSink(oldSink);
    // Each accepted link arrived once, in order and unaltered: the upper-case scheme and the
    // percent escapes are passed on as written.
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
    // isWebLink is narrower than OpenURL: a store link opens but does not count as a web page.
    EXPECT_TRUE(Application::isWebLink("https://example.org/"));
    EXPECT_FALSE(Application::isWebLink("market://details?id=com.lanerush.game")) << "a page it is not";
}

// The real runner: a stand-in xdg-open on PATH writes out what it was given. No shell may
// stand between the game and the program, so the separators in the link run nothing.
TEST(OpenUrl, RunsTheOpenerProgramWithoutAShell) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("lr_open_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path out = dir / "args.txt";
    {
        // The inner scope closes the stream, so the script is completely written before it is made
        // executable and run.
        std::ofstream s(dir / "xdg-open");
        // The script writes its argument count and first argument to a .tmp file and then renames
        // it. args.txt therefore appears with its full content, and the wait below cannot read
        // half of it.
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \"" << out.string()
          << ".tmp\" \"" << out.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Placed in front of the old PATH, so this xdg-open is found before an installed one.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    fs::path cwd = fs::current_path();
    // A touch run by a shell would create its file in the working directory, which must be the one
    // searched for "pwned" below.
    fs::current_path(dir);

    const std::string link = "https://example.org/x y; touch pwned $(touch pwned)";
    EXPECT_TRUE(Application::OpenURL(link));
    // OpenURL may return before the program has finished, so the result is polled for: 200 rounds
    // of 10 ms, about two seconds at most.
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // Directory and PATH go back before the first ASSERT, which could otherwise leave the test
    // with both still changed.
    fs::current_path(cwd);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(fs::exists(out)) << "the opener never ran";
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    // One argument despite the spaces in the link. The link holds no newline, so the second line
    // of the file is all of it.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, link);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

TEST(Reachability, OverrideWinsOverDetection) {
    Application::setReachabilityOverride(ReachabilityOverride::Offline);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::setReachabilityOverride(ReachabilityOverride::Online);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    // Also ends the override for the tests that follow.
    Application::setReachabilityOverride(ReachabilityOverride::Detect);
    // Detection depends on the machine; it must still give one of the two desktop answers.
    auto r = Application::internetReachability();
    EXPECT_TRUE(r == NetworkReachability::NotReachable ||
                r == NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(Toast, GoesToTheSinkOrElseToTheLog) {
    std::vector<std::string> shown, logged;
    // Takes every level, so the count below would also show a toast that reached both the sink and
    // the log.
    auto oldSink = Log::setSink([&](LogLevel, std::string_view line) { logged.emplace_back(line); });
    Application::showToast("no sink yet");
    Application::setToastSink([&](const std::string& t) { shown.push_back(t); });
    Application::showToast("50 coins added successfully");
    // An empty function removes the sink, whose lambda refers to a local vector.
    Application::setToastSink({});
    Log::setSink(oldSink);
    EXPECT_EQ(shown, std::vector<std::string>{"50 coins added successfully"});
    // Just the first toast was logged; the second went to the sink alone.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no sink yet"), std::string::npos);
}

TEST(ApplicationState, QuitFlagAndIdentifier) {
    // The flag is static and may still be set from earlier, so the test starts by clearing it.
    Application::clearQuitRequest();
    EXPECT_FALSE(Application::isQuitRequested());
    // Quit raises the flag and returns; it does not end the process here.
    Application::Quit();
    EXPECT_TRUE(Application::isQuitRequested());
    Application::clearQuitRequest();

    std::string old = Application::identifier();
    Application::setIdentifier("org.example.ride");
    EXPECT_EQ(Application::identifier(), "org.example.ride");
    Application::setIdentifier(old);
}

TEST(ScreenHeadless, ReportsTheHeadlessSizeAndRemembersFullScreen) {
    // With no current window, the size comes from setHeadlessSize and the full-screen state is
    // simply the last value set.
    Screen::setCurrentWindow(nullptr);
    Screen::setHeadlessSize(800, 480);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 480);
    Screen::setFullScreen(true);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::setFullScreen(false);
    EXPECT_FALSE(Screen::fullScreen());
    Screen::setHeadlessSize(1280, 720);
}

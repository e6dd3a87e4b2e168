/*
 * Covers the text scripts that play input back: first how a script is read, then how ScriptPlayer
 * carries it out over time. InputScript turns lines into events sorted by time, or refuses the
 * whole text and names the bad lines. The player is added to the world as a system; it hands keys
 * and tilt to the input system and passes buttons and typed text to a handler. A handler that
 * returns false makes the player try again later, and the last two tests follow how that delays or
 * drops events.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptPlayer.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

TEST(InputScriptParse, GoodFileInTimeOrder) {
    const char* text =
        "# a race in a few lines\n"
        "2.0   press   Accelnow        # hold the throttle\n"
        "\n"
        "6.5   release Accelnow\r\n"
        "7     click   Homeclicked\n"
        "1.5   tilt    -0.12\n"
        "9.0   KEY     down Space\n"
        "9.0   key     up   leftcontrol\n"
        "12.0  type    Rider  One  \n";
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.parse(text, "race.txt", err)) << err;
    const auto& e = s.events();
    ASSERT_EQ(e.size(), 7u);
    // The 1.5 s tilt is sixth in the file but comes first after sorting. Its line number still
    // counts the comment and the blank line.
    EXPECT_EQ(e[0].action, ScriptEvent::Action::Tilt);
    EXPECT_FLOAT_EQ(e[0].tilt, -0.12f);
    EXPECT_EQ(e[0].line, 6);
    EXPECT_EQ(e[1].action, ScriptEvent::Action::Press);
    EXPECT_EQ(e[1].arg, "Accelnow");
    EXPECT_EQ(e[3].action, ScriptEvent::Action::Click);
    EXPECT_DOUBLE_EQ(e[3].time, 7.0);
    EXPECT_EQ(e[4].key, KeyCode::Space);
    EXPECT_TRUE(e[4].down);
    // Both events are at 9.0, so the sort has to be stable: swapping them would change what a
    // script does.
    EXPECT_EQ(e[5].key, KeyCode::LeftControl) << "equal times keep file order";
    EXPECT_FALSE(e[5].down);
    EXPECT_EQ(e[6].action, ScriptEvent::Action::Type);
    // The double space inside the text is kept, while the spaces at the end of the line are
    // dropped.
    EXPECT_EQ(e[6].arg, "Rider  One") << "type takes the rest of the line";
}

TEST(InputScriptParse, EachBadLineIsNamedWithFileAndLine) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"abc press Accelnow", "time 'abc' is not a number"},
        {"-1 press Accelnow", "negative"},
        {"nan press Accelnow", "not a number"},
        {"2.0", "missing action"},
        {"2.0 jump", "unknown action 'jump'"},
        {"2.0 press", "press needs a button name"},
        {"2.0 click Home clicked", "found 'clicked'"},
        {"2.0 tilt", "tilt needs one value"},
        {"2.0 tilt left", "'left' is not a number"},
        {"2.0 tilt 3.5", "outside -2..2"},
        {"2.0 key Space", "key needs 'down' or 'up'"},
        {"2.0 key press Space", "must be 'down' or 'up'"},
        {"2.0 key down Spacebar", "unknown key 'Spacebar'"},
        {"2.0 type   # only a comment", "type needs text"},
        {"2.0 click Home wait", "found 'wait'"},
        {"2.0 click Home wait soon", "wait needs a positive number of seconds, not 'soon'"},
        {"2.0 click Home wait 0", "wait needs a positive number"},
        {"2.0 click Home until 5", "found 'until'"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        // The bad line comes third, after a good one and a comment, so the expected :3: also shows
        // that comment lines are counted.
        std::string text = "1.0 press Accelnow\n# fine so far\n" + std::string(c.line) + "\n";
        EXPECT_FALSE(s.parse(text, "demo.script", err)) << c.line;
        EXPECT_NE(err.find("demo.script:3: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.line << " -> " << err;
        // The first line parsed well, yet it must not be left behind when a later line fails.
        EXPECT_TRUE(s.events().empty()) << "a bad script keeps nothing";
    }

    // Every bad line is listed, not just the first.
    InputScript s;
    std::string err;
    EXPECT_FALSE(s.parse("x press A\n1 press B\n2 fly\n", "two.txt", err));
    EXPECT_NE(err.find("two.txt:1: "), std::string::npos);
    EXPECT_NE(err.find("two.txt:3: "), std::string::npos);
}

TEST(InputScriptParse, LoadReadsAFileAndNamesAMissingOne) {
    // The process number keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("lr_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "run.txt").string();
    // The unnamed stream is closed at the end of this statement, so the whole file is on disk
    // before load() opens it.
    std::ofstream(path) << "0.5 key down Q\n0.7 fly\n";
    InputScript s;
    std::string err;
    EXPECT_FALSE(s.load(path, err));
    EXPECT_NE(err.find(path + ":2: "), std::string::npos) << err;
    EXPECT_FALSE(s.load((dir / "missing.txt").string(), err));
    EXPECT_NE(err.find("missing.txt: cannot open"), std::string::npos) << err;
    // The checks above do not stop the test when they fail, so the folder is removed in that case
    // too.
    std::filesystem::remove_all(dir);
}

struct ScriptPlayerTest : ::testing::Test {
    TestWorld w;
    InputSystem* in = w.rt.addSystem(std::make_unique<InputSystem>());
    std::vector<std::string> calls;  // "time action arg" as the handler saw them
    std::vector<std::string> warnings;
    Log::Sink old;

    // Collects warnings in place of the usual log output. The sink holds a pointer to this
    // fixture, so it has to be taken out again before the fixture goes away.
    ScriptPlayerTest() {
        old = Log::setSink([this](LogLevel l, std::string_view line) {
            if (l == LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    // Runs before the members are destroyed, so what the world logs while closing down goes to the
    // old sink.
    ~ScriptPlayerTest() override { Log::setSink(old); }

    // Parses the text under the name t.script, which later warnings quote, and gives the player to
    // the world. The returned pointer is valid as long as the world keeps the system.
    ScriptPlayer* play(const char* text) {
        InputScript s;
        std::string err;
        EXPECT_TRUE(s.parse(text, "t.script", err)) << err;
        return w.rt.addSystem(std::make_unique<ScriptPlayer>(std::move(s)));
    }
    // Time of the current frame in unscaled seconds with two decimals, so that calls can be
    // compared as plain strings.
    std::string stamp() {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", w.rt.time().unscaledTime());
        return buf;
    }
};

// Game code of the frame sees what the script did at its start.
struct Watcher : Behaviour {
    std::vector<std::string>* log;
    std::function<std::string()> stamp;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Space)) log->push_back(stamp() + " Space down");
        if (Input::GetKeyUp(KeyCode::Space)) log->push_back(stamp() + " Space up");
        float x = Input::acceleration().x;
        // Logs changes only. The value is cut to five characters, which turns 0.120000 into 0.120;
        // a tilt that stays at the initial zero logs nothing.
        if (x != lastTilt) log->push_back(stamp() + " tilt " + std::to_string(x).substr(0, 5));
        lastTilt = x;
    }
    float lastTilt = 0.0f;
};

TEST_F(ScriptPlayerTest, DrivesKeysTiltAndButtonsAtTheirTimesEvenWhilePaused) {
    ScriptPlayer* p = play(
        "0.5 key down Space\n"
        "1.0 press Accelnow\n"
        "1.5 tilt 0.12\n"
        "2.0 release Accelnow\n"
        "2.0 key up Space\n"
        "2.5 click Homeclicked\n"
        "3.0 type Rider\n");
    p->setButtonHandler([this](const std::string& action, const std::string& arg) {
        calls.push_back(stamp() + " " + action + " " + arg);
        return true;
    });
    auto* watch = GameObject::Create("watch")->AddComponent<Watcher>();
    // Update() uses both fields unchecked, so they must be set before the first frame runs.
    watch->log = &calls;
    watch->stamp = [this] { return stamp(); };
    w.rt.time().setTimeScale(0.0f);  // the script counts unscaled time: pausing does not hold it

    w.run(1.0);
    EXPECT_FALSE(p->finished());
    w.run(2.5);
    // Two sources fill this list: the handler writes the button and text entries, the watcher
    // writes keys and tilt. At 2.00 the handler's entry comes first because the script acts before
    // Update.
    EXPECT_EQ(calls, (std::vector<std::string>{"0.50 Space down", "1.00 press Accelnow", "1.50 tilt 0.120",
                                               "2.00 release Accelnow", "2.00 Space up",
                                               "2.50 click Homeclicked", "3.00 type Rider"}));
    EXPECT_TRUE(p->finished());
    EXPECT_EQ(p->appliedCount(), 7u);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ScriptPlayerTest, MissingButtonIsRetriedForOneSecondThenSkipped) {
    ScriptPlayer* p = play(
        "0.5 press Late\n"
        "0.6 release Late\n"
        "0.6 press Never\n"
        "0.7 key down Q\n");
    bool lateExists = false;
    // Returning false means there is no such button at the moment. Late is refused until the flag
    // is set, Never is refused throughout.
    p->setButtonHandler([&](const std::string& action, const std::string& arg) {
        if (arg == "Late" && !lateExists) return false;
        if (arg == "Never") return false;
        calls.push_back(stamp() + " " + action + " " + arg);
        return true;
    });
    w.run(0.8);
    EXPECT_TRUE(calls.empty()) << "the release waits behind its press";
    EXPECT_TRUE(in->key(KeyCode::Q)) << "keys are not held up by a waiting button";
    lateExists = true;  // the button shows up, say after a page transition
    w.run(0.2);
    // Both were due earlier, at 0.5 and 0.6, and now land in the same frame, the first one after
    // 0.8 s, with the press still ahead of the release.
    EXPECT_EQ(calls, (std::vector<std::string>{"0.82 press Late", "0.82 release Late"}));
    w.run(0.5);
    EXPECT_TRUE(warnings.empty()) << "still inside the second of grace for Never";
    // Never was due at 0.6, so its second ends at 1.6. The clock stood at 1.5 before this run and
    // reaches 1.7 with it.
    w.run(0.2);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("t.script:3: no button 'Never' to press"), std::string::npos) << warnings[0];
    EXPECT_TRUE(p->finished());
    EXPECT_EQ(p->droppedCount(), 1u);
}

// A page whose moment depends on the ride (the resume page after a crash): the script waits
// for its button, and what follows keeps its spacing from the moment it landed.
TEST_F(ScriptPlayerTest, WaitingButtonHoldsBackTheRestOfTheScriptAndShiftsIt) {
    ScriptPlayer* p = play(
        "1.0 click Watchvideo wait 10\n"
        "1.0 press Other\n"
        "3.0 click Close\n"
        "3.5 key down Q\n"
        "4.0 click Gone wait 2\n"
        "4.5 click Next\n");
    double shows = 2.6;  // the page turns up 1.6 s late
    // Watchvideo is found from 2.6 s on, well inside its 10 s wait; Gone is not found at all and
    // uses up its 2 s.
    p->setButtonHandler([&](const std::string& action, const std::string& arg) {
        if (arg == "Watchvideo" && w.rt.time().unscaledTime() < shows) return false;
        if (arg == "Gone") return false;
        calls.push_back(stamp() + " " + action + " " + arg);
        return true;
    });
    w.run(2.0);
    EXPECT_TRUE(calls.empty()) << "everything after the waiting click waits with it";
    w.run(3.0);
    // The click lands 1.6 s late, and that delay is added to what follows: Other moves from 1.0 to
    // 2.6 and Close from 3.0 to 4.6.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"2.60 click Watchvideo", "2.60 press Other", "4.60 click Close"}));
    // The clock stands at 5.0 here, just short of the shifted 5.1. In the previous test a button
    // without a wait did not hold up the keys.
    EXPECT_FALSE(in->key(KeyCode::Q)) << "keys shift with the rest: due at 3.5 + 1.6";
    w.run(4.0);
    EXPECT_TRUE(in->key(KeyCode::Q));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("t.script:5: no button 'Gone' to click within 2 s"), std::string::npos)
        << warnings[0];
    // Gone is due at 4.0 + 1.6 = 5.6 and given up at 7.6. The shift is then 3.6, which puts Next
    // at 4.5 + 3.6 = 8.1.
    EXPECT_EQ(calls.back(), "8.10 click Next") << "a wait given up on still counts its full length";
    EXPECT_TRUE(p->finished());
    EXPECT_EQ(p->droppedCount(), 1u);
}

}  // namespace

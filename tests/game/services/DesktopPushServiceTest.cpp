/*
 * Plays whole runs of the game against one store directory to check that scheduled notifications,
 * the device id and opened state survive a restart. Two clocks are at work: the test moves `now`
 * by hand to decide what is due, while running the world gives the service frames in which to look
 * at it. Posts come back as one string, "ok " and an id or the first error, so success and refusal
 * are both checked by prefix. The last test needs no run and checks only the conversion between
 * times and text.
 */
#include <chrono>
#include <filesystem>

#include "ServiceFixture.h"
#include "engine/core/Engine.h"
#include "services/DesktopPushService.h"

using namespace lr;
using namespace lr::services;
using lr::test::clickButton;
using lr::test::TestWorld;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// In seconds, to be added to a std::time_t: 48 * kHour is 172800.
constexpr std::time_t kHour = 3600;

/// One run of the game: a runtime, the store file in `dir`, and the push stand-in.
struct GameRun {
    // Declared first and so destroyed last, after the push service and the world that may still
    // use it.
    std::unique_ptr<Store> store;
    TestWorld w;
    std::shared_ptr<DesktopPushService> push;
    // `now` is held by reference through the clock below, so it must outlive the run; the fixture
    // owns it.
    GameRun(const fs::path& dir, std::time_t& now) : store(Store::openFile(Store::fileIn(dir.string()))) {
        // Done before the push service is created, since that keeps its state under a PlayerPrefs
        // key.
        PlayerPrefs::use(store.get());
        w.rt.addSystem(std::make_unique<ServicesSystem>());
        // Reads `now` afresh on each call, which is why a plain `now += 30` in a test moves the
        // service's time.
        push = std::make_shared<DesktopPushService>([&now] { return now; });
        Services::setPush(push);
    }
    // Runs before the members go: PlayerPrefs was given a bare pointer to the store and would be
    // left pointing at a destroyed object.
    ~GameRun() {
        Services::reset();
        PlayerPrefs::use(nullptr);
    }
    // The frame lets the answer arrive while `id` still exists. An empty return means that no id
    // was given.
    std::string userId() {
        std::string id;
        push->idsAvailable([&](const std::string& u, const std::string&) { id = u; });
        w.tick();
        return id;
    }
    // Posts and returns the answer (the success answer, or the failure's first error).
    std::string post(const json& n) {
        // Stays in place if neither callback runs, so a lost answer shows up in the failed check.
        std::string answer = "no answer";
        push->postNotification(
            n, [&](const json& ok) { answer = "ok " + ok["id"].get<std::string>(); },
            [&](const json& bad) { answer = bad["errors"][0].get<std::string>(); });
        w.tick();
        return answer;
    }
};

// Holds what outlives a single run, the directory and the clock, and leaves the world to GameRun
// so that a test can start several in turn.
struct PushStandIn : ::testing::Test {
    fs::path dir;
    std::time_t now = 1700000000;  // a Tuesday afternoon, UTC
    PushStandIn() {
        // The tick count keeps repeated or parallel test processes from sharing a store.
        dir = fs::temp_directory_path() /
              ("lanerush-push-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
    }
    // Each GameRun is local to a test body, so its store is already closed when the directory is
    // removed.
    ~PushStandIn() override { fs::remove_all(dir); }
    // In nlohmann's brace syntax a list of pairs that start with a string becomes an object, while
    // {user} becomes an array of one. The inner braces therefore decide the shape of each field.
    json reminder(const std::string& user, std::time_t due) {
        return {{"contents", {{"en", "Your bike misses you"}}},
                {"include_player_ids", {user}},
                {"send_after", PushService::formatUniversalFull(due)},
                {"data", {{"coins", "250"}}}};
    }
};

TEST_F(PushStandIn, ScheduledNotificationSurvivesARestartAndOpensTheApp) {
    std::string user;
    {
        // Leaving this block ends the run, so the next one can know only what reached the store.
        GameRun run(dir, now);
        user = run.userId();
        ASSERT_FALSE(user.empty());
        // rfind with position 0 looks only at the start of the string, so a result of 0 means that
        // it begins with "ok ".
        EXPECT_EQ(run.post(reminder(user, now + 48 * kHour)).rfind("ok ", 0), 0u);
        run.w.run(2.0);
        EXPECT_FALSE(run.push->banner()) << "not due yet";
    }
    // One hour past the due time, which was set 48 hours ahead.
    now += 49 * kHour;  // the game was closed meanwhile
    {
        GameRun run(dir, now);
        EXPECT_EQ(run.userId(), user) << "the device keeps its id";
        ASSERT_TRUE(run.push->banner()) << "due while the game was closed: shown at start";
        EXPECT_EQ(run.push->bannerText(), "Your bike misses you");

        // Clicked before the game registered its handlers: it becomes the opening notification.
        ASSERT_TRUE(clickButton(run.push->banner(), "PushBanner"));
        std::vector<PushNotification> opened, received;
        // Registered after the click on purpose: the service must hold the opened notification
        // until there is a handler to take it.
        run.push->init(
            "app", [&](const PushNotification& n) { received.push_back(n); },
            [&](const PushNotification& n) { opened.push_back(n); });
        run.w.tick();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].body, "Your bike misses you");
        EXPECT_EQ(opened[0].data, (json{{"coins", "250"}}));
        EXPECT_TRUE(received.empty()) << "it arrived while the game was closed";
        EXPECT_FALSE(run.push->banner());
    }
    {
        // The clock has not moved since the last run, so the notification would still be due had
        // it stayed in the store.
        GameRun run(dir, now);
        run.w.run(1.5);
        EXPECT_FALSE(run.push->banner()) << "an opened notification is gone for good";
        EXPECT_EQ(run.push->trayCount(), 0u);
    }
}

TEST_F(PushStandIn, NotificationDueWhileRunningIsReceivedAndShown) {
    GameRun run(dir, now);
    std::vector<std::string> received;
    run.push->init("app", [&](const PushNotification& n) { received.push_back(n.body); }, {});
    const std::string user = run.userId();
    run.post(reminder(user, now + 10));
    json second = reminder(user, now + 20);
    second["contents"]["en"] = "Second";
    // A post without data must be accepted as well.
    second.erase("data");
    run.post(second);
    // Frames pass but `now` stands still, so neither notification is due.
    run.w.run(1.2);
    EXPECT_TRUE(received.empty());
    // Passes both due times, +10 and +20, in one jump, so the order below comes from the service
    // and not from separate checks.
    now += 30;
    run.w.run(1.2);
    EXPECT_EQ(received, (std::vector<std::string>{"Your bike misses you", "Second"}));
    ASSERT_TRUE(run.push->banner());
    EXPECT_EQ(run.push->bannerText(), "Your bike misses you") << "oldest first";
    ASSERT_TRUE(clickButton(run.push->banner(), "PushDismiss"));
    run.w.tick();
    ASSERT_TRUE(run.push->banner());
    EXPECT_EQ(run.push->bannerText(), "Second");
    // No frame runs before the checks: clearing takes the banner down within the call.
    run.push->clearNotifications();
    EXPECT_FALSE(run.push->banner());
    EXPECT_EQ(run.push->trayCount(), 0u);
}

TEST_F(PushStandIn, MalformedPostsAreRefusedNamingTheField) {
    GameRun run(dir, now);
    const std::string user = run.userId();
    struct Case {
        const char* what;
        json notification;
        const char* field;
    };
    json good = reminder(user, now + kHour);
    // Copies the good post and changes one key, so that each case has a single reason to be
    // refused. A discarded value means that the key is removed.
    auto with = [&](const char* key, json v) {
        json n = good;
        if (v.is_discarded())
            n.erase(key);
        else
            n[key] = v;
        return n;
    };
    // Serves as the mark for removal because it is no real JSON content, unlike null, which a post
    // could carry.
    const json gone = json(json::value_t::discarded);
    const Case cases[] = {
        {"no text", with("contents", gone), "contents.en"},
        {"empty text", with("contents", {{"en", ""}}), "contents.en"},
        {"someone else", with("include_player_ids", {"another-device"}), "include_player_ids"},
        {"no addressee", with("include_player_ids", gone), "include_player_ids"},
        {"unreadable time", with("send_after", "next Tuesday"), "send_after"},
        {"time not text", with("send_after", 12), "send_after"},
        {"data not an object", with("data", "250"), "data"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The error has to begin with the field name. A missing "contents" is still reported as
        // "contents.en", the part that is needed.
        EXPECT_EQ(run.post(c.notification).rfind(c.field, 0), 0u);
    }
    // A refused post must leave nothing behind in the schedule.
    EXPECT_EQ(run.push->scheduledCount(), 0u);
    EXPECT_EQ(run.post(with("send_after", gone)).rfind("ok ", 0), 0u) << "no time: due at once";
}

TEST_F(PushStandIn, DamagedStoredStateIsKeptAsideNotLost) {
    GameRun run(dir, now);
    // Cut off in the middle of an object, so it cannot be parsed. It is written after the service
    // was created, so the stored state has to be read on later use.
    PlayerPrefs::SetString(DesktopPushService::storeKey, "{\"userId\": 5");
    EXPECT_EQ(run.push->scheduledCount(), 0u);
    EXPECT_EQ(PlayerPrefs::GetString(std::string(DesktopPushService::storeKey) + ".damaged"),
              "{\"userId\": 5");
    // The service goes on from an empty state and still hands out an id.
    EXPECT_FALSE(run.userId().empty());
}

TEST(PushTime, UniversalFullTextRoundTrips) {
    EXPECT_EQ(PushService::formatUniversalFull(1700000000), "Tuesday, 14 November 2023 22:13:20");
    // A leap day in a century year: 2000 divides by 400, so it has 29 February, which a plain rule
    // for centuries would miss.
    EXPECT_EQ(PushService::formatUniversalFull(951782400), "Tuesday, 29 February 2000 00:00:00");
    struct Case {
        const char* text;
        std::optional<std::time_t> when;
    };
    // The first four texts name the same second in different spellings. The weekday may be left
    // out, but one that is given must be a real day name, so "Someday" is refused. Hour 24 and
    // trailing text are refused too.
    const Case cases[] = {
        {"Tuesday, 14 November 2023 22:13:20", 1700000000},
        {"14 November 2023 22:13:20", 1700000000},  // weekday left out
        {"2023-11-14T22:13:20Z", 1700000000},
        {"2023-11-14 22:13:20", 1700000000},
        {"Tuesday, 29 February 2000 00:00:00", 951782400},
        {"Someday, 14 November 2023 22:13:20", std::nullopt},
        {"29 February 2023 10:00:00", std::nullopt},  // not a leap year
        {"14 Novembre 2023 22:13:20", std::nullopt},
        {"14 November 2023 24:00:00", std::nullopt},
        {"14 November 2023 22:13:20 extra", std::nullopt},
        {"", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(PushService::parseUniversalTime(c.text), c.when) << c.text;
}

}  // namespace

/*
 * Tests reminders sent through a push service: when one is posted, which text and gift it carries,
 * and what opening it pays. A variable in the fixture replaces the clock and start() plays one
 * launch of the app. PlayerPrefs carries the first-run mark, the stored time and the text index
 * from one launch to the next, so a test moves the time and launches again to see whether another
 * reminder goes out. The remaining tests cover the choice of push id, the text form of the stored
 * time and the JSON file of messages.
 */
#include "PagesFixture.h"

#include <fstream>

using namespace lr;
using lr::services::PushNotification;
using lr::services::PushService;
using Kind = NotificationController::RewardType;

namespace {

constexpr std::time_t kT = 1700000000;  // a Tuesday afternoon in November 2023
constexpr std::time_t kHour = 3600;

struct Notifications : lr::test::PagesTest {
    std::time_t now = kT;
    NotificationController* ctrl = nullptr;

    void SetUp() override {
        // Installed before build(), so the controller sees the test's time from the beginning. The
        // lambda reads the member at each call, so assigning to now is enough to move the clock.
        NotificationController::Clock = [this] { return now; };
        build();
        ctrl = NotificationController::instance.get();
        // The three lists are parallel: index 1 joins the text "Coins are waiting" with the Coins
        // type and 250 coins. The duration is in hours.
        ctrl->LocalNotifications = {"Ride again", "Coins are waiting", "New challenge"};
        ctrl->RewardTypeList = {Kind::None, Kind::Coins, Kind::None};
        ctrl->RewardCoins = {0, 250, 0};
        ctrl->duration = 48;
    }
    /// One start of the app at `now`: the configuration reader's call, then the answers.
    void start() {
        ctrl->initPushLocally();
        w.frames(4);
    }
    // Text that does not parse is reported as a failure but does not end the test.
    std::time_t stored() const {
        std::time_t t = 0;
        EXPECT_TRUE(NotificationController::parseLocalTime(PlayerPrefs::GetString("NotificationTime"), t));
        return t;
    }
    static std::string due(std::time_t t) { return PushService::formatUniversalFull(t); }
};

TEST_F(Notifications, FirstRunThenTooEarlyThenDue) {
    start();
    EXPECT_EQ(push->appId(), "racing-app-id") << "no configured id: the category's built-in one";
    ASSERT_EQ(push->posted().size(), 1u);
    const auto& first = push->posted()[0];
    EXPECT_EQ(first["contents"], (nlohmann::json{{"en", "Ride again"}}));
    EXPECT_EQ(first["include_player_ids"], nlohmann::json::array({"fake-user"}));
    EXPECT_EQ(first["send_after"], due(kT + 48 * kHour));
    // The first message has reward type None, so it carries no data at all rather than a gift of
    // 0.
    EXPECT_FALSE(first.contains("data"));
    EXPECT_EQ(stored(), kT + 48 * kHour);
    EXPECT_EQ(PlayerPrefs::GetString("firstTime"), "false");

    // Hour 10 lies before the stored due time, hour 48.
    now = kT + 10 * kHour;
    start();
    EXPECT_EQ(push->posted().size(), 1u) << "one is still pending";

    // Hour 50 is past the stored hour 48. The next reminder counts from now and not from the old
    // due time: 50 + 48 = 98.
    now = kT + 50 * kHour;
    start();
    ASSERT_EQ(push->posted().size(), 2u);
    const auto& second = push->posted()[1];
    EXPECT_EQ(second["send_after"], due(kT + 98 * kHour));
    EXPECT_EQ(second["contents"]["en"], "Coins are waiting");
    EXPECT_EQ(second["data"], (nlohmann::json{{"coins", "250"}}));
    EXPECT_EQ(stored(), kT + 98 * kHour);
}

TEST_F(Notifications, StoredTimeFarAheadPostsOneAtTheRemainder) {
    PlayerPrefs::SetString("firstTime", "false");
    // This is farther ahead than one duration of 48 h, unlike the 38 h left in the too-early case,
    // so a reminder is posted and not held back. With the first run marked as done, the stored
    // time is not replaced by the current one.
    PlayerPrefs::SetString("NotificationTime", NotificationController::formatLocalTime(kT + 100 * kHour));
    start();
    ASSERT_EQ(push->posted().size(), 1u);
    // 48 - (100 mod 48) = 44 early: the base is now + 4 h, the post due at now + 52 h.
    EXPECT_EQ(push->posted()[0]["send_after"], due(kT + 52 * kHour));
    EXPECT_EQ(stored(), kT + 52 * kHour);
}

TEST_F(Notifications, MessagesRotateAcrossStarts) {
    std::vector<std::string> texts;
    // Steps of 50 h are longer than the 48 h duration, so each launch finds the previous reminder
    // past and posts the next text.
    for (int run = 0; run < 4; ++run, now += 50 * kHour) start();
    for (const auto& n : push->posted()) texts.push_back(n["contents"]["en"]);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Ride again", "Coins are waiting", "New challenge", "Ride again"}));
    // The stored index is that of the text to use next: after four posts over three texts, 4 mod 3
    // = 1.
    EXPECT_EQ(PlayerPrefs::GetInt("LastUsedNotificationID"), 1);
}

TEST_F(Notifications, FailuresLeaveTheNextStartToTry) {
    // No push token: nothing posted, nothing stored but the first-run marks.
    push->pushToken.clear();
    start();
    EXPECT_TRUE(push->posted().empty());
    EXPECT_EQ(stored(), kT) << "the first run writes its base at once";

    // A failed post keeps the old base, which has passed by the next start.
    push->pushToken = "fake-token";
    push->scriptPost(false);
    now = kT + kHour;
    start();
    // The launch without a token did not even try to post, so this is the first attempt.
    EXPECT_EQ(push->count("postNotification"), 1);
    EXPECT_EQ(stored(), kT + kHour) << "the unchanged base of that run";
    now = kT + 2 * kHour;
    start();
    ASSERT_EQ(push->posted().size(), 1u);
    // The base left by the failed post, hour 1, has passed, so the current time takes its place: 2
    // + 48 = 50.
    EXPECT_EQ(push->posted()[0]["send_after"], due(kT + 50 * kHour));

    // A damaged stored time counts as passed.
    PlayerPrefs::SetString("NotificationTime", "soon");
    start();
    EXPECT_EQ(push->posted().size(), 2u);
    // Two posts went through, so the index is 2; the failed one did not use up a text.
    EXPECT_EQ(PlayerPrefs::GetInt("LastUsedNotificationID"), 2);
}

TEST_F(Notifications, TheAppIdComesFromTheConfigurationOrTheCategory) {
    struct Row {
        const char* configured;
        int category;
        const char* expected;  // "" = the service is not started
    } rows[] = {
        {"configured-id", 3, "configured-id"},
        {"", 3, "racing-app-id"},
        {"", 2, "other-app-id"},  // Action shares the last id
        {"", 5, "other-app-id"},  // Tapping too
        {"", 0, ""},              // Driving has no id in these settings
        {"", 99, ""},             // no such category
    };
    for (const Row& row : rows) {
        // The rows share one push service, so a row is judged by the increase in init calls and
        // not by their total.
        const int inits = push->count("init ");
        ctrl->PushAppID = row.configured;
        hub->Game_Category = static_cast<AdManager::GameCategory>(row.category);
        ctrl->initPushLocally();
        if (*row.expected) {
            EXPECT_EQ(push->count("init "), inits + 1);
            EXPECT_EQ(push->appId(), row.expected);
        } else {
            EXPECT_EQ(push->count("init "), inits) << row.category;
        }
    }
}

TEST_F(Notifications, OpeningPaysOnlyAWholePositiveGift) {
    start();
    // The amount may come as text or as a number. Blanks around the text are accepted, but the
    // rest must be one whole number above zero, so "12.5" pays 0 and not 12.
    struct Row {
        nlohmann::json data;
        int paid;
    } rows[] = {
        {{{"coins", "250"}}, 250},       {nullptr, 0},              // no data
        {{{"other", "5"}}, 0},                                      // no coins key
        {{{"coins", 40}}, 40},                                      // a number rather than text
        {{{"coins", " 75 "}}, 75},       {{{"coins", "12.5"}}, 0},  // not whole
        {{{"coins", "-100"}}, 0},                                   // a gift never takes coins away
        {{{"coins", "0"}}, 0},           {{{"coins", "lots"}}, 0},
        {{{"coins", "99999999999"}}, 0},  // past any balance
    };
    for (const Row& row : rows) {
        // Closed before each row, so that a pop-up left over from an earlier gift is not taken for
        // one opened by this row. The balance also carries over, which is why the difference is
        // compared.
        coinsPopUp().Close();
        const int before = Upgradepage::CheckCash();
        const int clears = push->count("clearNotifications");
        push->open(PushNotification{"n1", "Coins are waiting", row.data});
        w.tick();
        EXPECT_EQ(Upgradepage::CheckCash() - before, row.paid) << row.data.dump();
        EXPECT_EQ(shown(&coinsPopUp().gameObject()), row.paid > 0) << row.data.dump();
        EXPECT_EQ(push->count("clearNotifications"), clears + 1) << "the tray is cleared either way";
    }
    EXPECT_EQ(coinsPopUp().Desc->text, "Thank you for Watching!");
}

TEST_F(Notifications, StoredTimeTextReadsBack) {
    // The second time changes hour, minute and second together. The third, 200 days on, falls in
    // another season, where the local offset from universal time may differ.
    for (std::time_t t : {kT, kT + 13 * kHour + 61, kT + 200 * 24 * kHour}) {
        const std::string text = NotificationController::formatLocalTime(t);
        std::time_t back = 0;
        ASSERT_TRUE(NotificationController::parseLocalTime(text, back)) << text;
        EXPECT_EQ(back, t) << text;
    }
    std::time_t ignored = 0;
    // Apart from the empty text, each of these breaks one rule: month 13, 30 February, hour 13 on
    // a twelve-hour clock, no AM or PM, and extra words after the end.
    for (const char* bad : {"", "13/1/2024 1:00:00 PM", "2/30/2024 1:00:00 PM", "1/2/2024 13:00:00 PM",
                            "1/2/2024 1:00:00", "1/2/2024 1:00:00 PM and more"})
        EXPECT_FALSE(NotificationController::parseLocalTime(bad, ignored)) << bad;
}

TEST(NotificationMessages, FileLoadsAndBadFieldsAreNamed) {
    NotificationController target;
    std::string error;
    ASSERT_TRUE(loadNotificationMessages(notificationMessagesPath(), target, error)) << error;
    EXPECT_GE(target.LocalNotifications.size(), 1u);
    // The lists are read with one shared index, so a message without a reward still needs an entry
    // in both of the others.
    EXPECT_EQ(target.RewardTypeList.size(), target.LocalNotifications.size());
    EXPECT_EQ(target.RewardCoins.size(), target.LocalNotifications.size());

    // The field is the path expected in the error, counted from zero: messages[1].reward is the
    // reward of the second message. With the Coins reward, an absent amount and a negative one are
    // both refused.
    struct Row {
        const char* text;
        const char* field;
    } rows[] = {
        {"{", "(document)"},
        {R"({"duration": 0, "messages": [{"text": "a"}]})", "duration"},
        {R"({"duration": 48})", "messages"},
        {R"({"messages": []})", "messages"},
        {R"({"messages": [{"text": ""}]})", "messages[0].text"},
        {R"({"messages": [{"text": "a"}, {"text": "b", "reward": "Gems"}]})", "messages[1].reward"},
        {R"({"messages": [{"text": "a", "reward": "Coins"}]})", "messages[0].coins"},
        {R"({"messages": [{"text": "a", "reward": "Coins", "coins": -5}]})", "messages[0].coins"},
    };
    for (const Row& row : rows) {
        // A fresh target with a marker text for each row shows that a refused document changes
        // nothing, even when its first message was good, as in the "Gems" row.
        NotificationController untouched;
        untouched.LocalNotifications = {"kept"};
        EXPECT_FALSE(parseNotificationMessages(row.text, "notifications.json", untouched, error)) << row.text;
        // Searching backwards from position 0 can match only at the very start, so the error must
        // begin with the file name, the field and a colon.
        EXPECT_EQ(error.rfind(std::string("notifications.json: ") + row.field + ":", 0), 0u) << error;
        EXPECT_EQ(untouched.LocalNotifications, std::vector<std::string>{"kept"});
    }
}

}  // namespace

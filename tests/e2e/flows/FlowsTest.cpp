#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <numeric>

#include "Program.h"
#include "engine/net/LocalHttpServer.h"
#include "engine/store/Store.h"

using namespace flows;

namespace {

constexpr size_t npos = std::string::npos;

/// One install: a data folder that lives for the test, runs of the program on it driven by
/// the flow scripts, and the checks every run must pass.
struct Flow : ::testing::Test {
    TempDir tmp;
    fs::path data = tmp.path / "data";

    Outcome play(const std::string& scriptName, int seconds, std::vector<std::string> extra = {},
                 int seed = 1) {
        std::vector<std::string> args = {"--seed",    std::to_string(seed),
                                         "--seconds", std::to_string(seconds),
                                         "--script",  script(scriptName)};
        args.insert(args.end(), extra.begin(), extra.end());
        Outcome r = lanerush(tmp.path, data, args);
        EXPECT_EQ(r.rc, 0) << r.log;
        EXPECT_EQ(r.skippedPresses(), "") << "every scripted press lands";
        EXPECT_TRUE(r.summary.is_object() && r.store.is_object()) << r.log;
        return r;
    }

    /// Stored cash is exactly what came in and went out, as the garage logged it.
    static void ledgerHolds(const Outcome& r, long long before) {
        auto changes = r.cashChanges();
        EXPECT_EQ(r.store.value("CarsTotalcash", 0LL),
                  std::accumulate(changes.begin(), changes.end(), before));
        EXPECT_EQ(r.summary["cash"], r.store.value("CarsTotalcash", 0LL));
    }

    /// `parts` appear in the log in this order.
    static void inOrder(const Outcome& r, std::initializer_list<const char*> parts) {
        size_t from = 0;
        for (const char* p : parts) {
            size_t i = r.at(p, from);
            ASSERT_NE(i, npos) << "'" << p << "' after what came before it\n" << r.log.substr(from);
            from = i + 1;
        }
    }
};

TEST_F(Flow, FirstInstallAllTheWayRoundThenARestartKeepsTheStore) {
    Outcome r = play("first_ride.txt", 150);

    // The gift, then the ride's coins once, on the results page; nothing from the video,
    // which bought a resume.
    inOrder(
        r, {"cash +500 ", "RunActions pageType=Menu", "RunActions pageType=Upgrade",
            "RunActions pageType=InGame", "RunActions pageType=PreLF",
            "VideoWatchedSuccessfully isRewarded=true", "RunActions pageType=PreLF", "RunActions pageType=LC",
            "] cash +", "interstitial opened", "RunActions pageType=Menu", "RunActions pageType=Upgrade"});
    const auto cash = r.cashChanges();
    ASSERT_EQ(cash.size(), 2u) << r.logFrom("pageType=InGame");
    EXPECT_GT(cash[1], 0) << "the magnet's coins reach the balance";
    ledgerHolds(r, 0);
    EXPECT_EQ(r.summary["crashes"], 2);
    EXPECT_EQ(r.count("interstitial opened"), 1);

    const nlohmann::json& s = r.store;
    EXPECT_EQ(s["IsGotWelcomeGift"], "true");
    EXPECT_EQ(s["CarsTotalcash"], 500 + cash[1]);
    EXPECT_EQ(s["Carsunlocked"], "10000000000000000000000");
    EXPECT_EQ(s["CarsTotalchallengesunlocked"], 1);
    EXPECT_EQ(s["CarsSelecteduserpicindex"], 0);
    EXPECT_EQ(s["showHelp"], "true");
    EXPECT_EQ(s["EnableFullScreen"], 1);
    EXPECT_FALSE(s.contains("CarsUsername"));
    EXPECT_FALSE(s.contains("IsRated")) << "offline: no rate pop-up";

    // Started again on the same store: no second gift, bike 0 in the garage although the
    // last run left it on bike 2, and tilt control although the last ride was on the arrows.
    Outcome again = play("restart.txt", 40);
    EXPECT_FALSE(again.logged("cash +500 ")) << "the gift is once per install";
    EXPECT_FALSE(again.logged("welcome gift"));
    for (const auto& [key, value] : s.items()) {
        if (key == "StandInPush") continue;     // the push stand-in's own bookkeeping
        if (key == "ScocialBtnType") continue;  // moves on at every opening of the menu
        EXPECT_EQ(again.store[key], value) << key;
    }
    EXPECT_NE(again.store["ScocialBtnType"], s["ScocialBtnType"]);
    ledgerHolds(again, s["CarsTotalcash"]);
}

// A fresh install started straight in a race: the race is all there is (the built-in rider
// rides, nothing of the menu's on top), and the first start's gift is still owed to the menu.
// Seeded, so the rider meets the same traffic every run; the gift checks hold whatever the
// traffic does: a crash ends the race on its results page, which pays the race's coins and
// nothing more.
TEST_F(Flow, AFirstStartStraightIntoARaceLeavesTheGiftForTheMenu) {
    Outcome r = lanerush(tmp.path, data,
                         {"--mode", "free", "--autopilot", "--seconds", "40", "--offline", "--seed", "1"});
    ASSERT_EQ(r.rc, 0) << r.log;
    EXPECT_GT(r.summary["distance"].get<int>(), 200) << "the rider's presses land";
    EXPECT_FALSE(r.store.contains("IsGotWelcomeGift"));
    const auto cash = r.cashChanges();
    if (r.summary["result"] == "running")
        EXPECT_TRUE(cash.empty()) << r.logFrom("] cash ");
    else
        EXPECT_EQ(cash, std::vector<long long>{r.summary["coins"].get<long long>()}) << r.logFrom("] cash ");

    // Started the usual way, the install is offered its gift.
    Outcome next = lanerush(tmp.path, data, {"--seconds", "5", "--offline", "--seed", "1"});
    ASSERT_EQ(next.rc, 0) << next.log;
    EXPECT_EQ(next.store["IsGotWelcomeGift"], "true");
}

TEST_F(Flow, BuyingABikeWithTheWholeBalanceAndRidingIt) {
    Outcome r = play("buy_bike.txt", 60);
    // The gift, bike 1 at exactly that price, then the results page's video.
    EXPECT_EQ(r.cashChanges(), (std::vector<long long>{500, -500, 1000})) << r.logFrom("cash");
    inOrder(r, {"cash -500 -> 0", "Player rides SportCar2", "RunActions pageType=LC",
                "VideoWatchedSuccessfully isRewarded=true", "cash +1000 -> 1000", "RunActions pageType=Menu",
                "Player rides SportCar2"});
    EXPECT_FALSE(r.logged("rides SportCar1")) << "the new bike stays chosen for the next race";
    EXPECT_EQ(r.store["Carsunlocked"], "11000000000000000000000");
    EXPECT_EQ(r.store["CarsTotalcash"], 1000);
    ledgerHolds(r, 0);
}

TEST_F(Flow, ProfileSettingsAndTheExitPopUp) {
    Outcome r = play("profile_settings_exit.txt", 120);
    EXPECT_EQ(r.count("Name should contain more than 3 letters"), 1);
    EXPECT_EQ(r.store["CarsUsername"], "Abcd");
    EXPECT_EQ(r.store["CarsSelecteduserpicindex"], 2);
    EXPECT_EQ(r.store["TiltEmulation"], "mouse");
    EXPECT_FALSE(r.store.contains("IsMute")) << "sound is never stored";
    EXPECT_LT(r.summary["seconds"].get<double>(), 60.0) << "Yes on the exit pop-up ends the program";
    ledgerHolds(r, 0);
}

TEST_F(Flow, TheKeyboardAloneRidesAndEscapePauses) {
    Outcome r = play("keyboard_ride.txt", 30);
    EXPECT_EQ(r.summary["result"], "quit") << "ended from the pause page";
    EXPECT_GT(r.summary["distance"].get<int>(), 60) << "the throttle held; without it about 25";
    EXPECT_TRUE(r.logged("RunActions pageType=LC"));
}

// The first challenge lost on time (nobody rides), then won by the built-in rider: the reward
// comes once with the race's coins and the second challenge opens.
TEST_F(Flow, ChallengeLostOnTimeThenWon) {
    Outcome lost = play("challenge_lost.txt", 200);
    inOrder(lost, {"RunActions pageType=LvlSelection", "Player rides SportCar1", "RunActions pageType=PreLF",
                   "RunActions pageType=LF", "interstitial opened", "RunActions pageType=LvlSelection"});
    EXPECT_FALSE(lost.logged("pageType=LC")) << "a lost challenge reports LF";
    EXPECT_EQ(lost.summary["result"], "lost");
    EXPECT_EQ(lost.store["CarsTotalchallengesunlocked"], 1);
    EXPECT_EQ(lost.cashChanges(), std::vector<long long>{500}) << "the gift only: no reward, no coins";
    ledgerHolds(lost, 0);

    Outcome won = play("challenge_won.txt", 200, {"--autopilot"});
    inOrder(won, {"RunActions pageType=InGame", "RunActions pageType=LC", "] cash +",
                  "RunActions pageType=Menu", "RunActions pageType=LvlSelection",
                  "RunActions pageType=Upgrade", "RunActions pageType=LvlSelection"});
    EXPECT_EQ(won.summary["result"], "won");
    EXPECT_EQ(won.store["CarsTotalchallengesunlocked"], 2);
    const auto paid = won.cashChanges();
    ASSERT_EQ(paid.size(), 1u) << "paid once, on the results page";
    EXPECT_GE(paid[0], 100) << "the first win's reward of 100 with the coins";
    ledgerHolds(won, 500);
}

// A race against the computer rider ridden by the built-in rider, then one without riding;
// after each the garage opens again. The rival's top speed is drawn from 50 to 140 and the
// first bike's is 50: it does not get there first on it.
TEST_F(Flow, MultiplayerRiddenThenStoodBothReopenTheGarage) {
    Outcome ridden = play("multiplayer_ridden.txt", 300, {"--autopilot"}, 12);
    inOrder(ridden,
            {"Player rides SportCar1", "AIPlayer rides SportCar", "RunActions pageType=LC", "] cash +",
             "RunActions pageType=Menu", "RunActions pageType=Upgrade", "RunActions pageType=Upgrade"});
    EXPECT_EQ(ridden.summary["result"], "lost");
    const auto paid = ridden.cashChanges();
    ASSERT_EQ(paid.size(), 2u) << ridden.logFrom("pageType=LC");
    EXPECT_GT(paid[1], 0) << "the coins picked up on the way";
    EXPECT_LT(paid[1], 200) << "and no prize, which is 200 to 500";
    ledgerHolds(ridden, 0);

    Outcome lost = play("multiplayer_lost.txt", 300, {}, 2);
    inOrder(lost, {"AIPlayer rides SportCar", "RunActions pageType=LC", "RunActions pageType=Menu",
                   "RunActions pageType=Upgrade", "Player rides SportCar1"});
    EXPECT_EQ(lost.summary["result"], "lost");
    EXPECT_TRUE(lost.cashChanges().empty()) << "no prize, and nobody rode for coins";
    ledgerHolds(lost, ridden.store["CarsTotalcash"]);
    EXPECT_EQ(lost.store["CarsTotalchallengesunlocked"], 1) << "races against the rider open no challenge";
}

// The daily highway as a player rides it: DAILY, a ride into the traffic, the results page's
// picture and its crash replay, then the same day's road again against the first ride's ghost;
// started again, the ghost is still there. The pictures go to the home's pictures folder.
TEST_F(Flow, ADailyRideThenItsGhostThenTheCrashReplayAllThroughTheButtons) {
    const fs::path home = tmp.path / "home";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    Outcome r = play("daily_ghost_replay.txt", 90, {"--offline", "--date", "2024-05-06"});
    const std::string saved = "picture: saved to " + home.string() + "/Pictures/lanerush-";
    inOrder(r, {"daily: the road of 2024-05-06", "race: daily 2024-05-06", "records: new best lr.best.daily.distance",
                "daily: new best of 2024-05-06", "ghost: kept daily-2024-05-06", saved.c_str(),
                "replay: the last 6 s before the crash", "daily: the road of 2024-05-06",
                "ghost: racing daily-2024-05-06"});
    const int best = r.store.value("lr.daily.best.2024-05-06", 0);
    EXPECT_GT(best, 100);
    EXPECT_EQ(r.store.value("lr.best.daily.distance", 0), best);
    EXPECT_EQ(r.count("ghost: kept"), 1) << "the second ride, ended at once, beats nothing";
    EXPECT_TRUE(fs::exists(data / "ghosts" / "daily-2024-05-06.lrghost"));
    size_t pictures = 0;
    for (const auto& f : fs::directory_iterator(home / "Pictures")) pictures += f.path().extension() == ".png";
    EXPECT_EQ(pictures, 1u);
    for (const auto& [key, value] : r.store.items()) {
        if (key.find('.') == std::string::npos) continue;
        EXPECT_EQ(key.rfind("lr.", 0), 0u) << key << " is ours: lr.";
    }

    // A restart keeps the ghost; another day's road has none.
    Outcome again = lanerush(tmp.path, data, {"--mode", "daily", "--date", "2024-05-06", "--ghost", "--autopilot",
                                              "--seconds", "20", "--seed", "2", "--offline"});
    ASSERT_EQ(again.rc, 0) << again.log;
    EXPECT_EQ(again.summary["mode"], "daily");
    EXPECT_TRUE(again.logged("ghost: racing daily-2024-05-06 (" + std::to_string(best) + ")"));
    ASSERT_TRUE(again.summary.contains("ghostgap")) << again.summary.dump();
    EXPECT_TRUE(again.summary["ghostgap"].is_number());
    Outcome other = lanerush(tmp.path, data, {"--mode", "daily", "--date", "2024-05-07", "--ghost", "--autopilot",
                                              "--seconds", "12", "--offline"});
    EXPECT_FALSE(other.summary.contains("ghostgap")) << "no ghost raced, no gap";
    EXPECT_TRUE(other.logged("daily: the road of 2024-05-07"));
    setenv("HOME", oldHome.c_str(), 1);
}

/// The sample configuration of the source tree served on 127.0.0.1: the pictures on one
/// server, the documents (their picture links pointed at it) on another.
struct SampleConfiguration {
    static std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
        for (size_t at = 0; (at = s.find(from, at)) != npos; at += to.size()) s.replace(at, from.size(), to);
        return s;
    }
    static std::map<std::string, lr::test::Route> routes(const std::string& folder,
                                                         const std::string& pictures) {
        const fs::path root = fs::path(LR_SOURCE_DATA_DIR) / "remote-config";
        std::map<std::string, lr::test::Route> out;
        for (const auto& e : fs::directory_iterator(root / fs::path(folder).relative_path())) {
            if (!e.is_regular_file()) continue;
            const std::string body = readFile(e.path());
            out.emplace(folder + "/" + e.path().filename().string(),
                        e.path().extension() == ".png"
                            ? lr::test::LocalHttpServer::ok(body, "image/png")
                            : lr::test::LocalHttpServer::ok(
                                  replaceAll(body, "http://config.lanerush.example", pictures)));
        }
        return out;
    }
    lr::test::LocalHttpServer pictures{routes("/ads2018/pictures", {})};
    lr::test::LocalHttpServer documents{routes("/ads2018", pictures.url(""))};
    std::vector<std::string> args() const { return {"--online", "--config-url", documents.url("")}; }
};

struct OnlineFlow : Flow {
    SampleConfiguration config;
    OnlineFlow() { setenv("no_proxy", "127.0.0.1", 1); }

    /// Two days pass with the game closed: every scheduled reminder falls due, and the game's
    /// record of the last one lies in the past.
    std::string twoDaysLater() const {
        auto store = lr::Store::openFile(lr::Store::fileIn(data.string()));
        auto push = nlohmann::json::parse(store->getString("StandInPush"));
        for (auto& n : push["scheduled"]) n["due"] = n["due"].get<long long>() - 50 * 3600;
        store->setString("StandInPush", push.dump());
        // As the game writes it: month/day/year and the time on a 12-hour clock.
        const std::time_t t = std::time(nullptr) - 2 * 3600;
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[64];
        std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday,
                      tm.tm_year + 1900, tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, tm.tm_min, tm.tm_sec,
                      tm.tm_hour < 12 ? "AM" : "PM");
        store->setString("NotificationTime", text);
        return text;
    }
};

TEST_F(OnlineFlow, SocialRateShareMoreGamesAndLeaderboards) {
    Outcome r = play("online_engagement.txt", 260, config.args());
    // The gift, the like (2 s later), the extra video, the rating and the share: each once.
    EXPECT_EQ(r.cashChanges(), (std::vector<long long>{500, 100, 50, 100, 150})) << r.logFrom("cash +500");
    ledgerHolds(r, 0);
    inOrder(r, {"OpenURL: https://www.facebook.com/lanerushgame", "cash +100 ", "VideoWatchedSuccessfully",
                "toast: 50 coins added successfully", "toast: 50 Coins added successfully",
                "RunActions pageType=LC", "OpenURL: https://lanerush.example/games/skyline-drift",
                "OpenURL: https://lanerush.example/more-games", "RunActions pageType=LC",
                "OpenURL: https://lanerush.example/store/com.lanerush.game", "RunActions pageType=LC",
                "toast: Link copied"});
    EXPECT_EQ(r.count("interstitial opened"), 4) << "the garage's first visit and each results page";

    const nlohmann::json& s = r.store;
    EXPECT_EQ(s["FacebookUsed"], "true");
    EXPECT_FALSE(s.contains("YoutubeUsed"));
    EXPECT_EQ(s["ScocialBtnType"], 2) << "YouTube is next, after the menu's second opening";
    EXPECT_EQ(s["IsRated"], "true");
    EXPECT_EQ(s["IsFBShared"], "true");
    EXPECT_EQ(s["IsGoogleAuthenticate"], "true");
    EXPECT_EQ(s["LastShownMGIndex"], 2) << "one tile further on each results page";
    // Three rides: achievements at the first and second race counts, three distances.
    auto boards = nlohmann::json::parse(s["StandInLeaderboards"].get<std::string>());
    EXPECT_EQ(boards["achievements"].size(), 2u) << boards.dump();
    EXPECT_EQ(boards["scores"]["lanerush_lb_000001"].size(), 3u) << boards.dump();
}

TEST_F(OnlineFlow, RemindersAreScheduledAndAnOpenedCoinReminderPaysOnce) {
    Outcome first = play("notification_first.txt", 30, config.args());
    EXPECT_EQ(first.store["firstTime"], "false");
    EXPECT_EQ(first.store["LastUsedNotificationID"], 1);
    EXPECT_TRUE(first.store.contains("NotificationTime"));
    EXPECT_TRUE(first.logged("GetTimeNSetNotifications for firstTime"));

    const std::string passed = twoDaysLater();
    Outcome opened = play("notification_open.txt", 30, config.args());
    EXPECT_TRUE(opened.cashChanges().empty()) << "the first reminder carries no gift";
    EXPECT_EQ(opened.store["LastUsedNotificationID"], 2) << "the next message is scheduled";
    EXPECT_NE(opened.store["NotificationTime"], passed) << "two days ahead again";

    twoDaysLater();
    Outcome paid = play("notification_open_coins.txt", 30, config.args());
    EXPECT_EQ(paid.cashChanges(), std::vector<long long>{250}) << paid.log;
    EXPECT_EQ(paid.store["LastUsedNotificationID"], 3);
    ledgerHolds(paid, 500);
    auto push = nlohmann::json::parse(paid.store["StandInPush"].get<std::string>());
    EXPECT_TRUE(push["tray"].empty()) << "opening clears the tray";
}

}  // namespace

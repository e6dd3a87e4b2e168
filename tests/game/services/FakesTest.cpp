/*
 * Checks the scripted fakes that other tests rely on, then the registry that hands services out. A
 * fake notes each call at once but holds its answer until update runs, so a test can look at the
 * state between a request and its reply. Scripted outcomes are used up in order, and a default
 * applies when none is set. The registry tests check that empty slots still give services that can
 * be called and answer with failure, and that web view calls reach their scene object.
 */
#include "ServiceFixture.h"
#include "services/FakeAdNetwork.h"
#include "services/FakeLeaderboardService.h"
#include "services/FakePushService.h"
#include "services/FakeWebViewBridge.h"

using namespace lr;
using namespace lr::services;
using lr::test::HubProbe;
using lr::test::ServiceTest;
using Strings = std::vector<std::string>;

namespace {

TEST(FakeAdNetwork, ShowsPlayOutAsScripted) {
    struct Case {
        const char* what;
        AdFormat format;
        bool ready;
        std::optional<ShowResult> scripted;  // none: the default outcome
        Strings events;
        ShowResult result;
    };
    // Event texts start with the format's name, so a list also shows which format an event belongs
    // to.
    const std::string i = "interstitial ", r = "rewarded video ";
    // The failed video was set ready too, yet its list has no availability change, so that event
    // belongs to a show that opens and not to setReady. In the last case nothing is ready, and
    // this wins over the scripted Finished.
    const std::vector<Case> cases = {
        {"interstitial by default",
         AdFormat::Interstitial,
         true,
         std::nullopt,
         {i + "opened", i + "started", i + "show succeeded", i + "closed"},
         ShowResult::Finished},
        {"video watched",
         AdFormat::RewardedVideo,
         true,
         ShowResult::Finished,
         {r + "availability changed", r + "opened", r + "started", r + "show succeeded", r + "ended",
          r + "rewarded", r + "closed"},
         ShowResult::Finished},
        {"video skipped: no reward",
         AdFormat::RewardedVideo,
         true,
         ShowResult::Skipped,
         {r + "availability changed", r + "opened", r + "started", r + "show succeeded", r + "closed"},
         ShowResult::Skipped},
        {"video failed",
         AdFormat::RewardedVideo,
         true,
         ShowResult::Failed,
         {r + "show failed"},
         ShowResult::Failed},
        {"nothing ready",
         AdFormat::Interstitial,
         false,
         ShowResult::Finished,
         {i + "show failed"},
         ShowResult::Failed},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAdNetwork net(VideoNetwork);
        net.setReady(c.format, c.ready);
        // Left unscripted when the case names no outcome, so that the default is what gets tested.
        if (c.scripted) net.scriptShow(c.format, *c.scripted);
        std::vector<ShowResult> results;
        net.show(c.format, "rewardedVideo", [&](ShowResult res) { results.push_back(res); });
        EXPECT_TRUE(results.empty() && net.events().empty()) << "answers never come inside the call";
        net.update(0.016f);
        EXPECT_EQ(net.events(), c.events);
        EXPECT_EQ(results, std::vector<ShowResult>{c.result});
        // Holds for the failed show as well.
        EXPECT_FALSE(net.isReady(c.format)) << "a shown advert is used up";
    }
}

TEST(FakeAdNetwork, LoadsAnswerAfterTheScriptedUpdatesAndCallsAreRecorded) {
    FakeAdNetwork net(DisplayNetwork);
    // Outcomes queue up per format: the first load succeeds at the third update, the second fails
    // at the first.
    net.scriptLoad(AdFormat::RewardedVideo, true, 3);
    net.scriptLoad(AdFormat::RewardedVideo, false, 1);
    net.initialize("key", AdFormat::RewardedVideo);
    net.load(AdFormat::RewardedVideo, "unit-r");
    // The call is recorded but takes no scripted outcome. If it did, the queued failure would
    // answer on the first update.
    net.load(AdFormat::RewardedVideo, "unit-r");  // already loading: no second load starts
    net.update(0.016f);
    net.update(0.016f);
    EXPECT_FALSE(net.isReady(AdFormat::RewardedVideo));
    net.update(0.016f);
    EXPECT_TRUE(net.isReady(AdFormat::RewardedVideo));
    EXPECT_EQ(net.events(), (Strings{"rewarded video loaded", "rewarded video availability changed"}));

    net.show(AdFormat::RewardedVideo);
    // Asked for before the show has played out. The failure scripted with a delay of one update
    // arrives in the same update as the show's events, and after them.
    net.load(AdFormat::RewardedVideo, "unit-r");
    net.update(0.016f);
    EXPECT_EQ(net.events().back(), "rewarded video load failed") << "the second scripted load";
    net.setPaused(true);
    net.validateIntegration();
    // The repeated load is listed as well: the record holds what was asked for, not what was
    // started.
    EXPECT_EQ(net.calls(), (Strings{"initialize rewarded video key", "load rewarded video unit-r",
                                    "load rewarded video unit-r", "show rewarded video",
                                    "load rewarded video unit-r", "pause 1", "validate"}));
    // Counts by prefix, here with the space that ends the word.
    EXPECT_EQ(net.count("load "), 3);
}

TEST(FakeAdNetwork, KeepsItsOwnStockWhenAsked) {
    FakeAdNetwork net(MediationNetwork);
    net.setAutoLoad(AdFormat::RewardedVideo, true);
    net.initialize("key", AdFormat::RewardedVideo);
    net.update(0.016f);
    ASSERT_TRUE(net.isReady(AdFormat::RewardedVideo));
    net.show(AdFormat::RewardedVideo);
    // A single update plays out the show and refills the stock.
    net.update(0.016f);
    EXPECT_TRUE(net.isReady(AdFormat::RewardedVideo)) << "reloaded after the show";
    // Restocking is the fake's own work and is not recorded, so the count covers only loads asked
    // for from outside.
    EXPECT_EQ(net.count("load"), 0);
}

TEST(FakePushService, IdsPostsAndOpenedNotifications) {
    FakePushService push;
    push.pushToken = "";
    // Starts as "?" so that an empty token is seen to be an answer and not the untouched start
    // value.
    std::string user = "?", token = "?";
    push.idsAvailable([&](const std::string& u, const std::string& t) { user = u, token = t; });
    // Applies to the next post only: "a" fails and "b" goes through.
    push.scriptPost(false);
    int ok = 0, failed = 0;
    push.postNotification(
        {{"contents", {{"en", "a"}}}}, [&](auto&) { ++ok; }, [&](auto&) { ++failed; });
    push.postNotification(
        {{"contents", {{"en", "b"}}}}, [&](auto&) { ++ok; }, [&](auto&) { ++failed; });
    push.update(0.016f);
    EXPECT_EQ(user, "fake-user");
    EXPECT_EQ(token, "") << "an unregistered device";
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 1);
    // Only the accepted post is stored, although both count as calls below.
    ASSERT_EQ(push.posted().size(), 1u);
    EXPECT_EQ(push.posted()[0]["contents"]["en"], "b");

    // Opened before the game registered its handler: handed over once init comes.
    push.open({"n1", "Your gift", {{"coins", "250"}}});
    // An update with no handler registered must not use up the opened notification.
    push.update(0.016f);
    std::vector<PushNotification> opened;
    push.init("app-1", {}, [&](const PushNotification& n) { opened.push_back(n); });
    // Handing over waits for the next update, so the handler never runs inside init.
    EXPECT_TRUE(opened.empty());
    push.update(0.016f);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].data["coins"], "250");
    EXPECT_EQ(push.appId(), "app-1");
    EXPECT_EQ(push.count("postNotification"), 2);
}

TEST(FakeLeaderboardService, SilentSignInOnlyAfterASuccessAndReportsOnlyWhenSignedIn) {
    FakeLeaderboardService lb;
    Strings answers;
    // Tags each answer with its request, so one list shows the order across different calls.
    // `what` is copied because the parameter is gone by the time the callback runs.
    auto note = [&](const char* what) {
        return [&answers, what](bool ok) { answers.push_back(std::string(what) + (ok ? " yes" : " no")); };
    };
    // Nobody is signed in yet, so this gets "score no", and the silent try after it has no earlier
    // success to build on.
    lb.reportScore(100, "board", note("score"));
    lb.authenticate(true, note("silent"));
    lb.update(0.016f);
    // Used up by the next authenticate; the interactive one after that falls back to the default,
    // which is success.
    lb.scriptSignIn(false);
    lb.authenticate(false, note("interactive"));
    lb.update(0.016f);
    lb.authenticate(false, note("interactive"));
    lb.update(0.016f);
    // Now works without a question because an interactive sign-in has succeeded.
    lb.authenticate(true, note("silent"));
    lb.reportScore(300, "board", note("score"));
    lb.reportProgress("ach1", 100, note("progress"));
    lb.update(0.016f);
    EXPECT_EQ(answers, (Strings{"score no", "silent no", "interactive no", "interactive yes", "silent yes",
                                "score yes", "progress yes"}));
    EXPECT_EQ(lb.scores().at("board"), std::vector<long long>{300}) << "the signed-out report is not kept";
    EXPECT_EQ(lb.progress().at("ach1"), 100.0);
    // Counts the refused report too, while the score list above holds only the accepted one.
    EXPECT_EQ(lb.count("reportScore board"), 2);
}

struct RegistryTest : ServiceTest {};

TEST_F(RegistryTest, EmptySlotsAreServicesThatAreNotThere) {
    // Whatever the code, ads() returns a reference that can be called, so callers need no null
    // check.
    for (int code : {0, 1, 2, 3, 9}) {
        AdNetwork& net = Services::ads(code);
        EXPECT_FALSE(net.isSupported());
        std::vector<ShowResult> r;
        net.show(AdFormat::RewardedVideo, {}, [&](ShowResult res) { r.push_back(res); });
        w.tick();
        EXPECT_EQ(r, std::vector<ShowResult>{ShowResult::Failed}) << "code " << code;
    }
    std::string token = "?";
    Services::push().idsAvailable([&](auto&, const std::string& t) { token = t; });
    // Starts as the opposite of what is expected, so a callback that never runs fails the check.
    bool signedIn = true;
    Services::leaderboards().authenticate(false, [&](bool ok) { signedIn = ok; });
    w.tick();
    EXPECT_EQ(token, "");
    EXPECT_FALSE(signedIn);

    auto fake = std::make_shared<FakeAdNetwork>(DisplayNetwork);
    Services::setAds(DisplayNetwork, fake);
    Services::setAds(7, std::make_shared<FakeAdNetwork>(7));  // not a network: ignored
    EXPECT_EQ(&Services::ads(DisplayNetwork), fake.get());
    EXPECT_FALSE(Services::ads(7).isSupported());
    Services::reset();
    // The local pointer keeps the fake alive, so its address cannot be reused and a different
    // address really means a different object.
    EXPECT_NE(&Services::ads(DisplayNetwork), fake.get());
}

TEST_F(RegistryTest, WebViewCallBacksReachTheObjectNamedAdManager) {
    auto* hub = GameObject::Create("AdManager")->AddComponent<HubProbe>();
    auto web = std::make_shared<FakeWebViewBridge>();
    Services::setWebView(web);
    Services::webView().showExitView("https://lanerush.example/exit", "com.lanerush.game");
    // The fake never presses its own buttons; the test plays the page and sends the calls itself.
    web->callBack("OpenLink", "com.other.game");
    web->callBack("onHideWebView", "");
    EXPECT_TRUE(hub->got.empty()) << "delivered at the next frame";
    w.tick();
    EXPECT_EQ(hub->got, (Strings{"OpenLink com.other.game", "onHideWebView "}));
    EXPECT_EQ(web->calls(), Strings{"showExitView https://lanerush.example/exit com.lanerush.game"});

    // `hub` must not be used after this, since the probe goes with its object.
    Destroy(&hub->gameObject());
    web->callBack("ExitApp", "");
    w.tick();  // no hub: logged and skipped
}

}  // namespace

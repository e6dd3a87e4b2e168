#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ProgramRun.h"
#include "engine/net/SampleServers.h"
#include "game/shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using lr::test::LocalHttpServer;
using lr::test::Route;
using lr::test::SampleServers;

/// How the run ended, its standard output line by line, and its log.
struct Outcome {
    int rc = -1;
    std::vector<std::string> out;
    std::string err;
    bool logged(const std::string& part) const { return err.find(part) != std::string::npos; }
    int count(const std::string& part) const { return e2e::occurrences(err, part); }
};

Outcome lanerush(const TempDir& dir, const std::vector<std::string>& args) {
    const e2e::Run run = e2e::run(e2e::program(), args, dir.path);
    Outcome r;
    r.rc = run.rc;
    std::istringstream lines(run.out);
    for (std::string l; std::getline(lines, l);) r.out.push_back(l);
    r.err = run.err;
    EXPECT_EQ(r.err.find("] fault: "), std::string::npos) << "every name the game called resolves\n" << r.err;
    return r;
}

// A free ride on a fresh install: claim the welcome gift, go home from the pause page to the
// results page, close the interstitial it shows, then watch the results page's video to the
// end and close it.
const char* kScript = R"(# times are seconds since start
12.0  click Showpauseset
12.5  click Homeclicked
16.0  click AdClose
17.0  click watchvideoRewardclicked
34.0  click AdClose
)";

// The test framework builds a new fixture for each test, so data directory and request counts
// start fresh.
struct RemoteConfigRun : ::testing::Test {
    TempDir dir;
    SampleServers servers;
    RemoteConfigRun() {
        // The child process inherits this, so an HTTP client that honours it goes to the local
        // servers directly even where a proxy is configured.
        setenv("no_proxy", "127.0.0.1", 1);
        // The unnamed stream closes at the end of this statement, so the script is on disk before
        // the program starts.
        std::ofstream(dir.path / "ride.txt") << kScript;
    }
    Outcome ride(const char* network) {
        // The 37 seconds leave time after the script's last click at 34.0.
        return lanerush(
            dir, {"--headless", network, "--config-url", servers.documents.url(""), "--mode", "free",
                  "--seed", "3", "--seconds", "37", "--data-dir", (dir.path / "data").string(), "--script",
                  (dir.path / "ride.txt").string(), "--print-store"});
    }
};

TEST_F(RemoteConfigRun, OnlineRunReadsTheSamplesShowsAnInterstitialAndPaysTheVideo) {
    Outcome r = ride("--online");
    ASSERT_EQ(r.rc, 0) << r.err;
    ASSERT_EQ(r.out.size(), 2u) << r.err;

    // The values read, row by row, from both documents.
    for (const char* line :
         {"---- allcomman.xml PopUpLvls/RateInLvls=2_5_9", "---- allcomman.xml Addelay/Addelay=30",
          "---- allcomman.xml AdIn/pages=1_2_3_4_0_6", "---- allcomman.xml moregames: 4 pictures, 4 links",
          "---- Racing.xml com.lanerush.game/exitLink=https://lanerush.example/see-you-soon"})
        EXPECT_TRUE(r.logged(line)) << line;
    EXPECT_EQ(servers.documents.hits("/ads2018/allcomman.xml"), 1);
    EXPECT_EQ(servers.documents.hits("/ads2018/Racing.xml"), 1);
    EXPECT_EQ(servers.pictures.hits("/ads2018/pictures/menuad.png"), 1);
    EXPECT_EQ(servers.pictures.hits("/ads2018/pictures/moregames1.png"), 1)
        << "the fourth tile reuses the first";
    EXPECT_FALSE(r.logged("not loaded"));

    // The results page's interstitial, then the rewarded video watched to the end.
    const size_t results = r.err.find("----- RunActions pageType=LC");
    // The next search starts at this position, so an interstitial opened before the results page
    // does not count.
    ASSERT_NE(results, std::string::npos);
    EXPECT_NE(r.err.find("interstitial opened", results), std::string::npos);
    EXPECT_TRUE(r.logged("----- VideoWatchedSuccessfully isRewarded=true"));

    auto summary = nlohmann::json::parse(r.out[0]);
    auto store = nlohmann::json::parse(r.out[1]);
    EXPECT_EQ(summary["result"], "quit");
    EXPECT_FALSE(store.contains("IsGotWelcomeGift")) << "a race from the command line leaves the gift";
    // The ride's coins (none: nobody rode) and the video's 1000.
    EXPECT_EQ(store["CarsTotalcash"], 1000);
    EXPECT_EQ(summary["cash"], store["CarsTotalcash"]);
}

TEST_F(RemoteConfigRun, OfflineRunFetchesNothingAndKeepsTheBuiltInValues) {
    Outcome r = ride("--offline");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.count("No Internet Connection to get XML data"), 2);
    // Counts cannot be negative, so a zero sum means that neither document was requested.
    EXPECT_EQ(
        servers.documents.hits("/ads2018/allcomman.xml") + servers.documents.hits("/ads2018/Racing.xml"), 0);
    EXPECT_FALSE(r.logged("---- allcomman.xml"));
    EXPECT_EQ(r.count("---- SetInitialAdIndex"), 1) << "only the start's; no rotation list arrived";
    EXPECT_TRUE(r.logged("----- RunActions pageType=LC"));
}

// A returning player's start with a common document that comes only after the menu's 8 s wait
// for its advert: the category document is read as soon as it arrives, so the advert's picture
// opens the menu with the advert on it; only the push service waits for the common document.
TEST(RemoteConfigSlow, TheCommonDocumentLateHoldsBackOnlyThePushService) {
    setenv("no_proxy", "127.0.0.1", 1);
    TempDir dir;
    SampleServers servers;
    auto routes = servers.routes("/ads2018", servers.pictures.url(""));
    Route& common = routes.at("/ads2018/allcomman.xml");
    common = LocalHttpServer::late(common, std::chrono::seconds(9));
    LocalHttpServer slow(routes);
    const std::string data = (dir.path / "data").string();
    // The first start offers the welcome gift; this is a later one.
    ASSERT_EQ(lanerush(dir, {"--headless", "--offline", "--seconds", "1", "--data-dir", data}).rc, 0);
    std::ofstream(dir.path / "advert.txt") << "1.0  click SignInNo wait 8\n"
                                              "1.5  click CloseBtn wait 8   # the menu advert's, which comes late\n";

    Outcome r = lanerush(dir, {"--headless", "--online", "--config-url", slow.url(""), "--seconds", "12",
                               "--data-dir", data, "--script", (dir.path / "advert.txt").string()});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_FALSE(r.logged("skipped")) << "the menu advert was on screen\n" << r.err;
    EXPECT_FALSE(r.logged("OpenMenuScene IsFromXml=false")) << "not the fallback wait";
    const size_t links = r.err.find("---- Racing.xml com.lanerush.game/exitLink=");
    const size_t menu = r.err.find("----- OpenMenuScene IsFromXml=true");
    const size_t read = r.err.find("---- allcomman.xml Addelay/Addelay=30");
    const size_t pushed = r.err.find("----- initPushLocally PushAppID=5cab3964");
    ASSERT_NE(read, std::string::npos) << "the common document was read in the end\n" << r.err;
    EXPECT_LT(links, menu);
    EXPECT_LT(menu, read) << "the menu opened before the common document came";
    EXPECT_NE(pushed, std::string::npos);
    EXPECT_GT(pushed, read) << "the push service waited for it";
    EXPECT_EQ(r.count("----- initPushLocally"), 1);
}

}  // namespace

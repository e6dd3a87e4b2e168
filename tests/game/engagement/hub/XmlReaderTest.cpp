/*
 * Runs the hub's XMLReader against HTTP servers on the local machine and checks what the common
 * and the category document leave in the hub, the push ids, the more-games panel and the log.
 * CommonDoc and categoryDoc write the documents, ConfigTest::start serves them and builds the hub,
 * and settle() turns frames until the transfers have gone quiet; the expectations come after that.
 * Transfers take real time while game time moves with each tick, so tests that need an answer wait
 * with settle() or playUntil() instead of a fixed number of frames. One test runs without a
 * server, on the plain HubTest fixture.
 */
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "HubFixture.h"
#include "engine/net/LocalHttpServer.h"
#include "engine/ui/Image.h"
#include "game/engagement/LCMoreGames.h"
#include "game/engagement/MenuAdPage.h"
#include "game/engagement/XMLReader.h"
#include "support/CaseNames.h"

namespace lr::test {
namespace {

using Clock = std::chrono::steady_clock;
using Ints = std::vector<int32_t>;

// Binary mode keeps the picture's bytes as they are on platforms that translate line ends. A file
// that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Route png() {
    // Read once per process, then shared by the picture routes of each test.
    static const std::string bytes =
        readFile(std::string(LR_SOURCE_DATA_DIR) + "/remote-config/ads2018/pictures/moregames1.png");
    return LocalHttpServer::ok(bytes, "image/png");
}

/// A common document row by row, so a test can drop or change one row.
struct CommonDoc {
    // The order matters: the reader stops at the first row it cannot read, so a row's place
    // decides which values are already taken over. Attribute text is stored as it will stand in
    // the XML, hence the escaped ampersand in Desc.
    std::vector<std::pair<std::string, std::string>> rows = {
        {"PopUpLvls", R"(RateInLvls="3_6_10" ShareInLvls="4_8")"},
        {"Coins", R"(RateCoins="100" ShareCoins="150")"},
        {"AdType", R"(RotationType="2_1_3" RotationRewardType="3_1")"},
        {"Desc", R"(RateDesc="Rate us &amp; win" ShareDesc="Share us")"},
        {"Addelay", R"(lcaddelay="1.5" lfaddelay="2" prelfdelay="0.5" upldelay="12.5" Addelay="30")"},
        {"shareLink", R"(urlFB="https://share.example/lr")"},
        {"AdIn", R"(pages="1_2_3_4_5_6")"},
        {"Notification", R"(pushcfg="app-1_sender-1")"},
    };
    // An element already listed keeps its place and gets new attributes; an unknown one goes to
    // the end. So "moregames", which the default rows lack, comes after Notification. Returning
    // *this lets calls be chained.
    CommonDoc& set(const std::string& element, const std::string& attributes) {
        for (auto& r : rows)
            if (r.first == element) {
                r.second = attributes;
                return *this;
            }
        rows.emplace_back(element, attributes);
        return *this;
    }
    // Dropping an element that is not listed changes nothing.
    CommonDoc& drop(const std::string& element) {
        std::erase_if(rows, [&](const auto& r) { return r.first == element; });
        return *this;
    }
    // Pastes elements and attributes in without escaping, so callers supply text that is already
    // valid XML, or broken on purpose.
    std::string xml() const {
        std::string s = "<?xml version=\"1.0\"?>\n<GameData>\n";
        for (const auto& [e, a] : rows) s += "  <" + e + " " + a + " />\n";
        return s + "</GameData>\n";
    }
};

/// The category document: this app's element (when `appElement` is not empty) and "common".
std::string categoryDoc(const std::string& appElement, const std::string& menuAdPicture) {
    // These links differ from those of the "common" element below, so the values in the hub tell
    // which element was read.
    const std::string row =
        "mimg=\"" + menuAdPicture +
        "\" linkto=\"https://lanerush.example/ad\" MgLink=\"https://lanerush.example/more\" "
        "exitLink=\"https://lanerush.example/exit\"";
    std::string s = "<games>\n";
    if (!appElement.empty()) s += "  <" + appElement + " " + row + " />\n";
    return s +
           "  <common pushcfg=\"common-app_common-sender\" mimg=\"\" linkto=\"https://common.example/ad\" "
           "MgLink=\"https://common.example/more\" exitLink=\"https://common.example/exit\" />\n</games>\n";
}

/// The hub against a configuration server on 127.0.0.1 started by the test, with the
/// pictures on a second one (their links go into the documents).
struct ConfigTest : HubTest {
    // Started with the fixture, before any document is written, because the documents contain its
    // links.
    LocalHttpServer pics{{{"/menuad.png", png()}, {"/a.png", png()}, {"/b.png", png()}, {"/c.png", png()}}};
    // Null until start() creates it, since the routes differ from test to test.
    std::unique_ptr<LocalHttpServer> server;
    // Borrowed from the hub's game object and set inside start(), so it is null before that call.
    XMLReader* reader = nullptr;
    // Owned by the runtime, which takes the unique_ptr; this pointer is for watching the
    // transfers.
    HttpClient* client = nullptr;

    // The no_proxy entry keeps a proxy set in the environment from catching requests meant for the
    // local servers. The client goes in before start() builds the hub, so it is there for the
    // first fetch.
    ConfigTest() {
        setenv("no_proxy", "127.0.0.1", 1);
        client = w.rt.addSystem(std::make_unique<HttpClient>());
    }

    // Names this app's own element, with no pushcfg in it, so the push ids of the common document
    // stand.
    std::string ownCategory() const { return categoryDoc("com.lanerush.game", pics.url("/menuad.png")); }

    /// Serves the two documents (a Route per path, for failures) and builds the hub.
    void start(Route common, Route category, const std::function<void(AdManager&, XMLReader&)>& setUp = {}) {
        server = std::make_unique<LocalHttpServer>(std::map<std::string, Route>{
            {"/ads2018/allcomman.xml", common}, {"/ads2018/Racing.xml", category}});
        // Has to be set before build(), since the reader starts fetching once the hub runs.
        AdManager::ConfigBaseUrl = server->url("");
        build(true, [&](AdManager& h) {
            reader = h.gameObject().GetComponent<XMLReader>();
            // Small limits let the failure cases end soon: a stalled answer is given up after 1.5
            // s, and anything above 8 KiB is refused. The caller's setUp runs after these lines
            // and can override them, as the slow-document test does with 10 s.
            reader->DocumentTransfer.timeoutSeconds = 1.5;
            reader->DocumentTransfer.maxBytes = 8 * 1024;
            if (setUp) setUp(h, *reader);
        });
    }
    void start(const std::string& common, const std::string& category,
               const std::function<void(AdManager&, XMLReader&)>& setUp = {}) {
        // For tests where both transfers succeed: wraps the two texts in normal answers and passes
        // them to the overload above.
        start(LocalHttpServer::ok(common), LocalHttpServer::ok(category), setUp);
    }

    /// Frames until no transfer has run for a while (bounded in real time). The quiet spell is
    /// long enough for a busy machine: the next transfer may start a few frames after one ends.
    void settle() {
        // On reaching this limit the loop just ends; it reports no failure itself and leaves that
        // to the expectations that follow.
        auto end = Clock::now() + std::chrono::seconds(15);
        int idle = 0;
        while (idle < 30 && Clock::now() < end) {
            w.tick();
            // The idle frames must come in a row: one frame with a running transfer starts the
            // count again.
            idle = client->activeCount() == 0 ? idle + 1 : 0;
            // Ticks alone would run far faster than the network. With this pause, 30 idle frames
            // are at least 60 ms of quiet.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // CommonDoc gives a different value for each field checked here, such as 30 for AdDelay, 2_1_3
    // for the rotation and 100 for RateCoins. A document that was taken over by mistake therefore
    // cannot pass for the defaults.
    void expectBuiltInValues() const {
        EXPECT_EQ(hub->AdDelay, 90);
        EXPECT_EQ(hub->AdInPages, (std::array<int32_t, 6>{1, 0, 0, 4, 0, 6}));
        EXPECT_EQ(hub->RotationAdsList, (Ints{1, 2, 3}));
        EXPECT_EQ(hub->RotationVideoAdsList, (Ints{1, 2, 3}));
        EXPECT_EQ(hub->RateCoins, 0);
        EXPECT_TRUE(hub->RatingPopInLevels.empty());
    }
};

TEST_F(ConfigTest, OfflineStartFetchesNothingAndKeepsTheBuiltInValues) {
    // Set before start(), because the reader decides whether to fetch during start-up.
    Application::setReachabilityOverride(ReachabilityOverride::Offline);
    start(CommonDoc().xml(), ownCategory());
    settle();
    EXPECT_EQ(server->hits("/ads2018/allcomman.xml") + server->hits("/ads2018/Racing.xml"), 0);
    // One line for each of the two documents.
    EXPECT_EQ(count("No Internet Connection to get XML data"), 2);
    expectBuiltInValues();
    EXPECT_EQ(push->count("init"), 0) << "offline, no push service is started";
}

TEST_F(HubTest, OnlineWithoutAConfigurationServerTheRemindersStillGoOut) {
    build();
    // This fixture starts no server, so there is no answer to wait for and game time alone is
    // enough.
    runGame(1.0);
    EXPECT_TRUE(logged("no configuration server"));
    EXPECT_EQ(push->count("init racing-app-id"), 1) << "the category's built-in push id";
    EXPECT_EQ(push->posted().size(), 1u) << "the first reminder is scheduled";
    EXPECT_EQ(PlayerPrefs::GetString("firstTime"), "false");
}

TEST_F(ConfigTest, BothDocumentsFillTheHubAndTheMenuOpensWithThePicture) {
    start(CommonDoc().xml(), ownCategory());
    settle();
    EXPECT_EQ(hub->RatingPopInLevels, (Ints{3, 6, 10}));
    EXPECT_EQ(hub->SharingPopInLevels, (Ints{4, 8}));
    EXPECT_EQ(hub->RateCoins, 100);
    EXPECT_EQ(hub->ShareCoins, 150);
    EXPECT_EQ(hub->RotationAdsList, (Ints{2, 1, 3}));
    // The list takes the document's length: "3_1" leaves two entries where three were built in.
    // AdInPages, by contrast, has six slots whatever the document says.
    EXPECT_EQ(hub->RotationVideoAdsList, (Ints{3, 1}));
    EXPECT_EQ(count("---- SetInitialAdIndex"), 2) << "at start, and again after the lists";
    // The parser turns the escaped ampersand of the document into a plain one.
    EXPECT_EQ(hub->RateDesc, "Rate us & win");
    EXPECT_EQ(hub->ShareDesc, "Share us");
    EXPECT_FLOAT_EQ(hub->LcAdDelay, 1.5f);
    EXPECT_FLOAT_EQ(hub->LfAdDelay, 2.0f);
    EXPECT_FLOAT_EQ(hub->PreLfAdDelay, 0.5f);
    EXPECT_FLOAT_EQ(hub->LsAdDelay, 12.5f);
    EXPECT_EQ(hub->AdDelay, 30);
    // The time is set back by the new spacing: counted from -30 s with a spacing of 30 s, a show
    // is due at game time 0.
    EXPECT_FLOAT_EQ(hub->LastAdShownTime, -30.0f) << "so the next interstitial is allowed at once";
    EXPECT_EQ(hub->ShareUrl, "https://share.example/lr");
    EXPECT_EQ(hub->AdInPages, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    // "app-1_sender-1" is split at the underscore. The app's category element names no ids of its
    // own, so these remain, and the service starts with app-1.
    EXPECT_EQ(NotificationController::instance->PushAppID, "app-1");
    EXPECT_EQ(NotificationController::instance->PushSenderID, "sender-1");
    EXPECT_TRUE(logged("---- allcomman.xml Addelay/upldelay=12.5")) << "the values read are logged";

    EXPECT_EQ(hub->MenuAdImgLink, pics.url("/menuad.png"));
    EXPECT_EQ(hub->MenuAdLinkTo, "https://lanerush.example/ad");
    EXPECT_EQ(hub->MgLink, "https://lanerush.example/more");
    EXPECT_EQ(hub->ExitLink, "https://lanerush.example/exit");
    EXPECT_EQ(web->count("LoadDummyExitView https://lanerush.example/exit"), 1);
    EXPECT_EQ(web->count("LoadDummyMoreGamesView https://lanerush.example/more"), 1);
    EXPECT_EQ(push->count("init app-1"), 1) << "the push service starts once the category is read";

    ASSERT_TRUE(hub->menuAdImg);
    EXPECT_TRUE(MenuAdPage::instance->MenuAdImg->sprite) << "the page shows the picture";
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(count("----- OpenMenuScene IsFromXml=true"), 1)
        << "the picture opened the menu, not the 8 s wait";

    // The garage waits the level-selection delay before its interstitial (the menu advert
    // closed, as it is by the time the player reaches the garage: an interstitial never opens
    // over a pop-up).
    runGame(hub->menuAdDelay + 0.1);
    ASSERT_TRUE(MenuAdPage::instance->gameObject().activeInHierarchy());
    MenuAdPage::instance->Close();
    hub->RunActions(AdManager::PageType::Upgrade, 1, 0);
    // The document's upldelay of 12.5 s is in force: the show is still pending after 12.4 s and no
    // longer after 12.6 s.
    runGame(12.4);
    EXPECT_TRUE(hub->IsInvoking("ShowAd"));
    runGame(0.2);
    EXPECT_FALSE(hub->IsInvoking("ShowAd"));
}

// One way for the common document to fail, in the transfer or in parsing.
struct FailureCase {
    const char* what;
    Route common;
    const char* logLine;  // the start of the line logged for the common document
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

struct TransferFailure : ConfigTest, ::testing::WithParamInterface<FailureCase> {};

TEST_P(TransferFailure, LeavesEveryValueAsItWas) {
    const FailureCase& c = GetParam();
    // Both documents fail, so nothing may change. The push service still has to start, which shows
    // that a failed document counts as finished and does not hold it back.
    start(c.common, LocalHttpServer::ok("<games><common mimg=\"\""));  // the category is unparsable too
    settle();
    expectBuiltInValues();
    EXPECT_TRUE(logged(c.logLine));
    EXPECT_TRUE(logged("----------------Error loading :\nRacing.xml"));
    // A category document that does not parse still starts the push service, with the
    // built-in id of the game's category.
    EXPECT_EQ(push->count("init racing-app-id"), 1);
}

// "Unparsable" arrives whole but never closes Coins, so it fails in parsing; the other three fail
// in the transfer. The stalled server announces 900 bytes and sends none, so the 1.5 s timeout
// ends it. The oversized answer puts 65,536 spaces in front of a good document, well over the
// limit of 8,192 bytes.
INSTANTIATE_TEST_SUITE_P(
    Config, TransferFailure,
    ::testing::Values(
        FailureCase{"not found", LocalHttpServer::status(404, "Not Found"), "---------- error DoSomething"},
        FailureCase{"unparsable", LocalHttpServer::ok("<GameData><Coins RateCoins=\"5\"></GameData>"),
                    "----------------Error loading :\nallcomman.xml"},
        FailureCase{"stalled server",
                    Route{"HTTP/1.1 200 OK\r\nContent-Length: 900\r\nConnection: close", {}, true},
                    "---------- error DoSomething"},
        FailureCase{"oversized answer", LocalHttpServer::ok(std::string(64 * 1024, ' ') + CommonDoc().xml()),
                    "---------- error DoSomething"}),
    NamedByWhat{});

// One changed common document. Its check runs after the transfers end and looks for values from
// before the stopping point and defaults from after it.
struct RowCase {
    const char* what;
    CommonDoc doc;
    const char* stopsAt;  // the "file: element/attribute" named in the log, "" when reading goes on
    std::function<void(const AdManager&)> check;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.what;
}

struct RowFailure : ConfigTest, ::testing::WithParamInterface<RowCase> {};

TEST_P(RowFailure, StopsAtThatRowKeepingWhatWasRead) {
    const RowCase& c = GetParam();
    // Copied because the parameter is const and set() changes the document.
    CommonDoc doc = c.doc;
    // Goes in as the last row and serves as a marker: its picture is requested only if reading got
    // past all the rows before it.
    start(doc.set("moregames", "mgImgLink1=\"" + pics.url("/a.png") + "\" mgLinkto1=\"https://x.example/1\"")
              .xml(),
          ownCategory());
    settle();
    c.check(*hub);
    // An empty stopsAt means the document is accepted, and then the marker picture must have been
    // fetched once.
    if (*c.stopsAt) {
        EXPECT_TRUE(logged(c.stopsAt));
        EXPECT_EQ(pics.hits("/a.png"), 0) << "nothing after the row runs: no more-games pictures";
    } else {
        EXPECT_EQ(pics.hits("/a.png"), 1);
    }
}

// Attributes take effect one at a time: with ShareCoins "15x", RateCoins is already 100 while
// ShareCoins stays 0. A list with an empty part, "1__3", is refused whole and leaves 1, 2, 3. Page
// lists are written slot by slot: "1_2" turns 1, 0, 0, 4, 0, 6 into 1, 2, 0, 4, 0, 6, and seven
// numbers fill all six slots before the reading stops, so the Notification row after it is not
// reached.
INSTANTIATE_TEST_SUITE_P(
    Config, RowFailure,
    ::testing::Values(
        RowCase{"missing Desc", CommonDoc().drop("Desc"), "allcomman.xml: Desc/RateDesc is missing",
                [](const AdManager& h) {
                    EXPECT_EQ(h.RotationAdsList, (Ints{2, 1, 3})) << "rows before it are kept";
                    EXPECT_TRUE(h.RateDesc.empty());
                    EXPECT_EQ(h.AdDelay, 90) << "rows after it keep their values";
                }},
        RowCase{"bad number", CommonDoc().set("Coins", R"(RateCoins="100" ShareCoins="15x")"),
                "allcomman.xml: Coins/ShareCoins = '15x' is not a whole number",
                [](const AdManager& h) {
                    EXPECT_EQ(h.RateCoins, 100);
                    EXPECT_EQ(h.ShareCoins, 0);
                    EXPECT_EQ(h.RotationAdsList, (Ints{1, 2, 3}));
                }},
        RowCase{"bad list", CommonDoc().set("AdType", R"(RotationType="1__3" RotationRewardType="2")"),
                "allcomman.xml: AdType/RotationType = '1__3'",
                [](const AdManager& h) {
                    EXPECT_EQ(h.RotationAdsList, (Ints{1, 2, 3}));
                }},
        RowCase{
            "bad delay",
            CommonDoc().set("Addelay",
                            R"(lcaddelay="1" lfaddelay="1" prelfdelay="0.5" upldelay="soon" Addelay="30")"),
            "allcomman.xml: Addelay/upldelay = 'soon' is not a number",
            [](const AdManager& h) {
                EXPECT_FLOAT_EQ(h.PreLfAdDelay, 0.5f);
                EXPECT_FLOAT_EQ(h.LsAdDelay, 0.0f);
                EXPECT_EQ(h.AdDelay, 90);
            }},
        RowCase{"two pages", CommonDoc().set("AdIn", R"(pages="1_2")"), "",
                [](const AdManager& h) {
                    EXPECT_EQ(h.AdInPages, (std::array<int32_t, 6>{1, 2, 0, 4, 0, 6}));
                    EXPECT_EQ(NotificationController::instance->PushAppID, "app-1") << "reading went on";
                }},
        RowCase{"seven pages", CommonDoc().set("AdIn", R"(pages="1_2_3_4_5_6_7")"),
                "allcomman.xml: AdIn/pages = '1_2_3_4_5_6_7' is not a list of at most six numbers",
                [](const AdManager& h) {
                    EXPECT_EQ(h.AdInPages, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
                    EXPECT_TRUE(NotificationController::instance->PushAppID.empty());
                }}),
    NamedByWhat{});

TEST_F(ConfigTest, ASlowCommonDocumentHoldsBackOnlyThePushIds) {
    // The category names push ids of its own, which are to win over the common document's
    // whichever arrives first.
    const std::string category = "<games><com.lanerush.game pushcfg=\"cat-app_cat-sender\" mimg=\"" +
                                 pics.url("/menuad.png") +
                                 "\" linkto=\"https://lanerush.example/ad\" MgLink=\"https://lanerush.example/more\" "
                                 "exitLink=\"https://lanerush.example/exit\" /></games>";
    // The answer comes after 2.5 s, later than the 1.5 s timeout set by start(), so the limit is
    // raised; otherwise this would test a failed transfer instead of a slow one.
    start(LocalHttpServer::late(LocalHttpServer::ok(CommonDoc().xml()), std::chrono::milliseconds(2500)),
          LocalHttpServer::ok(category), [](AdManager&, XMLReader& r) { r.DocumentTransfer.timeoutSeconds = 10.0; });

    // Frames at their real length, as while the game waits for the network.
    const auto begin = Clock::now();
    // Frame times are counted from begin, so a slow frame does not push the later ones back. The 9
    // s limit also counts from begin and covers both calls together.
    auto playUntil = [&](const std::function<bool()>& done) {
        for (int frame = 1; !done() && Clock::now() < begin + std::chrono::seconds(9); ++frame) {
            w.tick();
            std::this_thread::sleep_until(begin + std::chrono::microseconds(static_cast<int64_t>(frame * w.frame * 1e6)));
        }
    };
    playUntil([&] { return menuLoads > 0; });
    ASSERT_EQ(menuLoads, 1);
    EXPECT_EQ(hub->RateCoins, 0) << "the menu opened before the common document came";
    EXPECT_EQ(count("----- OpenMenuScene IsFromXml=true"), 1) << "opened by the menu advert's picture";
    EXPECT_TRUE(hub->menuAdImg);
    EXPECT_EQ(web->count("LoadDummyExitView https://lanerush.example/exit"), 1) << "the links are handed on";
    EXPECT_EQ(push->count("init"), 0) << "only the push service waits";

    // The common document is the last thing the push service waits for, so its values must be in
    // the hub by the time init is seen.
    playUntil([&] { return push->count("init") > 0; });
    EXPECT_EQ(hub->RateCoins, 100);
    // The common document arrived last and names app-1, yet the category's ids stay.
    EXPECT_EQ(NotificationController::instance->PushAppID, "cat-app");
    EXPECT_EQ(NotificationController::instance->PushSenderID, "cat-sender");
    settle();
    // The first count takes in any start of the service and the second just the one with the
    // category's id. Both at 1 rule out a second start with other ids.
    EXPECT_EQ(push->count("init"), 1);
    EXPECT_EQ(push->count("init cat-app"), 1);
}

TEST_F(ConfigTest, CategoryWithoutThisAppUsesCommonAndIgnoresItsPushIds) {
    // The Notification row is dropped so that the one source of push ids left is the category's
    // "common" element. The picture link sits in another app's element and must not be fetched.
    start(CommonDoc().drop("Notification").xml(), categoryDoc("com.other.game", pics.url("/menuad.png")));
    settle();
    EXPECT_EQ(hub->ExitLink, "https://common.example/exit");
    EXPECT_EQ(hub->MgLink, "https://common.example/more");
    EXPECT_TRUE(NotificationController::instance->PushAppID.empty());
    EXPECT_TRUE(hub->MenuAdImgLink.empty()) << "an empty picture link means no menu advert";
    EXPECT_EQ(pics.hits("/menuad.png"), 0);
    // Neither document gave usable ids, so the service starts with the built-in id of the
    // category.
    EXPECT_EQ(push->count("init racing-app-id"), 1);
}

TEST_F(ConfigTest, EqualPictureLinksReuseTheArrivedPictureAndThePanelIsBuiltAfterTheLast) {
    const std::string a = pics.url("/a.png"), b = pics.url("/b.png");
    // Slots 0 and 2 name the same picture, so three slots need just two downloads.
    start(CommonDoc()
              .set("moregames", "mgImgLink1=\"" + a + "\" mgImgLink2=\"" + b + "\" mgImgLink3=\"" + a +
                                    "\" mgLinkto1=\"L1\" mgLinkto2=\"L2\" mgLinkto3=\"L3\"")
              .xml(),
          ownCategory());
    settle();
    ASSERT_EQ(hub->MgImgList.size(), 3u);
    EXPECT_EQ(pics.hits("/a.png"), 1);
    EXPECT_EQ(pics.hits("/b.png"), 1);
    ASSERT_TRUE(hub->MgImgList[0]);
    EXPECT_EQ(hub->MgImgList[2], hub->MgImgList[0]) << "slot 2 took slot 0's picture";
    EXPECT_NE(hub->MgImgList[1], hub->MgImgList[0]);
    EXPECT_TRUE(LCMoreGames::instance->IsCreatedMGList);
    // The panel counts all three slots, the one with the reused picture included, so it was built
    // after the last of them was filled.
    EXPECT_EQ(LCMoreGames::instance->MgListCount, 3);
    EXPECT_EQ(reader->IsFoundMGLink(0), 2) << "the other slot with the same link";
    // Slot 1 has the only copy of its link, and -1 says that no other slot shares it.
    EXPECT_EQ(reader->IsFoundMGLink(1), -1);
}

TEST_F(ConfigTest, MissingPictureAttributeGivesFewerSlotsAndTheFirstLinksInOrder) {
    const std::string a = pics.url("/a.png"), c = pics.url("/c.png");
    start(CommonDoc()
              .set("moregames", "mgImgLink1=\"" + a + "\" mgImgLink3=\"" + c +
                                    "\" mgLinkto1=\"L1\" mgLinkto2=\"L2\" mgLinkto3=\"L3\"")
              .xml(),
          ownCategory());
    settle();
    EXPECT_EQ(hub->MgImgLinkList, (std::vector<std::string>{a, c}));
    // Targets are paired with pictures by place in the list, not by the number in the attribute
    // name. With mgImgLink2 missing, picture c moves to slot 1 and gets L2, while L3 is left out.
    EXPECT_EQ(hub->MgLinkToList, (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(pics.hits("/c.png"), 1);
    EXPECT_EQ(LCMoreGames::instance->MgListCount, 2);
}

TEST_F(ConfigTest, PictureArrivingAfterTheMenuOpenedOnlyReplacesThePicture) {
    // A disabled reader makes no progress, which holds the picture back without a slow server.
    start(CommonDoc().xml(), ownCategory(), [](AdManager&, XMLReader& r) { r.setEnabled(false); });
    runGame(8.5);  // the fallback wait opens the menu, with no picture
    ASSERT_EQ(menuLoads, 1);
    // Fetching starts only now, with the menu already open, so the picture comes too late to open
    // anything.
    reader->setEnabled(true);
    settle();
    ASSERT_TRUE(hub->menuAdImg);
    EXPECT_TRUE(MenuAdPage::instance->MenuAdImg->sprite);
    // Gives a late menu load or pop-up time to happen before the checks that neither did.
    runGame(3.0);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_FALSE(hub->IsMenuAdOpened);
    EXPECT_FALSE(MenuAdPage::instance->gameObject().activeSelf());
}

// An answer that arrives in full but must not become a picture.
struct PictureCase {
    const char* what;
    std::string bytes;
    const char* why;  // in the "menuAd not loaded=" line
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.what;
}

struct HostilePicture : ConfigTest, ::testing::WithParamInterface<PictureCase> {};

TEST_P(HostilePicture, IsRefusedBeforeDecoding) {
    const PictureCase& c = GetParam();
    // A server of its own, because the fixture's picture server already has a good picture under
    // this path.
    LocalHttpServer bad({{"/menuad.png", LocalHttpServer::ok(c.bytes, "image/png")}});
    start(CommonDoc().xml(), categoryDoc("com.lanerush.game", bad.url("/menuad.png")));
    settle();
    // The bytes were downloaded once, so the refusal comes from looking at them and not from a
    // failed transfer.
    EXPECT_EQ(bad.hits("/menuad.png"), 1);
    EXPECT_FALSE(hub->menuAdImg);
    // The reason in the log tells a size refusal from an unknown format. At four bytes a pixel,
    // 60000 x 60000 pixels would take 14.4 GB, so the size has to be judged from the header before
    // any memory is set aside for pixels.
    EXPECT_TRUE(logged(std::string("menuAd not loaded=") + c.why));
}

// Takes numbers because the headers contain zero bytes, at which a string made from a plain
// literal would end. The cast brings values above 127 into a char without a narrowing error.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

// Headers of a few dozen bytes that declare pictures of 60000 x 60000 pixels.
INSTANTIATE_TEST_SUITE_P(
    Config, HostilePicture,
    ::testing::Values(PictureCase{"huge png", bytes({0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                                     13,   'I',  'H', 'D', 'R',  0,    0,    0xEA, 0x60, 0, 0,
                                                     0xEA, 0x60, 8,   6,   0,    0,    0}),
                                  "picture of 60000x60000 pixels"},
                      PictureCase{"huge jpeg",
                                  bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC0, 0, 17, 8, 0xEA,
                                         0x60, 0xEA, 0x60, 3}),
                                  "picture of 60000x60000 pixels"},
                      PictureCase{"not a picture", "GIF89a\x01\x00\x01\x00", "not a PNG or JPEG picture"}),
    NamedByWhat{});

}  // namespace
}  // namespace lr::test

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/hostile/Run.h"
#include "engine/net/LocalHttpServer.h"
#include "engine/store/Store.h"

namespace {

using namespace hostile;
using lr::test::LocalHttpServer;
using lr::test::Route;
using Strings = std::vector<std::string>;

const fs::path kSamplePictures = fs::path(LR_SOURCE_DATA_DIR) / "remote-config" / "ads2018" / "pictures";

/// The common document: the sample's rows, then the more-games tiles given.
std::string commonDocument(const Strings& pictures, const Strings& links) {
    std::string tiles;
    for (size_t i = 0; i < pictures.size(); ++i)
        tiles += " mgImgLink" + std::to_string(i + 1) + "=\"" + pictures[i] + "\"";
    for (size_t i = 0; i < links.size(); ++i)
        tiles += " mgLinkto" + std::to_string(i + 1) + "=\"" + links[i] + "\"";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<GameData>
  <PopUpLvls RateInLvls="50" ShareInLvls="60" />
  <Coins RateCoins="0" ShareCoins="0" />
  <AdType RotationType="1_2_3" RotationRewardType="1_3_2" />
  <Desc RateDesc="" ShareDesc="" />
  <Addelay lcaddelay="1.5" lfaddelay="1" prelfdelay="0.5" upldelay="2.5" Addelay="30" />
  <shareLink urlFB="https://lanerush.example/get" />
  <AdIn pages="1_2_3_4_0_6" />
  <moregames)" +
           tiles +
           R"( />
</GameData>
)";
}

/// The category document: this game's row with its menu advert and pages.
std::string categoryDocument(const std::string& picture, const std::string& advertLink,
                             const std::string& moreGames, const std::string& exitPage) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<games>
  <com.lanerush.game pushcfg="5cab3964-87ae-4bd0-b79c-cb0bd3f13ee2_412345678901" mimg=")" +
           picture + R"(" linkto=")" + advertLink + R"(" MgLink=")" + moreGames + R"(" exitLink=")" +
           exitPage +
           R"(" />
</games>
)";
}

/// Pictures on one server, the documents on another.
struct HostileServers {
    LocalHttpServer pictures;
    LocalHttpServer documents;
    HostileServers(std::map<std::string, Route> pictureRoutes,
                   std::function<std::map<std::string, Route>(const LocalHttpServer&)> documentRoutes)
        : pictures(std::move(pictureRoutes)), documents(documentRoutes(pictures)) {}
};

/// Every link the program's opener was handed, as the headless opener writes them down.
Strings opened(const Outcome& r) {
    Strings out;
    std::istringstream lines(r.err);
    const std::string mark = "headless: not started: xdg-open ";
    for (std::string l; std::getline(lines, l);)
        if (size_t at = l.find(mark); at != std::string::npos) out.push_back(l.substr(at + mark.size()));
    return out;
}

struct HostileConfig : ::testing::Test {
    TempDir tmp;
    fs::path data = tmp.path / "data";
    HostileConfig() { setenv("no_proxy", "127.0.0.1", 1); }

    Outcome play(const LocalHttpServer& documents, const std::string& script,
                 std::vector<std::string> extra) {
        const fs::path file = tmp.path / "script.txt";
        std::ofstream(file) << script;
        std::vector<std::string> args = {"--headless", "--online",   "--config-url", documents.url(""),
                                         "--seed",     "3",          "--data-dir",   data.string(),
                                         "--script",   file.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        Outcome r = run(tmp.path, args);
        EXPECT_EQ(r.rc, 0) << r.err;
        return r;
    }
};

// A server that puts local files, scripts, shares and bare paths behind the menu advert, the
// more-games tiles and the more-games page: the player's taps on them open nothing but the
// one web page among them.
TEST_F(HostileConfig, LinksThatAreNotWebPagesOpenNothingFromTheirOwnButtons) {
    const Strings tileLinks = {"file:///etc/passwd",
                               "javascript:alert(document.cookie)",
                               "smb://attacker.example/share",
                               "data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==",
                               "/etc/passwd",
                               "https://lanerush.example/games/skyline-drift"};
    HostileServers servers(
        {{"/menuad.png", LocalHttpServer::ok(readFile(kSamplePictures / "menuad.png"), "image/png")},
         {"/tile.png", LocalHttpServer::ok(readFile(kSamplePictures / "moregames1.png"), "image/png")}},
        [&](const LocalHttpServer& pictures) {
            const Strings tilePictures(tileLinks.size(), pictures.url("/tile.png"));
            return std::map<std::string, Route>{
                {"/ads2018/allcomman.xml", LocalHttpServer::ok(commonDocument(tilePictures, tileLinks))},
                {"/ads2018/Racing.xml", LocalHttpServer::ok(categoryDocument(
                                            pictures.url("/menuad.png"), "file:///etc/passwd",
                                            "smb://attacker.example/games", "javascript:close()"))}};
        });

    // The menu advert, over the menu of a first start.
    Outcome menu = play(servers.documents,
                        "1.0 click claimBtnClick wait 5\n"
                        "2.0 click SignInYes wait 20\n"
                        "3.0 click MenuAdImg wait 30\n",
                        {"--seconds", "30"});
    EXPECT_TRUE(menu.logged("OpenURL: not opened (not a web page (http or https)): file:///etc/passwd"))
        << menu.err;
    EXPECT_EQ(opened(menu), Strings{});

    // Each results page shows the next tile: every run starts one tile further on.
    for (size_t k = 0; k < tileLinks.size(); ++k) {
        SCOPED_TRACE(tileLinks[k]);
        lr::Store::openFile(lr::Store::fileIn(data.string()))
            ->setInt("LastShownMGIndex", static_cast<int>(k) - 1);
        std::string script =
            "12.0 click Showpauseset\n"
            "12.5 click Homeclicked\n"
            "16.0 click AdClose wait 5\n"
            "17.0 click MGTile" +
            std::to_string(k + 1) + " wait 5\n";
        // The more-games page once, with its own button to the page in the browser.
        if (k == 0) script += "18.0 click Showmoregamesfunc wait 3\n19.0 click WebOpenPage wait 3\n";
        Outcome race = play(servers.documents, script, {"--mode", "free", "--seconds", "24"});
        EXPECT_EQ(race.count("; skipped"), 0) << race.err;
        if (k + 1 < tileLinks.size()) {
            EXPECT_TRUE(race.logged("OpenURL: not opened (")) << race.err;
            EXPECT_TRUE(race.logged("): " + tileLinks[k])) << race.err;
            EXPECT_EQ(opened(race), Strings{});
        } else {
            EXPECT_EQ(opened(race), Strings{tileLinks[k]});
        }
        if (k == 0) {
            EXPECT_TRUE(race.logged("web view: not a web page, not opened: smb://attacker.example/games"));
            EXPECT_TRUE(race.logged("This page is not available")) << race.err;
        }
    }
}

/// A PNG of one colour: a few kilobytes that decode to width x height x 4 bytes.
std::string solidPng(const fs::path& dir, int width, int height) {
    const fs::path file = dir / ("solid" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    const int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return rc == 0 ? readFile(file) : std::string();
}

/// Eleven pictures, a menu advert and ten tiles each at its own address, of one body.
HostileServers elevenPictures(const std::string& png, int reuseLastTile = -1) {
    std::map<std::string, Route> pictures;
    for (int i = 0; i <= 10; ++i)
        pictures["/p" + std::to_string(i) + ".png"] = LocalHttpServer::ok(png, "image/png");
    return HostileServers(std::move(pictures), [reuseLastTile](const LocalHttpServer& p) {
        Strings tiles, links;
        for (int i = 1; i <= 10; ++i) {
            tiles.push_back(
                p.url("/p" + std::to_string(i == 10 && reuseLastTile > 0 ? reuseLastTile : i) + ".png"));
            links.push_back("https://lanerush.example/games/" + std::to_string(i));
        }
        return std::map<std::string, Route>{
            {"/ads2018/allcomman.xml", LocalHttpServer::ok(commonDocument(tiles, links))},
            {"/ads2018/Racing.xml",
             LocalHttpServer::ok(categoryDocument(p.url("/p0.png"), "https://lanerush.example/games",
                                                  "https://lanerush.example/more-games",
                                                  "https://lanerush.example/see-you-soon"))}};
    });
}

// Eleven solid 4096x4096 pictures of a few kilobytes each would decode to 64 MB apiece: each
// is refused from its header, with a line, and the run's memory stays that of a game.
TEST_F(HostileConfig, PicturesThatWouldDecodeToGigabytesAreRefusedBeforeDecoding) {
    const std::string png = solidPng(tmp.path, 4096, 4096);
    ASSERT_FALSE(png.empty()) << IMG_GetError();
    ASSERT_LT(png.size(), 200u * 1024u) << "a small download";
    HostileServers servers = elevenPictures(png);
    Outcome r = play(servers.documents, "", {"--mode", "free", "--seconds", "20"});
    const std::string refused =
        "picture of 4096x4096 pixels refused: with the 0 pixels of the pictures taken "
        "before it, the remote pictures would hold more than 8388608 pixels";
    EXPECT_EQ(r.count("menuAd not loaded=" + refused), 1) << r.err;
    EXPECT_EQ(r.count("not loaded: " + refused), 10) << r.err;
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(servers.pictures.hits("/p" + std::to_string(i) + ".png"), 1) << i;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, LR_PEAK_MEMORY_MB * 1024) << "peak resident kilobytes of the game";
}

// Pictures a configuration really uses: they are decoded until together they would pass the
// budget, whatever order they arrive in; a tile that shows a picture again costs nothing more.
TEST_F(HostileConfig, PicturesAreTakenUntilTogetherTheyWouldPassTheBudget) {
    const std::string png = solidPng(tmp.path, 1024, 1024);
    ASSERT_FALSE(png.empty()) << IMG_GetError();
    HostileServers servers = elevenPictures(png, 1);  // the last tile shows the first one's picture
    Outcome r = play(servers.documents, "", {"--mode", "free", "--seconds", "20"});
    // Ten different pictures of a megapixel each: eight fit in the budget.
    EXPECT_EQ(r.count(" not loaded"), 2) << r.err;
    EXPECT_EQ(r.count("picture of 1024x1024 pixels refused: with the 8388608 pixels"), 2) << r.err;
    EXPECT_EQ(servers.pictures.hits("/p1.png"), 1) << "the last tile reuses the first one's picture";
    EXPECT_EQ(servers.pictures.hits("/p10.png"), 0);
}

}  // namespace

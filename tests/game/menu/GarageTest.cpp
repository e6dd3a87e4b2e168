/*
 * Drives the garage page through its buttons and checks what it shows, what it stores and when it
 * loads the race. Two fixtures open it from the main menu. The second then swaps the store for a
 * file, so that purchases and credits can be compared with what really reached the disk. The
 * multiplayer tests come in through the mode page instead and script the random draws, so the
 * loading time is known. The current page, the preferences' store, the headless screen size and
 * the log sink are process-wide, so whatever replaces one of the last three puts it back or clears
 * it.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "MenuFixture.h"
#include "content/Bikes.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/FaultyDisk.h"

using namespace lr;
using menutest::MenuWorld;

namespace {

/// The garage opened straight from the main menu, on a fresh install.
struct GarageTest : ::testing::Test {
    MenuWorld m;
    // Borrowed from Upgradepage::Obj in SetUp and never freed here; it is null until then.
    Upgradepage* g = nullptr;
    // Loaded separately from the page, so the page's price and bars are compared with the bike
    // data and not with themselves.
    BikeTable table = BikeTable::loadDefault();

    // The fatal assertion keeps a test body from running with a null or hidden page, since the
    // helpers below dereference g unchecked.
    void SetUp() override {
        m.go("ShowUpgradenow");
        g = Upgradepage::Obj.get();
        ASSERT_TRUE(g && g->gameObject().activeSelf());
    }
    // Play stands for an owned bike and Buy for one still to be bought, so the tests check the two
    // as opposites.
    bool showsPlay() const { return g->Playbutton->activeSelf(); }
    bool showsBuy() const { return g->Buytbutton->activeSelf(); }
    float prevAlpha() const { return g->Previousbutton->alpha(); }
    float nextAlpha() const { return g->Nextbutton->alpha(); }
};

TEST_F(GarageTest, FreshInstallShowsTheFreeBikeThenThePriceOfTheNext) {
    EXPECT_TRUE(showsPlay());
    EXPECT_FALSE(showsBuy());
    EXPECT_EQ(g->Availablecahtext->text, "0");
    EXPECT_FLOAT_EQ(prevAlpha(), 0.5f) << "Prev is dimmed at the first bike";
    EXPECT_FLOAT_EQ(nextAlpha(), 1.0f);
    EXPECT_TRUE(MenuWorld::object("Upgradecam")) << "the garage camera is on while the garage shows";
    EXPECT_FALSE(MenuWorld::object("Bgimage")) << "the menu background makes way for the garage";

    m.go("Nextbuttonclicked", 0.1);
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 1);
    EXPECT_FALSE(showsPlay());
    EXPECT_TRUE(showsBuy());
    // The expected price and bar fills come from row 1 of the table, because the page index counts
    // from 0 and one press of Next moves it from 0 to 1.
    EXPECT_EQ(g->_Pricetext->text, std::to_string(table.bikes[1].price));
    EXPECT_FLOAT_EQ(prevAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(g->Assignspeed->fillAmount(), table.bikes[1].speed);
    EXPECT_FLOAT_EQ(g->Assignsuspension->fillAmount(), table.bikes[1].suspension);
    EXPECT_FLOAT_EQ(g->AssignPower->fillAmount(), table.bikes[1].power);
}

// Prices must rise strictly, while top speed may stay level between neighbours, hence GT for one
// and GE for the other. The fatal size check comes first because the loop indexes up to 19.
TEST_F(GarageTest, PricesRiseWithPerformanceAndTheFirstBikeIsFree) {
    ASSERT_EQ(g->Bikescosts.size(), 20u);
    EXPECT_EQ(g->Bikescosts[0], 0);
    for (size_t i = 1; i < 20; ++i) {
        EXPECT_GT(g->Bikescosts[i], g->Bikescosts[i - 1]) << i;
        EXPECT_GE(table.bikes[i].maxspeed, table.bikes[i - 1].maxspeed) << i;
    }
}

TEST_F(GarageTest, PagingStopsAtBothEndsWithTheArrowDimmed) {
    // A dimmed arrow keeps a dark plate over its face and a grey mark, so it reads as out of
    // use yet stays in sight over a bright bike.
    auto looksDimmed = [](const Image* arrow) {
        const GameObject* plate = arrow->gameObject().findDeep("Dimplate");
        const Text* mark = arrow->gameObject().findDeep("Glyph")->GetComponent<Text>();
        return plate && plate->activeSelf() && mark->color.a < 0.9f && mark->color.a > 0.3f;
    };
    // The page is already at bike 0, so this press would show a wrap to the last bike or a
    // negative index.
    m.go("Prevbuttonclicked", 0.1);
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 0) << "no wrap below the first bike";
    EXPECT_TRUE(looksDimmed(g->Previousbutton.get()));
    EXPECT_FALSE(looksDimmed(g->Nextbutton.get()));
    // From bike 0 the last one is 19 steps away, so 25 calls push six times against the end. They
    // are direct calls with no frames between, so the index has to be held inside the handler
    // itself.
    for (int i = 0; i < 25; ++i) g->Nextbuttonclicked();
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 19) << "no wrap past the last";
    EXPECT_FLOAT_EQ(nextAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(prevAlpha(), 1.0f);
    ASSERT_TRUE(m.ui->click("Nextbuttonclicked")) << "a dimmed arrow still answers";
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 19);
    // Frames run before the arrows' plates and marks are read, as the click alone runs none here.
    m.wait(0.1);
    EXPECT_TRUE(looksDimmed(g->Nextbutton.get()));
    EXPECT_FALSE(looksDimmed(g->Previousbutton.get()));
}

// The row moves and the camera's place does not follow it: each step of the index shifts the row
// by -10 in x, so bike 0 has it at -10 and bike 2 at -10 - 2 * 10 = -30.
TEST_F(GarageTest, TheRowGlidesTheChosenBikeBeforeTheCamera) {
    GameObject* row = g->Allbikesobj.get();
    EXPECT_FLOAT_EQ(row->transform().position().x, -10.0f) << "bike 0 stands there from the start";
    g->Nextbuttonclicked();
    g->Nextbuttonclicked();
    // A tenth of a second is short enough to catch the row on its way, strictly between -10 and
    // -30; the later two seconds let it arrive.
    m.wait(0.1);
    const float early = row->transform().position().x;
    EXPECT_LT(early, -10.0f);
    EXPECT_GT(early, -30.0f) << "it glides, not jumps";
    m.wait(2.0);
    EXPECT_NEAR(row->transform().position().x, -30.0f, 0.01f);
    // The camera keeps looking at its target.
    Transform& cam = g->Camobj->transform();
    const Vec3 toTarget = glm::normalize(g->Camlookobj->transform().position() - cam.position());
    // Both vectors have length one, so the dot product is the cosine of the angle between them;
    // 0.9999 allows less than one degree of error.
    EXPECT_GT(glm::dot(cam.forward(), toTarget), 0.9999f);
    // Bike 2 is the one before it.
    GameObject* bike = MenuWorld::object("Bikedisplay3");
    ASSERT_TRUE(bike);
    EXPECT_NEAR(bike->transform().position().x, 0.0f, 0.01f);
}

TEST_F(GarageTest, BuyingWithExactlyThePriceLeavesNothingAndOwnsOneBikeMore) {
    g->Nextbuttonclicked();
    g->Nextbuttonclicked();
    const int price = g->Bikescosts[2];
    // One coin below the price and then exactly the price pin the comparison from both sides: a
    // balance equal to the price has to be enough.
    m.store->setInt("CarsTotalcash", price - 1);
    m.go("Purchasebikenow", 0.1);
    EXPECT_EQ(m.store->getString("Carsunlocked"), Upgradepage::Freshbikesunlocked)
        << "one coin short buys nothing";
    EXPECT_TRUE(showsBuy());

    m.store->setInt("CarsTotalcash", price);
    m.go("Purchasebikenow", 0.1);
    EXPECT_EQ(Upgradepage::CheckCash(), 0);
    EXPECT_EQ(g->Availablecahtext->text, "0");
    // Ownership is one character per bike, at the bike's index, so buying bike 2 turns character 2
    // into '1' and leaves the rest of the fresh string alone.
    std::string expected = Upgradepage::Freshbikesunlocked;
    expected[2] = '1';
    EXPECT_EQ(m.store->getString("Carsunlocked"), expected) << "only that bike's character changes";
    EXPECT_TRUE(showsPlay());
    EXPECT_FALSE(showsBuy());
}

// A bike the coins do not reach looks it: its Buy is grey and says what is missing, though it
// still takes the press (which buys nothing); one coin more and it is bright, the note gone.
TEST_F(GarageTest, ABikeTheCoinsDoNotReachSaysHowManyAreMissing) {
    GameObject* note = MenuWorld::object("Upgradepage")->findDeep("Coinsshort");
    ASSERT_NE(note, nullptr);
    auto* face = g->Buytbutton->GetComponent<Image>();
    m.go("Nextbuttonclicked", 0.1);
    m.go("Nextbuttonclicked", 0.1);
    const int price = g->Bikescosts[2];
    // The balance is changed straight in the store, with no call to the page, so the page has to
    // pick it up by itself within the frames that follow. The shortfall is price - (price - 120) =
    // 120, the number the note must show.
    m.store->setInt("CarsTotalcash", price - 120);
    m.wait(0.1);
    EXPECT_TRUE(note->activeInHierarchy());
    EXPECT_EQ(note->findDeep("Coinsshorttext")->GetComponent<Text>()->text, "120 COINS SHORT");
    // Kept to compare with the colour after the balance reaches the price; the test asks only that
    // the two differ, not for a particular shade.
    const Vec4 grey = face->color;
    EXPECT_TRUE(g->Buytbutton->GetComponent<Button>()->isInteractable()) << "the press is still taken";
    m.go("Purchasebikenow", 0.1);
    EXPECT_TRUE(showsBuy()) << "and buys nothing";

    m.store->setInt("CarsTotalcash", price);
    m.wait(0.1);
    EXPECT_FALSE(note->activeInHierarchy());
    EXPECT_NE(face->color, grey) << "bright once the coins are there";
    m.go("Purchasebikenow", 0.1);
    EXPECT_TRUE(showsPlay());
    EXPECT_FALSE(note->activeInHierarchy()) << "no note over Play";
}

// The bike on show stays whole in the picture on a squarer or an upright screen too: both
// wheels' outer edges fall inside the garage camera's view at every shape.
TEST_F(GarageTest, TheBikeOnShowStaysWholeInThePictureAtEveryShape) {
    auto* cam = MenuWorld::object("Upgradecam")->GetComponent<Camera>();
    GameObject* slot = MenuWorld::object("Bikeslot1");
    ASSERT_TRUE(cam && slot);
    GameObject* rear = slot->findDeep("Rearwheel");
    GameObject* front = slot->findDeep("Frontwheel");
    ASSERT_TRUE(rear && front);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{720, 1280}, std::pair{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The size is global and outlives the test. The checks inside the loop are non-fatal, so a
        // failing shape still lets the line after the loop restore 1280x720 for later tests.
        Screen::setHeadlessSize(w, h);
        m.wait(3.0);  // the row has glided into place
        for (GameObject* wheel : {rear, front})
            for (float along : {-0.4f, 0.4f}) {
                // The tyre's ends along the bike, in the world.
                const Vec3 edge = wheel->transform().position() + wheel->transform().forward() * along;
                const Vec3 v = cam->worldToViewportPoint(edge);
                // Viewport coordinates run from 0 to 1 across the picture in both directions,
                // whatever its shape, so one strict test serves all four sizes.
                EXPECT_TRUE(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f)
                    << wheel->name << " edge at (" << v.x << ", " << v.y << ")";
            }
    }
    Screen::setHeadlessSize(1280, 720);
}

TEST_F(GarageTest, BackWithNoOriginDoesNothingAndMenuLeaves) {
    // The wait is longer than the 1.2 s given to the menu button below, so a page change that
    // merely started late would still be noticed.
    m.go("Backbuttonclicked", 2.0);
    EXPECT_TRUE(m.shown("Upgradepage"));
    EXPECT_FALSE(m.shown("Menupage"));
    m.go("ShowMenunow", 1.2);
    EXPECT_FALSE(m.shown("Upgradepage"));
    EXPECT_TRUE(m.shown("Menupage"));
    EXPECT_FALSE(MenuWorld::object("Upgradecam"));
    EXPECT_TRUE(MenuWorld::object("Bgimage")) << "the background comes back";
}

TEST_F(GarageTest, PlayInAFreeRideShowsLoadingAndLoadsTheRace) {
    m.go("Playbuttonclicked", 0.1);
    EXPECT_FALSE(m.shown("Upgradepage")) << "the garage goes at once";
    EXPECT_TRUE(m.shown("Loadingset"));
    // The loading panel has to be up before the race load is asked for: no load after 0.1 s,
    // exactly one after 0.2 s.
    EXPECT_EQ(m.raceLoads, 0);
    m.wait(0.1);
    EXPECT_EQ(m.raceLoads, 1);
}

/// The garage's ledger lines ("cash -500 -> 0"), as the log receives them.
struct CashLines {
    std::vector<std::string> lines;
    lr::Log::Sink previous;
    // The sink captures this, so the object must stay where it was built while it is installed. It
    // keeps lines that start with "cash " and drops the others without passing them on to the
    // previous sink.
    CashLines() {
        previous = lr::Log::setSink([this](lr::LogLevel, std::string_view l) {
            if (l.rfind("cash ", 0) == 0) lines.emplace_back(l);
        });
    }
    // Restoring the former sink here, even when a fatal assertion leaves the test early, keeps the
    // log from calling into a destroyed object.
    ~CashLines() { lr::Log::setSink(previous); }
};

/// The garage of GarageTest, its store a file on a disk the test can fill.
struct GarageOnADisk : GarageTest {
    lr::testing::FaultyDisk::Reset reset;
    std::filesystem::path dir;

    // The garage is opened first on the world's own store, then moved to the file. The faulty disk
    // is installed before openFile asks for it by name, and PlayerPrefs is pointed at the new
    // store before Initializedata sets up the data there.
    void SetUp() override {
        GarageTest::SetUp();
        // mkdtemp overwrites the six X's in place, so it needs this writable string and not a
        // temporary or a literal.
        std::string t = (std::filesystem::temp_directory_path() / "lanerush-garage-XXXXXX").string();
        dir = mkdtemp(t.data());
        lr::testing::FaultyDisk::install();
        m.store = Store::openFile((dir / "store.db").string(), lr::testing::FaultyDisk::kName);
        PlayerPrefs::use(m.store.get());
        Upgradepage::Initializedata();
    }
    void TearDown() override {
        // PlayerPrefs lets go before the store it points to is destroyed, and the store is closed
        // before its directory is removed. The error code keeps a failed removal from throwing.
        PlayerPrefs::use(nullptr);
        m.store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    /// The balance and the owned bikes as the file holds them.
    std::pair<int, std::string> onDisk() const {
        // Reads through a second, read-only connection on SQLite's default file system, so it sees
        // what is committed to the file and not what the store still holds in memory. A missing
        // row leaves -1 or an empty string, which no expected result here equals.
        std::pair<int, std::string> out{-1, ""};
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir / "store.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE key IN ('CarsTotalcash', 'Carsunlocked')", -1, &st,
                           nullptr);
        // A failed prepare leaves st null, which skips the loop; sqlite3_finalize accepts null as
        // well.
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (key == "CarsTotalcash") out.first = sqlite3_column_int(st, 1);
            else out.second = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
};

// A purchase on a full disk: the garage shows the bike bought, but the file keeps the price
// and the bike together until it takes both, and the ledger line waits for that.
TEST_F(GarageOnADisk, ABikeBoughtWhileTheDiskIsFullReachesTheDiskWholeOnceItHasRoom) {
    using lr::testing::FaultyDisk;
    g->Nextbuttonclicked();
    const int price = g->Bikescosts[1];
    // Set while the disk still takes writes, so price + 7 is the balance the file must keep until
    // the purchase gets through.
    m.store->setInt("CarsTotalcash", price + 7);
    CashLines log;
    FaultyDisk::set(FaultyDisk::Mode::Full);
    m.go("Purchasebikenow", 0.1);
    EXPECT_TRUE(showsPlay()) << "the run goes on with the bike";
    EXPECT_EQ(g->Availablecahtext->text, "7");
    EXPECT_TRUE(log.lines.empty()) << "no line says the purchase was stored before it is";
    // A retry with the disk still full must change neither value: a lower balance without the
    // bike, or the bike at the old balance, would be half a purchase.
    m.store->retry();
    EXPECT_EQ(onDisk(), std::make_pair(price + 7, Upgradepage::Freshbikesunlocked));

    // A credit meanwhile waits behind the purchase.
    Upgradepage::Addcash(25);
    // Room comes back only after the credit, so one retry has both changes to store: price + 7 -
    // price = 7, then 7 + 25 = 32. The log must give them in that order, each with its own running
    // balance.
    FaultyDisk::set(FaultyDisk::Mode::Fine);
    m.store->retry();
    EXPECT_EQ(onDisk(), std::make_pair(32, std::string("11000000000000000000000")));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"cash -" + std::to_string(price) + " -> 7", "cash +25 -> 32"}));
}

// At the int32 edge the balance stops; the line tells what was stored, not what was asked.
TEST_F(GarageOnADisk, ACreditCutAtTheLimitIsLoggedAsTheAmountStored) {
    // Ten coins of room are left, so the credit of 1000 is stored as 10. The next credit of 5
    // finds no room and is still logged, as +0.
    m.store->setInt("CarsTotalcash", INT_MAX - 10);
    CashLines log;
    Upgradepage::Addcash(1000);
    Upgradepage::Addcash(5);
    EXPECT_EQ(onDisk().first, INT_MAX);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"cash +10 -> 2147483647", "cash +0 -> 2147483647"}));
}

TEST(GarageMultiplayer, LoadingPanelShowsTheStoredRiderAndAShufflingRival) {
    MenuWorld m;
    m.go("ShowModesNow");
    m.go("Multiplayerbuttonclick");
    Upgradepage* g = Upgradepage::Obj.get();
    ASSERT_TRUE(g->gameObject().activeSelf());
    ASSERT_GE(g->Alluserimgs.size(), 6u);
    ASSERT_GE(g->Alluernames.size(), 3u);
    // Loading time 3.5 s, then the rival's picture and name: 0 0, 2 1, 1 2.
    Random::script({3.5, 0, 0, 2, 1, 1, 2});
    // Play uses the first scripted value for the time and the next two for the rival at once; each
    // further 0.1 s takes another pair, picture index first and name index second.
    m.go("Playbuttonclicked", 0.01);
    EXPECT_TRUE(m.shown("Multiplayerloadingset"));
    EXPECT_EQ(g->Playername->text, "") << "no name was ever given";
    EXPECT_EQ(g->Playerimg->sprite, g->Alluserimgs[0]) << "no picture was chosen";
    EXPECT_EQ(g->AIplayerimg->sprite, g->Alluserimgs[0]);
    EXPECT_EQ(g->AIplayername->text, g->Alluernames[0]);
    m.wait(0.1);
    EXPECT_EQ(g->AIplayerimg->sprite, g->Alluserimgs[2]);
    EXPECT_EQ(g->AIplayername->text, g->Alluernames[1]);
    m.wait(0.1);
    EXPECT_EQ(g->AIplayerimg->sprite, g->Alluserimgs[1]);
    EXPECT_EQ(g->AIplayername->text, g->Alluernames[2]);
    // About 3.41 s have passed since Play after this wait, just short of 3.5; the next 0.15 s
    // brings it to about 3.56, past it.
    m.wait(3.2);
    EXPECT_EQ(m.raceLoads, 0);
    m.wait(0.15);
    EXPECT_EQ(m.raceLoads, 1) << "the race loads the drawn 3.5 s after Play";
}

TEST(GarageMultiplayer, TheStoredRiderShowsAndTheRaceWaitsTheDrawnTime) {
    for (double drawn : {3.0, 5.0}) {  // both ends of the draw
        SCOPED_TRACE(drawn);
        // A new world for each drawn time starts the load count at zero again.
        MenuWorld m;
        m.store->setString("CarsUsername", "Rider");
        m.store->setInt("CarsSelecteduserpicindex", 3);
        m.go("ShowModesNow");
        m.go("Multiplayerbuttonclick");
        Upgradepage* g = Upgradepage::Obj.get();
        Random::script({drawn});
        m.go("Playbuttonclicked", 0.01);
        EXPECT_EQ(g->Playername->text, "Rider");
        EXPECT_EQ(g->Playerimg->sprite, g->Alluserimgs[3]);
        // Brackets the drawn time by about 0.05 s on either side: for 3.0 the checks fall near
        // 0.01 + 2.94 = 2.95 s and 3.05 s.
        m.wait(drawn - 0.06);
        EXPECT_EQ(m.raceLoads, 0);
        m.wait(0.1);
        EXPECT_EQ(m.raceLoads, 1);
    }
}

}  // namespace

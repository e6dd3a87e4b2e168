/*
 * Checks the progress kept in the store: the starting values, the cash balance, the string of
 * owned bikes and the booleans saved as text. The tests act through the static functions of
 * Upgradepage and StoredBool, which reach the store through PlayerPrefs, and then read the same
 * store directly to see what was written. That makes the exact keys and text formats part of what
 * is tested, so changing either breaks these tests as it would break existing saves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "TempDir.h"
#include "engine/store/Store.h"
#include "game/menu/Upgradepage.h"
#include "game/shared/GameNames.h"
#include "game/shared/StoredBool.h"

using lr::PlayerPrefs;
using lr::Store;

namespace {

// PlayerPrefs points at this in-memory store for the length of one test. The destructor body runs
// before the member is destroyed, so PlayerPrefs is detached while the store still exists.
struct ProgressTest : ::testing::Test {
    std::unique_ptr<Store> store = Store::openMemory();
    ProgressTest() { PlayerPrefs::use(store.get()); }
    ~ProgressTest() override { PlayerPrefs::use(nullptr); }
};

TEST_F(ProgressTest, FreshInstallGetsItsStartingProgressOnce) {
    Upgradepage::Initializedata();
    EXPECT_EQ(store->getString("Carsunlocked"), "10000000000000000000000");
    EXPECT_EQ(store->getString("Carsunlocked").size(), 23u);
    // The default of -1 tells a stored 0 from a missing key, which would also read as 0 with a
    // default of 0.
    EXPECT_EQ(store->getInt("CarsTotalcash", -1), 0);
    EXPECT_EQ(store->getInt("CarsTotalchallengesunlocked"), 1);
    EXPECT_EQ(store->getInt("CarsSelecteduserpicindex", -1), 0);
    EXPECT_FALSE(store->hasKey("CarsUsername")) << "the name is only stored once the player gives one";
    EXPECT_TRUE(Upgradepage::IsBikeOwned(0));
    EXPECT_FALSE(Upgradepage::IsBikeOwned(1));

    // Later menu starts leave existing progress alone.
    Upgradepage::Addcash(250);
    Upgradepage::Unlockbikenow(4);
    store->setInt("CarsTotalchallengesunlocked", 6);
    Upgradepage::Initializedata();
    EXPECT_EQ(Upgradepage::CheckCash(), 250);
    EXPECT_TRUE(Upgradepage::IsBikeOwned(4));
    EXPECT_EQ(store->getInt("CarsTotalchallengesunlocked"), 6);
}

TEST_F(ProgressTest, CashOperationsAddSubtractAndRead) {
    EXPECT_EQ(Upgradepage::CheckCash(), 0) << "no balance stored reads as 0";
    struct Step {
        char op;  // '+' Addcash, '-' Deductcash
        int amount;
        int balance;
    };
    // The steps share one running balance, so their order matters: 0 + 517 = 517, + 1000 = 1517, -
    // 1517 = 0.
    const Step steps[] = {
        {'+', 517, 517},
        {'+', 1000, 1517},  // the results page's video reward
        {'-', 1517, 0},     // a price equal to the balance leaves 0
        {'+', 0, 0},
    };
    for (const Step& s : steps) {
        if (s.op == '+')
            Upgradepage::Addcash(s.amount);
        else
            Upgradepage::Deductcash(s.amount);
        EXPECT_EQ(Upgradepage::CheckCash(), s.balance) << s.op << s.amount;
        EXPECT_EQ(store->getInt("CarsTotalcash"), s.balance) << "every change is written to the store";
    }
    // The balance is an int32: a sum past it stops at the top instead of wrapping negative.
    store->setInt("CarsTotalcash", INT_MAX - 5);
    // The plain sum would be 5 past INT_MAX, so the balance has to stop at the limit.
    Upgradepage::Addcash(10);
    EXPECT_EQ(Upgradepage::CheckCash(), INT_MAX);
}

TEST_F(ProgressTest, CashPaidInSurvivesARestart) {
    TempDir dir;
    const std::string file = Store::fileIn(dir.path.string());
    {
        auto disk = Store::openFile(file);
        PlayerPrefs::use(disk.get());
        Upgradepage::Initializedata();
        Upgradepage::Addcash(42);
        // Switches back to the fixture's store before the block ends and destroys the file store,
        // which PlayerPrefs would otherwise still point to.
        PlayerPrefs::use(store.get());
    }
    auto reopened = Store::openFile(file);
    EXPECT_EQ(reopened->getInt("CarsTotalcash"), 42);
}

TEST_F(ProgressTest, OwnedBikeStringShorterThanTheGarageIsReadAndExtended) {
    store->setString("Carsunlocked", "11");
    EXPECT_TRUE(Upgradepage::IsBikeOwned(1));
    EXPECT_FALSE(Upgradepage::IsBikeOwned(5)) << "a character past the end reads as not owned";
    EXPECT_FALSE(Upgradepage::IsBikeOwned(-1));

    // Index 5 is the sixth character, so the two stored ones are followed by three zeros and a 1.
    Upgradepage::Unlockbikenow(5);
    EXPECT_EQ(store->getString("Carsunlocked"), "110001");
    // The string grows from 6 to 20 characters, with zeros at 6 to 18 and the 1 at index 19.
    Upgradepage::Unlockbikenow(19);
    EXPECT_EQ(store->getString("Carsunlocked"), "11000100000000000001");

    Upgradepage::Unlockbikenow(-1);
    Upgradepage::Unlockbikenow(25);  // no such bike: nothing is stretched to reach it
    EXPECT_EQ(store->getString("Carsunlocked"), "11000100000000000001");
}

TEST_F(ProgressTest, UnlockChangesOnlyThatBike) {
    Upgradepage::Initializedata();
    Upgradepage::Unlockbikenow(7);
    EXPECT_EQ(store->getString("Carsunlocked"), "10000001000000000000000");
    // Unlocking an owned bike again must leave its 1 in place; a toggle would fail here.
    Upgradepage::Unlockbikenow(7);
    EXPECT_EQ(store->getString("Carsunlocked"), "10000001000000000000000");
}

TEST_F(ProgressTest, UnlockWithoutStoredBikesKeepsTheFirstBike) {
    // With no string stored, the unlock starts from the full 23-character default that owns bike 0
    // and then sets index 3.
    Upgradepage::Unlockbikenow(3);
    EXPECT_EQ(store->getString("Carsunlocked"), "10010000000000000000000");
}

TEST_F(ProgressTest, StoredBooleansAreTrueAndFalseStrings) {
    EXPECT_TRUE(StoredBool::Get(StoredKeys::showHelp, true)) << "missing key: the default";
    StoredBool::Set(StoredKeys::showHelp, false);
    EXPECT_EQ(store->getString("showHelp"), "false");
    EXPECT_FALSE(StoredBool::Get(StoredKeys::showHelp, true));
    StoredBool::Set(StoredKeys::showHelp, true);
    EXPECT_EQ(store->getString("showHelp"), "true");
    store->setString("showHelp", "TRUE");
    EXPECT_FALSE(StoredBool::Get(StoredKeys::showHelp, true)) << "only the exact text counts as true";
}

}  // namespace

// The program when its store says no: held by another program for a while, read-only, not
// readable at all, or in use by a second game on the same data folder. Nothing credited may
// be lost or split, a returning player is never greeted as a new one, and the player is told.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Program.h"
#include "engine/store/Store.h"

using namespace flows;

namespace {

/// Another process holding the store file. `exclusive` keeps every other connection out (the
/// file cannot even be read); otherwise it holds the write lock, so reads go on and writes
/// wait. It lets go on release(), once `until` shows up in the file `watch`, or after 60 s.
class LockHolder {
  public:
    LockHolder(const fs::path& db, bool exclusive, const fs::path& watch = {}, const std::string& until = {}) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            sqlite3* c = nullptr;
            if (sqlite3_open(db.c_str(), &c) != SQLITE_OK) _exit(2);
            const char* take = exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;"
                                         : "BEGIN IMMEDIATE;";
            if (sqlite3_exec(c, take, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
            char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(4);
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            for (;;) {
                pollfd p{release_[0], POLLIN, 0};
                if (poll(&p, 1, 20) > 0) break;
                if (!until.empty() && readFile(watch).find(until) != std::string::npos) break;
                if (std::chrono::steady_clock::now() > limit) break;
            }
            sqlite3_exec(c, "COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_close(c);
            _exit(0);
        }
        char byte = 0;
        held_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~LockHolder() { release(); }
    bool held() const { return held_; }
    void release() {
        if (pid_ <= 0) return;
        char byte = 1;
        if (write(release_[1], &byte, 1) != 1) kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        close(release_[0]);
        close(release_[1]);
    }

  private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

/// One install in a folder of its own.
struct Install {
    TempDir tmp;
    fs::path data = tmp.path / "data";
    fs::path db = data / "store.db";

    Outcome run(const std::vector<std::string>& args, const std::string& runAs = {}) {
        return lanerush(tmp.path, data, args, runAs);
    }
    /// A player with 12,345 coins who had the welcome gift long ago.
    void returningPlayer() {
        auto store = lr::Store::openFile(db.string());
        store->setInt("CarsTotalcash", 12345);
        store->setString("IsGotWelcomeGift", "true");
        store->setString("Carsunlocked", "10000000000000000000000");
    }
    int storedCash() const { return lr::Store::openFile(db.string())->getInt("CarsTotalcash", -1); }
};

// Another program holds the store's write lock from before the start until the bike is bought
// and the race is on: the gift and the purchase wait, the player sees why, and once the lock
// goes they reach the disk in order, the purchase whole, each line after its write.
TEST(SaveTrouble, ABikeBoughtWhileAnotherProgramHoldsTheStoreIsSavedWholeWhenItLetsGo) {
    Install fresh;
    lr::Store::openFile(fresh.db.string());  // an empty store file, as a first start leaves it
    LockHolder other(fresh.db, false, fresh.tmp.path / "stderr.txt", "Player rides SportCar2");
    ASSERT_TRUE(other.held());
    Outcome r = fresh.run({"--seed", "1", "--seconds", "60", "--script", script("buy_bike.txt")});
    other.release();
    ASSERT_EQ(r.rc, 0) << r.log;
    EXPECT_EQ(r.skippedPresses(), "");
    auto disk = lr::Store::openFile(fresh.db.string());
    EXPECT_EQ(disk->getInt("CarsTotalcash"), 1000) << "the gift, the price and the video, none lost";
    EXPECT_EQ(disk->getString("Carsunlocked"), "11000000000000000000000");
    disk.reset();
    size_t notice = r.at("notice: PROGRESS NOT SAVED - Another program is using the save file");
    ASSERT_NE(notice, std::string::npos) << r.log;
    size_t riding = r.at("Player rides SportCar2", notice);
    ASSERT_NE(riding, std::string::npos) << "the purchase was made while the file was held";
    EXPECT_LT(riding, r.at("] cash +500 -> 500")) << "no line before its write is on disk";
    EXPECT_LT(r.at("] cash +500 -> 500"), r.at("] cash -500 -> 0"));
    EXPECT_LT(r.at("] cash -500 -> 0"), r.at("notice: progress is saved again"));
    EXPECT_TRUE(r.logged("toast: Progress saved"));
    EXPECT_EQ(r.cashChanges(), (std::vector<long long>{500, -500, 1000}));
}

// A returning player's store that this run may not write, or may not even read: their
// progress stays theirs, they are not offered the first start's gift, and they are told.
// Permissions do not hold back the superuser, so a superuser's run tries them as nobody, who
// must be able to reach the program and its tables.
bool nobodyCanRunTheGame() {
    const std::string as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    return std::system((as + "'" + LANERUSH_PROGRAM + "' --help >/dev/null 2>&1").c_str()) == 0 &&
           std::system((as + "test -r '" + LR_SOURCE_DATA_DIR + "/bikes.json'").c_str()) == 0;
}

TEST(SaveTrouble, AStoreThatSaysNoIsNotTakenForANewPlayerAndThePlayerIsTold) {
    struct Row {
        const char* name;
        bool readOnly;  // else another program holds the file exclusively
        int cashShown;  // what the run starts from
        const char* notice;
    };
    const Row rows[] = {
        {"held by another program", false, 0, "notice: SAVE FILE NOT OPENED - Another program holds it."},
        {"read-only folder and file", true, 12345,
         "notice: PROGRESS NOT SAVED - The game has no permission to write its save file."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Install player;
        player.returningPlayer();
        const std::string before = readFile(player.db);
        std::string runAs;
        std::unique_ptr<LockHolder> other;
        if (row.readOnly && geteuid() == 0 && !nobodyCanRunTheGame())
            GTEST_SKIP() << "run as the superuser, and the user nobody cannot run the game from where it was "
                            "built, so the read-only store cannot be tried here";
        if (row.readOnly) {
            chmod(player.tmp.path.c_str(), 0755);
            chmod(player.db.c_str(), 0444);
            chmod(player.data.c_str(), 0555);
            if (geteuid() == 0) runAs = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        } else {
            other = std::make_unique<LockHolder>(player.db, true);
            ASSERT_TRUE(other->held());
        }
        Outcome r = player.run({"--seed", "1", "--seconds", "40", "--offline", "--script", script("restart.txt")},
                               runAs);
        if (other) other->release();
        chmod(player.data.c_str(), 0755);
        chmod(player.db.c_str(), 0644);
        ASSERT_EQ(r.rc, 0) << r.log;
        EXPECT_TRUE(r.logged(row.notice)) << r.log;
        EXPECT_FALSE(r.logged("welcome gift")) << "a returning player, not a new one";
        EXPECT_FALSE(r.logged("cash +500 ")) << "no second gift";
        EXPECT_TRUE(r.logged("RunActions pageType=InGame")) << "the game plays on";
        EXPECT_GE(r.summary.value("cash", -1), row.cashShown);
        EXPECT_EQ(readFile(player.db), before) << "the file is left as it was";
        EXPECT_EQ(player.storedCash(), 12345);
    }
}

// One data folder, one running game: a second start on it says so and leaves, touching
// nothing; once the first is killed, the folder is free at once.
TEST(SaveTrouble, ASecondGameOnTheSameDataFolderSaysSoAndLeaves) {
    Install install;
    const fs::path& data = install.data;
    fs::create_directories(data);
    const fs::path firstLog = install.tmp.path / "first.txt";
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        if (!freopen(firstLog.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(5);
        execl(LANERUSH_PROGRAM, LANERUSH_PROGRAM, "--headless", "--offline", "--seconds", "100000", "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(6);
    }
    for (int i = 0; i < 500 && readFile(firstLog).find("first frame done") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(readFile(firstLog).find("first frame done"), std::string::npos) << readFile(firstLog);

    Outcome second = install.run({"--seconds", "5", "--offline"});
    EXPECT_EQ(second.rc, 3);
    EXPECT_NE(second.log.find("Lanerush is already running on the data folder '" + data.string() + "' (process " +
                              std::to_string(first) + ")"),
              std::string::npos)
        << second.log;
    EXPECT_TRUE(second.store.is_discarded()) << "it leaves before it plays";

    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    Outcome third = install.run({"--seconds", "1", "--offline"});
    EXPECT_EQ(third.rc, 0) << "a killed game leaves no lock behind\n" << third.log;
}

}  // namespace

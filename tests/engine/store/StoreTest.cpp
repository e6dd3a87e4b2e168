/*
 * Tests the key-value store and its PlayerPrefs front end, mostly by writing through one Store,
 * closing it and looking at what a second one finds in the same SQLite file. Damage, foreign
 * locks, killed processes and a disk that refuses writes are each staged for real or through
 * FaultyDisk. The common rule under test is that a value reported as saved is on disk, while an
 * unsaved one stays readable in memory and waits for retry. Each test that needs a file works in
 * its own TempDir, and stores are closed before their file is reopened for a final check.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "support/FaultyDisk.h"
#include "support/LogLines.h"

using namespace lr;
namespace fs = std::filesystem;

namespace {

/// A fresh folder per test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp replaces the X's in place, so it needs a writable buffer rather than c_str().
        std::string tmpl = (fs::temp_directory_path() / "lanerush-store-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const char* name = "store.db") const { return (path / name).string(); }
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to make the result
        // repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Store, EveryTypeRoundTripsThroughTheFile) {
    TempDir dir;
    // The length is given because the constructor would otherwise stop at the embedded NUL and
    // keep only "nul".
    const std::string awkward("nul\0inside", 10);
    const std::string injection = "'); DELETE FROM prefs; --";
    {
        // The inner block destroys this store, so the reads further down come from the file and
        // not from values still held in memory.
        auto s = Store::openFile(dir.file());
        ASSERT_FALSE(s->inMemory());
        EXPECT_TRUE(s->setInt("zero", 0));
        s->setInt("max", INT_MAX);
        s->setInt("min", INT_MIN);
        s->setFloat("tenth", 0.1f);
        s->setFloat("negInf", -std::numeric_limits<float>::infinity());
        s->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        s->setString("empty", "");
        s->setString("accents", "Ça roule, 速い");
        s->setString("awkward", awkward);
        s->setString(injection, injection);  // keys and values are bound, never spliced
        s->setInt("replaced", 5);
        s->setInt("replaced", 6);
    }
    auto s = Store::openFile(dir.file());
    EXPECT_EQ(s->getInt("zero", 9), 0);
    EXPECT_EQ(s->getInt("max"), INT_MAX);
    EXPECT_EQ(s->getInt("min"), INT_MIN);
    EXPECT_EQ(s->getFloat("tenth"), 0.1f) << "floats come back bit for bit";
    EXPECT_EQ(s->getFloat("negInf"), -std::numeric_limits<float>::infinity());
    // NaN compares unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(s->getFloat("nan")));
    EXPECT_EQ(s->getString("empty", "def"), "");
    EXPECT_EQ(s->getString("accents"), "Ça roule, 速い");
    EXPECT_EQ(s->getString("awkward"), awkward);
    EXPECT_EQ(s->getString(injection), injection);
    EXPECT_EQ(s->getInt("replaced"), 6);
    // Twelve writes leave eleven keys, because the second write to "replaced" overwrites the first
    // instead of adding a row.
    EXPECT_EQ(s->size(), 11u);
}

TEST(Store, MissingKeysAndOtherTypesReadAsTheDefault) {
    auto s = Store::openMemory();
    EXPECT_EQ(s->getInt("nothing"), 0);
    EXPECT_EQ(s->getInt("nothing", 42), 42);
    EXPECT_EQ(s->getFloat("nothing", 1.5f), 1.5f);
    EXPECT_EQ(s->getString("nothing"), "");
    EXPECT_EQ(s->getString("nothing", "fallback"), "fallback");

    s->setInt("cash", 517);
    s->setFloat("volume", 0.25f);
    s->setString("name", "17");
    struct Row {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Each value answers only to its own type; a number-looking string is still a string.
    const Row rows[] = {
        {"cash", 517, -1.0f, "def"},
        {"volume", -1, 0.25f, "def"},
        {"name", -1, -1.0f, "17"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(s->getInt(r.key, -1), r.asInt);
        EXPECT_EQ(s->getFloat(r.key, -1.0f), r.asFloat);
        EXPECT_EQ(s->getString(r.key, "def"), r.asString);
    }
    // After this the old integer must be gone too: getInt falls back to its default instead of
    // finding 517.
    s->setString("cash", "rich");  // a write of another type replaces the value
    EXPECT_EQ(s->getInt("cash", -1), -1);
    EXPECT_EQ(s->getString("cash"), "rich");
}

TEST(Store, HasKeyDeleteKeyAndDeleteAllAreSaved) {
    TempDir dir;
    {
        auto s = Store::openFile(dir.file());
        s->setInt("a", 1);
        s->setString("b", "two");
        s->setFloat("c", 3.0f);
        EXPECT_TRUE(s->hasKey("a"));
        // Keys are case-sensitive: "a" exists, "A" does not.
        EXPECT_FALSE(s->hasKey("A"));
        s->deleteKey("a");
        // Deleting a key that does not exist must leave the others alone; the reopened store below
        // still holds exactly b and c.
        s->deleteKey("never-there");
        EXPECT_FALSE(s->hasKey("a"));
    }
    {
        auto s = Store::openFile(dir.file());
        EXPECT_FALSE(s->hasKey("a"));
        EXPECT_TRUE(s->hasKey("b"));
        auto all = s->all();
        ASSERT_EQ(all.size(), 2u);
        // The indexes rely on all() listing b before c, so a change to its order breaks this test.
        EXPECT_EQ(all[0].first, "b");
        EXPECT_EQ(std::get<std::string>(all[0].second), "two");
        EXPECT_EQ(all[1].first, "c");
        EXPECT_EQ(std::get<float>(all[1].second), 3.0f);
        s->deleteAll();
    }
    auto s = Store::openFile(dir.file());
    EXPECT_EQ(s->size(), 0u);
}

TEST(Store, GarbageFileIsMovedAsideAndAFreshStoreWorks) {
    TempDir dir;
    const std::string garbage = "this is not a database, just bytes \x01\x02\x03 and more bytes";
    {
        std::ofstream(dir.file(), std::ios::binary) << garbage;
        // A leftover write-ahead log sits beside the garbage. If it stayed behind under its old
        // name, it would lie next to the fresh database that takes over store.db.
        std::ofstream(dir.file("store.db-wal"), std::ios::binary) << "stale log";
    }
    lr::test::LogLines log;
    auto s = Store::openFile(dir.file());
    ASSERT_FALSE(s->inMemory()) << "a fresh file replaces the damaged one";
    ASSERT_FALSE(s->movedAside().empty());
    const fs::path aside = s->movedAside();
    EXPECT_EQ(aside.parent_path(), dir.path);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(aside.filename().string().rfind("store.db.corrupt-", 0), 0u) << aside;
    // The time stamp differs from run to run, so only the length of the name is compared with a
    // sample.
    EXPECT_EQ(aside.filename().string().size(), std::string("store.db.corrupt-20261223-101500").size());
    EXPECT_EQ(readFile(aside), garbage) << "the damaged bytes are kept, not overwritten";
    EXPECT_EQ(readFile(aside.string() + "-wal"), "stale log") << "its log travels with it";
    EXPECT_TRUE(log.contains("damaged")) << "a clear log line names what happened";
    EXPECT_TRUE(log.contains(aside.string()));

    EXPECT_EQ(s->size(), 0u);
    s->setInt("CarsTotalcash", 10);
    // Closes the store first, so that the value found next was read from the file.
    s.reset();
    auto again = Store::openFile(dir.file());
    EXPECT_TRUE(again->movedAside().empty());
    EXPECT_EQ(again->getInt("CarsTotalcash"), 10);
}

TEST(Store, DamagedPagesInsideARealDatabaseAreCaught) {
    TempDir dir;
    {
        auto s = Store::openFile(dir.file());
        // 400 values of 200 bytes come to 80,000 bytes, enough to spread the table well past the
        // region overwritten below.
        for (int i = 0; i < 400; ++i) s->setString("key" + std::to_string(i), std::string(200, 'x'));
        // The checkpoint moves the logged pages into the main file. Without it, removing the log
        // would take the data along, and the overwritten pages might not be in use at all.
        s->checkpoint();
    }
    fs::remove(dir.file("store.db-wal"));
    fs::remove(dir.file("store.db-shm"));
    {
        // Scribble over the middle of the file: the header stays valid, the tree does not.
        std::fstream f(dir.file(), std::ios::binary | std::ios::in | std::ios::out);
        // Starts at byte 12288 and covers 16384 bytes, which is four pages of 4096. The first
        // three such pages keep their contents, so the file still looks like a database when it is
        // opened.
        f.seekp(4096 * 3);
        f << std::string(4096 * 4, '\xAB');
    }
    auto s = Store::openFile(dir.file());
    EXPECT_FALSE(s->movedAside().empty());
    EXPECT_FALSE(s->inMemory());
    EXPECT_EQ(s->size(), 0u);
}

// Another program holding the file exclusively, for the whole start: the store cannot read
// it, so it must neither pass for an empty store nor be written over, nor be set aside.
TEST(Store, AFileThatCannotBeReadIsLeftUntouchedAndNotTakenForAnEmptyOne) {
    TempDir dir;
    {
        auto s = Store::openFile(dir.file());
        s->setInt("CarsTotalcash", 900);
    }
    // This raw connection plays the other program. It has to hold its lock before the store opens,
    // since the case is about a store that could not read the file at start.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file().c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE by itself still lets readers in. The exclusive locking mode is
    // what shuts them out as well.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        lr::test::LogLines log;
        auto s = Store::openFile(dir.file());
        EXPECT_TRUE(s->unreadable());
        EXPECT_EQ(s->trouble(), SaveTrouble::InUse);
        EXPECT_FALSE(s->inMemory());
        EXPECT_TRUE(s->movedAside().empty());
        EXPECT_TRUE(log.contains("cannot use"));
        EXPECT_FALSE(s->setInt("CarsTotalcash", 1)) << "kept for the run, never written";
        EXPECT_EQ(s->getInt("CarsTotalcash"), 1);
        // The lock is released while the store is still open. Even with the file free again, this
        // store must not write: it never saw the 900, so its own values would replace progress it
        // knows nothing about.
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
        bool ran = false;
        // The callback is registered after a refused write, then given a retry and another write
        // as chances to run. None of them may trigger it.
        s->whenSaved([&] { ran = true; });
        s->retry(100);
        s->setInt("CarsTotalcash", 2);
        EXPECT_FALSE(ran) << "nothing the run wrote is ever reported saved";
        EXPECT_FALSE(s->saved());
    }
    for (const std::string& name : dir.entries()) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
    // The earlier value is still there, neither replaced by the 1 or 2 of the locked-out run nor
    // lost.
    EXPECT_EQ(Store::openFile(dir.file())->getInt("CarsTotalcash"), 900);
}

// A child process writes values one by one and reports each write as soon as it returns; it
// is killed part-way through. Every reported value must be there when the store reopens.
TEST(Store, EveryAcknowledgedWriteSurvivesSigkill) {
    TempDir dir;
    const std::string path = dir.file();
    // Both processes derive the text from i alone, so the parent can check it without being sent
    // it. For i = 7 it is "value-7-" followed by seven s; lengths vary as i % 50 runs from 0 to
    // 49.
    auto expectedString = [](int i) { return "value-" + std::to_string(i) + "-" + std::string(i % 50, 's'); };
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves only through _exit or the kill, so it never returns into the test runner
    // and does not run the parent's exit handlers a second time.
    if (pid == 0) {
        close(fds[0]);
        Log::setMinLevel(LogLevel::Error);
        auto s = Store::openFile(path);
        // The upper bound lies far beyond the 300 reports that trigger the kill. Should the child
        // finish anyway, it exits normally and the signal check in the parent fails.
        for (int32_t i = 0; i < 1000000; ++i) {
            std::string key = "k" + std::to_string(i);
            bool ok = i % 2 == 0 ? s->setInt(key, i * 7) : s->setString(key, expectedString(i));
            if (!ok) _exit(3);
            // The index is sent only after the store has returned true, so each number in the pipe
            // stands for an acknowledged write. Four bytes are within the size a pipe writes in
            // one piece.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
        _exit(0);
    }
    // The parent must drop its copy of the write end. While it stays open, read would block after
    // the child's death instead of returning 0.
    close(fds[1]);
    std::vector<int32_t> reported;
    std::string pending;
    bool killed = false;
    char buf[256];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        // A read may end in the middle of a number, so leftover bytes stay in pending until the
        // rest arrives. With 10 bytes, two numbers are taken and 2 bytes wait.
        while (pending.size() >= sizeof(int32_t)) {
            int32_t v;
            std::memcpy(&v, pending.data(), sizeof v);
            reported.push_back(v);
            pending.erase(0, sizeof v);
        }
        // Reading goes on after the kill until the pipe is empty. Writes acknowledged between the
        // 300th report and the child's death are therefore checked too.
        if (!killed && reported.size() >= 300) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer should die mid-way";
    ASSERT_GE(reported.size(), 300u);

    auto s = Store::openFile(path);
    EXPECT_TRUE(s->movedAside().empty()) << "a kill must not damage the file";
    // Only reported keys are checked. The child may have saved one more value and died before
    // reporting it, which is allowed.
    for (int32_t i : reported) {
        std::string key = "k" + std::to_string(i);
        ASSERT_TRUE(s->hasKey(key)) << key << " was reported saved";
        if (i % 2 == 0)
            ASSERT_EQ(s->getInt(key), i * 7) << key;
        else
            ASSERT_EQ(s->getString(key), expectedString(i)) << key;
    }
}

TEST(PlayerPrefs, WorksWithoutAStoreAndFollowsTheOneInUse) {
    // Passing null selects the fallback, whatever an earlier test had in use.
    PlayerPrefs::use(nullptr);
    PlayerPrefs::SetInt("prefs-test", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("prefs-test"), 3) << "the in-memory fallback answers";

    auto mine = Store::openMemory();
    // PlayerPrefs is handed a plain pointer here, so mine has to stay alive until use(nullptr)
    // below.
    PlayerPrefs::use(mine.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("prefs-test"));
    PlayerPrefs::SetString("name", "Rider");
    PlayerPrefs::SetFloat("tilt", 0.5f);
    EXPECT_EQ(mine->getString("name"), "Rider");
    EXPECT_EQ(PlayerPrefs::GetFloat("tilt"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "x"), "x");
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(mine->hasKey("name"));
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(mine->size(), 0u);

    PlayerPrefs::use(nullptr);
    // The fallback kept its value while another store was in use. It is then emptied, because it
    // outlives this test and would carry the key into later ones.
    EXPECT_EQ(PlayerPrefs::GetInt("prefs-test"), 3);
    PlayerPrefs::DeleteAll();
}

TEST(Store, DefaultDirectoryFollowsXdgDataHome) {
    const char* oldXdg = getenv("XDG_DATA_HOME");
    const char* oldHome = getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate the pointers getenv
    // returned.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    TempDir dir;
    const std::string xdg = (dir.path / "xdg").string(), home = (dir.path / "home").string();
    const std::string fromHome = (dir.path / "home" / ".local" / "share" / "lanerush").string();
    setenv("HOME", home.c_str(), 1);
    struct Row {
        const char* xdg;  // null: unset
        std::string expected;
    };
    // The first row points into xdg, which lives to the end of the test, so the pointer stays
    // valid through the loop.
    const Row rows[] = {
        {xdg.c_str(), (dir.path / "xdg" / "lanerush").string()},
        {nullptr, fromHome},
        {"", fromHome},              // empty counts as unset
        {"relative/dir", fromHome},  // only absolute paths count
    };
    for (const Row& r : rows) {
        if (r.xdg)
            setenv("XDG_DATA_HOME", r.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(Store::defaultDirectory(), r.expected) << (r.xdg ? r.xdg : "(unset)");
    }
    EXPECT_EQ(Store::fileIn(xdg), (dir.path / "xdg" / "store.db").string());
    // A variable that was unset is unset again rather than set to an empty string, so the process
    // environment ends as it began.
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(Store, CreatesItsFolder) {
    TempDir dir;
    // Neither a nor b exists yet, so opening has to create two levels of folders before the file.
    const std::string nested = (dir.path / "a" / "b" / "store.db").string();
    auto s = Store::openFile(nested);
    EXPECT_FALSE(s->inMemory());
    s->setInt("x", 1);
    EXPECT_TRUE(fs::exists(nested));
}

}  // namespace

namespace {

// A purchase writes the cash and the owned bikes: a kill between the two must keep both or
// neither. The child holds a group open across its two writes and dies before committing.
TEST(Store, AGroupOfWritesIsKeptWholeOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.file();
    {
        auto s = Store::openFile(path);
        s->setInt("cash", 100);
        s->setString("owned", "10");
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::setMinLevel(LogLevel::Error);
        auto s = Store::openFile(path);
        s->beginGroup();
        s->setInt("cash", 40);
        // SIGKILL cannot be caught and runs no destructors, so nothing gets a chance to commit the
        // group on the way out. The second write is not reached: a store that saved each write at
        // once would show 40 with "10".
        kill(getpid(), SIGKILL);  // dies with the group open
        s->setString("owned", "11");
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        auto s = Store::openFile(path);
        EXPECT_EQ(s->getInt("cash"), 100);
        EXPECT_EQ(s->getString("owned"), "10");
        PlayerPrefs::use(s.get());
        {
            // The same purchase again, this time completed. The group ends with its scope, so both
            // writes are committed before PlayerPrefs lets go of the store.
            StoreGroup group;
            PlayerPrefs::SetInt("cash", 40);
            {
                StoreGroup inner;  // nested groups commit with the outermost
                PlayerPrefs::SetString("owned", "11");
            }
        }
        // Detached before s is destroyed at the end of this block, so PlayerPrefs does not keep a
        // dangling pointer.
        PlayerPrefs::use(nullptr);
    }
    auto s = Store::openFile(path);
    EXPECT_EQ(s->getInt("cash"), 40);
    EXPECT_EQ(s->getString("owned"), "11");
}

}  // namespace

namespace {

using lr::testing::FaultyDisk;

// What the file holds, read through a connection of its own: the disk's word, not the store's.
std::map<std::string, std::string> onDisk(const std::string& path) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // Both columns are read as text, so SQLite turns the integer 25 into "25" and one map can
        // hold every type. If the open or the query fails, the map stays empty.
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
    }
    // SQLite hands back a connection even for most failed opens, so it is closed in either case;
    // closing null does nothing.
    sqlite3_close(db);
    return out;
}

/// A store on the faulty disk holding a balance and the owned bikes.
struct FaultyStore {
    // Members are destroyed in reverse order: the store closes first, then its folder is removed,
    // and reset goes last. Keep the order when adding members.
    FaultyDisk::Reset reset;
    TempDir dir;
    std::unique_ptr<Store> s;
    std::vector<std::string> said;  // what whenSaved reported, in order

    FaultyStore() {
        FaultyDisk::install();
        // The starting values of 100 and "10" are written before a test sets any fault, so they
        // are the known state a refused write must leave behind.
        s = Store::openFile(dir.file(), FaultyDisk::kName);
        s->setInt("cash", 100);
        s->setString("owned", "10");
    }
    void purchase() {
        s->beginGroup();
        s->setString("owned", "11");
        s->setInt("cash", 25);
        // The callback is registered while the group is open, so it has to wait for the group's
        // commit. It captures this, so a FaultyStore must stay where it was built.
        s->whenSaved([this] { said.push_back("purchase"); });
        s->commitGroup();
    }
    std::pair<std::string, std::string> disk() const {
        // Indexing a missing key yields an empty string, so a lost row shows up as "" in the
        // comparison rather than as a crash.
        auto d = onDisk(dir.file());
        return {d["cash"], d["owned"]};
    }
};

using Disk = std::pair<std::string, std::string>;

TEST(StoreOnARefusingDisk, WritesWaitInOrderAndNothingLaterIsReportedSavedBeforeThem) {
    FaultyStore f;
    lr::test::LogLines log;
    FaultyDisk::set(FaultyDisk::Mode::Full);
    EXPECT_FALSE(f.s->setInt("cash", 125)) << "a refused write is not reported saved";
    f.s->whenSaved([&] { f.said.push_back("credit"); });
    EXPECT_EQ(f.s->trouble(), SaveTrouble::DiskFull);
    EXPECT_TRUE(log.contains("the disk is full"));
    // The purchase queues behind the refused credit: 100 becomes 125, then the purchase sets 25
    // and the bikes to "11". Both now wait, in that order.
    f.purchase();
    EXPECT_EQ(f.s->getInt("cash"), 25) << "the game reads its own state meanwhile";
    // A retry while the disk is still full must change nothing: no callback runs, and the file
    // keeps both old values.
    f.s->retry();
    EXPECT_TRUE(f.said.empty());
    EXPECT_EQ(f.disk(), Disk("100", "10")) << "the disk still holds the last state it took";
    EXPECT_FALSE(f.s->saved());

    FaultyDisk::set(FaultyDisk::Mode::Fine);
    f.s->retry();
    EXPECT_EQ(f.said, (std::vector<std::string>{"credit", "purchase"}));
    EXPECT_EQ(f.disk(), Disk("25", "11"));
    EXPECT_TRUE(f.s->saved());
    EXPECT_EQ(f.s->trouble(), SaveTrouble::None);
    EXPECT_TRUE(f.s->setInt("cash", 30)) << "once the disk takes writes again, each is saved as it comes";
}

// The disk fills at every point of a purchase's commit in turn: the file holds the purchase
// whole or not at all, and the next try puts it there whole.
TEST(StoreOnARefusingDisk, AGroupIsWholeOnDiskWhereverTheDiskFillsDuringItsCommit) {
    // 0 and 1 fill the disk as the log's frames go down, 2 fails their sync, later ones the
    // tidying after a commit that is already safe.
    for (int writesLeft : {0, 1, 2, 3, 4, 6, 100}) {
        SCOPED_TRACE("writes that still go through: " + std::to_string(writesLeft));
        FaultyStore f;
        FaultyDisk::set(FaultyDisk::Mode::Full, writesLeft);
        // Depending on where the disk fills up, this commit succeeds or is left waiting. The
        // checks below accept both outcomes but no mixture, such as 25 with "10".
        f.purchase();
        const Disk now = f.disk();
        EXPECT_TRUE(now == Disk("100", "10") || now == Disk("25", "11")) << now.first << " " << now.second;
        if (!f.said.empty())
            EXPECT_EQ(now, Disk("25", "11")) << "reported saved, so on disk";
        else
            EXPECT_NE(f.s->trouble(), SaveTrouble::None);
        FaultyDisk::set(FaultyDisk::Mode::Fine);
        f.s->retry();
        // The list holds the purchase exactly once, whether it was reported at the first attempt
        // or only after the retry.
        EXPECT_EQ(f.said, std::vector<std::string>{"purchase"});
        EXPECT_EQ(f.disk(), Disk("25", "11"));
        f.s.reset();
        // Reopened without the faulty disk, so the file must also be sound for an ordinary store.
        auto again = Store::openFile(f.dir.file());
        EXPECT_TRUE(again->movedAside().empty());
        EXPECT_EQ(again->getInt("cash"), 25);
    }
}

// Another process holds the write lock far longer than a frame: the writes wait without
// holding the game up and land once it lets go.
TEST(StoreOnARefusingDisk, AWriteLockHeldByAnotherProcessOnlyDelaysTheWrites) {
    TempDir dir;
    auto s = Store::openFile(dir.file());
    s->setInt("cash", 100);
    // Two pipes set the order of events: over locked the child says that it holds the lock, over
    // release the parent tells it to let go.
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child opens its own connection, because an SQLite connection must not be carried
        // across a fork. It also ends with _exit, so the inherited s is not destroyed there.
        sqlite3* db = nullptr;
        if (sqlite3_open(dir.file().c_str(), &db) != SQLITE_OK) _exit(2);
        // IMMEDIATE takes the write lock right away. A plain BEGIN would wait until the first
        // write and hold nothing yet.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
        char c = 1;
        if (write(locked[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) _exit(4);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has the lock; without this wait the write below could get in first
    // and succeed.
    ASSERT_EQ(read(locked[0], &c, 1), 1);
    bool saved = false;
    EXPECT_FALSE(s->setInt("cash", 125));
    s->whenSaved([&] { saved = true; });
    EXPECT_EQ(s->trouble(), SaveTrouble::InUse);
    for (int frame = 0; frame < 10; ++frame) s->retry();
    EXPECT_FALSE(saved);
    EXPECT_EQ(onDisk(dir.file())["cash"], "100");
    ASSERT_EQ(write(release[1], &c, 1), 1);
    int status = 0;
    // Waits for the child to end, so the lock is certainly gone before the retry that must
    // succeed.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process held the lock";
    s->retry();
    EXPECT_TRUE(saved);
    EXPECT_EQ(onDisk(dir.file())["cash"], "125");
    for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);
}

// A store the game may read but not write is the player's progress all the same: read, kept,
// and saved once writing is allowed again. A folder that cannot take a new file is a fresh
// install whose writes wait the same way.
TEST(StoreOnARefusingDisk, AFileThatMayOnlyBeReadKeepsItsValuesAndSavesOnceItMayBeWritten) {
    FaultyDisk::install();
    FaultyDisk::Reset reset;
    TempDir dir;
    {
        // Filled through the normal disk first, so there is earlier progress to find.
        auto s = Store::openFile(dir.file());
        s->setInt("CarsTotalcash", 12345);
        s->setString("IsGotWelcomeGift", "true");
    }
    // Set before opening, so the store meets the restriction during its start and not only at its
    // first write.
    FaultyDisk::set(FaultyDisk::Mode::ReadOnly);
    auto s = Store::openFile(dir.file(), FaultyDisk::kName);
    EXPECT_FALSE(s->unreadable());
    EXPECT_EQ(s->trouble(), SaveTrouble::NoPermission);
    EXPECT_EQ(s->getInt("CarsTotalcash"), 12345);
    EXPECT_TRUE(s->hasKey("IsGotWelcomeGift")) << "a returning player, not a new one";
    // Refused but remembered: the file still says 12345 after the retry, and 12400 arrives once
    // the disk accepts writes.
    EXPECT_FALSE(s->setInt("CarsTotalcash", 12400));
    s->retry(100);
    EXPECT_EQ(onDisk(dir.file())["CarsTotalcash"], "12345");
    FaultyDisk::set(FaultyDisk::Mode::Fine);
    s->retry(100);
    EXPECT_TRUE(s->saved());
    // The whole table is compared, which also shows that the untouched key survived and nothing
    // was added.
    EXPECT_EQ(onDisk(dir.file()), (std::map<std::string, std::string>{{"CarsTotalcash", "12400"},
                                                                      {"IsGotWelcomeGift", "true"}}));

    TempDir fresh;
    // No file exists in this folder, so failing to open one loses nothing. That is what separates
    // this case from the locked file, whose contents could not be seen.
    FaultyDisk::set(FaultyDisk::Mode::Unreadable);
    auto n = Store::openFile(fresh.file(), FaultyDisk::kName);
    EXPECT_FALSE(n->unreadable()) << "there was nothing to read";
    EXPECT_NE(n->trouble(), SaveTrouble::None);
    n->setInt("CarsTotalcash", 500);
    FaultyDisk::set(FaultyDisk::Mode::Fine);
    n->retry(100);
    EXPECT_TRUE(n->saved());
    EXPECT_EQ(onDisk(fresh.file())["CarsTotalcash"], "500");
}

}  // namespace

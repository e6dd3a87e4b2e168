/*
 * Checks the key-value store on real files, in memory and through PlayerPrefs. Most file tests
 * write in an inner scope, let the store close, and open the same path again, so what they read
 * has come from disk. Damage is made by writing bytes over the files, contention by a second
 * SQLite connection, and crashes by a forked child that is killed with SIGKILL. TempDir is
 * declared ahead of the stores in each test that uses both, so its folder is removed after they
 * have closed.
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
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

using namespace lr;
namespace fs = std::filesystem;

namespace {

/// A fresh folder per test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp fills in the X characters in place, so it needs a writable buffer rather than a
        // constant string.
        std::string tmpl = (fs::temp_directory_path() / "lanerush-store-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const char* name = "store.db") const { return (path / name).string(); }
    // Directory order is unspecified, so the names are sorted to give a stable list.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

/// Captures log lines for the life of the object.
struct LogCapture {
    std::vector<std::string> lines;
    Log::Sink previous;
    // The sink holds this object's address; the destructor puts the old sink back before the
    // captured lines are destroyed.
    LogCapture() {
        previous = Log::setSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { Log::setSink(previous); }
    bool contains(std::string_view part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Store, EveryTypeRoundTripsThroughTheFile) {
    TempDir dir;
    // The explicit length of 10 keeps the zero byte and what follows it; without it the string
    // would end at "nul".
    const std::string awkward("nul\0inside", 10);
    const std::string injection = "'); DELETE FROM prefs; --";
    {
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
    // Exact equality is meant here: 0.1f has no exact binary form, so any detour through rounded
    // text could change it.
    EXPECT_EQ(s->getFloat("tenth"), 0.1f) << "floats come back bit for bit";
    EXPECT_EQ(s->getFloat("negInf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so it needs isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(s->getFloat("nan")));
    // A stored empty string is a value, so the default must not take its place.
    EXPECT_EQ(s->getString("empty", "def"), "");
    EXPECT_EQ(s->getString("accents"), "Ça roule, 速い");
    EXPECT_EQ(s->getString("awkward"), awkward);
    EXPECT_EQ(s->getString(injection), injection);
    EXPECT_EQ(s->getInt("replaced"), 6);
    // Twelve writes leave eleven keys, because "replaced" was written twice.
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
        // The defaults -1, -1.0 and "def" differ from every stored value, so a default can't be
        // mistaken for a successful read.
        EXPECT_EQ(s->getInt(r.key, -1), r.asInt);
        EXPECT_EQ(s->getFloat(r.key, -1.0f), r.asFloat);
        EXPECT_EQ(s->getString(r.key, "def"), r.asString);
    }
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
        // Deleting a key that was never stored must leave the others alone.
        s->deleteKey("never-there");
        EXPECT_FALSE(s->hasKey("a"));
    }
    {
        auto s = Store::openFile(dir.file());
        EXPECT_FALSE(s->hasKey("a"));
        EXPECT_TRUE(s->hasKey("b"));
        auto all = s->all();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].first, "b");
        EXPECT_EQ(std::get<std::string>(all[0].second), "two");
        EXPECT_EQ(all[1].first, "c");
        EXPECT_EQ(std::get<float>(all[1].second), 3.0f);
        // The deletion is checked by the next open, after this store has closed.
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
        // A file with the -wal suffix is SQLite's write-ahead log for the database beside it. Left
        // in place it would sit next to the fresh database, so it has to move as well.
        std::ofstream(dir.file("store.db-wal"), std::ios::binary) << "stale log";
    }
    LogCapture log;
    auto s = Store::openFile(dir.file());
    ASSERT_FALSE(s->inMemory()) << "a fresh file replaces the damaged one";
    ASSERT_FALSE(s->movedAside().empty());
    const fs::path aside = s->movedAside();
    EXPECT_EQ(aside.parent_path(), dir.path);
    // Finding the text at position 0 makes this a prefix test; the rest of the name is a time that
    // changes from run to run, so the next check compares just the length.
    EXPECT_EQ(aside.filename().string().rfind("store.db.corrupt-", 0), 0u) << aside;
    EXPECT_EQ(aside.filename().string().size(), std::string("store.db.corrupt-20261223-101500").size());
    EXPECT_EQ(readFile(aside), garbage) << "the damaged bytes are kept, not overwritten";
    EXPECT_EQ(readFile(aside.string() + "-wal"), "stale log") << "its log travels with it";
    EXPECT_TRUE(log.contains("damaged")) << "a clear log line names what happened";
    EXPECT_TRUE(log.contains(aside.string()));

    EXPECT_EQ(s->size(), 0u);
    s->setInt("CarsTotalcash", 10);
    // Closes the store before the path is opened again, so the value is read from the file.
    s.reset();
    auto again = Store::openFile(dir.file());
    EXPECT_TRUE(again->movedAside().empty());
    EXPECT_EQ(again->getInt("CarsTotalcash"), 10);
}

TEST(Store, DamagedPagesInsideARealDatabaseAreCaught) {
    TempDir dir;
    {
        auto s = Store::openFile(dir.file());
        // 400 values of 200 characters are at least 80000 bytes, enough for the damage below to
        // land inside the file.
        for (int i = 0; i < 400; ++i) s->setString("key" + std::to_string(i), std::string(200, 'x'));
        // Moves the logged pages into the main file, so that the data to be damaged is there.
        s->checkpoint();
    }
    // Without this, intact pages in a leftover log could hide the damage. Removing a file that
    // does not exist is no error.
    fs::remove(dir.file("store.db-wal"));
    fs::remove(dir.file("store.db-shm"));
    {
        // Scribble over the middle of the file: the header stays valid, the tree does not.
        std::fstream f(dir.file(), std::ios::binary | std::ios::in | std::ios::out);
        // Overwrites bytes 12288 to 28671, well past the header at the start and well before the
        // end of the data.
        f.seekp(4096 * 3);
        f << std::string(4096 * 4, '\xAB');
    }
    auto s = Store::openFile(dir.file());
    EXPECT_FALSE(s->movedAside().empty());
    EXPECT_FALSE(s->inMemory());
    EXPECT_EQ(s->size(), 0u);
}

TEST(Store, AFileThatIsBusyIsLeftAloneAndTheRunGoesOnInMemory) {
    TempDir dir;
    {
        auto s = Store::openFile(dir.file());
        s->setInt("CarsTotalcash", 900);
    }
    // Another process holding the write lock is no reason to set a good file aside.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file().c_str(), &other), SQLITE_OK);
    // Exclusive locking mode with an open exclusive transaction keeps other connections out until
    // this one lets go.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        LogCapture log;
        auto s = Store::openFile(dir.file());
        EXPECT_TRUE(s->inMemory());
        EXPECT_TRUE(s->movedAside().empty());
        EXPECT_TRUE(log.contains("cannot use"));
        s->setInt("CarsTotalcash", 1);  // kept for the run, not written
        EXPECT_EQ(s->getInt("CarsTotalcash"), 1);
    }
    // The lock must be released before the last open, which has to reach the file again.
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (const std::string& name : dir.entries()) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
    // The original 900 shows that neither the failed open nor the in-memory write of 1 touched the
    // file.
    EXPECT_EQ(Store::openFile(dir.file())->getInt("CarsTotalcash"), 900);
}

// A child process writes values one by one and reports each write as soon as it returns; it
// is killed part-way through. Every reported value must be there when the store reopens.
TEST(Store, EveryAcknowledgedWriteSurvivesSigkill) {
    TempDir dir;
    const std::string path = dir.file();
    // Parent and child both compute the text from the index, so only the index goes through the
    // pipe. The tail varies from 0 to 49 characters; index 51 gives "value-51-s".
    auto expectedString = [](int i) { return "value-" + std::to_string(i) + "-" + std::string(i % 50, 's'); };
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        Log::setMinLevel(LogLevel::Error);
        // The store is opened after the fork, since an SQLite connection must not be carried into
        // a child process.
        auto s = Store::openFile(path);
        for (int32_t i = 0; i < 1000000; ++i) {
            std::string key = "k" + std::to_string(i);
            // Even indexes store integers and odd ones strings, so both kinds of write are
            // covered; the check at the end splits them the same way.
            bool ok = i % 2 == 0 ? s->setInt(key, i * 7) : s->setString(key, expectedString(i));
            if (!ok) _exit(3);
            // The index is sent after the write has returned, so a reported index stands for a
            // write the store has acknowledged.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
        // _exit ends the child without running the exit handlers and static destructors it copied
        // from the test process.
        _exit(0);
    }
    // While the parent held a write end, read would never report end of file after the child's
    // death and the loop below would hang.
    close(fds[1]);
    std::vector<int32_t> reported;
    std::string pending;
    bool killed = false;
    char buf[256];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        // A read may end in the middle of a number, so bytes wait in pending until four are there;
        // 10 bytes give two indexes and leave 2 over.
        while (pending.size() >= sizeof(int32_t)) {
            int32_t v;
            std::memcpy(&v, pending.data(), sizeof v);
            reported.push_back(v);
            pending.erase(0, sizeof v);
        }
        // The kill is sent once, after 300 reports. The loop keeps going until end of file,
        // because reports already in the pipe are also promises to check.
        if (!killed && reported.size() >= 300) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Any other ending, such as exit code 3 for a refused write, would mean the kill did not
    // interrupt the writer.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer should die mid-way";
    ASSERT_GE(reported.size(), 300u);

    auto s = Store::openFile(path);
    EXPECT_TRUE(s->movedAside().empty()) << "a kill must not damage the file";
    // The child may have saved one more value than it reported; that is allowed, so only reported
    // indexes are checked.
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
    // A null store selects the in-memory fallback.
    PlayerPrefs::use(nullptr);
    PlayerPrefs::SetInt("prefs-test", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("prefs-test"), 3) << "the in-memory fallback answers";

    auto mine = Store::openMemory();
    PlayerPrefs::use(mine.get());
    // The key was written to the fallback, so the newly chosen store must not show it.
    EXPECT_FALSE(PlayerPrefs::HasKey("prefs-test"));
    PlayerPrefs::SetString("name", "Rider");
    PlayerPrefs::SetFloat("tilt", 0.5f);
    // Reads through the store itself to show that PlayerPrefs wrote there.
    EXPECT_EQ(mine->getString("name"), "Rider");
    EXPECT_EQ(PlayerPrefs::GetFloat("tilt"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "x"), "x");
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(mine->hasKey("name"));
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(mine->size(), 0u);

    // Switches back before the store is destroyed, since PlayerPrefs was handed a bare pointer to
    // it. The old 3 must still be there: clearing the other store did not reach the fallback.
    PlayerPrefs::use(nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("prefs-test"), 3);
    // The fallback outlives this test, so its keys are cleared for whatever runs next.
    PlayerPrefs::DeleteAll();
}

TEST(Store, DefaultDirectoryFollowsXdgDataHome) {
    const char* oldXdg = getenv("XDG_DATA_HOME");
    const char* oldHome = getenv("HOME");
    // Copies the values because setenv may invalidate the pointers from getenv; afterwards the
    // pointers serve just to tell set from unset.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    TempDir dir;
    const std::string xdg = (dir.path / "xdg").string(), home = (dir.path / "home").string();
    const std::string fromHome = (dir.path / "home" / ".local" / "share" / "lanerush").string();
    // HOME points into the temporary folder, so the expected paths don't depend on who runs the
    // test.
    setenv("HOME", home.c_str(), 1);
    struct Row {
        const char* xdg;  // null: unset
        std::string expected;
    };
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
    // fileIn adds just the file name to the folder it is given, without a "lanerush" level.
    EXPECT_EQ(Store::fileIn(xdg), (dir.path / "xdg" / "store.db").string());
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

// Two missing levels, a and b, show that the whole chain of folders is created, not just the last
// one.
TEST(Store, CreatesItsFolder) {
    TempDir dir;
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
        // This store closes at the end of its scope, before the fork, so the child inherits no
        // open connection.
        auto s = Store::openFile(path);
        s->setInt("cash", 100);
        s->setString("owned", "10");
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::setMinLevel(LogLevel::Error);
        auto s = Store::openFile(path);
        // From here writes stay uncommitted until the group ends, which the child never reaches.
        s->beginGroup();
        s->setInt("cash", 40);
        // SIGKILL can't be caught, so no destructor gets a chance to commit or roll back; the two
        // lines after it are not reached.
        kill(getpid(), SIGKILL);  // dies with the group open
        s->setString("owned", "11");
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        auto s = Store::openFile(path);
        // The 40 written inside the open group must be gone, leaving the pair 100 and "10" from
        // before the fork.
        EXPECT_EQ(s->getInt("cash"), 100);
        EXPECT_EQ(s->getString("owned"), "10");
        PlayerPrefs::use(s.get());
        {
            // Covers the path that succeeds: the group ends with its scope, and both writes go to
            // the store PlayerPrefs is using.
            StoreGroup group;
            PlayerPrefs::SetInt("cash", 40);
            {
                StoreGroup inner;  // nested groups commit with the outermost
                PlayerPrefs::SetString("owned", "11");
            }
        }
        // PlayerPrefs must let go of the store while it still exists; it is destroyed at the end
        // of this scope.
        PlayerPrefs::use(nullptr);
    }
    // A fresh open shows that both values reached the file, and not just the connection that wrote
    // them.
    auto s = Store::openFile(path);
    EXPECT_EQ(s->getInt("cash"), 40);
    EXPECT_EQ(s->getString("owned"), "11");
}

}  // namespace

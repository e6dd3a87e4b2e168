#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lr {

/// One stored value: an int, a float or a string.
using StoreValue = std::variant<int, float, std::string>;

/// Why the store cannot put what the game writes on disk right now.
enum class SaveTrouble {
    None,
    DiskFull,      // the disk (or the user's quota) has no room
    NoPermission,  // the file or its folder may not be written (or read)
    InUse,         // another program holds the file locked
    DiskError,     // the disk or the file system reported an error
};

/// Typed values (int, float, string) under string keys, kept in one SQLite file or in memory.
/// Reads come from a copy kept in memory, which is always the game's current state.
///
/// Writes go to disk in order. A write the file refuses (full disk, a lock held by another
/// program, lost permission) waits, with every write after it, in a queue that retry() tries
/// again without blocking; nothing later is reported saved before it. A group of writes
/// reaches the disk whole or not at all. Each commit is durable (WAL, synchronous FULL), so a
/// crash or a kill never loses a value reported saved.
///
/// Opening never fails and never throws. A file SQLite finds damaged is moved aside and a
/// fresh one made. A file that exists but cannot be written is read read-only: its values are
/// there and writes wait until it can be written. A file that exists but cannot be read at
/// all is left untouched for the whole run: the store starts empty, writes nothing to it, and
/// says so (unreadable()), so the game can tell a stranger from a player it cannot see.
/// Main thread only.
class Store {
  public:
    /// Opens (creating if needed) the store file at `path`; `vfs` names the SQLite file layer
    /// to use (empty: the default one; tests wrap it to make the disk refuse).
    static std::unique_ptr<Store> openFile(const std::string& path, const std::string& vfs = {});
    /// A store that lives only as long as the object (tests, tools, fallback).
    static std::unique_ptr<Store> openMemory();

    /// Where the game keeps its store: $XDG_DATA_HOME/lanerush, else ~/.local/share/lanerush.
    /// Empty when neither can be worked out.
    static std::string defaultDirectory();
    /// The store file inside a data folder.
    static std::string fileIn(const std::string& directory);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// Reads return `def` when the key is missing or holds another type.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;

    /// Writes replace any value (of any type) under the key, at once in memory. True when the
    /// value (and every write before it) is on disk on return; false while it waits, inside
    /// an open group, or when it never can be saved in this run.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    bool deleteKey(std::string_view key);
    bool deleteAll();

    /// Every key and value, sorted by key.
    std::vector<std::pair<std::string, StoreValue>> all() const;
    size_t size() const { return values_.size(); }

    /// Folds the write-ahead log into the main file. Writes are durable without it.
    void checkpoint();

    /// Groups the writes until the matching commitGroup() into one durable commit, so a kill
    /// or a refusing disk keeps either all of them or none (a purchase: cash down and bike
    /// owned). Groups nest; only the outermost commit writes.
    void beginGroup();
    void commitGroup();

    /// Runs `done` once every write made so far (including an open group's) is on disk: at
    /// once when it already is. Lines that report a value saved are written from here. Never
    /// runs for writes that cannot be saved in this run.
    void whenSaved(std::function<void()> done);

    /// Tries the waiting writes again, without waiting on a lock; a file that could only be
    /// read is tried for writing again every couple of seconds. Call it once a frame. With
    /// `waitMs`, waits that long for a lock and tries a read-only file at once (at exit).
    void retry(int waitMs = 0);

    /// Everything written is on disk (always true in memory).
    bool saved() const { return pending_.empty() && group_.empty() && !neverSaves(); }
    /// Why the last attempt to save failed; None while everything is saved.
    SaveTrouble trouble() const { return trouble_; }
    /// SQLite's own words for the trouble, for the log.
    const std::string& troubleDetail() const { return troubleDetail_; }
    /// The file exists but could not be read: the store started empty, and leaves the file
    /// as it is for the whole run. What it held is unknown, not absent.
    bool unreadable() const { return unreadable_; }
    /// Writes waiting for the disk (keys changed, counted once each).
    size_t waiting() const;

    /// The file path ("" in memory).
    const std::string& path() const { return path_; }
    bool inMemory() const { return path_.empty(); }
    /// Where a damaged file was moved at open ("" when none was).
    const std::string& movedAside() const { return movedAside_; }

  private:
    Store() = default;
    enum class OpenResult { Ok, Damaged, Unusable };
    enum class Access { ReadWrite, ReadOnly };
    /// Writes not yet on disk: the last value (or removal) of each key, and whether every key
    /// goes first. Committed in one transaction, so every group inside is kept whole.
    struct Batch {
        bool clearFirst = false;
        std::map<std::string, std::optional<StoreValue>, std::less<>> changes;
        std::vector<std::function<void()>> onSaved;
        bool empty() const { return !clearFirst && changes.empty(); }
        void add(Batch&& later);
    };

    static OpenResult quickCheck(sqlite3* db, std::string& why);
    OpenResult inspect(const std::string& path, std::string& why);
    OpenResult open(const std::string& sqlitePath, Access access, std::string& why);
    bool prepareWrites(std::string& why);
    void close();
    bool change(std::string_view key, std::optional<StoreValue> value);
    bool queue(Batch&& batch);
    bool flush(int busyMs);
    bool writeBatch(const Batch& batch, int busyMs);
    bool reopenForWriting();
    void noteTrouble(SaveTrouble why, const std::string& what);
    bool neverSaves() const { return unreadable_; }
    bool exec(const char* sql, std::string& why);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::string path_;
    std::string vfs_;
    std::string movedAside_;
    std::map<std::string, StoreValue, std::less<>> values_;
    int groupDepth_ = 0;
    Batch group_;    // the open group's writes
    Batch pending_;  // writes the disk has not taken yet, oldest first
    bool writable_ = true;     // db_ may be written (false: opened read-only, or not at all)
    bool unreadable_ = false;  // the file exists and could not be read: never written this run
    bool loadValues_ = true;   // open() reads the file's values into memory
    double nextReopen_ = 0.0;  // seconds on the steady clock
    SaveTrouble trouble_ = SaveTrouble::None;
    std::string troubleDetail_;
};

/// Scope guard for Store::beginGroup/commitGroup on the current PlayerPrefs store.
class StoreGroup {
  public:
    StoreGroup();
    ~StoreGroup();
    StoreGroup(const StoreGroup&) = delete;
    StoreGroup& operator=(const StoreGroup&) = delete;

  private:
    Store* store_;
};

/// The game's key-value facade over the current store (PlayerPrefs::use). Without one set,
/// a private in-memory store answers, so tests and tools never crash. Main thread only.
class PlayerPrefs {
  public:
    /// Points the facade at `store` (not owned; null returns to the in-memory fallback).
    static void use(Store* store);
    static Store& current();

    static int GetInt(std::string_view key, int def = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view def = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Every write is already on disk or waiting for it; this only folds the write-ahead log.
    static void Save();
};

}  // namespace lr

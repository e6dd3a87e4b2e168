#pragma once
#include <functional>
#include <map>
#include <memory>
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

/// Typed values (int, float, string) under string keys, kept in one SQLite file or in memory.
/// Every write is committed durably (WAL, synchronous FULL) before it returns, so a crash or a
/// kill never loses an acknowledged value. A damaged file is moved aside at open and the store
/// starts empty; nothing here throws or aborts. Reads come from a copy kept in memory.
/// Main thread only.
class Store {
  public:
    /// Opens (creating if needed) the store file at `path`. Never fails: a file SQLite reports
    /// damaged is renamed aside (path + ".corrupt-YYYYMMDD-HHMMSS") and a fresh file is made;
    /// a file that cannot be used for any other reason is left alone and the store runs in
    /// memory for this run. Both cases are logged.
    static std::unique_ptr<Store> openFile(const std::string& path);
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

    /// Writes replace any value (of any type) under the key. False, with an error logged, when
    /// the file refused the write; the value is still kept for the rest of the run.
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
    /// in between keeps either all of them or none (a purchase: cash down and bike owned).
    /// Groups nest; only the outermost commit writes.
    void beginGroup();
    void commitGroup();

    /// The file path ("" in memory).
    const std::string& path() const { return path_; }
    bool inMemory() const { return path_.empty(); }
    /// Where a damaged file was moved at open ("" when none was).
    const std::string& movedAside() const { return movedAside_; }

  private:
    Store() = default;
    enum class OpenResult { Ok, Damaged, Unusable };
    static OpenResult quickCheck(sqlite3* db, std::string& why);
    static OpenResult inspect(const std::string& path, std::string& why);
    OpenResult open(const std::string& sqlitePath, std::string& why);
    void close();
    bool write(std::string_view key, const StoreValue& value);
    bool exec(const char* sql, std::string& why);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    std::string path_;
    std::string movedAside_;
    std::map<std::string, StoreValue, std::less<>> values_;
    int groupDepth_ = 0;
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
    /// Every write is already on disk; this only folds the write-ahead log.
    static void Save();
};

}  // namespace lr

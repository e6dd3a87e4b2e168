/*
 * Keeps a map of typed values in memory and mirrors each change into one SQLite table. Opening a
 * file runs in stages: a read-only look, the real open with its own check, and, if either finds
 * damage, a rename and a second open on the vacated path. Reads are answered from the map alone,
 * while writes change the map first and then run a prepared statement. Those statements and the
 * connection live from open() to close(), and a null connection means the map works alone.
 * PlayerPrefs forwards to whichever store is current, and StoreGroup holds a transaction open for
 * a scope.
 */
#include "engine/store/Store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

// The type column keeps ints, floats and strings apart even where SQLite would convert.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// SQLite's special name for a database without a file. open() compares against it to skip the
// write-ahead log, which such a database cannot use.
constexpr const char* kMemoryName = ":memory:";
// Long enough to ride out another instance's write, short enough not to stall start-up.
constexpr int kBusyMs = 2000;

// A failed open can leave no handle at all, so the text then comes from the code alone.
std::string message(sqlite3* db, int rc) {
    std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return m + " (code " + std::to_string(rc) + ")";
}

// Codes that mean the bytes on disk are not a sound database, as opposed to a busy lock,
// missing permissions or a full disk, where the file itself may be perfectly good.
bool meansDamaged(int rc) {
    // Extended codes keep the primary code in their low byte: 267 (a corrupt virtual table) & 0xff
    // gives 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Local time as eight digits, a dash and six digits: 15 characters and the terminator, well inside
// the buffer.
std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// The error_code overload does not throw; a path that cannot be examined reads as absent.
bool exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Renames the damaged file (and the log that belongs to it) out of the way; never deletes it.
// Returns the new name, or "" when it could not be moved.
std::string moveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + stamp();
    // The stamp only resolves seconds, so a second move within one second gets "-2", then "-3".
    // The "-wal" name is tested too, because a rename would replace a log already lying there.
    std::string target = base;
    for (int n = 2; exists(target) || exists(target + "-wal"); ++n) target = base + "-" + std::to_string(n);
    std::error_code ec;
    // The database goes first: if this rename fails, nothing has moved yet and the empty result
    // tells openFile() to give up on the path.
    fs::rename(path, target, ec);
    if (ec) {
        Log::error("store: could not move the damaged file " + path + " aside: " + ec.message());
        return {};
    }
    // A stale log would be replayed into the fresh file; it travels with its database.
    if (exists(path + "-wal")) {
        fs::rename(path + "-wal", target + "-wal", ec);
        if (ec) Log::error("store: could not move " + path + "-wal aside: " + ec.message());
    }
    fs::remove(path + "-shm", ec);  // only an index of the log, rebuilt on open
    return target;
}

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the key's bytes must outlive the
// step. Callers clear the bindings before they return.
void bindKey(sqlite3_stmt* st, std::string_view key) {
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening

std::unique_ptr<Store> Store::openMemory() {
    std::unique_ptr<Store> s(new Store());
    std::string why;
    if (s->open(kMemoryName, why) != OpenResult::Ok) {
        // Without SQLite at all the copy in memory still answers every call.
        Log::error("store: in-memory database failed: " + why);
        // This leaves db_ null. The write methods then change only the map and still report
        // success, because path_ is empty.
        s->close();
    }
    return s;
}

std::unique_ptr<Store> Store::openFile(const std::string& path) {
    if (path.empty()) return openMemory();
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // A failure here is not examined; opening the file in the missing folder then fails and leads
    // to the in-memory branch below.
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::unique_ptr<Store> s(new Store());
    std::string why;
    // inspect() answers only Ok or Damaged, so Unusable can first come from open(), which may also
    // find damage of its own.
    OpenResult r = inspect(path, why);
    if (r == OpenResult::Ok) r = s->open(path, why);
    if (r == OpenResult::Damaged) {
        // The connection must be gone before the rename, or SQLite would still hold the file and
        // its log under the old names.
        s->close();
        std::string aside = moveAside(path);
        if (aside.empty()) {
            r = OpenResult::Unusable;
        } else {
            Log::error("store: " + path + " is damaged (" + why + "); moved it to " + aside +
                       " and starting with defaults");
            s->movedAside_ = aside;
            // The path is vacant now, so this open creates an empty database there. It can still
            // fail, for instance on a full disk, and then falls through to the next branch.
            r = s->open(path, why);
        }
    }
    if (r != OpenResult::Ok) {
        s->close();
        Log::error("store: cannot use " + path + " (" + why +
                   "); the file is left as it is and nothing will be saved in this run");
        std::unique_ptr<Store> mem = openMemory();
        // The replacement store also carries the new name of the damaged file, so the caller can
        // learn of the move even when the fresh file failed.
        mem->movedAside_ = s->movedAside_;
        return mem;
    }
    // Set only after a successful open, since a non-empty path_ is what makes inMemory() false.
    s->path_ = path;
    Log::info("store: " + path + " (" + std::to_string(s->values_.size()) + " keys)");
    return s;
}

// Checks the whole file before trusting it: a damaged store is set aside, never patched.
Store::OpenResult Store::quickCheck(sqlite3* db, std::string& why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        // Copied into a string because SQLite frees the column text when the statement is
        // finalized.
        verdict = t ? reinterpret_cast<const char*>(t) : "";
    } else {
        why = message(db, rc);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return meansDamaged(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    if (verdict != "ok") {
        why = "integrity check: " + verdict;
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// A writing connection tidies up when it closes and would delete the log of a damaged file,
// so the first look is read-only. Anything short of "damaged" is left for open() to judge.
Store::OpenResult Store::inspect(const std::string& path, std::string& why) {
    // A missing file is no damage; open() will create it.
    if (!exists(path)) return OpenResult::Ok;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    OpenResult r = OpenResult::Ok;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        r = quickCheck(db, why);  // no busy wait here: a lock is open()'s to wait out
    } else if (meansDamaged(rc)) {
        why = message(db, rc);
        r = OpenResult::Damaged;
    }
    // The handle needs closing even when opening failed, and closing a null one does nothing.
    sqlite3_close_v2(db);
    return r == OpenResult::Damaged ? r : OpenResult::Ok;
}

// Connects, checks, creates the table, prepares the statements and loads the map, in that order. A
// failure return may leave the connection open, so callers run close() before they move the file
// or give up on the store.
Store::OpenResult Store::open(const std::string& sqlitePath, std::string& why) {
    close();
    int rc = sqlite3_open_v2(sqlitePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = message(db_, rc);
        return meansDamaged(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyMs);
    const bool memory = sqlitePath == kMemoryName;
    // SQLite may fall back to a read-only connection when the file is write-protected, and still
    // report success. Without this test the trouble would only show at the first write.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Unusable;
    }
    // Repeats the check of inspect(), which lets a locked file pass; this connection waits up to
    // kBusyMs for the lock.
    if (OpenResult r = quickCheck(db_, why); r != OpenResult::Ok) return r;

    if (!memory) {
        sqlite3_stmt* st = nullptr;
        std::string mode;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            mode = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW) {
            why = message(db_, rc);
            return meansDamaged(rc) ? OpenResult::Damaged : OpenResult::Unusable;
        }
        // Some file systems cannot share the log's index; the rollback journal with full sync
        // is just as durable, only slower.
        if (mode != "wal") Log::warning("store: write-ahead log unavailable (journal mode " + mode + ")");
    }
    if (!exec("PRAGMA synchronous=FULL", why)) return OpenResult::Unusable;
    // The value column has no declared type, so SQLite stores what is bound without converting it.
    // That lets the load below compare the storage class with the type column.
    if (!exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
              " WITHOUT ROWID",
              why))
        return meansDamaged(sqlite3_errcode(db_)) ? OpenResult::Damaged : OpenResult::Unusable;

    // A table of that name with other columns is somebody else's file: set it aside whole.
    auto prepare = [&](const char* sql, sqlite3_stmt** st) {
        // Preparing resolves the column names, so a prefs table lacking one of them fails here,
        // before any row is touched. The persistent flag tells SQLite that the statement will be
        // kept for long.
        int prc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
        if (prc != SQLITE_OK) why = "not a Lanerush store: " + message(db_, prc);
        return prc == SQLITE_OK;
    };
    if (!prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &upsert_) ||
        !prepare("DELETE FROM prefs WHERE key = ?1", &remove_) || !prepare("DELETE FROM prefs", &removeAll_))
        return OpenResult::Damaged;

    sqlite3_stmt* st = nullptr;
    if (!prepare("SELECT key, type, value FROM prefs", &st)) return OpenResult::Damaged;
    values_.clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The byte count keeps keys with embedded zero bytes whole. It is asked for after the
        // text, since fetching the text may convert the value and change its size.
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        int type = sqlite3_column_int(st, 1);
        int storage = sqlite3_column_type(st, 2);
        // Type and storage class must agree, or the row is skipped with a warning. A skipped row
        // stays in the table until its key is written or deleted.
        if (type == kInt && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            // SQLite integers have 64 bits: 2147483648 is one past the largest 32-bit int and
            // would change its value in the cast below.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                Log::warning("store: key '" + key + "' holds an integer out of range; ignored");
                continue;
            }
            values_[key] = static_cast<int>(v);
        } else if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
        } else if (type == kFloat && storage == SQLITE_NULL) {
            values_[key] = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
        } else if (type == kString && storage == SQLITE_TEXT) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            values_[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        } else {
            Log::warning("store: key '" + key + "' has an unknown form (type " + std::to_string(type) +
                         "); it reads as missing");
        }
    }
    sqlite3_finalize(st);
    // Stopping on anything but SQLITE_DONE means only part of the rows was read, so the open fails
    // and the partial map is not used.
    if (rc != SQLITE_DONE) {
        why = message(db_, rc);
        return meansDamaged(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    return OpenResult::Ok;
}

// Touches `why` only on failure. The error text is allocated by SQLite and must go back through
// sqlite3_free.
bool Store::exec(const char* sql, std::string& why) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        why = std::string(err ? err : sqlite3_errstr(rc)) + " (code " + std::to_string(rc) + ")";
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Statements are finalized first, because sqlite3_close_v2 keeps a connection alive while any
// remain. Nulling the pointers makes a repeated call harmless; the map and path_ are left as they
// are.
void Store::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(removeAll_);
    upsert_ = remove_ = removeAll_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

Store::~Store() {
    close();
}

std::string Store::defaultDirectory() {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // "/data" gives "/data/lanerush". Without an absolute value here or in HOME the result is
    // empty.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "lanerush").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / ".local" / "share" / "lanerush").string();
    return {};
}

// An empty directory yields the relative path "store.db", so an empty result of defaultDirectory()
// has to be handled before this call.
std::string Store::fileIn(const std::string& directory) {
    return (fs::path(directory) / "store.db").string();
}

// ---------------------------------------------------------------------------------------------
// Values

int Store::getInt(std::string_view key, int def) const {
    // The map's transparent comparison finds a string_view without building a string. Types are
    // not converted: after setFloat(key, 3.0f), getInt(key, 7) returns 7.
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float Store::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string Store::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

bool Store::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool Store::setInt(std::string_view key, int value) {
    return write(key, value);
}
bool Store::setFloat(std::string_view key, float value) {
    return write(key, value);
}
bool Store::setString(std::string_view key, std::string_view value) {
    return write(key, std::string(value));
}

// The map changes before the file, which is why a refused write still reads back in this run.
// Assigning the whole variant also changes the stored type.
bool Store::write(std::string_view key, const StoreValue& value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    if (!db_) return inMemory();
    sqlite3_stmt* st = upsert_;
    sqlite3_reset(st);
    bindKey(st, key);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int64(st, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(st, 2, kFloat);
        // SQLite turns a bound NaN into NULL, which the load in open() reads back as NaN.
        sqlite3_bind_double(st, 3, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(st, 2, kString);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    // Drops the pointers to the caller's key and value, which may be gone by the next use of the
    // statement.
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
        Log::error("store: could not save key '" + std::string(key) + "': " + message(db_, rc));
        return false;
    }
    // Inside a group this means the write joined the open transaction; it reaches the disk for
    // good with the outermost commitGroup().
    return true;
}

bool Store::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // A key absent from the map is still deleted from the table, which also removes rows the load
    // had skipped. Deleting nothing counts as success.
    if (it != values_.end()) values_.erase(it);
    if (!db_) return inMemory();
    sqlite3_reset(remove_);
    bindKey(remove_, key);
    int rc = sqlite3_step(remove_);
    sqlite3_reset(remove_);
    sqlite3_clear_bindings(remove_);
    if (rc != SQLITE_DONE) {
        Log::error("store: could not delete key '" + std::string(key) + "': " + message(db_, rc));
        return false;
    }
    return true;
}

bool Store::deleteAll() {
    values_.clear();
    if (!db_) return inMemory();
    sqlite3_reset(removeAll_);
    int rc = sqlite3_step(removeAll_);
    sqlite3_reset(removeAll_);
    if (rc != SQLITE_DONE) {
        Log::error("store: could not delete every key: " + message(db_, rc));
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, StoreValue>> Store::all() const {
    return {values_.begin(), values_.end()};
}

void Store::checkpoint() {
    if (!db_ || inMemory()) return;
    // A passive checkpoint copies what it can without waiting for other connections; the remainder
    // stays in the log, still durable.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) Log::warning("store: checkpoint: " + message(db_, rc));
}

void Store::beginGroup() {
    // The depth is counted even without a connection, so commits stay paired. Going from 0 to 1
    // starts the transaction, from 1 to 2 only counts. IMMEDIATE takes the write lock up front,
    // not at the first write.
    if (groupDepth_++ > 0 || !db_) return;
    std::string why;
    if (!exec("BEGIN IMMEDIATE", why)) Log::error("store: could not start a group of writes: " + why);
}

void Store::commitGroup() {
    // An unmatched commit is ignored, so the depth cannot go negative. From 2 to 1 nothing is
    // written; from 1 to 0 the transaction commits.
    if (groupDepth_ == 0) return;
    if (--groupDepth_ > 0 || !db_) return;
    std::string why;
    if (!exec("COMMIT", why)) Log::error("store: could not commit a group of writes: " + why);
}

// The store is remembered, so the commit reaches the one that began the group even if
// PlayerPrefs::use() switches in between. That store must outlive the guard.
StoreGroup::StoreGroup() : store_(&PlayerPrefs::current()) { store_->beginGroup(); }
StoreGroup::~StoreGroup() { store_->commitGroup(); }

// ---------------------------------------------------------------------------------------------
// PlayerPrefs

namespace {
Store*& currentStore() {
    static Store* s = nullptr;
    return s;
}
// Created on first need and kept until the program ends.
Store& fallbackStore() {
    static std::unique_ptr<Store> s = Store::openMemory();
    return *s;
}
}  // namespace

// Values set earlier in another store, the fallback included, are not carried over. The caller
// must keep `store` alive while it is current.
void PlayerPrefs::use(Store* store) {
    currentStore() = store;
}
Store& PlayerPrefs::current() {
    return currentStore() ? *currentStore() : fallbackStore();
}

int PlayerPrefs::GetInt(std::string_view key, int def) {
    return current().getInt(key, def);
}
// The success flag is dropped in these setters and deletes, so a refused write shows only in the
// log.
void PlayerPrefs::SetInt(std::string_view key, int value) {
    current().setInt(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float def) {
    return current().getFloat(key, def);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    current().setFloat(key, value);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    return current().getString(key, def);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    current().setString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return current().hasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    current().deleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    current().deleteAll();
}
// Has no effect on an in-memory store, where checkpoint() returns at once.
void PlayerPrefs::Save() {
    current().checkpoint();
}

}  // namespace lr

#include "engine/store/Store.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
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

constexpr const char* kMemoryName = ":memory:";
// At start-up a lock held by another program may be waited out a while.
constexpr int kOpenBusyMs = 2000;
// A write while all is well rides out a short lock (another program reading the log into
// the file); once writes wait, each frame's retry does not wait at all.
constexpr int kWriteBusyMs = 100;
// A file that could only be read is tried for writing again this often.
constexpr double kReopenSeconds = 2.0;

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

// What a refusal means for the player: SQLite's own code first, then for the codes that
// only say "input/output" or "cannot open", the system's error number.
SaveTrouble troubleOf(int rc, int sysErrno) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return SaveTrouble::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return SaveTrouble::NoPermission;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return SaveTrouble::InUse;
        default:
            break;
    }
    switch (sysErrno) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return SaveTrouble::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return SaveTrouble::NoPermission;
        default:
            return SaveTrouble::DiskError;
    }
}

const char* troubleWords(SaveTrouble t) {
    switch (t) {
        case SaveTrouble::None:
            return "saving";
        case SaveTrouble::DiskFull:
            return "the disk is full";
        case SaveTrouble::NoPermission:
            return "no permission to write";
        case SaveTrouble::InUse:
            return "another program holds the file";
        case SaveTrouble::DiskError:
            return "the disk reported an error";
    }
    return "?";
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

// Whether there may be a file at `p`: a folder we may not look into could hold one.
bool mayExist(const std::string& p) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(p, ec);
    if (!ec) return st.type() != fs::file_type::not_found;
    return ec != std::errc::no_such_file_or_directory;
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

// A file URI for sqlite3_open_v2 with SQLITE_OPEN_URI: '%', '?' and '#' escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += hex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + query;
}

}  // namespace

void Store::Batch::add(Batch&& later) {
    if (later.clearFirst) {
        clearFirst = true;
        changes.clear();
    }
    for (auto& [key, value] : later.changes) changes.insert_or_assign(key, std::move(value));
    for (auto& f : later.onSaved) onSaved.push_back(std::move(f));
    later = Batch{};
}

// ---------------------------------------------------------------------------------------------
// Opening

std::unique_ptr<Store> Store::openMemory() {
    std::unique_ptr<Store> s(new Store());
    std::string why;
    if (s->open(kMemoryName, Access::ReadWrite, why) != OpenResult::Ok) {
        // Without SQLite at all the copy in memory still answers every call.
        Log::error("store: in-memory database failed: " + why);
        s->close();
    }
    return s;
}

std::unique_ptr<Store> Store::openFile(const std::string& path, const std::string& vfs) {
    if (path.empty()) return openMemory();
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::unique_ptr<Store> s(new Store());
    s->path_ = path;
    s->vfs_ = vfs;
    bool there = mayExist(path);
    std::string why;
    OpenResult r = s->inspect(path, why);
    if (r == OpenResult::Ok) r = s->open(path, Access::ReadWrite, why);
    if (r == OpenResult::Damaged) {
        s->close();
        std::string aside = moveAside(path);
        if (!aside.empty()) {
            Log::error("store: " + path + " is damaged (" + why + "); moved it to " + aside +
                       " and starting with defaults");
            s->movedAside_ = aside;
            there = false;
            r = s->open(path, Access::ReadWrite, why);
        }
    }
    if (r == OpenResult::Ok) {
        Log::info("store: " + path + " (" + std::to_string(s->values_.size()) + " keys)");
        return s;
    }
    // Something is in the way of writing. What the player has saved is still theirs: read it
    // if at all possible, and never take a file we cannot read for an empty one.
    s->close();
    const SaveTrouble trouble = s->trouble_ == SaveTrouble::None ? SaveTrouble::DiskError : s->trouble_;
    s->writable_ = false;
    s->nextReopen_ = steadySeconds() + kReopenSeconds;
    s->trouble_ = trouble;  // told below in words of its own
    s->troubleDetail_ = why;
    if (!there) {
        Log::error("store: cannot create " + path + " (" + why + "); the game runs on and saves once it can");
        return s;
    }
    std::string readWhy;
    if (r != OpenResult::Damaged && s->open(path, Access::ReadOnly, readWhy) == OpenResult::Ok) {
        s->close();
        s->trouble_ = trouble;
        s->troubleDetail_ = why;
        Log::error("store: " + path + " can only be read (" + why + "); its " + std::to_string(s->values_.size()) +
                   " keys are loaded and changes wait until it can be written");
        return s;
    }
    s->values_.clear();
    s->unreadable_ = true;
    if (s->trouble_ == SaveTrouble::None || s->trouble_ == SaveTrouble::DiskError) s->trouble_ = trouble;
    s->troubleDetail_ = readWhy.empty() ? why : readWhy;
    Log::error("store: cannot use " + path + " (" + s->troubleDetail_ +
               "); the file is left as it is and nothing will be saved in this run");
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
    if (!exists(path)) return OpenResult::Ok;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, vfs_.empty() ? nullptr : vfs_.c_str());
    OpenResult r = OpenResult::Ok;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        r = quickCheck(db, why);  // no busy wait here: a lock is open()'s to wait out
    } else if (meansDamaged(rc)) {
        why = message(db, rc);
        r = OpenResult::Damaged;
    }
    sqlite3_close_v2(db);
    return r == OpenResult::Damaged ? r : OpenResult::Ok;
}

Store::OpenResult Store::open(const std::string& sqlitePath, Access access, std::string& why) {
    close();
    const bool memory = sqlitePath == kMemoryName;
    const char* vfs = vfs_.empty() || memory ? nullptr : vfs_.c_str();
    auto fail = [&](int rc, OpenResult r) {
        why = message(db_, rc);
        trouble_ = troubleOf(rc, db_ ? sqlite3_system_errno(db_) : 0);
        return meansDamaged(rc) ? OpenResult::Damaged : r;
    };
    int rc = SQLITE_OK;
    if (access == Access::ReadWrite) {
        rc = sqlite3_open_v2(sqlitePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    } else {
        rc = sqlite3_open_v2(sqlitePath.c_str(), &db_, SQLITE_OPEN_READONLY, vfs);
    }
    if (rc != SQLITE_OK) return fail(rc, OpenResult::Unusable);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, access == Access::ReadWrite ? kOpenBusyMs : kWriteBusyMs);
    if (access == Access::ReadWrite && sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        trouble_ = SaveTrouble::NoPermission;
        return OpenResult::Unusable;
    }
    OpenResult checked = quickCheck(db_, why);
    const int refused = sqlite3_extended_errcode(db_) & 0xff;
    if (checked == OpenResult::Unusable && access == Access::ReadOnly &&
        (refused == SQLITE_CANTOPEN || refused == SQLITE_READONLY) && !exists(sqlitePath + "-wal")) {
        // A log-mode file in a folder we may not write cannot share the log's index; with no
        // log beside it, the main file holds everything and can be read as it stands. (Never
        // for a lock: someone may be writing the file.)
        sqlite3_close_v2(db_);
        db_ = nullptr;
        rc = sqlite3_open_v2(fileUri(sqlitePath, "?immutable=1").c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
        if (rc != SQLITE_OK) return fail(rc, OpenResult::Unusable);
        sqlite3_extended_result_codes(db_, 1);
        checked = quickCheck(db_, why);
    }
    if (checked != OpenResult::Ok) {
        trouble_ = troubleOf(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_));
        return checked;
    }

    if (access == Access::ReadWrite) {
        if (!memory) {
            sqlite3_stmt* st = nullptr;
            std::string mode;
            rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
            if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                mode = t ? reinterpret_cast<const char*>(t) : "";
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_ROW) return fail(rc, OpenResult::Unusable);
            // Some file systems cannot share the log's index; the rollback journal with full
            // sync is just as durable, only slower.
            if (mode != "wal") Log::warning("store: write-ahead log unavailable (journal mode " + mode + ")");
        }
        if (!exec("PRAGMA synchronous=FULL", why)) return fail(sqlite3_extended_errcode(db_), OpenResult::Unusable);
        if (!exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                  " WITHOUT ROWID",
                  why))
            return fail(sqlite3_extended_errcode(db_), OpenResult::Unusable);
        if (!prepareWrites(why)) return OpenResult::Damaged;
    }
    if (loadValues_ == false) return OpenResult::Ok;

    // A file that holds no table yet (made empty, never written) holds nothing to read.
    sqlite3_stmt* st = nullptr;
    values_.clear();
    if (access == Access::ReadOnly) {
        rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", -1, &st, nullptr);
        if (rc != SQLITE_OK) return fail(rc, OpenResult::Unusable);
        rc = sqlite3_step(st);
        sqlite3_finalize(st);
        st = nullptr;
        if (rc == SQLITE_DONE) return OpenResult::Ok;
        if (rc != SQLITE_ROW) return fail(rc, OpenResult::Unusable);
    }
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        why = "not a Lanerush store: " + message(db_, rc);
        return OpenResult::Damaged;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        int type = sqlite3_column_int(st, 1);
        int storage = sqlite3_column_type(st, 2);
        if (type == kInt && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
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
    if (rc != SQLITE_DONE) return fail(rc, OpenResult::Unusable);
    return OpenResult::Ok;
}

// A table of that name with other columns is somebody else's file: it is set aside whole.
bool Store::prepareWrites(std::string& why) {
    auto prepare = [&](const char* sql, sqlite3_stmt** st) {
        int prc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
        if (prc != SQLITE_OK) why = "not a Lanerush store: " + message(db_, prc);
        return prc == SQLITE_OK;
    };
    return prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &upsert_) &&
           prepare("DELETE FROM prefs WHERE key = ?1", &remove_) && prepare("DELETE FROM prefs", &removeAll_) &&
           prepare("BEGIN IMMEDIATE", &begin_) && prepare("COMMIT", &commit_);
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

void Store::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(removeAll_);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    upsert_ = remove_ = removeAll_ = begin_ = commit_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

Store::~Store() {
    if (!pending_.empty())
        Log::error("store: " + std::to_string(waiting()) + " changes could not be saved to " + path_ +
                   " before the game closed (" + troubleWords(trouble_) + ")");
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
    return change(key, value);
}
bool Store::setFloat(std::string_view key, float value) {
    return change(key, value);
}
bool Store::setString(std::string_view key, std::string_view value) {
    return change(key, std::string(value));
}

bool Store::deleteKey(std::string_view key) {
    return change(key, std::nullopt);
}

bool Store::deleteAll() {
    values_.clear();
    Batch b;
    b.clearFirst = true;
    return queue(std::move(b));
}

bool Store::change(std::string_view key, std::optional<StoreValue> value) {
    if (value) {
        auto it = values_.find(key);
        if (it == values_.end())
            values_.emplace(std::string(key), *value);
        else
            it->second = *value;
    } else if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
    Batch b;
    b.changes.emplace(std::string(key), std::move(value));
    return queue(std::move(b));
}

// New writes join the end of what waits; inside a group they wait for its commit.
bool Store::queue(Batch&& batch) {
    if (groupDepth_ > 0) {
        group_.add(std::move(batch));
        return false;
    }
    if (neverSaves()) return false;
    pending_.add(std::move(batch));
    return flush(trouble_ == SaveTrouble::None ? kWriteBusyMs : 0);
}

size_t Store::waiting() const {
    return pending_.changes.size() + (pending_.clearFirst ? 1 : 0);
}

bool Store::flush(int busyMs) {
    if (groupDepth_ > 0) return false;
    if (!pending_.empty()) {
        if (!db_) {
            if (!inMemory()) return false;  // not writable yet: retry() reopens it
        } else if (!writeBatch(pending_, busyMs)) {
            return false;
        }
    }
    Batch done = std::move(pending_);
    pending_ = Batch{};
    if (trouble_ != SaveTrouble::None && writable_) {
        Log::info("store: saving again; " + std::to_string(done.changes.size() + (done.clearFirst ? 1 : 0)) +
                  " waiting changes are in " + path_);
        trouble_ = SaveTrouble::None;
        troubleDetail_.clear();
    }
    for (auto& f : done.onSaved) f();
    return true;
}

// One transaction for the whole batch: the disk takes all of it or none.
bool Store::writeBatch(const Batch& batch, int busyMs) {
    // One statement run to its end: SQLITE_DONE counts as done.
    auto run = [](sqlite3_stmt* st) {
        int src = sqlite3_step(st);
        sqlite3_reset(st);
        return src == SQLITE_DONE ? SQLITE_OK : src;
    };
    sqlite3_busy_timeout(db_, busyMs);
    int rc = run(begin_);
    std::string what = "start a group of writes";
    if (rc == SQLITE_OK && batch.clearFirst) {
        rc = run(removeAll_);
        what = "delete every key";
    }
    for (auto it = batch.changes.begin(); rc == SQLITE_OK && it != batch.changes.end(); ++it) {
        const std::string& key = it->first;
        sqlite3_stmt* st = it->second ? upsert_ : remove_;
        sqlite3_reset(st);
        bindKey(st, key);
        if (!it->second) {
            // a removal binds only its key
        } else if (const int* i = std::get_if<int>(&*it->second)) {
            sqlite3_bind_int(st, 2, kInt);
            sqlite3_bind_int64(st, 3, *i);
        } else if (const float* f = std::get_if<float>(&*it->second)) {
            sqlite3_bind_int(st, 2, kFloat);
            sqlite3_bind_double(st, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(*it->second);
            sqlite3_bind_int(st, 2, kString);
            sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        rc = run(st);
        sqlite3_clear_bindings(st);
        what = std::string(it->second ? "save" : "delete") + " key '" + key + "'";
    }
    if (rc == SQLITE_OK) {
        rc = run(commit_);
        what = "commit";
    }
    if (rc == SQLITE_OK) return true;
    const int sysErrno = sqlite3_system_errno(db_);
    const std::string detail = what + ": " + message(db_, rc);
    // Some failures end the transaction by themselves; whatever is left of it goes.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    noteTrouble(troubleOf(rc, sysErrno), detail);
    return false;
}

void Store::noteTrouble(SaveTrouble why, const std::string& what) {
    const bool news = why != trouble_;
    trouble_ = why;
    troubleDetail_ = what;
    if (!news) return;
    Log::error("store: could not save to " + path_ + ": " + troubleWords(why) + " (" + what + "); " +
               std::to_string(waiting()) + " changes wait in memory and are tried again every frame");
}

bool Store::reopenForWriting() {
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    const SaveTrouble before = trouble_;
    std::string why;
    loadValues_ = false;  // the copy in memory is the truth by now
    OpenResult r = open(path_, Access::ReadWrite, why);
    loadValues_ = true;
    if (r != OpenResult::Ok) {
        close();
        SaveTrouble now = trouble_;
        trouble_ = before;
        noteTrouble(now, why);
        return false;
    }
    trouble_ = before;
    writable_ = true;
    Log::info("store: " + path_ + " can be written again");
    return true;
}

void Store::retry(int waitMs) {
    if (groupDepth_ > 0 || neverSaves() || inMemory()) return;
    if (!writable_) {
        const double now = steadySeconds();
        if (now < nextReopen_ && waitMs == 0) return;
        nextReopen_ = now + kReopenSeconds;
        if (!reopenForWriting()) return;
    }
    if (!pending_.empty() || trouble_ != SaveTrouble::None) flush(waitMs);
}

void Store::whenSaved(std::function<void()> done) {
    if (!done) return;
    if (groupDepth_ > 0) {
        group_.onSaved.push_back(std::move(done));
    } else if (neverSaves()) {
        return;
    } else if (pending_.empty()) {
        done();
    } else {
        pending_.onSaved.push_back(std::move(done));
    }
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
    ++groupDepth_;
}

void Store::commitGroup() {
    if (groupDepth_ == 0) return;
    if (--groupDepth_ > 0) return;
    Batch group = std::move(group_);
    group_ = Batch{};
    if (neverSaves()) return;
    if (group.empty()) {
        // Only callbacks: they wait behind whatever waits already.
        for (auto& f : group.onSaved) whenSaved(std::move(f));
        return;
    }
    queue(std::move(group));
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

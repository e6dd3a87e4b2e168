// Whatever the store file holds, opening and reading it must neither crash nor hang: a damaged
// file is set aside and the game goes on with defaults, and a row of a sound file whose type or
// value is odd reads as missing rather than as garbage. The first byte picks the mode: raw bytes
// as the whole file, or a sound file whose rows are made from the rest of the input.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/menu/Upgradepage.h"

namespace {

namespace fs = std::filesystem;

// Reads bytes off the front of the input; past its end everything is zero.
struct Bytes {
    const uint8_t* p;
    size_t n;
    uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    std::string chunk() {
        size_t len = byte() % 24;
        if (len > n) len = n;
        std::string s(reinterpret_cast<const char*>(p), len);
        p += len;
        n -= len;
        return s;
    }
    int64_t number() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | byte();
        return static_cast<int64_t>(v);
    }
};

// Keys the game reads, so odd rows land where the game would look.
const char* const kKeys[] = {"CarsTotalcash",        "Carsunlocked",     "Totalchallengesunlocked",
                             "Selecteduserpicindex", "IsGotWelcomeGift", "Username"};

// A sound store file with the game's table and rows of any type tag and any stored kind.
void writeRows(const fs::path& file, Bytes in) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(
        db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &st,
                       nullptr);
    for (int row = 0; row < 32 && in.n > 0 && st; ++row) {
        const uint8_t pick = in.byte();
        const std::string key = pick < 128 ? std::string(kKeys[pick % 6]) : in.chunk();
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, static_cast<int8_t>(in.byte()) % 5);
        const int64_t number = in.number();
        const std::string text = in.chunk();
        switch (in.byte() % 5) {
            case 0:
                sqlite3_bind_int64(st, 3, number);
                break;
            case 1: {
                double d;
                std::memcpy(&d, &number, sizeof d);
                sqlite3_bind_double(st, 3, d);
                break;
            }
            case 2:
                sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            case 3:
                sqlite3_bind_blob(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            default:
                sqlite3_bind_null(st, 3);
                break;
        }
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        lr::Log::setMinLevel(lr::LogLevel::Error);
        lr::Log::setSink([](lr::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    // Every store write is synced to disk; on a memory file system that costs nothing, and the
    // fuzzer gets through several times more inputs.
    static const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    static const fs::path dir = base / ("lr-fuzz-store-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "store.db";
    if (data[0] & 1) {
        writeRows(file, Bytes{data + 1, size - 1});
    } else {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    }

    auto store = lr::Store::openFile(file.string());
    if (!store) __builtin_trap();
    for (const auto& kv : store->all()) (void)kv;
    // What the garage makes of whatever decoded.
    lr::PlayerPrefs::use(store.get());
    for (int i = -1; i < 24; ++i) (void)Upgradepage::IsBikeOwned(i);
    const int before = Upgradepage::CheckCash();
    Upgradepage::Addcash(25);
    if (Upgradepage::CheckCash() < before) __builtin_trap();
    Upgradepage::Unlockbikenow(3);
    if (!Upgradepage::IsBikeOwned(3)) __builtin_trap();
    lr::PlayerPrefs::use(nullptr);

    // What was written must read back the same after a reopen.
    const int cash = store->getInt("CarsTotalcash", 0);
    const std::string owned = store->getString("Carsunlocked", "");
    const bool onDisk = !store->inMemory();
    store.reset();
    if (onDisk) {
        auto again = lr::Store::openFile(file.string());
        if (again->getInt("CarsTotalcash", 0) != cash || again->getString("Carsunlocked", "") != owned)
            __builtin_trap();
    }
    return 0;
}

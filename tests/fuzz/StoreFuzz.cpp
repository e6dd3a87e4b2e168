// Whatever bytes the store file holds, opening and reading it must neither crash nor hang:
// a damaged file is set aside and the game goes on with defaults.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        lr::Log::setMinLevel(lr::LogLevel::Error);
        lr::Log::setSink([](lr::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("lr-fuzz-store-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "store.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto store = lr::Store::openFile(file.string());
    if (store) {
        for (const auto& kv : store->all()) (void)kv;
        store->setInt("CarsTotalcash", 5);
        (void)store->getInt("CarsTotalcash", 0);
        (void)store->getString("Carsunlocked", "1");
    }
    return 0;
}

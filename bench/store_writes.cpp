// Durable store writes per second, each committed to disk before it returns, next to the same
// writes on an in-memory store (the ratio is what durability costs) and to reads.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace {

struct TempStore {
    std::filesystem::path dir;
    std::unique_ptr<lr::Store> store;
    explicit TempStore(bool onDisk) {
        lr::Log::setMinLevel(lr::LogLevel::Warning);
        if (!onDisk) {
            store = lr::Store::openMemory();
            return;
        }
        std::string tmpl = (std::filesystem::temp_directory_path() / "lanerush-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        store = lr::Store::openFile(lr::Store::fileIn(dir.string()));
    }
    ~TempStore() {
        store.reset();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// A race's results page: the balance and a few flags, written over and over.
void BM_StoreWrite(benchmark::State& state) {
    TempStore t(state.range(0) != 0);
    int i = 0;
    for (auto _ : state) {
        if (i % 4 == 3)
            t.store->setString("showHelp", (i & 8) ? "true" : "false");
        else
            t.store->setInt("CarsTotalcash", i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "durable file" : "in memory");
}

void BM_StoreRead(benchmark::State& state) {
    TempStore t(true);
    t.store->setInt("CarsTotalcash", 517);
    for (auto _ : state) benchmark::DoNotOptimize(t.store->getInt("CarsTotalcash"));
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Wall time: a durable write mostly waits for the disk, which CPU time does not see.
BENCHMARK(BM_StoreWrite)->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(BM_StoreRead);

BENCHMARK_MAIN();

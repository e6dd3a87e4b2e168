// Reading the sample common document into the ad hub (parse and every row), as a share of
// the 16.7 ms a 60 Hz frame has: the reading happens inside one frame when the document
// arrives, so it must stay a small part of it. The goal is well under 5 %.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "FrameBudget.h"
#include "engine/core/Engine.h"
#include "engine/net/Xml.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/XMLReader.h"

namespace {


std::string sample() {
    std::ifstream in(std::string(LR_SOURCE_DATA_DIR) + "/remote-config/ads2018/allcomman.xml");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_ReadCommonDocument(benchmark::State& state) {
    const bool withTiles = state.range(0) != 0;
    std::string text = sample();
    if (!withTiles)
        text.erase(text.find("  <moregames"), text.find("</GameData>") - text.find("  <moregames"));
    lr::Log::setSink([](lr::LogLevel, std::string_view) {});
    auto rt = std::make_unique<lr::Runtime>();
    XMLReader* reader = nullptr;
    {
        lr::BuildScope scope(*rt);
        lr::GameObject* g = lr::GameObject::Create("AdManager");
        g->AddComponent<AdManager>();
        reader = g->AddComponent<XMLReader>();
    }
    // No HTTP client runs here: the picture chain fails at once, which keeps the measure on
    // the reading itself.
    const lr::bench::WallClock clock;
    for (auto _ : state) {
        auto doc = lr::XmlDocument::parse(text);
        reader->MainNode = doc->child("GameData");
        benchmark::DoNotOptimize(reader->ReadAllCommonXmlData());
    }
    state.counters["frame_pct"] = clock.framesPerIteration(state) * 100.0;
    lr::Log::setSink({});
}

}  // namespace

BENCHMARK(BM_ReadCommonDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

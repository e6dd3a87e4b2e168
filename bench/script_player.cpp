// An input script that asks for buttons no page has, played through the UI as the program
// plays it: each ask is retried for a second of frames and then dropped. The time per
// scripted event must not grow with the number of events waiting nor with the buttons on
// screen: compare the rows of each family side by side (a tenfold script or a page of
// 400 buttons, the same time per event).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptPlayer.h"
#include "engine/ui/Ui.h"

namespace {

// Every event falls due in the first frame; with `sameButton` all of them ask for one name.
void playMissing(benchmark::State& state, bool sameButton) {
    const int events = static_cast<int>(state.range(0)), buttons = static_cast<int>(state.range(1));
    std::string text;
    for (int i = 0; i < events; ++i)
        text += "0.01 click Missing" + (sameButton ? std::string() : std::to_string(i)) + "\n";
    auto saved = lr::Log::setSink([](lr::LogLevel, std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<lr::Runtime>();
        rt->addSystem(std::make_unique<lr::InputSystem>());
        lr::UiSystem* ui = rt->addSystem(std::make_unique<lr::UiSystem>());
        lr::GameObject* page = lr::GameObject::Create("Page");
        page->AddComponent<lr::Canvas>();
        for (int i = 0; i < buttons; ++i) {
            lr::GameObject* b = lr::GameObject::Create("Button" + std::to_string(i), page);
            b->AddComponent<lr::RectTransform>()->anchorAt({0.5f, 0.5f}, {40, 40});
            b->AddComponent<lr::Image>();
            b->AddComponent<lr::Button>();
        }
        lr::InputScript script;
        std::string error;
        script.parse(text, "bench.txt", error);
        auto* player = rt->addSystem(std::make_unique<lr::ScriptPlayer>(std::move(script)));
        player->setButtonHandler(
            [ui](const std::string&, const std::string& name) { return ui->click(name); });
        state.ResumeTiming();
        while (!player->finished()) rt->tick(1.0f / 60.0f);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    lr::Log::setSink(saved);
    state.SetItemsProcessed(state.iterations() * events);
}

void BM_MissingButtons(benchmark::State& state) {
    playMissing(state, false);
}
BENCHMARK(BM_MissingButtons)
    ->Args({2000, 40})
    ->Args({20000, 40})
    ->Args({2000, 400})
    ->Unit(benchmark::kMillisecond);

void BM_OneMissingButtonAskedOften(benchmark::State& state) {
    playMissing(state, true);
}
BENCHMARK(BM_OneMissingButtonAskedOften)->Args({2000, 40})->Args({20000, 40})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

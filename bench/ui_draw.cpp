// One frame of UI work as a share of the 16.7 ms a 60 Hz frame has: a race HUD of buttons,
// gauges and labels drawn through a painter that does nothing (so only the UI's own layout,
// geometry and text cost is measured), the same with the speed label changing every frame
// (the text cache is what keeps the first one cheap), and one pointer hit test.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "FrameBudget.h"
#include "engine/core/Engine.h"
#include "engine/ui/NullPainter.h"
#include "engine/ui/Ui.h"

namespace {

struct Hud {
    std::unique_ptr<lr::Runtime> rt = std::make_unique<lr::Runtime>();
    lr::UiSystem* ui = rt->addSystem(std::make_unique<lr::UiSystem>());
    lr::Text* speed = nullptr;

    explicit Hud(int buttons) {
        lr::GameObject* root = lr::GameObject::Create("HUD");
        root->AddComponent<lr::Canvas>();
        for (int i = 0; i < buttons; ++i) {
            lr::GameObject* b = lr::GameObject::Create("Button" + std::to_string(i), root);
            auto* rt = b->AddComponent<lr::RectTransform>();
            rt->anchorAt({0.1f + 0.8f * float(i % 8) / 7.0f, 0.2f + 0.6f * float(i / 8) / 5.0f}, {120, 80});
            auto* img = b->AddComponent<lr::Image>();
            img->sprite = lr::Sprites::roundedRect(16);
            img->type = i % 3 == 0 ? lr::Image::Type::Filled : lr::Image::Type::Sliced;
            img->fillMethod = lr::Image::FillMethod::Radial360;
            img->setFillAmount(0.7f);
            b->AddComponent<lr::Button>();
            lr::GameObject* label = lr::GameObject::Create("Label", b);
            label->AddComponent<lr::RectTransform>()->stretch();
            auto* t = label->AddComponent<lr::Text>();
            t->text = "Button " + std::to_string(i);
            t->alignment = lr::TextAnchor::MiddleCenter;
            t->outline = true;
            if (i == 0) speed = t;
        }
    }
};

void BM_HudDraw(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    lr::NullPainter painter;
    hud.ui->draw(painter, 1280, 720);
    for (auto _ : state) hud.ui->draw(painter, 1280, 720);
    lr::bench::budgetShare(state);
}
BENCHMARK(BM_HudDraw)->Arg(16)->Arg(48);

void BM_HudDrawSpeedLabelChanging(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    lr::NullPainter painter;
    int kmh = 0;
    for (auto _ : state) {
        hud.speed->text = std::to_string(kmh++ % 300) + " KM/H";
        hud.ui->draw(painter, 1280, 720);
    }
    lr::bench::budgetShare(state);
}
BENCHMARK(BM_HudDrawSpeedLabelChanging)->Arg(16)->Arg(48);

void BM_HitTest(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hud.ui->hitTest({x, 360.0f}));
        x = x >= 1280.0f ? 0.0f : x + 7.0f;
    }
    lr::bench::budgetShare(state);
}
BENCHMARK(BM_HitTest)->Arg(16)->Arg(48);

}  // namespace

BENCHMARK_MAIN();

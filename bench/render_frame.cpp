// One race-sized frame drawn by the GL renderer at 1280x720 (under Xvfb with Mesa's software
// rasteriser when no display is set): 400 meshes along a fogged road, 200 particles and a full
// HUD. Reports the median and 95th percentile frame time against the 16.7 ms of a 60 Hz
// frame, and the same frame with the headless renderer, side by side in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/ui/Ui.h"

namespace {

using namespace lr;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetMs = 1000.0 / 60.0;

// The rotation is applied first and the move second, so a part turns about its own origin and not
// about the car's.
Mat4 at(const Vec3& p, const Vec3& e = Vec3(0.0f)) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(math::euler(e));
}

// A car of merged parts, as the game builds its traffic.
Mesh car(const Color& paint) {
    // All parts go into one mesh, each with its own colour, so a whole car needs a single
    // MeshRenderer and can use the shared white material.
    Mesh m;
    MeshBuilder::append(m, MeshBuilder::box({1.8f, 0.7f, 4.2f}), at({0, 0.65f, 0}), paint);
    MeshBuilder::append(m, MeshBuilder::box({1.6f, 0.6f, 2.2f}), at({0, 1.3f, -0.2f}),
                        Color(0.2f, 0.25f, 0.3f, 1));
    for (float x : {-0.85f, 0.85f})
        for (float z : {-1.4f, 1.4f})
            MeshBuilder::append(m, MeshBuilder::cylinder(0.35f, 0.25f, 10), at({x, 0.35f, z}, {0, 0, 90}),
                                Color(0.1f, 0.1f, 0.1f, 1));
    return m;
}

// Fills the current runtime with the scene. With `hud` false it stops after the particles and
// leaves the canvas out.
void buildScene(bool hud) {
    // These settings are static and would otherwise carry over from the World built before.
    RenderSettings::reset();
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 40.0f;
    RenderSettings::fogEndDistance = 260.0f;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition({0, 3, -9});
    cam->transform().setEulerAngles({12, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 40.0f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().setEulerAngles({45, 30, 0});
    sun->AddComponent<Light>();
    GameObject* head = GameObject::Create("Headlight");
    head->transform().setPosition({0, 1, 0});
    auto* spot = head->AddComponent<Light>(LightType::Spot);
    spot->range = 40.0f;
    spot->intensity = 2.0f;

    // The order of this list matters: 0 to 3 are cars, then cone 4, torus 5, slab 6 and wedge 7.
    // The placement below tests these indices.
    std::vector<std::shared_ptr<Mesh>> meshes;
    const Color paints[] = {hexColor(0xD9432B), hexColor(0x2B7BD9), hexColor(0xF2C94C), hexColor(0xEEEEEE)};
    for (const Color& c : paints) meshes.push_back(MeshBuilder::share(car(Color(1.0f) * c)));
    meshes.push_back(MeshBuilder::share(MeshBuilder::cone(1.2f, 3.0f, 7, hexColor(0x2F8F4E))));
    meshes.push_back(MeshBuilder::share(MeshBuilder::torus(0.4f, 0.1f, 12, 6, hexColor(0xFFD23F))));
    meshes.push_back(MeshBuilder::share(MeshBuilder::box({10, 0.1f, 20}, hexColor(0x3C3F45))));
    meshes.push_back(MeshBuilder::share(MeshBuilder::wedge({3, 1, 5}, hexColor(0xCC7733))));
    auto shared = Material::create(Color(1.0f), "VertexColour");
    auto glass = Material::create(Color(0.6f, 0.8f, 1.0f, 0.4f), "Glass");
    glass->transparent = true;
    for (int i = 0; i < 400; ++i) {
        // With eight meshes and eight things to a row, each row holds one of every kind. Thing 13
        // is a torus (kind 5) in row 1: z = 6, x = 3 * 2 - 4 = 2, raised to y = 1. The last row is
        // at z = 294, beyond the end of the fog.
        size_t kind = size_t(i) % meshes.size();
        GameObject* g = GameObject::Create("Thing");
        float z = float(i / 8) * 6.0f;
        float x = kind == 6 ? 0.0f : (kind == 4 ? (i % 2 ? 9.0f : -9.0f) : float(i % 5) * 2.0f - 4.0f);
        g->transform().setPosition({x, kind == 5 ? 1.0f : 0.0f, z});
        // Every 25th thing is glass, 16 of the 400, so the frame also has transparent meshes to
        // draw.
        g->AddComponent<MeshRenderer>(meshes[kind], i % 25 == 0 ? glass : shared);
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* g = GameObject::Create("Dust");
        g->transform().setPosition({float(i) * 2.0f - 3.0f, 0.3f, 4.0f + float(i) * 5.0f});
        g->transform().setEulerAngles({-60, 180, 0});
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->emissionRate = 50.0f;  // 50 live each: rate x lifetime
        ps->lifetime = 1.0f;
        ps->startSize = 0.6f;
        // Alternating the blend puts both modes in the same frame.
        ps->blend = i % 2 ? ParticleBlend::Additive : ParticleBlend::Alpha;
    }
    if (!hud) return;
    GameObject* canvas = GameObject::Create("HUD");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 24; ++i) {
        GameObject* b = GameObject::Create("Button", canvas);
        // Eight columns by three rows, spread by anchors from 0.06 to 0.94 across and 0.1 to 0.9
        // up. Button 13 is column 5, row 1, at about (0.69, 0.5).
        b->AddComponent<RectTransform>()->anchorAt(
            {0.06f + 0.88f * float(i % 8) / 7.0f, 0.1f + 0.8f * float(i / 8) / 2.0f}, {120, 70});
        auto* img = b->AddComponent<Image>();
        img->sprite = Sprites::roundedRect(16);
        // Six of the 24 are filled radially and the rest sliced, so both kinds of image are in the
        // measured frame.
        img->type = i % 4 == 0 ? Image::Type::Filled : Image::Type::Sliced;
        img->fillMethod = Image::FillMethod::Radial360;
        img->setFillAmount(0.6f);
        img->color = Color(1, 1, 1, 0.8f);
        b->AddComponent<Button>();
        GameObject* label = GameObject::Create("Label", b);
        label->AddComponent<RectTransform>()->stretch();
        auto* t = label->AddComponent<Text>();
        t->text = "Label " + std::to_string(i);
        t->alignment = TextAnchor::MiddleCenter;
        t->shadow = true;
    }
}

// A runtime with the scene, differing between the two benchmarks only in the renderer passed in.
// The runtime owns that renderer, so the raw pointer is good for as long as `rt` lives.
struct World {
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
    Renderer* renderer = nullptr;
    explicit World(std::unique_ptr<Renderer> r) {
        rt->addSystem(std::make_unique<UiSystem>());
        renderer = rt->addSystem(std::move(r));
        // GameObject::Create is given no runtime, so this scope has to be open while the scene is
        // built.
        BuildScope scope(*rt);
        buildScene(true);
    }
};

// Sorts the caller's samples in place, so their order in time is lost afterwards.
void report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2];
    // For 300 samples the median is at index 150 and this one at index 285, which leaves 14 slower
    // frames above it.
    double p95 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    // A share, not a percentage: 1 means the frame takes the whole 16.7 ms.
    state.counters["p95_of_budget"] = p95 / kBudgetMs;
}

void timeFrames(benchmark::State& state, World& w) {
    for (int i = 0; i < 30; ++i) w.rt->tick(kFrame);  // particles reach their steady count, caches fill
    std::vector<double> ms;
    // More room than the 300 iterations need, so the vector doesn't reallocate between timed
    // frames.
    ms.reserve(4096);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        w.rt->tick(kFrame);
        // Each frame is timed by hand because percentiles need the single samples, which the
        // library's average doesn't give.
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, ms);
    state.counters["draw_calls"] = w.renderer->stats().drawCalls;
    state.counters["particles"] = w.renderer->stats().particles;
}

// Created in main, as a benchmark function receives only its state. The window depends on the
// display and has to go first.
std::unique_ptr<test::XvfbDisplay> g_display;
std::unique_ptr<Window> g_window;

void BM_GlFrame(benchmark::State& state) {
    // Without a window only this benchmark is skipped; the headless one still runs.
    if (!g_window) {
        state.SkipWithError("no window (Xvfb missing?)");
        return;
    }
    // A local, so the GL renderer is destroyed before main closes the window it draws to.
    World w(Renderer::createGl(*g_window));
    timeFrames(state, w);
}
BENCHMARK(BM_GlFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_NullFrame(benchmark::State& state) {
    // The same scene and ticks without GL, so the difference from BM_GlFrame is roughly the cost
    // of drawing.
    World w(Renderer::createNull());
    timeFrames(state, w);
}
BENCHMARK(BM_NullFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    // A display already set by the user is used as it is. The virtual one has to be up before
    // Window::create.
    if (!display || !*display) g_display = std::make_unique<test::XvfbDisplay>("1280x720x24");
    WindowOptions o;
    o.vsync = false;  // measure the work, not the wait for the screen
    std::string why;
    g_window = Window::create(o, &why);
    if (g_window) Screen::setCurrentWindow(g_window.get());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Screen holds a plain pointer, so it is cleared before the window goes, and the window goes
    // before the display it is open on.
    Screen::setCurrentWindow(nullptr);
    g_window.reset();
    g_display.reset();
    return 0;
}

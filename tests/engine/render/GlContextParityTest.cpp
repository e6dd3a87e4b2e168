#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "XvfbDisplay.h"
#include "content/DemoScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace lr;

namespace {

// The demo scene (lit and unlit meshes, fog, sky, sparks, UI text, pictures and a gauge)
// rendered from a fresh world on one kind of context, a picture at each moment asked for.
std::vector<std::shared_ptr<Texture>> renderDemo(GlApi api, const std::vector<double>& moments,
                                                 const fs::path& dir, std::string& error) {
    RenderSettings::reset();
    WindowOptions o;
    o.width = 480;
    o.height = 270;
    o.vsync = false;
    o.resizable = false;
    o.api = api;
    std::unique_ptr<Window> window = Window::create(o, &error);
    if (!window) return {};
    Screen::setCurrentWindow(window.get());
    std::vector<std::shared_ptr<Texture>> shots;
    {
        test::TestWorld w;
        w.rt.addSystem(std::make_unique<UiSystem>());
        Renderer* renderer = w.rt.addSystem(Renderer::createGl(*window, &error));
        w.rt.addSystem(std::make_unique<AudioSystem>());
        registerDemoScene(w.rt);
        if (renderer && w.rt.scenes().LoadScene("Demo")) {
            w.rt.applyPendingSceneLoad();
            // Each particle system otherwise draws its stream from a count kept by the process.
            GameObject::Find("Sparks")->GetComponent<ParticleSystem>()->seed(7);
            for (double at : moments) {
                w.run(at - w.rt.time().unscaledTime());
                if (at >= 2.0 && shots.size() == 1) w.rt.system<UiSystem>()->click("HonkButton");
                fs::path p = dir / ("frame" + std::to_string(shots.size()) + ".png");
                renderer->requestScreenshot(p.string());
                w.tick();
                std::ifstream in(p, std::ios::binary);
                std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                shots.push_back(Texture::decode(bytes.data(), bytes.size()));
            }
        }
    }
    Screen::setCurrentWindow(nullptr);
    RenderSettings::reset();
    return shots;
}

}  // namespace

// The renderer's one source on OpenGL 3.3 core and on OpenGL ES 3.0 (the phone's and the
// browser's kind) draws the same frames: every pixel within rounding of the other.
TEST(GlContextParity, DemoFramesMatchOnCoreAndEs) {
    test::XvfbDisplay display("1280x720x24");
    if (!display.ok()) GTEST_SKIP() << "no X server: " << display.reason();
    fs::path dir = fs::temp_directory_path() / ("lr_parity_" + std::to_string(::getpid()));
    fs::create_directories(dir / "core");
    fs::create_directories(dir / "es");
    const std::vector<double> moments{0.5, 2.0, 3.5};  // button popping in; sparks after the honk
    std::string error;
    auto core = renderDemo(GlApi::Core33, moments, dir / "core", error);
    ASSERT_EQ(core.size(), moments.size()) << error;
    auto es = renderDemo(GlApi::Es30, moments, dir / "es", error);
    ASSERT_EQ(es.size(), moments.size()) << error;
    for (size_t i = 0; i < moments.size(); ++i) {
        ASSERT_TRUE(core[i] && es[i]) << "frame " << i;
        ASSERT_EQ(core[i]->width(), es[i]->width());
        ASSERT_EQ(core[i]->height(), es[i]->height());
        int differing = 0;
        float worst = 0.0f;
        for (int y = 0; y < core[i]->height(); ++y)
            for (int x = 0; x < core[i]->width(); ++x) {
                Color a = core[i]->pixel(x, y), b = es[i]->pixel(x, y);
                float d = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
                worst = std::max(worst, d);
                if (d > 2.5f / 255.0f) ++differing;
            }
        EXPECT_EQ(differing, 0) << "frame at " << moments[i] << " s: " << differing
                                << " pixels differ, the worst by " << worst * 255.0f << "/255";
    }
    // Not a match of two blank pictures: the scene moves between the moments.
    int moved = 0;
    for (int y = 0; y < core[0]->height(); ++y)
        for (int x = 0; x < core[0]->width(); ++x)
            if (std::fabs(core[0]->pixel(x, y).g - core[2]->pixel(x, y).g) > 0.1f) ++moved;
    EXPECT_GT(moved, core[0]->width() * core[0]->height() / 50);
    fs::remove_all(dir);
}

#include <gtest/gtest.h>

#include <tuple>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "XvfbDisplay.h"
#include "engine/core/Log.h"
#include "engine/platform/Gl.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

#include "engine/render/Camera.h"
#include "engine/render/GlUiPainter.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprites.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace lr;

namespace {

// Set from the environment's SetUp until its TearDown; the fixture looks at it to decide whether
// to skip.
test::XvfbDisplay* g_display = nullptr;

// Holds one X server for the whole run. It starts in SetUp, when the tests are about to run,
// rather than during static initialisation.
class DisplayEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { g_display = new test::XvfbDisplay("1280x720x24"); }
    void TearDown() override {
        delete g_display;
        g_display = nullptr;
    }
};
// The static initialiser registers the environment before main starts the tests. googletest takes
// ownership, so it is not deleted here.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// Reads the whole file into memory before decoding; a file that cannot be opened reaches the
// decoder as zero bytes.
std::shared_ptr<Texture> loadPicture(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Texture::decode(bytes.data(), bytes.size());
}

// One small window, a fresh world and the GL renderer per test, on each kind of context the
// renderer runs on: every case holds on OpenGL 3.3 core and on OpenGL ES 3.0 alike.
class GlRender : public ::testing::TestWithParam<GlApi> {
  protected:
    void SetUp() override {
        if (!g_display || !g_display->ok())
            GTEST_SKIP() << "no X server for GL tests: " << g_display->reason();
        RenderSettings::reset();
        WindowOptions o;
        o.width = 320;
        o.height = 180;
        o.vsync = false;
        o.api = GetParam();
        std::string error;
        window = Window::create(o, &error);
        ASSERT_TRUE(window) << error;
        Screen::setCurrentWindow(window.get());
        world = std::make_unique<test::TestWorld>();
        renderer = world->rt.addSystem(Renderer::createGl(*window, &error));
        ASSERT_TRUE(renderer) << error;
        dir = fs::temp_directory_path() / ("lr_gl_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        world.reset();
        Screen::setCurrentWindow(nullptr);
        window.reset();
        RenderSettings::reset();
        fs::remove_all(dir);
    }

    // The tag makes this the camera that Camera::main() returns, through which the tests work out
    // where a point lands on the screen.
    Camera* camera(const Vec3& pos, const Vec3& euler = {0, 0, 0}) {
        GameObject* g = GameObject::Create("Main Camera");
        g->tag = "MainCamera";
        g->transform().setPosition(pos);
        g->transform().setEulerAngles(euler);
        return g->AddComponent<Camera>();
    }
    // Unlit by default, so that a pixel shows the plain material colour whatever the light. Each
    // call makes its own material, so changing one box leaves the others alone and boxes from
    // separate calls do not count as equal.
    MeshRenderer* box(const Vec3& pos, const Color& c, const Vec3& size = {2, 2, 2}, bool unlit = true) {
        GameObject* g = GameObject::Create("Box");
        g->transform().setPosition(pos);
        auto mat = Material::create(c);
        mat->unlit = unlit;
        return g->AddComponent<MeshRenderer>(MeshBuilder::share(MeshBuilder::box(size)), mat);
    }
    // Renders one frame and returns it as a picture (through the PNG writer).
    std::shared_ptr<Texture> shoot() {
        fs::path p = dir / "frame.png";
        // The old frame goes first, so that a failed write cannot pass off the previous picture as
        // this one.
        fs::remove(p);
        bool reported = false, okSeen = false;
        // The callback writes to locals of this method, so it has to come during the tick below;
        // the check after the tick demands just that.
        renderer->requestScreenshot(p.string(), [&](const std::string&, bool ok) {
            reported = true;
            okSeen = ok;
        });
        world->tick();
        EXPECT_TRUE(reported && okSeen);
        return loadPicture(p);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<test::TestWorld> world;
    // Belongs to the world and is valid until TearDown resets it.
    Renderer* renderer = nullptr;
    fs::path dir;
};

// Compares red, green and blue one by one and ignores alpha. The default of 0.06 is about 15 steps
// out of 255.
bool close(const Color& a, const Color& b, float eps = 0.06f) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps;
}

}  // namespace

TEST_P(GlRender, NegativeXAppearsOnTheLeft) {
    camera({0, 0, -10});
    box({-3, 0, 0}, Color(1, 0, 0, 1));
    box({3, 0, 0}, Color(0, 0, 1, 1));
    auto shot = shoot();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 320);
    ASSERT_EQ(shot->height(), 180);
    // Find the red and the blue columns along the middle row.
    int red = -1, blue = -1;
    for (int x = 0; x < 320; ++x) {
        Color c = shot->pixel(x, 90);
        if (red < 0 && close(c, Color(1, 0, 0, 1))) red = x;
        if (blue < 0 && close(c, Color(0, 0, 1, 1))) blue = x;
    }
    ASSERT_GE(red, 0) << "red box not drawn";
    ASSERT_GE(blue, 0) << "blue box not drawn";
    EXPECT_LT(red, 160);
    EXPECT_GT(blue, 160);
    // And it lands where the camera's projection says it does.
    Vec3 s = Camera::main()->worldToScreenPoint({-3, 0, 0});
    EXPECT_TRUE(close(shot->pixel(int(s.x), int(s.y)), Color(1, 0, 0, 1)));
}

// The test display has no window manager, like a bare X server: full screen must still make
// the window cover the display, not leave it at its size while the frame is drawn for the
// display's (the right of the picture came out black).
TEST_P(GlRender, FullScreenCoversTheDisplayWithoutAWindowManager) {
    camera({0, 0, -10});
    RenderSettings::skyTop = RenderSettings::skyHorizon = RenderSettings::skyBottom =
        Color(0.2f, 0.6f, 0.3f, 1.0f);
    window->setFullscreen(true);
    world->tick();
    auto shot = shoot();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 1280);
    ASSERT_EQ(shot->height(), 720);
    for (auto [x, y] : {std::pair{10, 10}, std::pair{1270, 710}, std::pair{640, 360}})
        EXPECT_TRUE(close(shot->pixel(x, y), Color(0.2f, 0.6f, 0.3f, 1.0f))) << x << "," << y;
    window->setFullscreen(false);
}

TEST_P(GlRender, SkyGradientFogAndSunlight) {
    RenderSettings::skyTop = Color(0.1f, 0.3f, 0.9f, 1);
    RenderSettings::skyHorizon = Color(0.9f, 0.8f, 0.7f, 1);
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0.9f, 0.8f, 0.7f, 1);
    RenderSettings::fogStartDistance = 20.0f;
    RenderSettings::fogEndDistance = 60.0f;
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    camera({0, 0, -10});
    box({-2, 0, 0}, Color(0, 1, 0, 1), {2, 2, 2}, false);  // lit, 10 units away: no fog
    box({6, 0, 90}, Color(0, 1, 0, 1), {20, 20, 2});       // 100 units away: all fog
    GameObject* sunObj = GameObject::Create("Sun");
    sunObj->transform().setEulerAngles({0, 0, 0});  // shines along +z, onto the faces the camera sees
    auto* sun = sunObj->AddComponent<Light>();
    sun->intensity = 1.0f;

    auto lit = shoot();
    ASSERT_TRUE(lit);
    Color top = lit->pixel(160, 2);
    Color near = lit->pixel(Camera::main()->worldToScreenPoint({-2, 0, -1}).x, 90);
    Color far = lit->pixel(Camera::main()->worldToScreenPoint({6, 0, 89}).x, 90);
    EXPECT_GT(top.b, top.r) << "sky top is blue";
    EXPECT_TRUE(close(far, RenderSettings::fogColor)) << "far box lost in fog";
    // The near face looks at the light (from the camera side): ambient + sun, green only.
    EXPECT_GT(near.g, 0.8f);
    EXPECT_LT(near.r, 0.1f);

    sunObj->transform().setEulerAngles({0, 180, 0});  // now from behind the box: ambient only
    auto dark = shoot();
    Color shaded = dark->pixel(Camera::main()->worldToScreenPoint({-2, 0, -1}).x, 90);
    EXPECT_LT(shaded.g, near.g - 0.3f);
    EXPECT_GT(shaded.g, 0.05f) << "ambient keeps the shadow side visible";
}

TEST_P(GlRender, TransparentAndParticlesDrawOverTheScene) {
    camera({0, 0, -10});
    box({0, 0, 5}, Color(1, 1, 1, 1), {30, 30, 1});  // white wall behind
    auto* glass = box({0, 0, 0}, Color(1, 0, 0, 0.5f), {4, 4, 0.1f});
    glass->sharedMaterial()->transparent = true;
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->gameObject().transform().setPosition({-4, 0, 0});
    ps->emissionRate = 0;
    ps->startSpeed = 0;
    ps->startSize = 3.0f;
    ps->colorOverLifeEnd = Color(1.0f);
    ps->startColor = Color(0, 0, 1, 1);
    ps->texture = Texture::generate(2, 2, [](float, float) { return Color(1.0f); });
    ps->emit(1);
    auto shot = shoot();
    ASSERT_TRUE(shot);
    Color g = shot->pixel(160, 90);
    EXPECT_TRUE(close(g, Color(1.0f, 0.5f, 0.5f, 1.0f), 0.08f)) << g.r << " " << g.g << " " << g.b;
    Vec3 p = Camera::main()->worldToScreenPoint({-4, 0, 0});
    EXPECT_TRUE(close(shot->pixel(int(p.x), int(p.y)), Color(0, 0, 1, 1)));
    EXPECT_EQ(renderer->stats().particles, 1);
}

// A glow adds its light onto what lies behind it (grey and half red make pink, not a mix),
// and in the fog it fades away instead of turning the fog's colour; a blended pane after it
// blends again.
TEST_P(GlRender, GlowsAddTheirLightAndFadeInTheFog) {
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0.0f, 0.0f, 1.0f, 1.0f);
    RenderSettings::fogStartDistance = 20.0f;
    RenderSettings::fogEndDistance = 30.0f;
    Camera* cam = camera({0, 0, -10});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    box({-3, -1.5f, 5}, Color(0.4f, 0.4f, 0.4f, 1.0f), {4, 7, 1});  // a grey wall, clear of the fog
    for (auto [x, y, z] : {std::tuple{-3.0f, 0.5f, 0.0f}, std::tuple{4.0f, 0.0f, 40.0f}}) {
        auto* glow = box({x, y, z}, Color(1, 0, 0, 0.5f), {2, 2, 0.1f});
        glow->sharedMaterial()->transparent = true;
        glow->sharedMaterial()->additive = true;
    }
    auto* pane = box({-3, -3, 0}, Color(0, 1, 0, 0.5f), {2, 1, 0.1f});
    pane->sharedMaterial()->transparent = true;
    auto shot = shoot();
    ASSERT_TRUE(shot);
    auto at = [&](Vec3 p) {
        Vec3 s = Camera::main()->worldToScreenPoint(p);
        return shot->pixel(int(s.x), int(s.y));
    };
    const Color near = at({-3, 0.5f, 0});
    EXPECT_TRUE(close(near, Color(0.9f, 0.4f, 0.4f, 1.0f), 0.08f))
        << near.r << " " << near.g << " " << near.b;
    const Color fogged = at({4, 0, 40});
    EXPECT_TRUE(close(fogged, Color(0.0f, 0.0f, 0.0f, 1.0f), 0.05f))
        << "faded out, not fog-blue: " << fogged.r << " " << fogged.g << " " << fogged.b;
    const Color blended = at({-3, -3, 0});
    EXPECT_TRUE(close(blended, Color(0.2f, 0.7f, 0.2f, 1.0f), 0.08f))
        << blended.r << " " << blended.g << " " << blended.b;

    // Glows of one mesh and one look go to the driver together, in one draw, however many.
    const int draws = renderer->stats().drawCalls;
    auto spark = Material::create(Color(1, 1, 0, 0.5f));
    spark->transparent = spark->additive = spark->unlit = true;
    auto dot = MeshBuilder::share(MeshBuilder::box(Vec3(0.3f)));
    for (int i = 0; i < 5; ++i) {
        GameObject* g = GameObject::Create("Spark");
        g->transform().setPosition({-2.0f + static_cast<float>(i), 2.5f, 0.0f});
        g->AddComponent<MeshRenderer>(dot, spark);
    }
    ASSERT_TRUE(shoot());
    EXPECT_EQ(renderer->stats().drawCalls, draws + 1);
}

TEST_P(GlRender, EqualMeshesShareOneDrawAndHiddenOnesCostNothing) {
    camera({0, 5, -30}, {10, 0, 0});
    auto mesh = MeshBuilder::share(MeshBuilder::box({1, 1, 1}));
    auto mat = Material::create(Color(0.8f, 0.2f, 0.2f, 1));
    for (int i = 0; i < 100; ++i) {
        GameObject* g = GameObject::Create("Car");
        g->transform().setPosition({float(i % 10) - 5.0f, 0, float(i / 10) * 3.0f});
        g->AddComponent<MeshRenderer>(mesh, mat);
    }
    GameObject* behind = GameObject::Create("Behind");
    behind->transform().setPosition({0, 0, -100});
    behind->AddComponent<MeshRenderer>(mesh, Material::create(Color(1.0f)));
    RenderSettings::skybox = nullptr;
    world->tick();
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.meshesDrawn, 100);
    EXPECT_EQ(s.meshesCulled, 1);
    EXPECT_EQ(s.drawCalls, 2) << "one instanced draw and the sky";
}

// The program's only renderer keeps a draw-only mesh in the driver alone and draws it on;
// a renderer that others may follow keeps every list, and so does any other mesh.
TEST_P(GlRender, DrawOnlyMeshesLiveInTheDriverOnlyForTheSoleRenderer) {
    camera({0, 0, -10});
    MeshRenderer* scenery = box({0, 0, 0}, Color(0, 1, 0, 1), {4, 4, 1});
    MeshRenderer* bike = box({6, 0, 0}, Color(0, 0, 1, 1), {2, 2, 1});
    scenery->mesh->drawOnly = true;
    const size_t indices = scenery->mesh->indices.size();
    world->tick();
    EXPECT_EQ(scenery->mesh->indices.size(), indices) << "not the sole renderer: kept";

    renderer->setSoleRenderer(true);
    auto fresh = MeshBuilder::share(MeshBuilder::box({4, 4, 1}));
    fresh->drawOnly = true;
    scenery->mesh = fresh;
    for (int frame = 0; frame < 2; ++frame) {
        auto shot = shoot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(close(shot->pixel(160, 90), Color(0, 1, 0, 1))) << "frame " << frame;
        EXPECT_TRUE(fresh->vertices.empty() && fresh->indices.empty());
        EXPECT_EQ(fresh->indexCount(), indices);
        EXPECT_EQ(renderer->stats().meshesDrawn, 2);
    }
    EXPECT_FALSE(bike->mesh->indices.empty()) << "not draw-only: kept";
    Mesh copy = *fresh;
    EXPECT_EQ(copy.triangleCount(), 0u) << "a copy of a dropped mesh has nothing to draw";
}

// A long, low kerb just behind the camera is culled by its own box, not by a sphere round it
// that reaches into the view; things past the fog's end are culled unless they ask to stay.
TEST_P(GlRender, CullingFollowsTheBoxAndTheFogUnlessTold) {
    camera({0, 2, 0});
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 10.0f;
    RenderSettings::fogEndDistance = 60.0f;
    box({0, 0, 20}, Color(1, 0, 0, 1));                                  // in view
    box({0, 0, -3}, Color(1, 0, 0, 1), {200, 1, 1});                     // long kerb behind
    box({0, 0, 200}, Color(1, 0, 0, 1), {4, 4, 4});                      // past the fog
    box({0, 10, 200}, Color(1, 0, 0, 1), {4, 4, 4})->fogCulled = false;  // a far silhouette
    world->tick();
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.meshesDrawn, 2);
    EXPECT_EQ(s.meshesCulled, 2);
}

// Batches go near first whatever their material, and the picture is the same for it.
TEST_P(GlRender, NearBatchesFirstKeepTheDepthRight) {
    camera({0, 0, -10});
    box({0, 0, 40}, Color(1, 0, 0, 1), {200, 200, 1});  // far wall, a material of its own
    auto mesh = MeshBuilder::share(MeshBuilder::box({1, 1, 1}));
    for (int i = 0; i < 3; ++i) {
        auto mat = Material::create(Color(0, 1, 0, 1));
        mat->unlit = true;
        GameObject* g = GameObject::Create("Near");
        g->transform().setPosition({float(i) * 2.0f - 2.0f, 0, float(i) * 5.0f});
        g->AddComponent<MeshRenderer>(mesh, mat);
    }
    auto shot = shoot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(renderer->stats().drawCalls, 5) << "the wall, three boxes and the sky";
    EXPECT_TRUE(close(shot->pixel(160, 90), Color(0, 1, 0, 1)));
    EXPECT_TRUE(close(shot->pixel(20, 20), Color(1, 0, 0, 1)));
}

// A frame big enough to go to the driver in several parts still hides the far behind the near.
TEST_P(GlRender, AFrameHandedOverInPartsKeepsItsDepth) {
    camera({0, 0, -10});
    box({0, 0, 40}, Color(1, 0, 0, 1), {200, 200, 1});  // far red wall
    // Thousands of small green boxes in one block in front of it, more than one part's worth
    // however many threads the driver shades with.
    auto mesh = MeshBuilder::share(MeshBuilder::box({0.2f, 0.2f, 0.2f}));
    auto mat = Material::create(Color(0, 1, 0, 1));
    mat->unlit = true;
    for (int i = 0; i < 4400; ++i) {
        GameObject* g = GameObject::Create("Bit");
        g->transform().setPosition(
            {float(i % 20) * 0.2f - 2.0f, float(i / 20 % 20) * 0.2f - 2.0f, float(i / 400) * 0.2f});
        g->AddComponent<MeshRenderer>(mesh, mat);
    }
    auto shot = shoot();
    ASSERT_TRUE(shot);
    EXPECT_GE(renderer->stats().triangles, 4400 * 12);
    EXPECT_GE(renderer->stats().flushes, 3) << "the world in parts, then the UI";
    EXPECT_TRUE(close(shot->pixel(160, 90), Color(0, 1, 0, 1))) << "near boxes over the wall";
    EXPECT_TRUE(close(shot->pixel(20, 20), Color(1, 0, 0, 1))) << "the wall round them";
}

namespace {

// Six vertices for two triangles, a-b-d and a-d-e, starting at the top left corner. The texture
// coordinates run from 0 to 1 across the quad, with v growing downwards like y.
std::vector<UiVertex> quad(float x, float y, float w, float h, const Color& c) {
    UiVertex a{{x, y}, {0, 0}, c}, b{{x + w, y}, {1, 0}, c}, d{{x + w, y + h}, {1, 1}, c},
        e{{x, y + h}, {0, 1}, c};
    return {a, b, d, a, d, e};
}

// GL counts rows from the bottom while the UI counts from the top: at height 180, row 25 from the
// top is GL row 180 - 1 - 25 = 154.
Color readPixel(int x, int yFromTop, int height) {
    uint8_t p[4];
    glReadPixels(x, height - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return rgba8(p[0], p[1], p[2], p[3]);
}

}  // namespace

// Flat colour and pictures share the atlas, so they batch; a clip splits the batch and cuts.
TEST_P(GlRender, UiPainterBatchesClipsAndKeepsPicturesApart) {
    GlUiPainter painter;
    Bitmap pic;
    pic.width = 2;
    pic.height = 1;
    pic.rgba = {0, 0, 255, 255, 255, 255, 0, 255};  // blue, yellow
    pic.id = 4242;
    pic.version = 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    painter.begin(320, 180);
    auto red = quad(0, 0, 100, 50, Color(1, 0, 0, 1));
    painter.drawTriangles(red.data(), red.size(), nullptr);
    auto img = quad(120, 0, 100, 50, Color(1.0f));
    painter.drawTriangles(img.data(), img.size(), &pic);
    painter.pushClip({0, 120, 320, 60});
    auto green = quad(0, 0, 320, 180, Color(0, 1, 0, 1));
    painter.drawTriangles(green.data(), green.size(), nullptr);
    painter.popClip();
    painter.end();
    EXPECT_EQ(painter.drawCalls(), 2);
    EXPECT_TRUE(close(readPixel(50, 25, 180), Color(1, 0, 0, 1)));
    EXPECT_TRUE(close(readPixel(125, 25, 180), Color(0, 0, 1, 1))) << "left texel of the picture";
    EXPECT_TRUE(close(readPixel(215, 25, 180), Color(1, 1, 0, 1)))
        << "right texel, no bleeding from neighbours";
    EXPECT_TRUE(close(readPixel(160, 100, 180), Color(0, 0, 0, 1))) << "outside the clip";
    EXPECT_TRUE(close(readPixel(160, 150, 180), Color(0, 1, 0, 1))) << "inside the clip";

    // A new version of the picture is uploaded again.
    pic.rgba = {255, 0, 0, 255, 255, 0, 0, 255};
    ++pic.version;
    painter.begin(320, 180);
    painter.drawTriangles(img.data(), img.size(), &pic);
    painter.end();
    EXPECT_TRUE(close(readPixel(125, 25, 180), Color(1, 0, 0, 1)));
}

// A picture still to be painted is painted at its first draw and shows at once, atlas or not.
TEST_P(GlRender, UiPainterPaintsAPendingPictureAtItsFirstDraw) {
    GlUiPainter painter;
    const SpriteRef small = Sprites::paintLater(4, 4, [](float, float) { return Vec4(0, 0, 1, 1); });
    const SpriteRef large = Sprites::paintLater(1500, 8, [](float, float) { return Vec4(1, 1, 0, 1); });
    ASSERT_TRUE(small && large);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    painter.begin(320, 180);
    auto a = quad(0, 0, 100, 50, Color(1.0f));
    painter.drawTriangles(a.data(), a.size(), small->bitmap.get());
    auto b = quad(0, 100, 100, 50, Color(1.0f));
    painter.drawTriangles(b.data(), b.size(), large->bitmap.get());
    painter.end();
    EXPECT_TRUE(close(readPixel(50, 25, 180), Color(0, 0, 1, 1))) << "in the atlas";
    EXPECT_TRUE(close(readPixel(50, 125, 180), Color(1, 1, 0, 1))) << "too wide for the atlas";
    EXPECT_FALSE(small->bitmap->pending);
}

// The clear parts of a picture (a ring's hole, the corners round a disc) are left out of its
// quad, and the picture comes out the same to the byte: scaled, at a fraction of a pixel, in
// the atlas or in a texture of its own, and cut to a part of it as a sliced image cuts.
TEST_P(GlRender, UiPicturesLeaveOutTheirClearCellsAndLookTheSame) {
    GlUiPainter painter;
    const SpriteRef ring = Sprites::ring(192, 10.0f), disc = Sprites::circle(192);
    const SpriteRef wide = Sprites::paintLater(1500, 40, [](float u, float v) {
        return Vec4(1, 0.5f, 0, (u > 0.45f && u < 0.55f) || v < 0.1f ? 1.0f : 0.0f);
    });
    auto frame = [&](bool skip) {
        painter.skipClearCells = skip;
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        painter.begin(320, 180);
        auto back = quad(0, 0, 320, 180, Color(0.8f, 0.8f, 0.8f, 1));
        for (size_t i = 0; i < back.size(); i += 3) {  // a background that is not flat
            back[i].color = Color(0.2f, 0.9f, 0.4f, 1);
        }
        painter.drawTriangles(back.data(), back.size(), nullptr);
        auto a = quad(10.3f, 12.6f, 150.0f, 150.0f, Color(1, 0.2f, 0.2f, 0.95f));
        painter.drawTriangles(a.data(), a.size(), ring->bitmap.get());
        auto b = quad(170.5f, 20.25f, 96.0f, 96.0f, Color(0.2f, 0.3f, 1, 0.3f));
        painter.drawTriangles(b.data(), b.size(), disc->bitmap.get());
        auto c = quad(0, 150, 320, 20, Color(1.0f));
        painter.drawTriangles(c.data(), c.size(), wide->bitmap.get());
        auto part = quad(200, 120, 60, 30, Color(1.0f));  // the ring's right half only
        for (UiVertex& v : part) v.uv.x = 0.5f + v.uv.x * 0.5f;
        painter.drawTriangles(part.data(), part.size(), ring->bitmap.get());
        painter.end();
        std::vector<uint8_t> pixels(320 * 180 * 4);
        glReadPixels(0, 0, 320, 180, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return std::make_pair(pixels, painter.coveredPixels());
    };
    const auto [whole, wholeArea] = frame(false);
    const auto [trimmed, trimmedArea] = frame(true);
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != trimmed[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_NEAR(wholeArea, 320.0 * 180 + 150 * 150 + 96 * 96 + 320 * 20 + 60 * 30, 1.0);
    // The ring's hole and corners, the disc's corners, the wide picture's clear stretches.
    EXPECT_LT(trimmedArea, wholeArea - 0.5 * 150 * 150 - 0.1 * 96 * 96 - 0.5 * 320 * 20);
}

// Five large pictures overflow the atlas as it starts: the overflow stands alone for a frame,
// the atlas is emptied and overflows again, so it doubles and takes them all, and every picture
// shows its own colour throughout.
TEST_P(GlRender, UiAtlasGrowsWhenWhatIsDrawnDoesNotFitAndKeepsEveryPictureRight) {
    GlUiPainter painter;
    ASSERT_EQ(painter.atlasSide(), GlUiPainter::kAtlasStartSize);
    const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1),
                             Color(1, 0, 1, 1)};
    std::vector<SpriteRef> pictures;
    for (const Color& c : colours)
        pictures.push_back(Sprites::paintLater(500, 500, [c](float, float) { return Vec4(c); }));
    auto frame = [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        painter.begin(320, 180);
        for (size_t i = 0; i < pictures.size(); ++i) {
            auto q = quad(float(i) * 64.0f, 0, 60, 50, Color(1.0f));
            painter.drawTriangles(q.data(), q.size(), pictures[i]->bitmap.get());
        }
        painter.end();
        for (size_t i = 0; i < pictures.size(); ++i)
            EXPECT_TRUE(close(readPixel(int(i) * 64 + 30, 25, 180), colours[i])) << "picture " << i;
    };
    frame();
    EXPECT_GT(painter.drawCalls(), 1) << "what did not fit was drawn from its own texture";
    frame();
    EXPECT_EQ(painter.atlasSide(), GlUiPainter::kAtlasStartSize) << "emptied first, at its size";
    frame();
    EXPECT_EQ(painter.atlasSide(), GlUiPainter::kAtlasStartSize * 2);
    EXPECT_EQ(painter.drawCalls(), 1) << "all five moved into the grown atlas";
    frame();
    EXPECT_EQ(painter.atlasSide(), GlUiPainter::kAtlasStartSize * 2) << "no growth once they fit";
}

// Pictures that come and go (a page's, a label's old text) fill the atlas now and then; each
// fill empties it at its size, and it never grows for them.
TEST_P(GlRender, UiAtlasStaysSmallForPicturesThatComeAndGo) {
    GlUiPainter painter;
    const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    SpriteRef shown;
    for (int f = 0; f < 400; ++f) {
        if (f % 4 == 0) {
            const Color c = colours[(f / 4) % 3];
            shown = Sprites::paintLater(200, 200, [c](float, float) { return Vec4(c); });
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        painter.begin(320, 180);
        auto q = quad(0, 0, 60, 50, Color(1.0f));
        painter.drawTriangles(q.data(), q.size(), shown->bitmap.get());
        painter.end();
        ASSERT_TRUE(close(readPixel(30, 25, 180), colours[(f / 4) % 3])) << "frame " << f;
    }
    EXPECT_EQ(painter.atlasSide(), GlUiPainter::kAtlasStartSize);
}

TEST_P(GlRender, DebugLinesShowThroughTheSceneUntilCleared) {
    camera({0, 0, -10});
    box({0, 0, 0}, Color(0, 0, 1, 1), {6, 6, 1});  // the line runs behind this box
    renderer->setDebugLines({{{-8, 0, 2}, {8, 0, 2}, Color(1, 0, 1, 1)}});
    auto shot = shoot();
    ASSERT_TRUE(shot);
    Vec3 mid = Camera::main()->worldToScreenPoint({0, 0, 2});
    int y = int(mid.y);
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
        found = close(shot->pixel(int(mid.x), y + dy), Color(1, 0, 1, 1));
    EXPECT_TRUE(found) << "outline drawn over the box that hides it";
    renderer->setDebugLines({});
    auto clean = shoot();
    EXPECT_TRUE(close(clean->pixel(int(mid.x), y), Color(0, 0, 1, 1)));
}

namespace lr {
void PrintTo(GlApi api, std::ostream* os) {
    *os << (api == GlApi::Core33 ? "Core33" : "Es30");
}
}  // namespace lr

// Paced, the window presents frame k no sooner than k periods after the first, whatever each
// took to draw (the sleeps of a busy machine only ever make it later), and sends a frame that
// is ready too late out at once.
TEST_P(GlRender, PacedSwapsKeepTheirBeat) {
    using namespace std::chrono;
    constexpr auto kPeriod = milliseconds(20);
    window->setPacing(duration<double>(kPeriod).count());
    window->swap();
    const auto first = window->lastPresent();
    for (int k = 1; k <= 6; ++k) {
        std::this_thread::sleep_for(milliseconds(k % 2 ? 2 : 12));  // uneven work
        window->swap();
        EXPECT_GE(window->lastPresent() - first, kPeriod * k - microseconds(50)) << "frame " << k;
    }
    std::this_thread::sleep_for(kPeriod * 2);  // a frame far too late
    window->swap();
    EXPECT_EQ(window->lastWait(), steady_clock::duration(0));
    window->setPacing(0.0);
    window->swap();
    EXPECT_EQ(window->lastWait(), steady_clock::duration(0)) << "unpaced swaps never wait";
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlRender, ::testing::Values(GlApi::Core33, GlApi::Es30),
                         [](const ::testing::TestParamInfo<GlApi>& i) {
                             return ::testing::PrintToString(i.param);
                         });

/*
 * Checks what images, text and sprites hand to a painter when the UI is drawn. Each test builds
 * elements in a UiWorld, sets fields on them, calls draw with a screen size and reads back the
 * batches a RecordingPainter collected, so expected values are screen pixels with y down. A draw
 * replaces the batches of the one before, which lets one painter serve several draws in a test.
 * Fades also need the world's clock to run between draws or reads. The sprite tests at the end
 * skip the painter and look at bitmap bytes directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"

using namespace lr;
using lr::test::UiWorld;

namespace {

// One image 200x100 at the centre of a 1280x720 screen: it spans x 540..740, y 310..410.
struct ImageFill : ::testing::Test {
    UiWorld u;
    Image* img;
    RecordingPainter painter;
    ImageFill() {
        img = u.image("Gauge", nullptr, {200, 100});
        img->type = Image::Type::Filled;
    }
    // Returns a reference into the painter's batches, so it holds only until the next draw; copy
    // the batch to keep it longer. If nothing was drawn, the expectation fails and an empty static
    // batch is returned, so the caller's checks fail too instead of indexing an empty vector.
    const RecordingPainter::Batch& drawOne() {
        u.ui->draw(painter, 1280, 720);
        EXPECT_EQ(painter.batches.size(), 1u);
        static RecordingPainter::Batch empty;
        return painter.batches.empty() ? empty : painter.batches[0];
    }
};

TEST_F(ImageFill, AmountIsClampedAndEmptyDrawsNothing) {
    // NAN needs its own case because comparisons with it are false, so a plain min/max clamp can
    // let it through. The inputs cover below, inside and above the range 0..1.
    const std::pair<float, float> cases[] = {{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.7f, 1.0f}, {NAN, 0.0f}};
    for (auto [in, out] : cases) {
        img->setFillAmount(in);
        EXPECT_EQ(img->fillAmount(), out) << in;
    }
    img->setFillAmount(0.0f);
    u.ui->draw(painter, 1280, 720);
    EXPECT_EQ(painter.triangleCount(), 0u);
}

TEST_F(ImageFill, HorizontalAndVerticalFillsCutTheRectangleFromTheirOrigin) {
    struct Case {
        Image::FillMethod method;
        int origin;
        UiRect expect;
    };
    // At 0.3 a horizontal fill is 0.3 * 200 = 60 wide and a vertical one 0.3 * 100 = 30 high.
    // Filling from the right starts at 740 - 60 = 680, and filling from the bottom starts at 410 -
    // 30 = 380.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::Left, {540, 310, 60, 100}},
        {Image::FillMethod::Horizontal, Image::Right, {680, 310, 60, 100}},
        {Image::FillMethod::Vertical, Image::Bottom, {540, 380, 200, 30}},  // bottom on screen is y 410
        {Image::FillMethod::Vertical, Image::Top, {540, 310, 200, 30}},
    };
    img->setFillAmount(0.3f);
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        // Bound afresh on each pass, because the draw in the next pass replaces the batch it
        // refers to.
        const auto& b = drawOne();
        UiRect r = RecordingPainter::bounds(b.vertices);
        EXPECT_NEAR(r.x, c.expect.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expect.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expect.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expect.height, 1e-3f);
    }
}

TEST_F(ImageFill, RadialFillSweepsTheExpectedShareFromItsOrigin) {
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = Image::RadialTop;
    const float full = 200.0f * 100.0f;
    // The sweep is an angle in the rectangle's own square, so at every eighth of a turn
    // (corners and edge middles) the covered share equals the amount.
    for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.75f}) {
        img->setFillAmount(amount);
        EXPECT_NEAR(RecordingPainter::area(drawOne().vertices), amount * full, 1.0f) << amount;
    }
    // 0.8 is not a multiple of an eighth, so the area is only near 0.8 of the whole. The sweep
    // ends at 288 degrees, 18 past the left edge's middle, which covers 0.75 + 0.125 * tan(18°),
    // about 0.79. Bounding it by the neighbouring eighths avoids fixing that figure in the test.
    img->setFillAmount(0.8f);
    float a = RecordingPainter::area(drawOne().vertices);
    EXPECT_GT(a, 0.75f * full);
    EXPECT_LT(a, 0.875f * full);
    // Clockwise from the top, a quarter covers the top-right quadrant only.
    img->setFillAmount(0.25f);
    // The quadrant runs from the centre (640, 360) to the top-right corner (740, 310), hence 100
    // by 50 with its left edge at 640.
    UiRect r = RecordingPainter::bounds(drawOne().vertices);
    EXPECT_NEAR(r.x, 640, 1e-3f);
    EXPECT_NEAR(r.y, 310, 1e-3f);
    EXPECT_NEAR(r.width, 100, 1e-3f);
    EXPECT_NEAR(r.height, 50, 1e-3f);
    // The other direction from the same origin covers the top-left quadrant, so the left edge
    // moves to 540.
    img->fillClockwise = false;
    EXPECT_NEAR(RecordingPainter::bounds(drawOne().vertices).x, 540, 1e-3f);
}

TEST_F(ImageFill, SpriteUvsFollowTheFillAndSlicingKeepsCorners) {
    img->sprite = Sprites::circle(64);
    img->fillMethod = Image::FillMethod::Horizontal;
    img->setFillAmount(0.5f);
    // A copy, not a reference, so the batch stays valid whatever is drawn later in the test.
    const auto b = drawOne();
    EXPECT_EQ(b.bitmap, img->sprite->bitmap.get());
    // With half of the width filled, the largest u must be 0.5. A value of 1 would mean the whole
    // picture was squeezed into the filled half instead of being cut.
    float maxU = 0.0f;
    for (auto& v : b.vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_NEAR(maxU, 0.5f, 1e-4f);

    img->type = Image::Type::Simple;
    img->preserveAspect = true;  // a round icon in a wide slot stays round, centred on the pivot
    // A square sprite in a 200x100 slot is limited by the height, giving 100x100, and centring it
    // puts the left edge at 640 - 50 = 590.
    UiRect fit = RecordingPainter::bounds(drawOne().vertices);
    EXPECT_NEAR(fit.x, 590, 1e-3f);
    EXPECT_NEAR(fit.width, 100, 1e-3f);
    EXPECT_NEAR(fit.height, 100, 1e-3f);

    // The second image is a later sibling, so it lands in batches[1] after the gauge. Two 20-unit
    // corners need 40 units of height but the panel has 30, which forces the corners to shrink.
    Image* panel = u.image("Panel", nullptr, {300, 30}, {0, 200});
    panel->sprite = Sprites::roundedRect(20.0f);
    panel->type = Image::Type::Sliced;
    u.ui->draw(painter, 1280, 720);
    ASSERT_EQ(painter.batches.size(), 2u);
    UiRect r = RecordingPainter::bounds(painter.batches[1].vertices);
    EXPECT_NEAR(r.width, 300, 1e-3f);
    EXPECT_NEAR(r.height, 30, 1e-3f) << "corners wider than the panel shrink to fit";
    // The bounds see only the outer edge. The area of 9000 also shows that the slices neither
    // overlap nor leave gaps between them.
    EXPECT_NEAR(RecordingPainter::area(painter.batches[1].vertices), 300.0f * 30.0f, 0.5f);
}

TEST(UiAlpha, ColourGroupAndFadeMultiplyIntoTheVertices) {
    UiWorld u;
    GameObject* panel = u.element("Panel", nullptr, {400, 400});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* img = u.image("Pic", panel, {100, 100});
    img->color = {1.0f, 0.5f, 0.25f, 0.8f};
    // A duration of zero takes effect at once, so no frame has to run before the draw.
    img->crossFadeAlpha(0.5f, 0.0f, true);
    RecordingPainter painter;
    u.ui->draw(painter, 1280, 720);
    ASSERT_EQ(painter.batches.size(), 1u);
    Vec4 c = painter.batches[0].vertices[0].color;
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    // The three factors are the image's own alpha, the group's and the fade's: 0.8 * 0.5 * 0.5 =
    // 0.2. The red and green checks show that group and fade leave the colour channels alone.
    EXPECT_FLOAT_EQ(c.a, 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(img->color.a, 0.8f) << "a fade leaves the designer's colour alone";

    // Fully transparent elements are left out altogether, so not even an empty batch reaches the
    // painter.
    panel->GetComponent<CanvasGroup>()->alpha = 0.0f;
    u.ui->draw(painter, 1280, 720);
    EXPECT_TRUE(painter.batches.empty());
}

TEST(UiAlpha, CrossFadeRunsOnGameTimeOrRealTime) {
    struct Case {
        const char* what;
        float timeScale;
        bool ignoreTimeScale;
        float afterHalf, afterFull;
    };
    // In the slow-motion row, a fade wrongly run on game time would have covered only 0.125 of its
    // second at the half-way check and read 0.875 instead of 0.5.
    const Case cases[] = {
        {"game time", 1.0f, false, 0.5f, 0.0f},
        {"game time paused: frozen", 0.0f, false, 1.0f, 1.0f},
        {"real time runs on while paused", 0.0f, true, 0.5f, 0.0f},
        {"real time ignores slow motion", 0.25f, true, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps the time scale and a running fade from leaking into the
        // next one.
        UiWorld u;
        Image* img = u.image("Fade", nullptr, {10, 10});
        u.w.tick();
        u.w.rt.time().setTimeScale(c.timeScale);
        img->crossFadeAlpha(0.0f, 1.0f, c.ignoreTimeScale);
        u.w.run(0.5);
        EXPECT_NEAR(img->fadeAlpha(), c.afterHalf, 0.02f);
        // The two runs add up to 1.1 s, a little over the one-second fade, so the end value is
        // reached whatever the frame step. The half-way check needs the wider tolerance because
        // the fade is still moving there.
        u.w.run(0.6);
        EXPECT_NEAR(img->fadeAlpha(), c.afterFull, 0.001f);
    }
}

TEST(UiAlpha, NewFadeStartsFromWhereTheLastOneGot) {
    UiWorld u;
    Image* img = u.image("Fade", nullptr, {10, 10});
    u.w.tick();
    img->crossFadeAlpha(0.0f, 1.0f, true);
    u.w.run(0.5);
    img->crossFadeAlpha(1.0f, 1.0f, true);
    u.w.run(0.5);
    // The first fade stops at 0.5, and half of the way from there to 1 is 0.75. Starting again
    // from full alpha would read 1, and starting from the old target of 0 would read 0.5.
    EXPECT_NEAR(img->fadeAlpha(), 0.75f, 0.02f);
}

// Skipping in SetUp keeps the test body from running, so the tests below can rely on a font being
// there.
struct TextTest : ::testing::Test {
    void SetUp() override {
        if (!Text::fontAvailable())
            GTEST_SKIP() << "DejaVu Sans is not installed (package fonts-dejavu-core)";
    }
};

TEST_F(TextTest, RasterisesOnceUntilTheTextOrScaleChanges) {
    UiWorld u;
    Text* t = u.element("Speed", nullptr, {300, 60})->AddComponent<Text>();
    t->text = "120 KM/H";
    t->fontSize = 30;
    RecordingPainter painter;
    u.ui->draw(painter, 1280, 720);
    ASSERT_EQ(painter.batches.size(), 1u);
    ASSERT_NE(t->bitmap(), nullptr);
    // Id and version are saved as values, since the bitmap is changed in place by the later draws.
    uint64_t id = t->bitmap()->id;
    uint32_t version = t->bitmap()->version;
    u.ui->draw(painter, 1280, 720);
    EXPECT_EQ(t->rasterCount(), 1);

    t->text = "121 KM/H";
    u.ui->draw(painter, 1280, 720);
    EXPECT_EQ(t->rasterCount(), 2);
    EXPECT_EQ(t->bitmap()->id, id) << "one texture, updated in place";
    EXPECT_GT(t->bitmap()->version, version);

    // Doubling both screen sides doubles the canvas scale, so unchanged text must still be
    // rasterised again. The tolerance of 4 pixels leaves room for rounding of glyph sizes.
    int w1 = t->bitmap()->width;
    u.ui->draw(painter, 2560, 1440);
    EXPECT_EQ(t->rasterCount(), 3);
    EXPECT_NEAR(t->bitmap()->width, 2 * w1, 4) << "rasterised at the screen's own pixel size";

    bool inked = false;
    // Starts at 3 and steps by 4 to visit only the alpha byte of each RGBA pixel.
    for (size_t i = 3; i < t->bitmap()->rgba.size(); i += 4) inked = inked || t->bitmap()->rgba[i] > 200;
    EXPECT_TRUE(inked);
}

TEST_F(TextTest, WrapsToTheRectAndAlignsInIt) {
    UiWorld u;
    Text* t = u.element("Desc", nullptr, {200, 300})->AddComponent<Text>();
    t->text = "Thank you for Rating! Your reward 100 Coins";
    t->fontSize = 24;
    t->alignment = TextAnchor::LowerRight;
    RecordingPainter painter;
    u.ui->draw(painter, 1280, 720);
    ASSERT_EQ(painter.batches.size(), 1u);
    EXPECT_LE(t->preferredSize().x, 200.0f);
    EXPECT_GT(t->preferredSize().y, 24.0f * 2) << "several lines";
    // The 200x300 rectangle spans x 540..740 and y 210..510 on screen, so lower-right text must
    // end at 740 and 510.
    UiRect r = RecordingPainter::bounds(painter.batches[0].vertices);
    EXPECT_NEAR(r.xMax(), 740, 1.0f);
    EXPECT_NEAR(r.yMax(), 510, 1.0f);

    t->wordWrap = false;
    t->outline = true;
    u.ui->draw(painter, 1280, 720);
    EXPECT_GT(t->preferredSize().x, 200.0f);
    // Each copy is one quad of two triangles, so five copies make 10.
    EXPECT_EQ(painter.triangleCount(), 2u * 5) << "four outline copies and the text";
}

TEST_F(TextTest, EmptyOrBrokenTextDrawsWhatIsReadable) {
    UiWorld u;
    Text* t = u.element("Name", nullptr, {300, 60})->AddComponent<Text>();
    RecordingPainter painter;
    u.ui->draw(painter, 1280, 720);
    EXPECT_TRUE(painter.batches.empty());
    // 0xff can never occur in valid UTF-8. The literal is split because a hex escape takes every
    // hex digit after it, and the d and e of "der" would be read as part of the number.
    t->text = std::string(
        "Ri\xff"
        "der");
    u.ui->draw(painter, 1280, 720);
    EXPECT_EQ(painter.batches.size(), 1u);
}

// A picture painted on first use holds no pixels until read, then the very pixels an eager
// paint gives, painted once, from inputs it kept by value.
TEST(SpritesPaintLater, PaintsOnceOnFirstReadTheSamePixelsAsAnEagerPaint) {
    int calls = 0;
    auto shade = [](float x, float y) { return Vec4(x / 8.0f, y / 4.0f, 0.5f, x > 4.0f ? 1.0f : 0.25f); };
    SpriteRef lazy;
    {
        Vec4 tint(1.0f);  // gone by the time the picture is painted
        // The tint is captured by value since it goes out of scope before the painting; the
        // counter is captured by reference because it outlives every read. A tint of one changes
        // nothing, so the pixels can be compared with those of the plain shade.
        lazy = Sprites::paintLater(8, 4, [tint, shade, &calls](float x, float y) {
            ++calls;
            return shade(x, y) * tint;
        });
    }
    const SpriteRef eager = Sprites::paint(8, 4, shade);
    ASSERT_TRUE(lazy);
    const Bitmap& bm = *lazy->bitmap;
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(bm.rgba.empty()) << "no pixels held before the first read";
    EXPECT_EQ(lazy->size(), Vec2(8.0f, 4.0f)) << "the size is known for layout before painting";
    const uint32_t before = bm.version;
    // ready() works through a const reference and fills the pixels in place. The second call must
    // do nothing, or the counter would reach 64 instead of 32.
    bm.ready();
    bm.ready();
    EXPECT_EQ(calls, 8 * 4) << "each pixel painted once";
    EXPECT_EQ(bm.rgba, eager->bitmap->rgba);
    EXPECT_GT(bm.version, before) << "a painter that cached the empty bitmap uploads again";
    // A zero or negative side gives a null sprite, so callers must test the result before using
    // it.
    EXPECT_EQ(Sprites::paintLater(0, 4, shade), nullptr);
    EXPECT_EQ(Sprites::paintLater(4, -1, shade), nullptr);
}

// The shared shapes are painted on first draw; their pixels are unchanged by waiting.
TEST(SpritesPaintLater, BuiltInShapesPaintTheirCoverageWhenRead) {
    const SpriteRef shapes[] = {Sprites::circle(16), Sprites::ring(16, 4.0f), Sprites::roundedRect(5.0f)};
    for (const SpriteRef& s : shapes) {
        ASSERT_TRUE(s);
        s->bitmap->ready();
        const Bitmap& bm = *s->bitmap;
        // Asserted rather than expected, because the lambda below indexes the bytes with no bounds
        // check.
        ASSERT_EQ(bm.rgba.size(), size_t(bm.width) * size_t(bm.height) * 4);
        // Rows are stored one after another, four bytes per pixel with alpha last. In a bitmap 16
        // wide, pixel (8, 1) has its alpha at (1 * 16 + 8) * 4 + 3 = 99.
        auto alpha = [&bm](int x, int y) { return bm.rgba[(size_t(y) * size_t(bm.width) + size_t(x)) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0) << "a clear corner, " << bm.width << " px";
        EXPECT_EQ(alpha(bm.width / 2, 1), 255) << "solid just inside the top edge, " << bm.width << " px";
    }
}

}  // namespace

/*
 * Checks where UI elements land on screen and which object a pointer at a given pixel reaches. The
 * layout half sets anchors, pivots, sizes and canvas settings, then compares the resulting
 * rectangles in screen pixels. The hit half stacks buttons, pages, groups, masks and canvases,
 * asks for the topmost object at a point, and in places taps there to see which click handlers
 * run. Positions are written from an anchor with y up, while hits and screen rectangles use y down
 * from the top-left, so (0, -200) on a 1280x720 screen is pixel (640, 560).
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace lr;
using lr::test::UiWorld;

namespace {

// Each side is compared on its own, so a failure names the value that moved; the 0.05 pixel slack
// absorbs float rounding from scales such as the square root of 1.25.
void expectRect(const UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.05f);
    EXPECT_NEAR(r.y, y, 0.05f);
    EXPECT_NEAR(r.width, w, 0.05f);
    EXPECT_NEAR(r.height, h, 0.05f);
}

TEST(UiLayout, AnchorsPivotsAndCanvasScaling) {
    // Rows are filled by position, so a new field must go at the end with a default or the
    // existing rows shift. Rows that stop after the expected rectangle use Expand with no upright
    // sizes.
    struct Case {
        const char* what;
        int sw, sh;
        Vec2 anchorMin, anchorMax, pivot, size, pos;
        UiRect expect;  // screen pixels, y down
        Canvas::ScreenMatch match = Canvas::ScreenMatch::Expand;
        float uprightWidth = 0.0f;
        float uprightHeight = 0.0f;
    };
    const float s = std::sqrt(1.25f);  // 1600x720 matches width 1.25 and height 1 halfway (log scale)
    const auto blend = Canvas::ScreenMatch::Blend;
    // Expand takes the smaller of width/1280 and height/720: 800x600 gives min(0.625, 0.833), so a
    // margin of 20 becomes 12.5 pixels. On an upright screen a tree width of 640 gives 720/640 =
    // 1.125 instead, and a tree height of 1600 lowers that to 1280/1600 = 0.8. A width of 2000
    // would give 0.36, below the plain 0.5625, so it changes nothing. With stretched anchors the
    // size is added to the span, so -40 leaves 1280 - 40 = 1240.
    const Case cases[] = {
        {"centred at reference size",
         1280,
         720,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {540, 310, 200, 100}},
        {"bottom-right corner, y up from the bottom",
         1280,
         720,
         {1, 0},
         {1, 0},
         {1, 0},
         {100, 50},
         {-10, 20},
         {1170, 650, 100, 50}},
        {"stretched with a margin",
         1280,
         720,
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -40},
         {0, 0},
         {20, 20, 1240, 680}},
        {"twice the reference: everything doubles",
         2560,
         1440,
         {1, 0},
         {1, 0},
         {1, 0},
         {100, 50},
         {-10, 20},
         {2340, 1300, 200, 100}},
        {"wider screen, blended: the geometric mean",
         1600,
         720,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {800 - 100 * s, 360 - 50 * s, 200 * s, 100 * s},
         blend},
        {"stretch on a wider screen, blended, keeps the margin in units",
         1600,
         720,
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -40},
         {0, 0},
         {20 * s, 20 * s, 1600 - 40 * s, 720 - 40 * s},
         blend},
        {"wider screen: the height fits, the extra width goes to the edges",
         1600,
         720,
         {1, 0},
         {1, 0},
         {1, 0},
         {100, 50},
         {-10, 20},
         {1490, 650, 100, 50}},
        {"upright: the width fits, so a reference-wide bar stays on screen",
         720,
         1280,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {1280, 100},
         {0, 0},
         {0, 640 - 28.125f, 720, 56.25f}},
        {"upright, a tree 640 units across: that width fills the screen",
         720,
         1280,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {640, 100},
         {0, 0},
         {0, 640 - 56.25f, 720, 112.5f},
         Canvas::ScreenMatch::Expand,
         640.0f},
        {"upright, a tree 640 units across and 1600 tall: its height sets the scale",
         720,
         1280,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {640, 100},
         {0, 0},
         {360 - 256, 640 - 40, 512, 80},
         Canvas::ScreenMatch::Expand,
         640.0f,
         1600.0f},
        {"upright width on a landscape screen: no change",
         1280,
         720,
         {1, 0},
         {1, 0},
         {1, 0},
         {100, 50},
         {-10, 20},
         {1170, 650, 100, 50},
         Canvas::ScreenMatch::Expand,
         640.0f},
        {"upright width wider than the reference never shrinks the tree",
         720,
         1280,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {1280, 100},
         {0, 0},
         {0, 640 - 28.125f, 720, 56.25f},
         Canvas::ScreenMatch::Expand,
         2000.0f},
        {"squarer screen: the width fits, the top corner stays the top corner",
         800,
         600,
         {0, 1},
         {0, 1},
         {0, 1},
         {200, 100},
         {20, -20},
         {12.5f, 12.5f, 125, 62.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row keeps one row's screen size and canvas settings out of the
        // next.
        UiWorld u;
        u.ui->setScreenSize(c.sw, c.sh);
        u.canvas->screenMatch = c.match;
        u.canvas->uprightWidth = c.uprightWidth;
        u.canvas->uprightHeight = c.uprightHeight;
        GameObject* g = u.element("e", nullptr, c.size, c.pos);
        auto* rt = g->GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        expectRect(rt->screenRect(), c.expect.x, c.expect.y, c.expect.width, c.expect.height);
    }
}

TEST(UiLayout, ChildrenLayOutInTheirParentAndFollowItsScale) {
    UiWorld u;
    GameObject* panel = u.element("panel", nullptr, {400, 200}, {50, -30}, {0, 1});  // top-left corner
    GameObject* child = u.element("child", panel, {100, 40}, {0, 0}, {1, 1});        // parent's top-right
    // The panel covers x 50 to 450 and y 30 to 230, so a child pinned to its top-right corner
    // starts at 450 - 100 = 350.
    expectRect(child->GetComponent<RectTransform>()->screenRect(), 350, 30, 100, 40);
    // The local rectangle is measured from the child's own pivot with y up; a top-right pivot puts
    // the whole of it at negative coordinates.
    expectRect(child->GetComponent<RectTransform>()->rect(), -100, -40, 100, 40);

    // A tween scaling the panel about its pivot (top-left) scales the child with it.
    panel->transform().setLocalScale({0.5f, 0.5f, 1.0f});
    // At half scale the panel spans x 50 to 250, and the child, now 50 wide, still ends at its
    // right edge: 250 - 50 = 200.
    expectRect(child->GetComponent<RectTransform>()->screenRect(), 200, 30, 50, 20);

    // A canvas drawn on its own inside the tree lays out, and scales, as the tree does.
    u.ui->setScreenSize(720, 1280);
    u.canvas->uprightWidth = 640.0f;
    auto* own = child->AddComponent<Canvas>();
    own->overrideSorting = true;
    // The upright width was set on the outer canvas alone, so equal factors show that the nested
    // one follows the tree's settings.
    EXPECT_FLOAT_EQ(own->scaleFactor(720, 1280), u.canvas->scaleFactor(720, 1280));
}

struct HitTest : ::testing::Test {
    UiWorld u;
    lr::test::Recorder rec;
    Button* lower;
    Button* upper;
    HitTest() {
        // Two buttons overlapping in the middle; the later sibling draws on top.
        lower = u.button("Lower", {-50, 0});
        upper = u.button("Upper", {50, 0});
        lower->onClick.add([this] { rec.add("Lower"); });
        upper->onClick.add([this] { rec.add("Upper"); });
    }
    // Press and release at the same point, which makes a click if a button there accepts it.
    void tap(Vec2 p) {
        u.ui->pointerDown(p);
        u.ui->pointerUp(p);
    }
};

TEST_F(HitTest, TopmostWinsAndHiddenOrPassiveGraphicsLetPointersThrough) {
    // Pixel 500 is 90 left of Lower's centre (590) but 190 left of Upper's (690), so only Lower
    // reaches it.
    const Vec2 overlap(640, 360), lowerOnly(500, 360);
    EXPECT_EQ(u.ui->hitTest(overlap), &upper->gameObject());
    EXPECT_EQ(u.ui->hitTest(lowerOnly), &lower->gameObject());
    EXPECT_EQ(u.ui->hitTest({10, 10}), nullptr);

    // Each way of letting the pointer through is undone before the next is tried, so each one is
    // tested alone.
    upper->gameObject().SetActive(false);
    EXPECT_EQ(u.ui->hitTest(overlap), &lower->gameObject()) << "an inactive button is skipped";
    upper->gameObject().SetActive(true);

    upper->gameObject().GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(u.ui->hitTest(overlap), &lower->gameObject());
    upper->gameObject().GetComponent<Image>()->raycastTarget = true;

    auto* group = upper->gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(u.ui->hitTest(overlap), &lower->gameObject());
    group->blocksRaycasts = true;

    // A label inside a button hands its press to the button.
    GameObject* label = u.element("Label", &upper->gameObject(), {50, 20}, {-40, 0});
    label->AddComponent<Image>();
    // The label spans x 625 to 675 and is itself the object hit; the click on Upper below shows
    // the press passing up to its parent.
    EXPECT_EQ(u.ui->hitTest(overlap), label);
    tap(overlap);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"Upper"});
}

TEST_F(HitTest, NonInteractableButtonCatchesThePressButFiresNothing) {
    upper->interactable = false;
    tap({640, 360});
    tap({500, 360});
    EXPECT_EQ(rec.calls, std::vector<std::string>{"Lower"}) << "nothing fires under a greyed-out button";
    // A whole panel switched off through its group.
    upper->interactable = true;
    upper->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    tap({640, 360});
    // Still one call: the tap reached neither Upper nor the Lower button under it.
    EXPECT_EQ(rec.calls.size(), 1u);
}

TEST_F(HitTest, HigherCanvasWinsWhateverTheCreationOrder) {
    Canvas* low = u.makeCanvas("Low", -5);  // created last, drawn first
    GameObject* cover = u.element("Cover", &low->gameObject(), {1280, 720});
    cover->AddComponent<Image>();
    EXPECT_EQ(u.ui->hitTest({640, 360}), &upper->gameObject());
    // Changing the order on a live canvas is enough; the next hit test already follows it.
    low->sortingOrder = 10;
    EXPECT_EQ(u.ui->hitTest({640, 360}), cover);
    EXPECT_EQ(u.ui->hitTest({10, 10}), cover);
}

TEST_F(HitTest, ANestedCanvasSortingOnItsOwnStandsAbovePagesDrawnAfterItsPanel) {
    // A panel with a corner button, and after it a full-screen page that covers it.
    GameObject* panel = u.element("Panel", nullptr, {1280, 720});
    Button* corner = u.button("Corner", {560, 300}, {100, 100}, panel);
    corner->onClick.add([this] { rec.add("Corner"); });
    GameObject* page = u.element("Page", nullptr, {1280, 720});
    page->AddComponent<Image>();
    const Vec2 at = UiWorld::centre(&corner->gameObject());
    EXPECT_EQ(u.ui->hitTest(at), page);
    EXPECT_EQ(u.ui->findButton("Corner"), corner) << "found, but covered";
    // Finding goes by name and ignores cover, but a click is sent through the button's place on
    // screen, where the page takes it.
    EXPECT_FALSE(u.ui->click("Corner"));

    auto* own = corner->gameObject().AddComponent<Canvas>();
    own->overrideSorting = true;
    own->sortingOrder = 1;
    tap(at);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"Corner"});
    RecordingPainter painter;
    u.ui->draw(painter, 1280, 720);
    ASSERT_FALSE(painter.batches.empty());
    float left = 1e9f;
    // The last batch is the topmost one drawn. The corner button is 100 wide and centred at x
    // 1200, so its leftmost vertex should be at 1150, whereas the page's would be at 0.
    for (const UiVertex& v : painter.batches.back().vertices) left = std::min(left, v.pos.x);
    EXPECT_NEAR(left, at.x - 50.0f, 0.5f) << "drawn last, over the page";
    EXPECT_NEAR(UiWorld::centre(&corner->gameObject()).x, at.x, 0.01f) << "laid out in its panel as before";

    // It goes with its panel, and a group round it that lets pointers through still does.
    panel->SetActive(false);
    EXPECT_EQ(u.ui->hitTest(at), page);
    panel->SetActive(true);
    // The group sits on the panel, above the nested canvas, so its own sorting does not free the
    // button from its ancestors' groups.
    panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(u.ui->hitTest(at), page);
    // Below a higher canvas it stays below.
    Canvas* top = u.makeCanvas("Top", 5);
    u.element("Cover", &top->gameObject(), {1280, 720})->AddComponent<Image>();
    // Blocking is restored so that the corner button competes again and loses only because its
    // order 1 is below 5.
    panel->GetComponent<CanvasGroup>()->blocksRaycasts = true;
    EXPECT_EQ(u.ui->hitTest(at)->name, "Cover");
}

TEST_F(HitTest, MaskClipsHitsOutsideItsRectangle) {
    GameObject* view = u.element("View", nullptr, {200, 100}, {0, -200});
    view->AddComponent<RectMask>();
    // A child sticking out of the viewport is only hit where it is visible.
    Image* row = u.image("Row", view, {600, 40});
    EXPECT_EQ(u.ui->hitTest({640, 560}), &row->gameObject());
    // The row reaches x 940 but the view ends at 740, so 900 lies on the row's clipped part; the
    // view has no graphic of its own to catch it.
    EXPECT_EQ(u.ui->hitTest({900, 560}), nullptr);
}

TEST_F(HitTest, RotatedElementIsHitOnItsTurnedShape) {
    GameObject* bar = u.element("Bar", nullptr, {400, 20}, {0, 250});
    bar->AddComponent<Image>();
    const Vec2 centre(640, 110), alongX(800, 110);
    EXPECT_EQ(u.ui->hitTest(alongX), bar);
    bar->transform().setLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(u.ui->hitTest(centre), bar);
    // After the quarter turn the bar covers only x 630 to 650, so a point 160 to the side misses,
    // though it lies inside the unturned rectangle.
    EXPECT_EQ(u.ui->hitTest(alongX), nullptr);
    EXPECT_EQ(u.ui->hitTest({640, 200}), bar);  // the bar now runs down the screen
}

}  // namespace

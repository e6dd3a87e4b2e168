/*
 * Drives the UI widgets as a player would, with taps, drags, wheel turns and typed text sent
 * through `UiSystem`, and checks the widgets' state, their callbacks and the batches a recording
 * painter collects. Two fixtures build a name field and a scrolling list of rows; the scrollbar
 * and toast tests set up their own world. Pointer positions are screen pixels with y growing
 * downward and (640, 360) in the middle, while anchors and anchored positions grow upward, so a
 * list dragged up has a larger y. The text scale is static, so a test that changes it has to put
 * it back.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace lr;
using lr::test::UiWorld;

namespace {

// A focusable field with a six-character limit, a label for the typed text and another for the
// placeholder. The listeners copy what the field reports into `changes` and `ends`, so a test can
// check how often an event fired as well as its text.
struct NameField : ::testing::Test {
    UiWorld u;
    InputField* field;
    Text* shown;
    Text* hint;
    std::vector<std::string> changes, ends;
    NameField() {
        GameObject* g = u.element("_Inputfieldref", nullptr, {460, 74});
        g->AddComponent<Image>();
        field = g->AddComponent<InputField>();
        shown = u.element("Text", g, {424, 74})->AddComponent<Text>();
        hint = u.element("Placeholder", g, {424, 74})->AddComponent<Text>();
        hint->text = "Enter name...";
        field->textComponent = shown;
        field->placeholder = hint;
        field->characterLimit = 6;
        field->onValueChanged.add([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.add([this](const std::string& s) { ends.push_back(s); });
        u.w.tick();
    }
    // The centre is worked out at each call, so the tap still lands after a change of layout.
    // Press and release share one point, which makes it a tap and not a drag.
    void tapField() {
        Vec2 p = UiWorld::centre(&field->gameObject());
        u.ui->pointerDown(p);
        u.ui->pointerUp(p);
    }
};

TEST_F(NameField, TypingNeedsFocusAndStopsAtTheLimitInCharacters) {
    EXPECT_FALSE(u.ui->typeText("Rider")) << "no field has focus yet";
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(hint->enabled());

    tapField();
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(u.ui->wantsTextInput());
    EXPECT_TRUE(u.ui->typeText("Zoë"));  // ë is two bytes, one character
    // Three places are left after "Zoë", so once the newline and tab are dropped "Rac" fits and
    // "er" is cut.
    EXPECT_TRUE(u.ui->typeText("\n\tRacer"));
    EXPECT_EQ(field->text(), "ZoëRac") << "control characters dropped, six characters kept";
    EXPECT_EQ(shown->text, "ZoëRac");
    EXPECT_FALSE(hint->enabled());
    // One event for each accepted call, not one per character.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "ZoëRac"}));
    EXPECT_EQ(field->feedText("x"), 0);

    // The four steps take c, a, R and ë. Removing bytes instead would leave "Zo" followed by the
    // first half of ë.
    field->backspace();
    field->backspace();
    field->backspace();
    field->backspace();
    EXPECT_EQ(field->text(), "Zo") << "backspace takes a whole character";
    u.ui->feedText("\xC3");  // half a character from a broken source
    EXPECT_EQ(field->text(), "Zo");

    // Enter drops the focus and reports the final text once; after that typed text is refused
    // again.
    u.ui->keyDown(UiKey::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Zo"});
    EXPECT_FALSE(u.ui->typeText("more"));
}

// With nothing typed the caret blinks a clear gap before the placeholder's first letter (the
// ink the player sees, not the label's box), inside the field, at every shape and text size
// and however the words are aligned.
TEST_F(NameField, TheCaretOfAnEmptyFieldStandsClearOfThePlaceholder) {
    hint->text = "Your name";
    hint->fontSize = shown->fontSize = 32;
    struct Case {
        int width, height;
        float textScale;
        TextAnchor align;
    };
    const Case cases[] = {
        {1280, 720, 1.0f, TextAnchor::MiddleLeft},   {800, 600, 1.0f, TextAnchor::MiddleLeft},
        {720, 1280, 1.0f, TextAnchor::MiddleLeft},   {2520, 1080, 1.0f, TextAnchor::MiddleLeft},
        {800, 600, 2.0f, TextAnchor::MiddleLeft},    {1280, 720, 1.5f, TextAnchor::MiddleLeft},
        {1280, 720, 1.0f, TextAnchor::MiddleCenter}, {800, 600, 1.5f, TextAnchor::UpperRight},
    };
    // The focus lasts through the loop. The cases change scale, alignment and screen size and then
    // draw, with no frame ticked in between.
    tapField();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " text x" +
                     std::to_string(c.textScale) + " align " + std::to_string(static_cast<int>(c.align)));
        Text::setScale(c.textScale);
        shown->alignment = hint->alignment = c.align;
        u.ui->setScreenSize(c.width, c.height);
        RecordingPainter painter;
        u.ui->draw(painter, c.width, c.height);
        ASSERT_FALSE(painter.batches.empty());
        // Batches are kept in drawing order, and the caret is a plain shape without a bitmap,
        // which tells it from the text.
        const UiRect caret = RecordingPainter::bounds(painter.batches.back().vertices);
        ASSERT_EQ(painter.batches.back().bitmap, nullptr) << "the last thing drawn is the caret";

        // Fetched after the draw, so the pointer is that of the bitmap just drawn and can be
        // matched against the batches.
        const Bitmap* words = hint->bitmap();
        ASSERT_NE(words, nullptr);
        UiRect quad{};
        for (const auto& b : painter.batches)
            if (b.bitmap == words) quad = RecordingPainter::bounds(b.vertices);
        ASSERT_GT(quad.width, 0.0f) << "the placeholder is drawn";
        words->ready();
        // Finds the leftmost column with visible ink, taking alpha above 48 of 255 so that faint
        // edge pixels don't count. The inner loop stops at the best column so far, so a later row
        // can only move it left.
        int firstInk = words->width;
        for (int y = 0; y < words->height; ++y)
            for (int x = 0; x < firstInk; ++x)
                if (words->rgba[(static_cast<size_t>(y) * words->width + x) * 4 + 3] > 48) firstInk = x;
        // Turns a bitmap column into a screen position: column 20 of a 200-wide bitmap, drawn 100
        // px wide from x = 300, lies at 310.
        const float inkX =
            quad.x + quad.width * static_cast<float>(firstInk) / static_cast<float>(words->width);
        // A quad 38.4 px high gives an em of 32, and the gap asked for below is then 0.12 * 32,
        // about 3.8 px.
        const float em = quad.height / 1.2f;  // the line's height on screen, near enough
        EXPECT_LE(caret.xMax() + 0.12f * em, inkX) << "a clear gap before the first letter";
        EXPECT_GT(caret.yMax(), quad.y);
        EXPECT_LT(caret.y, quad.yMax()) << "beside the words, not above or below them";
        // The gap must not be won by pushing the caret out past the field's left edge, which is
        // the risk with left-aligned words.
        EXPECT_GE(caret.x, field->gameObject().GetComponent<RectTransform>()->screenRect().x);
    }
    Text::setScale(1.0f);
    u.ui->setScreenSize(1280, 720);
}

TEST_F(NameField, TappingElsewhereEndsEditingAndSetTextRespectsTheLimit) {
    tapField();
    u.ui->typeText("Ann");
    // The field covers x 410 to 870 and y 323 to 397, so this press lands well outside it.
    u.ui->pointerDown({5, 5});
    u.ui->pointerUp({5, 5});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Ann"});
    // Text set from code needs no focus but obeys the same limit: nine characters become six.
    field->setText("Alexandra");
    EXPECT_EQ(field->text(), "Alexan");
}

TEST(UiScrollbar, ValueAndSizeClampAndPlaceTheHandle) {
    UiWorld u;
    GameObject* barObj = u.element("_scrollrectref", nullptr, {20, 400});
    barObj->AddComponent<Image>();
    auto* bar = barObj->AddComponent<Scrollbar>();
    // With no size of its own the handle is shaped by the anchors the bar gives it: a share of
    // 0.25 of a 400 px bar is 100 px.
    GameObject* handle = u.element("Handle", barObj, {0, 0});
    handle->AddComponent<Image>();
    bar->handleRect = handle->GetComponent<RectTransform>();
    bar->setSize(0.25f);
    std::vector<float> seen;
    bar->onValueChanged.add([&](const float& v) { seen.push_back(v); });

    // 16/15 overshoots and clamps to 1. NAN compares false with everything, so it needs its own
    // answer, 0; the value is already 0 by then, which is why four calls give three events.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {16.0f / 15.0f, 1.0f}, {-3.0f, 0.0f}, {NAN, 0.0f}};
    for (auto [in, out] : cases) {
        bar->setValue(in);
        EXPECT_EQ(bar->value(), out) << in;
    }
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.0f})) << "no event when the value stays";

    // Bottom-to-top: value 1 puts the handle's top at the bar's top.
    bar->setValue(1.0f);
    auto* h = handle->GetComponent<RectTransform>();
    // The lower anchor is value * (1 - size) = 1 * 0.75. The bar spans y 160 to 560 on screen, so
    // the handle covers 160 to 260.
    EXPECT_FLOAT_EQ(h->anchorMin.y, 0.75f);
    EXPECT_FLOAT_EQ(h->anchorMax.y, 1.0f);
    EXPECT_NEAR(h->screenRect().y, 160.0f, 1e-3f);
    EXPECT_NEAR(h->screenRect().height, 100.0f, 1e-3f);

    // Grabbing the handle and dragging it 150 px down (of 300 px of travel) halves the value.
    u.ui->pointerDown({640, 200});
    // The drag counts from where the handle was gripped. The grip at 200 is 10 px above the
    // handle's middle; snapping that middle to the pointer would give about 0.53 instead.
    u.ui->pointerMove({640, 350});
    u.ui->pointerUp({640, 350});
    EXPECT_NEAR(bar->value(), 0.5f, 1e-3f);
    u.ui->pointerDown({640, 900});  // off the bar: nothing
    // Had the press at 900 counted as a grab, this long move up would have driven the value to 1.
    u.ui->pointerMove({640, 100});
    EXPECT_NEAR(bar->value(), 0.5f, 1e-3f);
}

struct ChallengeList : ::testing::Test {
    UiWorld u;
    ScrollRect* scroll;
    RectTransform* content;
    Scrollbar* bar;
    std::vector<std::string> clicks;
    ChallengeList() {
        // A 300-unit viewport over fifteen 100-unit rows: 1200 units to scroll.
        GameObject* view = u.element("Viewport", nullptr, {400, 300});
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();  // its own viewport: it clips without a mask
        // Anchored and pivoted at the viewport's top, so an anchored y of 0 shows the first row
        // and 1200 shows the last.
        GameObject* list = u.element("Content", view, {400, 1500}, {0, 0}, {0.5f, 1.0f});
        content = list->GetComponent<RectTransform>();
        for (int i = 0; i < 15; ++i) {
            // Row i is centred 50 + 100 * i below the list's top. That offset is meant from the
            // top edge, so the anchors are moved there just below; `button` anchors to the middle.
            Button* b = u.button("Challenge" + std::to_string(i), {0, -50.0f - 100.0f * i}, {380, 90}, list);
            auto* rt = b->gameObject().GetComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
            b->onClick.add([this, i] { clicks.push_back("Challenge" + std::to_string(i)); });
        }
        scroll->content = content;
        GameObject* barObj = u.element("Bar", nullptr, {20, 300}, {220, 0});
        barObj->AddComponent<Image>();
        bar = barObj->AddComponent<Scrollbar>();
        scroll->setVerticalScrollbar(bar);
    }
};

TEST_F(ChallengeList, DraggingScrollsClampsAndCancelsTheClick) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    // The share of the list in view: 300 of 1500.
    EXPECT_FLOAT_EQ(bar->size(), 0.2f);
    // Drag up by 200 px: the list follows the finger and the press turns into a scroll.
    u.ui->pointerDown({640, 450});
    u.ui->pointerMove({640, 350});
    u.ui->pointerMove({640, 250});
    u.ui->pointerUp({640, 250});
    EXPECT_TRUE(clicks.empty());
    // The full 200 px count, including the distance it took to tell the drag from a tap.
    EXPECT_NEAR(content->anchoredPosition().y, 200.0f, 1e-3f);
    EXPECT_NEAR(bar->value(), 1.0f - 200.0f / 1200.0f, 1e-4f);

    // A small wobble is still a tap: it clicks the row under it (row 3 is now at the centre).
    u.ui->pointerDown({640, 360});
    // At a scroll of 200 the list's top is at screen y 210 - 200 = 10, so row 3, centred 350 below
    // it, sits at 360. Both ends of the wobble are inside that row.
    u.ui->pointerMove({643, 355});
    u.ui->pointerUp({643, 355});
    EXPECT_EQ(clicks, std::vector<std::string>{"Challenge3"});
    EXPECT_NEAR(content->anchoredPosition().y, 200.0f, 1e-3f);

    u.ui->wheel({640, 360}, -100.0f);  // far past the end
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 1200.0f);
}

TEST_F(ChallengeList, BarDrivesTheListAndRowsOutsideTheMaskAreNeitherDrawnNorHit) {
    bar->setValue(0.5f);
    // The bar runs the other way from the offset: (1 - 0.5) * 1200 = 600.
    EXPECT_NEAR(content->anchoredPosition().y, 600.0f, 1e-3f);
    // Row 5 does lie under this point, covering y 115 to 205, but the viewport begins at 210 and
    // its clip applies to hits too.
    EXPECT_EQ(u.ui->hitTest({640, 150}), nullptr) << "a row scrolled above the viewport";
    RecordingPainter painter;
    u.ui->draw(painter, 1280, 720);
    size_t clipped = 0;
    for (auto& b : painter.batches) clipped += b.clipped ? 1 : 0;
    EXPECT_EQ(clipped, 15u) << "every row draws under the viewport's clip";
    // Batch 0 is the viewport's own unclipped image, so the rows start at 1. The clip is the
    // 400x300 viewport centred on the screen: 640 - 200 and 360 - 150.
    EXPECT_EQ(painter.batches[1].clip, Vec4(440, 210, 400, 300));
}

TEST(UiToasts, MessagesQueueAndShowForTheirTimeEvenWhilePaused) {
    UiWorld u;
    // Game time stands still from here on, so the toasts have to count unscaled time.
    u.w.rt.time().setTimeScale(0.0f);
    Toasts::show("50 coins added successfully");
    // The texts differ in one capital letter, which is how the checks below tell the two messages
    // apart.
    Toasts::show("50 Coins added successfully");
    Toasts* t = Toasts::instance();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->current(), "50 coins added successfully");
    EXPECT_EQ(t->queued(), 1u);
    u.w.run(2.4);
    EXPECT_EQ(t->current(), "50 coins added successfully");
    // The first message is still up at 2.4 s and has given way by 2.6 s; the second then gets as
    // long before the queue is empty.
    u.w.run(0.2);
    EXPECT_EQ(t->current(), "50 Coins added successfully");
    u.w.run(2.6);
    EXPECT_EQ(t->current(), "");
    EXPECT_EQ(u.ui->hitTest({640, 650}), nullptr) << "toasts never catch a tap";
}

}  // namespace

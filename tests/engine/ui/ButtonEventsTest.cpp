#include <gtest/gtest.h>

#include "UiFixture.h"
#include "support/CaughtFaults.h"

using namespace lr;
using lr::test::Handlers;
using lr::test::Recorder;
using lr::test::UiWorld;
using Calls = std::vector<std::string>;

namespace {

// The HUD and feedback behaviours share rec, which puts their calls into a single sequence. The
// tag tells them apart: entries from the feedback object start with its name.
struct ButtonEvents : ::testing::Test {
    UiWorld u;
    Recorder rec;
    Button* accel;
    Handlers* hud;       // the game's HUD behaviour, elsewhere in the scene
    Handlers* feedback;  // a press-feedback behaviour sitting next to the button

    ButtonEvents() {
        hud = GameObject::Create("HUD")->AddComponent<Handlers>();
        hud->rec = &rec;
        accel = u.button("Accelbutton", {400, -200});
        feedback = accel->gameObject().AddComponent<Handlers>();
        feedback->rec = &rec;
        feedback->tag = "feedback";
        accel->bind(UiEvent::PointerDown, hud, "Accelnow");
        accel->bind(UiEvent::PointerUp, hud, "Disablebooster");
        // The extra text is handed to the handler and shows up in the record as Challengeclicked
        // 7.
        accel->bind(UiEvent::Click, hud, "Challengeclicked", "7");
    }
    Vec2 at() const { return UiWorld::centre(&accel->gameObject()); }
};

TEST_F(ButtonEvents, DownUpThenClickWithTheObjectHooks) {
    u.ui->pointerDown(at());
    EXPECT_TRUE(accel->isPressed());
    EXPECT_EQ(accel->gameObject().GetComponent<Image>()->tint(), accel->colors.pressed);
    u.ui->pointerUp(at());
    EXPECT_FALSE(accel->isPressed());
    // Fixes the order: for down and up the bound handler runs before the hook on the button's own
    // object, and the click handler comes last. -1 is the pointer id the hooks see when the test
    // passes none.
    EXPECT_EQ(rec.calls, (Calls{"Accelnow", "feedback.OnPointerDown -1", "Disablebooster",
                                "feedback.OnPointerUp -1 click", "Challengeclicked 7"}));
}

TEST_F(ButtonEvents, ReleaseOutsideOrAfterADragAwayGivesNoClick) {
    u.ui->pointerDown(at());
    u.ui->pointerMove({10, 10});
    u.ui->pointerUp({10, 10});
    // The up hook has no click suffix here, and Challengeclicked is missing.
    EXPECT_EQ(rec.calls,
              (Calls{"Accelnow", "feedback.OnPointerDown -1", "Disablebooster", "feedback.OnPointerUp -1"}))
        << "the release still reaches the pressed button so held controls let go";
    rec.clear();
    // Down outside, up on the button: neither press nor click.
    u.ui->pointerDown({10, 10});
    u.ui->pointerUp(at());
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(ButtonEvents, TwoFingersHoldTwoButtonsAtOnce) {
    Button* left = u.button("Leftbutton", {-400, -200});
    left->onPointerDown.add([&] { rec.add("Leftmove"); });
    left->onPointerUp.add([&] { rec.add("Idlenow"); });
    u.ui->pointerDown(at(), 0);
    u.ui->pointerDown(UiWorld::centre(&left->gameObject()), 1);
    EXPECT_TRUE(accel->isPressed());
    EXPECT_TRUE(left->isPressed());
    // Drops the two presses so that the next check sees only what lifting finger 1 causes.
    rec.clear();
    u.ui->pointerUp(UiWorld::centre(&left->gameObject()), 1);
    EXPECT_TRUE(accel->isPressed()) << "lifting the steering finger keeps the accelerator held";
    EXPECT_EQ(rec.calls, Calls{"Idlenow"});
    // A small slide that stays on the button must still end in a click, unlike the drag away
    // tested above.
    u.ui->pointerMove(at() + Vec2(30, 0), 0);
    u.ui->pointerUp(at() + Vec2(30, 0), 0);
    EXPECT_FALSE(accel->isPressed());
    EXPECT_EQ(rec.calls.back(), "Challengeclicked 7");
}

TEST_F(ButtonEvents, HiddenWhileHeldComesBackUnpressedAndDestroyedTargetsAreSkipped) {
    u.ui->pointerDown(at());
    accel->gameObject().SetActive(false);
    accel->gameObject().SetActive(true);
    EXPECT_FALSE(accel->isPressed());
    EXPECT_EQ(accel->gameObject().GetComponent<Image>()->tint(), accel->colors.normal);
    // Ends the pointer that was down when the button was hidden, so the next press starts fresh;
    // whatever it records is thrown away.
    u.ui->pointerUp(at());
    rec.clear();
    // The bindings on the button still name the HUD, and no frame runs before the next press, so
    // the dead target must be skipped straight away.
    Destroy(&hud->gameObject());
    u.ui->pointerDown(at());
    u.ui->pointerUp(at());
    EXPECT_EQ(rec.calls, (Calls{"feedback.OnPointerDown -1", "feedback.OnPointerUp -1 click"}));
}

TEST_F(ButtonEvents, FindButtonByObjectNameOrBoundHandlerAmongLiveButtons) {
    EXPECT_EQ(u.ui->findButton("Accelbutton"), accel);
    EXPECT_EQ(u.ui->findButton("Accelnow"), accel);
    EXPECT_EQ(u.ui->findButton("Challengeclicked"), accel);
    EXPECT_EQ(u.ui->findButton("Nosuch"), nullptr);
    // Listed in the order of the bind calls.
    EXPECT_EQ(accel->boundHandlers(), (Calls{"Accelnow", "Disablebooster", "Challengeclicked"}));

    // A hidden copy of the same handler (a page not shown) does not count.
    Button* hiddenHome = u.button("Home1", {0, 0});
    hiddenHome->bind(UiEvent::Click, hud, "Homeclicked");
    // Hidden before the lookup, so the handler name alone must not be enough to find it.
    hiddenHome->gameObject().SetActive(false);
    EXPECT_EQ(u.ui->findButton("Homeclicked"), nullptr);
    Button* home = u.button("Home2", {0, 100});
    home->bind(UiEvent::Click, hud, "Homeclicked");
    EXPECT_EQ(u.ui->findButton("Homeclicked"), home);

    // Pop-ups share button names: of two live ones, the one not covered is the one meant.
    Button* under = u.button("CloseBtn", {300, 200});
    GameObject* popup = u.element("Popup", nullptr, {700, 500});
    // The image gives the pop-up a surface that lies over the first CloseBtn; the second is its
    // child and stays on top.
    popup->AddComponent<Image>();
    Button* top = u.button("CloseBtn", {300, 200}, {80, 80}, popup);
    EXPECT_EQ(u.ui->findButton("CloseBtn"), top);
    // Hiding the parent takes its button out of the search as well, so the name falls back to the
    // one underneath.
    popup->SetActive(false);
    EXPECT_EQ(u.ui->findButton("CloseBtn"), under);
}

// A script may ask for thousands of buttons that are not there: each ask costs what it finds,
// not a walk over every button of every page.
TEST_F(ButtonEvents, LookupsCostWhatTheyFindNotHowManyButtonsThereAre) {
    for (int i = 0; i < 300; ++i) u.button("B" + std::to_string(i), {0, 0}, {10, 10});
    const auto before = u.ui->lookupWork();
    for (int i = 0; i < 20000; ++i) EXPECT_EQ(u.ui->findButton("Missing" + std::to_string(i)), nullptr);
    EXPECT_EQ(u.ui->lookupWork().indexBuilds, before.indexBuilds + 1) << "one index for the frame";
    EXPECT_EQ(u.ui->lookupWork().buttonsVisited, before.buttonsVisited);
    EXPECT_EQ(u.ui->findButton("B150")->gameObject().name, "B150");
    EXPECT_EQ(u.ui->lookupWork().buttonsVisited, before.buttonsVisited + 1);

    // A page that opens in the middle of a frame is there for the next ask.
    Button* late = u.button("Late", {0, 0});
    EXPECT_EQ(u.ui->findButton("Late"), late);
    late->bind(UiEvent::Click, hud, "Homeclicked");
    EXPECT_EQ(u.ui->findButton("Homeclicked"), late);
    // A rename comes or goes with the frame.
    late->gameObject().name = "Renamed";
    EXPECT_EQ(u.ui->findButton("Late"), nullptr);
    u.w.tick();
    EXPECT_EQ(u.ui->findButton("Renamed"), late);
    late->gameObject().SetActive(false);
    EXPECT_EQ(u.ui->findButton("Renamed"), nullptr);
}

TEST_F(ButtonEvents, AutomatedPressesGoThroughTheRealDispatch) {
    EXPECT_TRUE(u.ui->press("Accelnow"));
    EXPECT_TRUE(accel->isPressed());
    // A second press must fail instead of sending another down event; likewise the second release
    // below finds nothing held.
    EXPECT_FALSE(u.ui->press("Accelnow")) << "already held";
    EXPECT_TRUE(u.ui->release("Accelnow"));
    EXPECT_FALSE(u.ui->release("Accelnow"));
    EXPECT_EQ(rec.calls.front(), "Accelnow");
    EXPECT_EQ(rec.calls.back(), "Challengeclicked 7");
    rec.clear();

    EXPECT_TRUE(u.ui->click("Accelbutton"));
    EXPECT_EQ(rec.calls.back(), "Challengeclicked 7");
    rec.clear();

    // A pop-up over the button takes the tap, as it would from a finger.
    GameObject* popup = u.element("Popup", nullptr, {1280, 720});
    popup->AddComponent<Image>();
    // The false result and the empty record belong together: a blocked click must not reach the
    // handler by a side route.
    EXPECT_FALSE(u.ui->click("Accelnow"));
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(ButtonEvents, ArrowKeysMoveTheSelectionAndEnterClicks) {
    Button* right = u.button("Right", {800, -200});  // off to the right of the accelerator
    right->onClick.add([&] { rec.add("Right clicked"); });
    RecordingPainter painter;
    // Drawn before anything is selected, to get the batch count without a focus ring. The later
    // comparison relies on the painter holding only its latest draw.
    u.ui->draw(painter, 1280, 720);
    size_t plain = painter.batches.size();

    u.ui->keyDown(UiKey::Right);
    ASSERT_NE(u.ui->selected(), nullptr) << "the first arrow selects a button";
    // The first arrow may pick either button, so a second press is sent only if it did not land on
    // the right one.
    if (u.ui->selected() != right) u.ui->keyDown(UiKey::Right);
    EXPECT_EQ(u.ui->selected(), right);
    u.ui->keyDown(UiKey::Left);
    EXPECT_EQ(u.ui->selected(), accel);
    u.ui->keyDown(UiKey::Right);
    u.ui->draw(painter, 1280, 720);
    EXPECT_EQ(painter.batches.size(), plain + 4) << "a focus ring of four bars";
    u.ui->keyDown(UiKey::Enter);
    // Only the selected button may react; the accelerator was selected in between and must not
    // have fired.
    EXPECT_EQ(rec.calls, Calls{"Right clicked"});
}

// The focus mark takes its control's shape: a ring round a round button, a rounded outline
// round a rounded one (both drawn with a picture of that shape), four bars round a plain one.
TEST(UiFocusMark, FollowsTheShapeOfTheChosenControl) {
    struct Case {
        const char* what;
        SpriteRef shape;
        bool pictured;  // drawn with a picture of the shape rather than four flat bars
        size_t corners;  // vertices of the mark
    };
    const Case cases[] = {
        {"round", Sprites::circle(128), true, 6},
        {"rounded", Sprites::roundedRect(22.0f), true, 54},
        {"plain", nullptr, false, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiWorld w;
        Button* b = w.button("Only", {0, 0});
        b->gameObject().GetComponent<Image>()->sprite = c.shape;
        if (c.shape && c.shape->border.x > 0) b->gameObject().GetComponent<Image>()->type = Image::Type::Sliced;
        w.ui->keyDown(UiKey::Right);
        ASSERT_EQ(w.ui->selected(), b);
        RecordingPainter painter;
        w.ui->draw(painter, 1280, 720);
        // What is drawn after the button itself is the mark.
        const UiRect button = b->gameObject().GetComponent<RectTransform>()->screenRect();
        size_t after = 0;
        for (size_t i = 0; i < painter.batches.size(); ++i) {
            const UiRect bounds = RecordingPainter::bounds(painter.batches[i].vertices);
            if (std::abs(bounds.width - button.width) < 0.5f && std::abs(bounds.x - button.x) < 0.5f) after = i + 1;
        }
        size_t vertices = 0;
        bool pictured = false;
        for (size_t i = after; i < painter.batches.size(); ++i) {
            vertices += painter.batches[i].vertices.size();
            pictured = pictured || painter.batches[i].bitmap != nullptr;
        }
        EXPECT_EQ(pictured, c.pictured);
        EXPECT_EQ(vertices, c.corners);
    }
}

// Enter presses the page's first choice when the keys have chosen nothing; while that choice is
// still on its way in (scaled to nothing) Enter waits rather than press what stands beside it.
TEST(UiKeys, EnterWithNothingChosenPressesTheDefault) {
    UiWorld u;
    Recorder rec;
    Button* first = u.button("First", {-300, 0});
    Button* chosen = u.button("Chosen", {300, 0});
    first->onClick.add([&] { rec.add("first"); });
    chosen->onClick.add([&] { rec.add("chosen"); });
    chosen->isDefault = true;
    chosen->gameObject().transform().setLocalScale(Vec3(0.0f));
    u.ui->keyDown(UiKey::Enter);
    EXPECT_TRUE(rec.calls.empty()) << "the default is not there yet";
    chosen->gameObject().transform().setLocalScale(Vec3(1.0f));
    u.ui->keyDown(UiKey::Enter);
    EXPECT_EQ(rec.calls, Calls{"chosen"});
    EXPECT_EQ(u.ui->selected(), chosen) << "and the mark shows where Enter went";
}

// The back key presses the topmost back control; a screen that holds the key without one of
// its own lets nothing beneath answer it.
TEST(UiKeys, TheBackKeyClosesWhatIsOnTopAndGoesNoFurther) {
    UiWorld u(true);
    Recorder rec;
    Button* pageBack = u.button("Pageback", {-400, 300}, {100, 60});
    pageBack->answersBack = true;
    pageBack->onClick.add([&] { rec.add("page"); });
    auto backKey = [&] {
        u.input->feedKey(KeyCode::Escape, true);
        u.w.tick();
        const bool through = Input::backKeyDown();
        u.input->feedKey(KeyCode::Escape, false);
        u.w.tick();
        return through;
    };
    EXPECT_FALSE(backKey());
    EXPECT_EQ(rec.calls, Calls{"page"});

    Canvas* over = u.makeCanvas("Popup", 10);
    GameObject* screen = u.element("Screen", &over->gameObject(), {1280, 720});
    screen->AddComponent<Image>();
    screen->AddComponent<BackStop>();
    Button* close = u.button("Close", {0, 0}, {100, 60}, screen);
    close->answersBack = true;
    close->onClick.add([&] { rec.add("close"); });
    close->gameObject().SetActive(false);  // a close that comes late
    rec.clear();
    EXPECT_FALSE(backKey()) << "held by the screen";
    EXPECT_TRUE(rec.calls.empty()) << "and nothing beneath it answered";
    close->gameObject().SetActive(true);
    EXPECT_FALSE(backKey());
    EXPECT_EQ(rec.calls, Calls{"close"});
    screen->SetActive(false);
    rec.clear();
    EXPECT_FALSE(backKey());
    EXPECT_EQ(rec.calls, Calls{"page"});
    pageBack->gameObject().SetActive(false);
    EXPECT_TRUE(backKey()) << "with no one to answer it the key reaches the game";
}

}  // namespace

namespace {

TEST(UiFromInput, MouseAndTouchesFromTheInputSystemPressButtons) {
    // Here the UI gets its pointers from the input system, so fed events take effect only when the
    // world ticks. That is why a tick comes before the checks.
    UiWorld u(true);
    InputSystem* in = u.input;
    Recorder rec;
    Button* a = u.button("A", {-300, 0});
    Button* b = u.button("B", {300, 0});
    a->onClick.add([&] { rec.add("A"); });
    b->onPointerDown.add([&] { rec.add("B down"); });
    b->onPointerUp.add([&] { rec.add("B up"); });
    Vec2 pa = UiWorld::centre(&a->gameObject()), pb = UiWorld::centre(&b->gameObject());

    in->feedMouseMove(pa);
    in->feedMouseButton(0, true);
    u.w.tick();
    EXPECT_TRUE(a->isPressed());
    in->feedMouseButton(0, false);
    u.w.tick();
    EXPECT_EQ(rec.calls, Calls{"A"});
    rec.clear();

    // Finger 0 holds B while finger 1 taps A; the mouse copy of the touch is ignored.
    in->feedTouch(0, pb, TouchPhase::Began);
    // Repeats the touch as a mouse press at the same spot. If both counted, B down would be
    // recorded twice.
    in->feedMouseMove(pb);
    in->feedMouseButton(0, true);
    u.w.tick();
    in->feedTouch(1, pa, TouchPhase::Began);
    u.w.tick();
    in->feedTouch(1, pa, TouchPhase::Ended);
    u.w.tick();
    // Finger 1 came and went on A without letting go of B.
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(rec.calls, (Calls{"B down", "A"}));
    in->feedTouch(0, pb, TouchPhase::Ended);
    // The mouse copy is released too, and must not add a second B up.
    in->feedMouseButton(0, false);
    u.w.tick();
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(rec.calls, (Calls{"B down", "A", "B up"}));
}

// A button bound to a name its target does not list fails as the scene is built, not at the
// first press; pressing it later reports again and calls nothing.
TEST_F(ButtonEvents, BindingAHandlerTheTargetLacksIsAFault) {
    lr::test::CaughtFaults faults;
    Button* home = u.button("Homebutton", {0, 0});
    home->bind(UiEvent::Click, hud, "Homeclicked");
    EXPECT_TRUE(faults.lines.empty());
    home->bind(UiEvent::Click, hud, "Homeclick");
    home->bind(UiEvent::Click, nullptr, "Homeclicked");
    ASSERT_EQ(faults.lines.size(), 2u);
    EXPECT_NE(faults.lines[0].find("'Homeclick'"), std::string::npos) << faults.lines[0];
    home->click();
    EXPECT_EQ(rec.calls, Calls{"Homeclicked"});
    EXPECT_EQ(faults.lines.size(), 3u);
}

}  // namespace

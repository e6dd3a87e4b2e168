// The movable HUD: the layout page drags and sizes the race's buttons over the race HUD as a
// race builds it, offers the right hand, the left and one hand, and keeps a layout for each
// shape of screen; the race stands its buttons there, every one on the screen, apart, a finger
// wide, and pressing the same handler as ever.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/ui/Ui.h"
#include "game/menu/Hudlayoutpage.h"
#include "game/menu/MenuFixture.h"
#include "game/race/RaceFixture.h"
#include "game/shared/Hudlayouts.h"

using namespace lr;

namespace {

/// The menu with the layout page open, on a screen of this size.
struct LayoutPage {
    menutest::MenuWorld m;
    LayoutPage(int w = 1280, int h = 720) {
        // The size goes in before the page is opened, so the page is built for it. The 1280 by 720
        // default is the size behind the pixel limits in the tests below.
        m.ui->setScreenSize(w, h);
        m.go("ShowSettingsnow");
        m.go("Hudlayoutbutton");
    }
    Hudlayoutpage& page() { return *Hudlayoutpage::Obj; }
    // Null when nothing under Controls has this path; centre() and drag() use the result at once,
    // so they need a path that exists.
    GameObject* button(const char* path) {
        Transform* t = page().Controls->transform().find(path);
        return t ? &t->gameObject() : nullptr;
    }
    Vec2 centre(const char* path) { return button(path)->GetComponent<RectTransform>()->screenCenter(); }
    /// A finger on the button, moved by `by` pixels in a few steps, and lifted.
    void drag(const char* path, Vec2 by) {
        const Vec2 from = centre(path);
        m.ui->pointerDown(from, 0);
        // Every step is reckoned from where the finger went down, not from where the button is
        // now, so a button that stops short does not bend the finger's path. A move by (-300,
        // -150) passes through (-75, -37.5), (-150, -75) and (-225, -112.5) before the full
        // distance.
        for (int i = 1; i <= 4; ++i) m.ui->pointerMove(from + by * (static_cast<float>(i) / 4.0f), 0);
        m.ui->pointerUp(from + by, 0);
        m.w.tick();
    }
};

/// Where the race stands each of its riding buttons, and what they press.
struct Seen {
    // Values, not pointers into the scene: the tests compare them after the race they were read
    // from is gone.
    UiRect rect;
    std::vector<std::string> handlers;
};
// Reads the live race through UIcontrol::Obj, so a race must be loaded when it is called; the
// parameter itself is not used. A movable with several paths gets an entry for each of them.
std::map<std::string, Seen> raceButtons(test::RaceHud& r) {
    std::map<std::string, Seen> out;
    GameObject* controls = UIcontrol::Obj->Ingamecontrols.get();
    for (const Hudlayouts::Movable& m : Hudlayouts::movables())
        for (const char* path : m.paths) {
            GameObject* g = &controls->transform().find(path)->gameObject();
            out[path] = {g->GetComponent<RectTransform>()->screenRect(),
                         g->GetComponent<Button>()->boundHandlers()};
        }
    (void)r;
    return out;
}

// Half a pixel of overlap in either direction still counts as apart, which leaves room for
// rounding where two buttons touch. A shared strip 0.4 wide and 80 high passes; one 0.6 wide and
// 80 high does not.
bool apart(const UiRect& a, const UiRect& b) {
    const UiRect i = UiRect::intersect(a, b);
    return i.width <= 0.5f || i.height <= 0.5f;
}

TEST(MovableHud, ALeftHandedLayoutMirrorsEveryButtonOnScreenAndEachPressesWhatItDid) {
    std::map<std::string, Seen> builtIn, mirrored;
    {
        // Each fixture has a block of its own, so the race is gone before the menu is built and
        // the menu before the second race; they share singletons such as UIcontrol::Obj.
        test::RaceHud r;
        r.loadAndStart();
        builtIn = raceButtons(r);
    }
    std::unique_ptr<Store> kept;
    {
        LayoutPage p;
        p.m.go("Lefthandedbutton", 0.1);
        EXPECT_TRUE(p.m.store->hasKey("lr.hud.desktop"));
        // Taken out before the menu is destroyed, so the layout the page wrote outlives it.
        kept = std::move(p.m.store);
    }
    test::RaceHud r;
    r.store = std::move(kept);
    // The assignment above destroys the store the fixture came with. PlayerPrefs must point at the
    // new one before the race loads, or the race would not find the left-handed layout.
    PlayerPrefs::use(r.store.get());
    UIcontrol* hud = r.loadAndStart();
    mirrored = raceButtons(r);
    ASSERT_EQ(mirrored.size(), builtIn.size());
    for (const auto& [path, seen] : mirrored) {
        const Seen& was = builtIn.at(path);
        EXPECT_GE(seen.rect.x, 0.0f) << path;
        EXPECT_GE(seen.rect.y, 0.0f) << path;
        EXPECT_LE(seen.rect.xMax(), 1280.0f) << path;
        EXPECT_LE(seen.rect.yMax(), 720.0f) << path;
        // The riding buttons across the screen; the top corner's stay, clear of the readouts.
        bool corner = false;
        for (const Hudlayouts::Movable& m : Hudlayouts::movables())
            for (const char* p : m.paths)
                if (path == p) corner = m.corner;
        // The arrows keep their order, so each takes the other's mirrored place.
        const std::string twin =
            path == std::string("Arrowkeycontrols/Leftbutton")    ? "Arrowkeycontrols/Rightbutton"
            : path == std::string("Arrowkeycontrols/Rightbutton") ? "Arrowkeycontrols/Leftbutton"
                                                                  : path;
        // Mirroring is 1280 - x: a button centred at 1100 belongs at 180. With the arrows at 100
        // and 250, the left one is held to its twin's 250 and belongs at 1030, the right one at
        // 1180, so left is still left of right. A corner button is compared with its own unchanged
        // x.
        const float x = builtIn.at(twin).rect.center().x;
        EXPECT_NEAR(seen.rect.center().x, corner ? x : 1280.0f - x, 2.0f) << path;
        EXPECT_NEAR(seen.rect.center().y, was.rect.center().y, 2.0f) << path;
        EXPECT_EQ(seen.handlers, was.handlers) << path;
        // The same 48 pixels that the shrinking test below expects as the smallest side at 96 dpi.
        EXPECT_GE(seen.rect.width, 48.0f) << path;
    }

    // A finger at each button's middle, through the HUD's own hit testing, presses it.
    struct Press {
        const char* path;
        // A plain function pointer is enough because the lambdas capture nothing. Each reads its
        // flag when called, so one entry serves for both the press and the release.
        bool (*held)();
    };
    const Press presses[] = {
        {"Tiltcontrols/Accelerator", [] { return Gamecontrol::Accel; }},
        {"Tiltcontrols/Brake", [] { return Gamecontrol::Deaccel; }},
        {"Boosterbutton", [] { return Gamecontrol::Boosterclicked; }},
    };
    for (const Press& p : presses) {
        const Vec2 c = mirrored.at(p.path).rect.center();
        // No frame is stepped between the touch and the check, so the handler has to set its flag
        // within the pointer event itself.
        r.ui->pointerDown(c, 3);
        EXPECT_TRUE(p.held()) << p.path;
        r.ui->pointerUp(c, 3);
        EXPECT_FALSE(p.held()) << p.path;
    }
    // Switches the race to the arrows, which the touch below needs; the pedals were pressed before
    // this for the same reason.
    hud->ShowTitlcontrol();
    const Vec2 left = mirrored.at("Arrowkeycontrols/Leftbutton").rect.center();
    const Vec2 right = mirrored.at("Arrowkeycontrols/Rightbutton").rect.center();
    EXPECT_GT(left.x, 640.0f) << "the arrows now on the right of the screen";
    EXPECT_LT(left.x, right.x) << "the left one still left of the right one";
    r.ui->pointerDown(left, 4);
    EXPECT_TRUE(Gamecontrol::Leftlean);
    r.ui->pointerUp(left, 4);
}

TEST(MovableHud, AButtonDragsWhereTheFingerTakesItButNeverUnderAnotherOrOffTheScreen) {
    LayoutPage p;
    const char* gas = "Tiltcontrols/Accelerator";
    const Vec2 start = p.centre(gas);
    p.drag(gas, Vec2(-300.0f, -150.0f));
    EXPECT_NEAR(p.centre(gas).x, start.x - 300.0f, 1.0f);
    EXPECT_NEAR(p.centre(gas).y, start.y - 150.0f, 1.0f);
    EXPECT_EQ(p.page().Chosen(), "tiltgas");
    Hudlayouts::Layout stored;
    // Read back through the store rather than from the page, to show that letting go is enough to
    // save. Places are fractions of the screen, so the 1e-4 allowed below is about 0.13 pixels
    // across 1280.
    ASSERT_TRUE(Hudlayouts::load("desktop", stored)) << "kept as it is let go";
    EXPECT_NEAR(stored.at("tiltgas").at.x, p.page().Layoutnow().at("tiltgas").at.x, 1e-4f);
    EXPECT_NEAR(stored.at("tiltgas").at.y, p.page().Layoutnow().at("tiltgas").at.y, 1e-4f);

    // Onto the booster: it stops short, beside it.
    const Vec2 before = p.centre(gas);
    // Aimed at the booster's very middle: followed all the way, the finger would leave the two
    // buttons centred on each other.
    p.drag(gas, p.centre("Boosterbutton") - before);
    const UiRect g = p.button(gas)->GetComponent<RectTransform>()->screenRect();
    const UiRect b = p.button("Boosterbutton")->GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(apart(g, b)) << "not under the booster";

    // Off the edge: it stays whole on the screen.
    p.drag(gas, Vec2(2000.0f, 2000.0f));
    // 2000 pixels is more than the screen's whole width or height, so wherever the drag began only
    // the page's own limit can keep the button in view.
    const UiRect e = p.button(gas)->GetComponent<RectTransform>()->screenRect();
    EXPECT_LE(e.xMax(), 1280.5f);
    EXPECT_LE(e.yMax(), 720.5f);

    // Onto a readout: never.
    p.drag("Boosterbutton", p.m.object("Speedpanel")->GetComponent<RectTransform>()->screenCenter() -
                                p.centre("Boosterbutton"));
    EXPECT_TRUE(apart(p.button("Boosterbutton")->GetComponent<RectTransform>()->screenRect(),
                      p.m.object("Speedpanel")->GetComponent<RectTransform>()->screenRect()));
}

TEST(MovableHud, AButtonShrinksToAFingersWidthAtTheScreensDensityAndNoFurther) {
    struct Case {
        float dpi;
        float smallest;  // pixels
    };
    // The finger's width is 9 mm, but not under 48 pixels. At 400 dpi, 400 * 9 / 25.4 is about
    // 141.7 pixels; at 96 dpi the same sum gives only 34, so the 48 holds.
    for (Case c : {Case{96.0f, 48.0f}, Case{400.0f, 400.0f * 9.0f / 25.4f}}) {
        // Set before the page is built and put back at the end of each pass: the density is global
        // and would otherwise carry over into the page below and into later tests.
        Screen::setHeadlessDpi(c.dpi);
        LayoutPage p;
        const char* horn = "Hornbutton";
        // A press and lift without movement picks the button, and the size buttons act on the one
        // picked.
        p.drag(horn, Vec2(0.0f, 0.0f));  // chosen
        ASSERT_EQ(p.page().Chosen(), "horn");
        // The presses go on after the limit is reached, so this also checks that further ones
        // change nothing.
        for (int i = 0; i < 20; ++i) p.m.go("Smallerbutton", 0.02);
        const float side = p.button(horn)->GetComponent<RectTransform>()->screenRect().width;
        EXPECT_NEAR(side, c.smallest, 1.0f) << c.dpi << " dpi";
        Screen::setHeadlessDpi(96.0f);
    }
    LayoutPage p;
    p.drag("Tiltcontrols/Accelerator", Vec2(0.0f, 0.0f));
    for (int i = 0; i < 30; ++i) p.m.go("Biggerbutton", 0.02);
    const UiRect gas = p.button("Tiltcontrols/Accelerator")->GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(apart(gas, p.button("Boosterbutton")->GetComponent<RectTransform>()->screenRect()))
        << "it grows only while it has room";
    EXPECT_LE(gas.xMax(), 1280.5f);
}

TEST(MovableHud, EachShapeOfScreenKeepsItsOwnLayoutAndALayoutScalesWithTheWindow) {
    std::unique_ptr<Store> kept;
    {
        LayoutPage p;
        p.m.go("Lefthandedbutton", 0.1);
        EXPECT_EQ(p.page().Shape(), "desktop");
        // The page stays open while the screen changes from 1.78 to 2.17 times as wide as high,
        // and has to move to the other layout by itself. Seeing a new shape stores nothing; only
        // choosing a layout for it does.
        p.m.ui->setScreenSize(2340, 1080);  // the phone's shape
        p.m.wait(0.1);
        EXPECT_EQ(p.page().Shape(), "phone");
        EXPECT_FALSE(p.m.store->hasKey("lr.hud.phone"));
        p.m.go("Onehandedbutton", 0.1);
        kept = std::move(p.m.store);
    }
    EXPECT_TRUE(kept->hasKey("lr.hud.phone"));
    EXPECT_TRUE(kept->hasKey("lr.hud.desktop"));

    // Each layout in a race on its shape of screen, at more than one size: every button on the
    // screen, a finger wide and apart from those it shows with; the phone's for one hand.
    struct Size {
        int w, h;
        const char* shape;
    };
    // The ratios differ within a shape too: 1.78 and 1.71 for desktop, 2.17 and 2.33 for phone. A
    // layout saved at one size therefore has to fit screens of slightly different proportions, not
    // just larger ones.
    for (Size sz : {Size{1280, 720, "desktop"}, Size{1920, 1080, "desktop"}, Size{1536, 900, "desktop"},
                    Size{2340, 1080, "phone"}, Size{2520, 1080, "phone"}}) {
        SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h));
        test::RaceHud r;
        // Both layouts go into every race's store, so the race has to pick the right one by its
        // own screen.
        for (const char* shape : {"desktop", "phone"})
            r.store->setString(Hudlayouts::storedKey(shape), kept->getString(Hudlayouts::storedKey(shape)));
        r.ui->setScreenSize(sz.w, sz.h);
        r.loadAndStart();
        EXPECT_EQ(Hudlayouts::shapeOf(sz.w, sz.h), sz.shape);
        const auto seen = raceButtons(r);
        for (const auto& [path, s] : seen) {
            EXPECT_TRUE(s.rect.x >= -0.5f && s.rect.y >= -0.5f && s.rect.xMax() <= sz.w + 0.5f &&
                        s.rect.yMax() <= sz.h + 0.5f)
                << path;
            EXPECT_GE(s.rect.width, 47.5f) << path;
        }
        // Comparing the ids takes each pair once and never a button with itself. Pairs that
        // together() rules out are not shown at the same time and may share a place.
        for (const Hudlayouts::Movable& a : Hudlayouts::movables())
            for (const Hudlayouts::Movable& b : Hudlayouts::movables())
                if (std::string(a.id) < b.id && Hudlayouts::together(a, b)) {
                    EXPECT_TRUE(apart(seen.at(a.paths.front()).rect, seen.at(b.paths.front()).rect))
                        << a.id << " and " << b.id;
                }
        // The two shapes were given different layouts above, so the side GAS stands on also tells
        // which one was loaded.
        const float gasX = seen.at("Tiltcontrols/Accelerator").rect.center().x;
        if (std::string(sz.shape) == "desktop") {
            EXPECT_LT(gasX, sz.w * 0.5f) << "left-handed";
        } else {
            for (const char* riding :
                 {"Tiltcontrols/Accelerator", "Tiltcontrols/Brake", "Boosterbutton", "Hornbutton",
                  "Arrowkeycontrols/Leftbutton", "Arrowkeycontrols/Rightbutton"})
                EXPECT_GT(seen.at(riding).rect.center().x, sz.w * 0.5f)
                    << riding << ": under the right thumb";
        }
    }
}

TEST(MovableHud, ResetAndADamagedLayoutLeaveTheButtonsAsTheRaceBuildsThem) {
    std::map<std::string, Seen> builtIn;
    {
        test::RaceHud r;
        r.loadAndStart();
        builtIn = raceButtons(r);
    }
    // In turn: text that does not parse, a place outside the 0 to 1 range, an entry with its third
    // number absent, and a list where an object belongs.
    for (const char* stored :
         {"not json", "{\"tiltgas\": [2, 0.5, 100]}", "{\"tiltgas\": [0.5, 0.5]}", "[]"}) {
        SCOPED_TRACE(stored);
        test::RaceHud r;
        r.store->setString("lr.hud.desktop", stored);
        r.loadAndStart();
        const auto seen = raceButtons(r);
        // Compared exactly, with no pixel allowed: a refused layout must leave the places
        // untouched, not put back to nearly the same.
        for (const auto& [path, s] : seen) EXPECT_EQ(s.rect.center(), builtIn.at(path).rect.center()) << path;
    }
    LayoutPage p;
    p.m.go("Lefthandedbutton", 0.1);
    ASSERT_TRUE(p.m.store->hasKey("lr.hud.desktop"));
    p.m.go("Resetlayoutbutton", 0.1);
    // Reset removes the key instead of storing the built-in places, so this shape is again as if
    // never laid out.
    EXPECT_FALSE(p.m.store->hasKey("lr.hud.desktop"));
    EXPECT_EQ(p.page().Layoutnow().at("tiltgas").at.x > 0.5f, true) << "back on the right";
}

}  // namespace

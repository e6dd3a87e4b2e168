#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "content/Content.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/menu/Daynightmodeselection.h"

using namespace lr;

namespace {

// The whole way round with the game's own scenes, pressing only what a player can press:
// menu, mode, day/night, garage, Play, the race, its results, Next, and back in the menu the
// day/night page again.
TEST(MenuLoop, FromTheMenuThroughARaceBackToTheDayNightPage) {
    test::TestWorld w;
    auto store = Store::openMemory();
    PlayerPrefs::use(store.get());
    menutest::freshProcess();
    w.rt.addSystem(std::make_unique<PhysicsWorld>());
    w.rt.addSystem(std::make_unique<InputSystem>());
    UiSystem* ui = w.rt.addSystem(std::make_unique<UiSystem>());
    registerContent(w.rt);
    if (!w.rt.scenes().hasScene("Menu")) registerMenuScene(w.rt);
    ASSERT_TRUE(w.rt.scenes().LoadScene("Menu"));
    w.rt.applyPendingSceneLoad();
    w.tick();

    auto press = [&](const char* name, double settle) {
        ASSERT_TRUE(ui->click(name)) << "cannot press " << name << " in " << w.rt.scenes().activeScene().name;
        w.run(settle);
    };
    press("ShowModesNow", 1.2);
    press("ShowDayNightmodeselection", 1.2);
    press("Nightmodeoneway", 1.2);
    press("Nextbuttonclicked", 0.2);  // a look at bike 1, not owned
    press("Prevbuttonclicked", 0.2);
    press("Playbuttonclicked", 0.5);
    ASSERT_EQ(w.rt.scenes().activeScene().name, "Ingame");
    EXPECT_TRUE(Menupage::Nightmode);
    EXPECT_FALSE(Menupage::Checkistwoway);

    w.run(6.0);  // intro and countdown
    press("Showpauseset", 0.2);
    press("Homeclicked", 0.5);
    press("Nextbuttonclicked", 0.2);
    ASSERT_EQ(w.rt.scenes().activeScene().name, "Menu");
    w.run(1.5);
    ASSERT_TRUE(Daynightmodeselection::Obj);
    EXPECT_TRUE(Daynightmodeselection::Obj->gameObject().activeSelf()) << "the page the ride was chosen on";
    EXPECT_FALSE(Menupage::Obj->gameObject().activeSelf());
    EXPECT_TRUE(ui->findButton("Daymodetwoway")) << "and its choices are there to press";
    PlayerPrefs::use(nullptr);
}

}  // namespace

// How a race ends, heard from the hub: the first scene's ad hub lives on into the race scene
// as built, and every page the race reports reaches it.
#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "engine/ui/Ui.h"
#include "game/engagement/hub/HubFixture.h"

using namespace lr;
using lr::test::shown;

namespace {

struct RaceEnd : lr::test::HubTest {
    BikeTable bikes = BikeTable::fallback();
    UiSystem* ui = nullptr;

    RaceEnd() {
        lr::test::resetRaceStatics();
        w.frame = 1.0f / 64.0f;
        w.rt.addSystem(std::make_unique<InputSystem>());
        w.rt.addSystem(std::make_unique<PhysicsWorld>());
        ui = w.rt.addSystem(std::make_unique<UiSystem>());
        registerBikes(w.rt.resources(), bikes);
        registerRaceScene(w.rt);
    }
    ~RaceEnd() override { w.rt.time().setTimeScale(1.0f); }

    /// The hub up and the menu passed, then a free ride until its riding buttons are up.
    UIcontrol* ride() {
        build();
        for (int i = 0; i < 64 * 20 && menuLoads == 0; ++i) w.tick();
        EXPECT_EQ(menuLoads, 1);
        w.rt.scenes().LoadScene(SceneNames::Ingame);
        w.rt.applyPendingSceneLoad();
        runGame(6.1);
        return UIcontrol::Obj.get();
    }
    int pages(const char* page) const { return count(std::string("----- RunActions pageType=") + page); }
};

TEST_F(RaceEnd, PauseAndHomeRightAfterACrashEndTheRaceOnce) {
    UIcontrol* hud = ride();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(lr::test::crashIntoRoadblock(*ui, [this] { w.tick(); }));
    // A tenth of a second after the crash, before its glass and resume page are due.
    runGame(0.1);
    ASSERT_TRUE(ui->click("Pausebutton"));
    ASSERT_TRUE(ui->click("Homebutton"));
    ASSERT_TRUE(shown(hud->Levelcompleteset));

    // Past when the crash would have cracked the glass, then shown its resume page, and
    // then that page would have run out.
    runGame(1.0);
    EXPECT_FALSE(shown(hud->Glasseffectimage)) << "no cracked glass over the results";
    runGame(2.0);
    EXPECT_FALSE(shown(hud->Resumpageset)) << "no resume page over the results";
    EXPECT_FALSE(shown(hud->Ingamecontrols));
    runGame(6.0);
    EXPECT_TRUE(shown(hud->Levelcompleteset));
    EXPECT_EQ(pages("PreLF"), 0);
    EXPECT_EQ(pages("LC"), 1);
}

}  // namespace

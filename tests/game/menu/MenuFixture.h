#pragma once
#include <memory>
#include <string>

#include "content/MenuScene.h"
#include "engine/audio/AudioListener.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/store/Store.h"
#include "engine/ui/Ui.h"
#include "game/menu/Menupage.h"
#include "game/menu/Settingspage.h"
#include "game/menu/Upgradepage.h"
#include "game/race/UIcontrol.h"
#include "support/TestWorld.h"

namespace menutest {

/// The class-level state as a fresh process has it.
inline void freshProcess() {
    Menupage::Isstarted = Menupage::Checkistwoway = Menupage::Missionmode = Menupage::Nightmode = false;
    Menupage::IsMultiplayer = Menupage::IsFromChallengespage = Menupage::IsFromDayNightmodepage = false;
    UIcontrol::IsTilt = true;
    UIcontrol::Missionnumber = 0;
    Upgradepage::Bikeindexvalue = 0;
    Settingspage::IsMute = false;
    lr::AudioListener::setVolume(1.0f);
    lr::Application::clearQuitRequest();
}

/// A fresh process with an empty store and the real menu scene, driven through its UI at
/// 1280x720. "Ingame" is a stand-in that only counts its loads.
struct MenuWorld {
    lr::test::TestWorld w;
    std::unique_ptr<lr::Store> store = lr::Store::openMemory();
    lr::InputSystem* input = nullptr;
    lr::UiSystem* ui = nullptr;
    int raceLoads = 0;

    explicit MenuWorld(bool load = true) {
        lr::PlayerPrefs::use(store.get());
        freshProcess();
        input = w.rt.addSystem(std::make_unique<lr::InputSystem>());
        ui = w.rt.addSystem(std::make_unique<lr::UiSystem>());
        registerMenuScene(w.rt);
        w.rt.scenes().registerScene("Ingame", 2, [this] { ++raceLoads; });
        if (load) {
            loadMenu();
            wait(1.5);  // the main menu's buttons pop in
        }
    }
    ~MenuWorld() { lr::PlayerPrefs::use(nullptr); }

    /// Loads "Menu" as a race's Next does and runs its first frame.
    void loadMenu() {
        w.rt.scenes().LoadScene("Menu");
        w.rt.applyPendingSceneLoad();
        w.tick();
    }
    void wait(double seconds) { w.run(seconds); }
    /// Clicks a live button by object or handler name, then lets the page change play out.
    void go(const std::string& button, double settle = 1.2) {
        ASSERT_TRUE(ui->click(button)) << "no live, uncovered button '" << button << "'";
        wait(settle);
    }
    static lr::GameObject* object(const std::string& name) { return lr::GameObject::Find(name); }
    /// Whether the page (a root object) is shown; found even while inactive.
    bool shown(const std::string& page) const {
        for (lr::GameObject* g : w.rt.rootObjects())
            if (g->name == page) return g->activeSelf();
        ADD_FAILURE() << "no page " << page;
        return false;
    }
    template <class T>
    static T* find(const std::string& name) {
        lr::GameObject* g = lr::GameObject::Find(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    void pressKey(lr::KeyCode key) {
        input->feedKey(key, true);
        w.tick();
        input->feedKey(key, false);
        w.tick();
    }
};

}  // namespace menutest

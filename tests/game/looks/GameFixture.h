#pragma once
// The whole game in one process, as the program builds it but headless: every scene and
// resource, the desktop stand-ins of the outside services (adverts, push, leaderboards, web
// pages), an in-memory store and no network. Driven through its buttons by name, as a script
// drives the program.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/Content.h"
#include "content/FirstScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Toasts.h"
#include "engine/ui/Ui.h"
#include "game/engagement/AdManager.h"
#include "game/menu/MenuFixture.h"
#include "game/menu/NotificationController.h"
#include "game/race/RaceFixture.h"
#include "services/DesktopServices.h"
#include "services/Services.h"
#include "support/TestWorld.h"

namespace lr::test {

/// Whether the object of that name is there and shown.
inline bool shown(const std::string& name) {
    GameObject* g = GameObject::Find(name);
    return g && g->activeInHierarchy();
}

struct GameWorld {
    std::unique_ptr<Store> store = Store::openMemory();
    TestWorld w;
    InputSystem* input = nullptr;
    UiSystem* ui = nullptr;
    HttpClient* http = nullptr;

    /// Offline, or online with the remote configuration at `configUrl`.
    explicit GameWorld(const std::string& configUrl = {}) {
        PlayerPrefs::use(store.get());
        resetRaceStatics();
        menutest::freshProcess();
        services::Services::reset();
        Application::setReachabilityOverride(configUrl.empty() ? ReachabilityOverride::Offline
                                                               : ReachabilityOverride::Online);
        AdManager::ConfigBaseUrl = configUrl;
        NotificationController::Clock = nullptr;
        registerContent(w.rt);
        services::DesktopServices::install(w.rt, loadGameSettings(), 3);
        http = w.rt.addSystem(std::make_unique<HttpClient>());
        Application::setLinkOpener([](const std::vector<std::string>&) {});
        input = w.rt.addSystem(std::make_unique<InputSystem>());
        w.rt.addSystem(std::make_unique<PhysicsWorld>());
        ui = w.rt.addSystem(std::make_unique<UiSystem>());
        Application::setToastSink([](const std::string& text) { Toasts::show(text); });
        w.rt.addSystem(std::make_unique<AudioSystem>(AudioDevice::Null));
        w.rt.addSystem(Renderer::createNull());
        w.rt.scenes().LoadScene(0);
        w.rt.applyPendingSceneLoad();
    }
    ~GameWorld() {
        services::Services::reset();
        Application::setToastSink({});
        Application::setLinkOpener({});
        AdManager::ConfigBaseUrl.clear();
        Application::setReachabilityOverride(ReachabilityOverride::Detect);
        Application::clearQuitRequest();
        PlayerPrefs::use(nullptr);
        w.rt.time().setTimeScale(1.0f);
    }

    /// One frame; while a download is on its way frames take their real length, as the
    /// program's do, so the game's waits for the network mean what they say.
    void tick() {
        w.tick();
        if (http->activeCount() > 0) std::this_thread::sleep_for(std::chrono::duration<double>(w.frame));
    }
    void wait(double seconds) {
        const double end = w.rt.time().unscaledTime() + seconds - 1e-9;
        while (w.rt.time().unscaledTime() < end) tick();
    }
    /// Waits up to `patience` seconds for a live button of that name (object or handler), then
    /// clicks it and lets `settle` seconds pass; false when it never came.
    bool click(const std::string& name, double patience = 15.0, double settle = 1.2) {
        const double end = w.rt.time().unscaledTime() + patience;
        while (!ui->findButton(name)) {
            if (w.rt.time().unscaledTime() >= end) {
                ADD_FAILURE() << "no button '" << name << "' came in " << patience << " s";
                return false;
            }
            tick();
        }
        const bool ok = ui->click(name);
        if (!ok) ADD_FAILURE() << "the button '" << name << "' could not be pressed";
        wait(settle);
        return ok;
    }
    /// Waits up to `patience` seconds for a named object to be shown.
    bool waitFor(const std::string& name, double patience = 15.0) {
        const double end = w.rt.time().unscaledTime() + patience;
        for (;;) {
            if (shown(name)) return true;
            if (w.rt.time().unscaledTime() >= end) return false;
            tick();
        }
    }
    void pressKey(KeyCode key) {
        input->feedKey(key, true);
        w.tick();
        input->feedKey(key, false);
        w.tick();
    }
};

}  // namespace lr::test

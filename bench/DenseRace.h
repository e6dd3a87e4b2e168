#pragma once
// One two-way free race of the game in its densest traffic, windowed or not, driven frame by
// frame, for the benchmarks that time or count riding: the world as `lanerush --mode free
// --twoway [--night] --autopilot` builds it (the hub's scene first, the online services
// offline), with the spawner taken to its shortest gap and tick once the race is under way,
// as six minutes of riding would. The built-in rider rides it; after a crash it takes the
// resume page's video and rides on, and where a ride still ends on its results page the next
// one starts as a player's would. Benchmarks that time frames of riding can have each crash
// start the next ride at once instead, as the garage's Play would, rather than spend the video
// standing still.
#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/OnlineServices.h"
#include "app/Options.h"
#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/engagement/AdManager.h"
#include "game/menu/Menupage.h"
#include "game/menu/Upgradepage.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIvehilcecontrol.h"

namespace lr::bench {

class DenseRace {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    DenseRace(bool night, bool windowed, bool newRideAfterCrash = false, unsigned seed = 7)
        : newRideAfterCrash_(newRideAfterCrash) {
        runtime_ = std::make_unique<Runtime>();
        Random::seed(seed);
        registerContent(*runtime_);
        store_ = Store::openMemory();
        PlayerPrefs::use(store_.get());
        // A returning player: the welcome gift is behind them.
        PlayerPrefs::SetString(StoredKeys::IsGotWelcomeGift, "true");
        Options o;
        o.headless = !windowed;
        o.network = Options::Network::Offline;
        installOnlineServices(*runtime_, o, 7);
        runtime_->addSystem(std::make_unique<InputSystem>());
        runtime_->addSystem(std::make_unique<PhysicsWorld>());
        runtime_->addSystem(std::make_unique<UiSystem>());
        runtime_->addSystem(std::make_unique<Autopilot>());
        runtime_->addSystem(std::make_unique<AudioSystem>(AudioDevice::Null));
        if (windowed) {
            WindowOptions wo;
            wo.vsync = false;  // presented by the window's own pacing, as the game does here
            window_ = Window::create(wo, &error_);
            if (!window_) return;
            window_->setPacing(1.0 / 60.0);
            Screen::setCurrentWindow(window_.get());
            auto gl = Renderer::createGl(*window_, &error_);
            if (!gl) return;
            renderer_ = runtime_->addSystem(std::move(gl));
        } else {
            renderer_ = runtime_->addSystem(Renderer::createNull());
        }
        Menupage::Missionmode = false;
        Menupage::IsMultiplayer = false;
        Menupage::Nightmode = night;
        Menupage::Checkistwoway = true;
        Upgradepage::Bikeindexvalue = 0;
        // The hub's scene first, as every run has it, then straight into the race.
        SceneManager& scenes = runtime_->scenes();
        scenes.LoadScene(0);
        runtime_->applyPendingSceneLoad();
        if (AdManager* hub = AdManager::instance.get()) hub->IsMenuLoaded = true;
        startRace();
        ready_ = true;
    }
    ~DenseRace() {
        runtime_.reset();
        Screen::setCurrentWindow(nullptr);
        window_.reset();
        PlayerPrefs::use(nullptr);
    }

    bool ready() const { return ready_; }
    Window* window() const { return window_.get(); }
    const RenderStats& stats() const { return renderer_->stats(); }
    RenderMemory memory() const { return renderer_->memory(); }
    const std::string& error() const { return error_; }

    void frame() {
        if (window_) window_->pollEvents();
        runtime_->tick(kFrame);
        const bool halted = Gamecontrol::Gamestopnow && !Gamecontrol::Intronow;
        if (halted && !halted_) ++crashes_;
        halted_ = halted;
        haltedFrames_ = halted ? haltedFrames_ + 1 : 0;
        if (newRideAfterCrash_ && haltedFrames_ > 30) {
            ++restarts_;
            startRace();
            return;
        }
        // With no video to ride on, the ride ends on its results page; the next one starts
        // where a player's would, at the garage's Play.
        const UIcontrol* hud = UIcontrol::Obj.get();
        if (hud && hud->Levelcompleteset && hud->Levelcompleteset->activeInHierarchy()) {
            ++restarts_;
            startRace();
        }
    }
    /// Halts since the start (crashes: the rider never presses the home button), and rides
    /// that ended on their results page.
    int crashes() const { return crashes_; }
    int restarts() const { return restarts_; }

    // Riding, not standing at the start or halted after a crash.
    bool riding() const { return Gamecontrol::Obj && !Gamecontrol::Gamestopnow && !Gamecontrol::Intronow; }

    int vehiclesOnRoad() const {
        int n = 0;
        if (AIvehilcecontrol* s = AIvehilcecontrol::Obj.get())
            for (const auto& v : s->Allvehilces)
                if (v && v->activeInHierarchy()) ++n;
        return n;
    }

    // Once the race is under way, the spawner goes to its shortest gap and tick.
    void thicken() {
        if (thickened_ || !riding()) return;
        if (AIvehilcecontrol* s = AIvehilcecontrol::Obj.get()) {
            for (int i = 0; i < 8; ++i) s->Moretraffic();
            thickened_ = true;
        }
    }

  private:
    void startRace() {
        thickened_ = false;
        // As the results page's Next does on the way to the garage's Play: the halt is over.
        Gamecontrol::Gamestopnow = false;
        runtime_->scenes().LoadScene(SceneNames::Ingame);
        runtime_->applyPendingSceneLoad();
    }

    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Window> window_;
    Renderer* renderer_ = nullptr;  // owned by the runtime
    std::string error_;
    bool ready_ = false;
    bool thickened_ = false;
    bool halted_ = false;
    bool newRideAfterCrash_ = false;
    int haltedFrames_ = 0;
    int crashes_ = 0, restarts_ = 0;
};

}  // namespace lr::bench

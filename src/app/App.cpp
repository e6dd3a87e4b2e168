#include "app/App.h"

#include <algorithm>
#include <vector>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <system_error>
#include <thread>
#include <tuple>

#include <SDL.h>

#include "app/Autopilot.h"
#include "app/DisplayProbe.h"
#include "app/OnlineServices.h"
#include "app/RaceWatch.h"
#include "app/ScriptInput.h"
#include "content/AppIcon.h"
#include "content/Content.h"
#include "content/DemoScene.h"
#include "content/FirstScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/store/FolderLock.h"
#include "engine/store/StorageSync.h"
#include "engine/store/Store.h"
#include "engine/ui/Toasts.h"
#include "engine/ui/UiSystem.h"
#include "game/engagement/AdManager.h"
#include "game/menu/Menupage.h"
#include "game/menu/Upgradepage.h"
#include "game/race/Gamecontrol.h"
#include "game/race/Nearmisses.h"
#include "game/race/UIcontrol.h"
#include "game/records/Dailyhighway.h"
#include "game/records/Ghostrider.h"
#include "game/shared/GameNames.h"
#include "game/shared/SaveNotice.h"

namespace lr {
namespace {

// The window's icon: big enough for a task bar or a window switcher, cheap to paint.
constexpr int kWindowIconSize = 64;
// The first frame, shown as soon as the window is open: the night blue of the loading panels.
constexpr uint32_t kFirstFrameColor = 0x0d1018;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// Once a frame, after everything the frame wrote: writes the disk refused are tried again,
// and the player sees whether progress is being saved.
class StoreKeeper : public RuntimeSystem {
  public:
    explicit StoreKeeper(Store& store) : store_(store) {}
    void onEndFrame(Runtime&) override {
        store_.retry();
        SaveNotice::follow(store_);
    }

  private:
    Store& store_;
};

// Whole seconds print as integers, others to the millisecond.
nlohmann::ordered_json secondsValue(double s) {
    double ms = std::round(s * 1000.0) / 1000.0;
    if (ms == std::floor(ms) && std::fabs(ms) < 1e15) return static_cast<long long>(ms);
    return ms;
}

}  // namespace

App::App(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {
    // In a window the terminal hears only what its player should: warnings, errors and that
    // sound is off. The detailed log is for --verbose, and a headless run, a tool's, keeps it.
    const bool detailed = options_.verbose || options_.headless;
    previousSink_ = Log::setSink([this, detailed](LogLevel level, std::string_view line) {
        if (!detailed && level < LogLevel::Warning) return;
        err_ << '[' << levelName(level) << "] " << line << '\n';
    });
}

App::~App() {
    runtime_.reset();  // scene objects go before the store they may write to
    // The renderer went with the runtime, while its GL context still existed.
    Screen::setCurrentWindow(nullptr);
    Screen::keepWindowSize(false);
    window_.reset();
    PlayerPrefs::use(nullptr);
    store_.reset();
    folderLock_.reset();  // the folder is free once the store is closed
    Log::setSink(previousSink_);
}

int App::run() {
    if (int rc = start(); rc != 0) return rc;
    frameLoop();
    return finish();
}

int App::start() {
    if (!options_.headless) {
        std::string why;
        if (!displayAvailable(why)) {
            err_ << "lanerush: no display available: " << why << ".\n"
                 << "Run with --headless to play without a window.\n";
            return 1;
        }
        // The window first, so the player sees it at once while the rest gets ready.
        if (!openWindow()) return 1;
    }
    runtime_ = std::make_unique<Runtime>();
    if (options_.seed) {
        Random::seed(*options_.seed);
    } else {
        std::random_device rd;
        Random::seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
    }
    Dailyhighway::Date = options_.date;  // the daily highway's day: today unless given
    registerContent(*runtime_);
    registerDemoScene(*runtime_);
    if (!options_.scene.empty() && !runtime_->scenes().hasScene(options_.scene)) {
        err_ << "lanerush: --scene: there is no scene named '" << options_.scene << "'\n";
        return 2;
    }
    if (int rc = openStore(); rc != 0) return rc;
    installOnlineServices(*runtime_, options_, options_.seed.value_or(1));
    // The script plays before the input system each frame, so that its keys reach everything
    // that reads the keys, the pages' arrows, Enter and back key included, as a keyboard's do.
    if (!options_.script.empty()) {
        std::string why;
        if (!addInputScript(*runtime_, options_.script, why)) {
            err_ << "lanerush: --script: " << why << "\n";
            return 2;
        }
    }
    addWorldSystems();
    if (!setUpPresentation()) return 1;
    return loadFirstScene();
}

int App::finish() {
    if (window_) {
        const FrameWork f = frameWork();
        char line[160];
        std::snprintf(line, sizeof line, "window frames: the last %d took %.1f ms (median), %.1f ms (p95) of work",
                      f.frames, double(f.medianMs), double(f.p95Ms));
        Log::info(line);
    }
    if (!quitSent_) runtime_->sendApplicationQuit();
    quitSent_ = true;
    // For the long-run tools, in a window too, where no summary is printed.
    if (race_) {
        char line[96];
        std::snprintf(line, sizeof line, "ridden %.3f s of %.3f s", race_->ridden(),
                      runtime_->time().unscaledTime());
        Log::info(line);
    }
    // What the disk refused so far gets one last, patient try before the game goes.
    store_->retry(2000);
    storage::flushNow();
    if (options_.headless) {
        printSummary();
        if (options_.printStore) printStore();
    } else if (options_.printStore) {
        printStore();
    }
    out_.flush();
    if (!options_.screenshot.empty() && !screenshotWritten_) {
        const bool wall = options_.clock == Options::Clock::Wall;
        if (!screenshotRequested_) {
            // The moment never came: the game stood paused (a pause, an advert) or it ended
            // first. Not a display fault, so not status 1.
            err_ << "lanerush: --screenshot: no frame reached " << (wall ? "wall" : "game") << " time "
                 << secondsValue(*options_.at) << " s; the run ended at game time "
                 << secondsValue(runtime_->time().time()) << " s, after "
                 << secondsValue(runtime_->time().unscaledTime()) << " s"
                 << (wall ? "" : " (game time stands still in a pause or an advert: --clock wall counts on)")
                 << "\n";
            return kStatusShotNotReached;
        }
        err_ << "lanerush: --screenshot: " << options_.screenshot << " could not be written\n";
        return kStatusShotNotWritten;
    }
    return 0;
}

int App::openStore() {
    namespace fs = std::filesystem;
    std::string dir = options_.dataDir;
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir, ec)) {
            err_ << "lanerush: --data-dir: cannot use the folder '" << dir << "'"
                 << (ec ? ": " + ec.message() : std::string()) << "\n";
            return 2;
        }
    } else {
        dir = Store::defaultDirectory();
    }
    if (dir.empty()) {
        Log::warning("store: no data folder (HOME is not set); nothing will be saved in this run");
        store_ = Store::openMemory();
        PlayerPrefs::use(store_.get());
        return 0;
    }
    // One running game per data folder: two would each keep their own balance, and one
    // would write over the other's coins.
    std::error_code ec;
    fs::create_directories(dir, ec);
    FolderLock::Result got = FolderLock::Result::Unavailable;
    std::string holder, why;
    folderLock_ = FolderLock::take(dir, got, holder, why);
    if (got == FolderLock::Result::Busy) {
        err_ << "lanerush: Lanerush is already running on the data folder '" << dir << "'"
             << (holder.empty() ? std::string() : " (process " + holder + ")")
             << ". Close that game first, or start this one with --data-dir and another folder.\n";
        return 3;
    }
    if (got == FolderLock::Result::Unavailable)
        Log::warning("store: cannot lock the data folder (" + why +
                     "); a second game on it would not be stopped");
    store_ = Store::openFile(Store::fileIn(dir));
    PlayerPrefs::use(store_.get());
    return 0;
}

bool App::setUpPresentation() {
    if (options_.headless) {
        // Same world, nothing drawn: particles still run so both modes stay alike.
        renderer_ = runtime_->addSystem(Renderer::createNull());
        // Nobody watches a headless run: links are never handed to a browser, only written
        // down as the opener received them.
        Application::setLinkOpener([](const std::vector<std::string>& argv) {
            std::string line = "headless: not started:";
            for (const std::string& a : argv) line += " " + a;
            Log::info(line);
        });
        return true;
    }
    std::string why;
    window_->setIcon(appicon::paint(kWindowIconSize), kWindowIconSize);
    Screen::setCurrentWindow(window_.get());
    auto gl = Renderer::createGl(*window_, &why);
    if (!gl) {
        err_ << "lanerush: cannot start the renderer: " << why << "\n";
        return false;
    }
    // One window, one renderer, for the program's whole life: the scenery lives in the driver.
    gl->setSoleRenderer(true);
    renderer_ = runtime_->addSystem(std::move(gl));
    window_->setLifecycleListener([this](AppLifecycle moment) { onLifecycle(moment); });
    InputSystem* input = runtime_->system<InputSystem>();
    if (!input) input = runtime_->addSystem(std::make_unique<InputSystem>());
    input->openDevices();
    window_->addEventListener([this, input](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
            window_->setFullscreen(!window_->isFullscreen());
        input->handleSdlEvent(e);
    });
    return true;
}

bool App::openWindow() {
    std::string why;
    WindowOptions wo;
    wo.title = options_.demo ? "Lanerush demo" : "Lanerush";
    if (options_.window) std::tie(wo.width, wo.height) = *options_.window;
    Screen::keepWindowSize(!options_.screenshot.empty());
    window_ = Window::create(wo, &why);
    if (!window_) {
        err_ << "lanerush: cannot open the window: " << why << "\n";
        return false;
    }
    // The game's colour at once, not whatever was under the window, while the renderer and
    // the first scene get ready.
    window_->presentColor(kFirstFrameColor);
    return true;
}

void App::addWorldSystems() {
    // Input first: the UI and the riders read this frame's keys and pointers.
    if (!runtime_->system<InputSystem>()) runtime_->addSystem(std::make_unique<InputSystem>());
    runtime_->addSystem(std::make_unique<PhysicsWorld>());
    runtime_->addSystem(std::make_unique<UiSystem>());
    Application::setToastSink([](const std::string& text) { Toasts::show(text); });
    // The built-in rider presses buttons after the UI has taken this frame's pointers.
    if (options_.autopilot) runtime_->addSystem(std::make_unique<Autopilot>());
    race_ = runtime_->addSystem(std::make_unique<RaceWatch>());
    runtime_->addSystem(std::make_unique<StoreKeeper>(*store_));
    if (!options_.headless && !options_.verbose) OpenAlBackend::quietLibraries();
    runtime_->addSystem(
        std::make_unique<AudioSystem>(options_.headless ? AudioDevice::Null : AudioDevice::Default));
}

void App::setRaceFlags() {
    // A race straight from the command line, with the flags the menu's pages would set.
    Menupage::Missionmode = options_.mode == "challenge";
    Menupage::IsMultiplayer = options_.mode == "multiplayer";
    Menupage::Nightmode = options_.night;
    Menupage::Checkistwoway = options_.twoway;
    Upgradepage::Bikeindexvalue = options_.bike.value_or(0);
    Ghostrider::Forced = options_.ghost;
    if (options_.mode == "daily") Dailyhighway::setRaceFlags();
    if (Menupage::Missionmode) {
        // As the challenge page picks them: by day, two-way traffic from challenge 5 on.
        UIcontrol::Missionnumber = options_.challenge.value_or(0);
        Menupage::Nightmode = false;
        Menupage::Checkistwoway = UIcontrol::Missionnumber >= 5;
    }
}

int App::loadFirstScene() {
    SceneManager& scenes = runtime_->scenes();
    std::string first = options_.scene.empty() && options_.demo ? "Demo" : options_.scene;
    if (first.empty() && !options_.mode.empty()) {
        setRaceFlags();
        first = SceneNames::Ingame;
    }
    // The hub outlives every scene, so a run that starts elsewhere gets it too; it then leaves
    // the opening of the menu to that run.
    if (!first.empty() && first != "Demo" && first != kFirstSceneName && scenes.LoadScene(0)) {
        runtime_->applyPendingSceneLoad();
        if (AdManager* hub = AdManager::instance.get()) hub->IsMenuLoaded = true;
    }
    bool requested = first.empty() ? scenes.LoadScene(0) : scenes.LoadScene(first);
    if (!requested) {
        err_ << "lanerush: no scene to start in\n";
        return 2;
    }
    runtime_->applyPendingSceneLoad();
    return 0;
}

void App::frameLoop() {
    if (window_) {
        windowLoop();
        return;
    }
    // Whole frames of 1/60 s, counted rather than summed, so the run length does not drift.
    const long long total = std::llround(std::ceil(options_.secondsOrDefault() / kFrame - 1e-6));
    const HttpClient* http = runtime_->system<HttpClient>();
    // The game may quit by itself (the exit pop-up's Yes), as it does in a window.
    for (frames_ = 0; frames_ < total && !Application::isQuitRequested(); ++frames_) {
        runtime_->tick(kFrame);
        // Flat out, a headless run would play minutes before a download lands. While one is
        // on its way frames take their real length, so the game's waits for the network (the
        // menu advert's 8 s) last what they say, as on a device.
        if (http && http->activeCount() > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(kFrame)));
        // Start-up is timed from the launch to this line (bench/startup.cpp).
        if (frames_ == 0) Log::info("first frame done");
    }
}

void App::windowLoop() {
    // Where the swap does not wait for the display (software GL under a virtual X server) the
    // window presents at the display's refresh instead, or the game would spin every core
    // drawing frames nobody sees; it waits just before the swap, so frames reach the screen
    // evenly however long each took to draw. Where the swap waits itself, nothing waits twice.
    // Screenshot runs go flat out.
    window_->setPacing(options_.screenshot.empty() && !window_->vsyncActive()
                           ? 1.0 / std::max(1, window_->refreshRate())
                           : 0.0);
    while (windowFrame()) {
        if (window_->isMinimized()) SDL_Delay(20);  // nothing to show; no vsync to pace us
    }
}

bool App::windowFrame() {
    WindowFrames& w = windowFrames_;
    const bool shooting = !options_.screenshot.empty();
    if (w.frames == 0) {
        w.last = SDL_GetPerformanceCounter();
        w.limit = options_.seconds.value_or(std::numeric_limits<double>::infinity());
        // A screenshot run ends once the picture is written; a game paused for good must not
        // hold it open for ever.
        const double shotAt = options_.at.value_or(0.0);
        w.shotDeadline = !shooting                                 ? w.limit
                         : options_.clock == Options::Clock::Wall ? shotAt + 60.0
                                                                   : shotAt * 4.0 + 60.0;
    }
    const Uint64 begun = SDL_GetPerformanceCounter();
    if (auto* ui = runtime_->system<UiSystem>()) window_->setTextInput(ui->wantsTextInput());
    WindowEvents ev = window_->pollEvents();
    if (ev.quit || Application::isQuitRequested()) return false;
    updatePause();
    Uint64 now = SDL_GetPerformanceCounter();
    float real = std::min(float(double(now - w.last) / double(SDL_GetPerformanceFrequency())), 0.25f);
    w.last = now;
    // Screenshots use whole 1/60 s frames, so the same --at gives the same picture.
    float dt = shooting ? kFrame : real;
    if (shooting && !screenshotRequested_) {
        const double next = options_.clock == Options::Clock::Wall
                                ? runtime_->time().unscaledTime() + double(dt)
                                : runtime_->time().time() + double(dt * runtime_->time().timeScale());
        if (next >= *options_.at - 1e-6) {
            screenshotRequested_ = true;
            auto done = [this](const std::string&, bool ok) {
                windowFrames_.finished = true;
                screenshotWritten_ = ok;
            };
            renderer_->requestScreenshot(options_.screenshot, done);
        }
    }
    runtime_->tick(dt);
    if (w.frames == 0) Log::info("first frame shown");
    frames_ = ++w.frames;
    // The frame's own work: the wait in a paced swap for its beat is the display's, not ours.
    const double spent = double(SDL_GetPerformanceCounter() - begun) / double(SDL_GetPerformanceFrequency());
    const double waited = std::chrono::duration<double>(window_->lastWait()).count();
    w.work[size_t(w.frames) % w.work.size()] = float(std::max(0.0, spent - waited) * 1000.0);
    if (w.finished) return false;
    double ran = runtime_->time().unscaledTime();
    return ran < w.limit && ran < w.shotDeadline;
}

FrameWork App::frameWork() const {
    const WindowFrames& w = windowFrames_;
    std::vector<float> ms(w.work.begin(), w.work.begin() + std::min<long long>(w.frames, w.work.size()));
    FrameWork out;
    out.frames = static_cast<int>(ms.size());
    if (ms.empty()) return out;
    std::sort(ms.begin(), ms.end());
    out.medianMs = ms[ms.size() / 2];
    out.p95Ms = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    return out;
}

void App::updatePause() {
    const bool nowPaused = window_->isMinimized() || !window_->hasFocus() || backgrounded_;
    if (nowPaused == paused_) return;
    paused_ = nowPaused;
    Log::info(paused_ ? "app: paused" : "app: resumed");
    runtime_->sendApplicationPause(paused_);
}

void App::onLifecycle(AppLifecycle moment) {
    // These come from inside the system's notice, between frames: a hidden page or an app in
    // the background may get no further frame, so what must be kept is handed on now.
    switch (moment) {
        case AppLifecycle::Background:
            backgrounded_ = true;
            updatePause();
            break;
        case AppLifecycle::Foreground:
            backgrounded_ = false;
            updatePause();
            break;
        case AppLifecycle::Terminating:
            Log::info("app: closing");
            if (!quitSent_) runtime_->sendApplicationQuit();
            quitSent_ = true;
            break;
    }
    storage::flushNow();
}

void App::printSummary() {
    // Outside a race the race fields stay 0.
    const UIcontrol* hud = UIcontrol::Obj.get();
    const bool racing = hud && Gamecontrol::Obj;
    nlohmann::ordered_json j;
    j["mode"] = options_.mode.empty() ? "none" : options_.mode;
    j["seconds"] = secondsValue(static_cast<double>(frames_) * kFrame);
    j["ridden"] = secondsValue(race_ ? race_->ridden() : 0.0);
    j["distance"] = racing ? static_cast<long long>(std::ceil(Gamecontrol::Travelleddistance)) : 0;
    j["coins"] = racing ? Gamecontrol::Collectedcoins : 0;
    j["overtakes"] = racing ? hud->Overtakenvehiclecount : 0;
    j["nearmisses"] = racing ? Nearmisses::Count : 0;
    j["bestcombo"] = racing ? Nearmisses::Bestcombo : 0;
    j["crashes"] = race_ ? race_->crashes() : 0;
    j["result"] = race_ ? race_->result() : "running";
    j["cash"] = Upgradepage::CheckCash();
    if (options_.ghost && Ghostrider::Lastgap)
        j["ghostgap"] = std::round(static_cast<double>(*Ghostrider::Lastgap) * 100.0) / 100.0;
    out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void App::printStore() {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : store_->all())
        std::visit([&j, &key = key](const auto& v) { j[key] = v; }, value);
    out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::unique_ptr<App> makeApp(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                             int& status) {
    status = 0;
    ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.ok) {
        err << "lanerush: " << parsed.error << "\n";
        status = 2;
        return nullptr;
    }
    if (parsed.options.help) {
        out << usageText();
        return nullptr;
    }
    if (auto missing = unavailableOptions(parsed.options); !missing.empty()) {
        err << "lanerush: " << missing.front() << " is not available in this build yet\n";
        status = 2;
        return nullptr;
    }
    return std::make_unique<App>(std::move(parsed.options), out, err);
}

int runProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    int status = 0;
    std::unique_ptr<App> app = makeApp(argc, argv, out, err, status);
    return app ? app->run() : status;
}

}  // namespace lr

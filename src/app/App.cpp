#include "app/App.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <system_error>

#include "app/DisplayProbe.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/store/Store.h"
#include "game/menu/Upgradepage.h"

namespace lr {
namespace {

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

// Whole seconds print as integers, others to the millisecond.
nlohmann::ordered_json secondsValue(double s) {
    double ms = std::round(s * 1000.0) / 1000.0;
    if (ms == std::floor(ms) && std::fabs(ms) < 1e15) return static_cast<long long>(ms);
    return ms;
}

}  // namespace

App::App(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {
    previousSink_ = Log::setSink([this](LogLevel level, std::string_view line) {
        err_ << '[' << levelName(level) << "] " << line << '\n';
    });
}

App::~App() {
    runtime_.reset();  // scene objects go before the store they may write to
    PlayerPrefs::use(nullptr);
    store_.reset();
    Log::setSink(previousSink_);
}

int App::run() {
    if (!options_.headless) {
        std::string why;
        if (!displayAvailable(why)) {
            err_ << "lanerush: no display available: " << why << ".\n"
                 << "Run with --headless to play without a window.\n";
            return 1;
        }
    }
    runtime_ = std::make_unique<Runtime>();
    if (options_.seed) {
        Random::seed(*options_.seed);
    } else {
        std::random_device rd;
        Random::seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
    }
    registerContent(*runtime_);
    if (!options_.scene.empty() && !runtime_->scenes().hasScene(options_.scene)) {
        err_ << "lanerush: --scene: there is no scene named '" << options_.scene << "'\n";
        return 2;
    }
    if (int rc = openStore(); rc != 0) return rc;
    if (!options_.headless && !setUpPresentation()) return 1;
    if (int rc = loadFirstScene(); rc != 0) return rc;

    frameLoop();
    runtime_->sendApplicationQuit();
    if (options_.headless) {
        printSummary();
        if (options_.printStore) printStore();
    } else if (options_.printStore) {
        printStore();
    }
    out_.flush();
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
    } else {
        store_ = Store::openFile(Store::fileIn(dir));
    }
    PlayerPrefs::use(store_.get());
    return 0;
}

bool App::setUpPresentation() {
    // The window, renderer and sound device are set up here once they exist. Until then the
    // game runs as it does headless.
    Log::info("no window yet: it comes with the renderer; running without one");
    return true;
}

int App::loadFirstScene() {
    SceneManager& scenes = runtime_->scenes();
    bool requested = options_.scene.empty() ? scenes.LoadScene(0) : scenes.LoadScene(options_.scene);
    if (!requested) {
        err_ << "lanerush: no scene to start in\n";
        return 2;
    }
    runtime_->applyPendingSceneLoad();
    return 0;
}

void App::frameLoop() {
    // Whole frames of 1/60 s, counted rather than summed, so the run length does not drift.
    const long long total = std::llround(std::ceil(options_.secondsOrDefault() / kFrame - 1e-6));
    for (frames_ = 0; frames_ < total; ++frames_) runtime_->tick(kFrame);
}

void App::printSummary() {
    // The race fills these once races can be started from the command line.
    nlohmann::ordered_json j;
    j["mode"] = options_.mode.empty() ? "none" : options_.mode;
    j["seconds"] = secondsValue(static_cast<double>(frames_) * kFrame);
    j["distance"] = 0;
    j["coins"] = 0;
    j["overtakes"] = 0;
    j["crashes"] = 0;
    j["result"] = "running";
    j["cash"] = Upgradepage::CheckCash();
    out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void App::printStore() {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : store_->all())
        std::visit([&j, &key = key](const auto& v) { j[key] = v; }, value);
    out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

int runProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.ok) {
        err << "lanerush: " << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.help) {
        out << usageText();
        return 0;
    }
    if (auto missing = unavailableOptions(parsed.options); !missing.empty()) {
        err << "lanerush: " << missing.front() << " is not available in this build yet\n";
        return 2;
    }
    App app(std::move(parsed.options), out, err);
    return app.run();
}

}  // namespace lr

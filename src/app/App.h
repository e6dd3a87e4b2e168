#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Log.h"

namespace lr {

class Renderer;
class RaceWatch;
class Runtime;
class FolderLock;
class Store;
class Window;
enum class AppLifecycle;

/// The program: builds the runtime, opens the store, registers the content, runs the frame
/// loop and reports. The summary goes to `out`; messages and every log line to `err`.
/// Main thread only; one App at a time.
/// What the last window frames cost: the work of each (events, the tick, drawing up to the
/// swap), not the wait for the display.
struct FrameWork {
    int frames = 0;  // how many of the last frames the figures cover (at most 600)
    float medianMs = 0.0f, p95Ms = 0.0f;
};

class App {
  public:
    App(Options options, std::ostream& out, std::ostream& err);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Runs to the end. Returns the exit status: 0 done, 1 no display, 2 bad options, 3 the
    /// data folder is in use by another running game, or one of the screenshot's failures below.
    int run();

    /// No frame reached the screenshot's moment before the run ended.
    static constexpr int kStatusShotNotReached = 4;
    /// The frame was reached but its PNG could not be written.
    static constexpr int kStatusShotNotWritten = 5;

    // run() in its three steps, for a host that owns the frame loop itself (a browser page
    // calls windowFrame() once for each frame it draws).
    /// Everything before the first frame: 0 when the frames may begin, else the exit status.
    int start();
    /// One frame in the window: its events, one tick, the screenshot when due. False when the
    /// run is over (the window closed, the game quit, --seconds or the screenshot done).
    bool windowFrame();
    /// After the last frame: the quit hooks and the report; the exit status.
    int finish();
    FrameWork frameWork() const;

    /// Headless frames are this long, in unscaled seconds.
    static constexpr float kFrame = 1.0f / 60.0f;

  private:
    /// Opens the store in the data folder and points PlayerPrefs at it; 0 or an exit status.
    int openStore();
    /// The window, shown at once in the game's colour; false (with a message) when it fails.
    bool openWindow();
    /// Renderer, window icon and input devices (or the headless stand-ins). The one place the
    /// presentation is set up; true when the run may go on.
    bool setUpPresentation();
    /// Input, physics, UI, the built-in rider and sound: what every scene plays on.
    void addWorldSystems();
    /// The race flags for --mode and its options.
    void setRaceFlags();
    /// Loads --scene or build index 0; 0 or an exit status.
    int loadFirstScene();
    void frameLoop();
    /// Real-time frames in the window until it closes, the game quits or --seconds pass;
    /// with --screenshot, fixed frames until the picture at --at (on --clock) is written.
    void windowLoop();
    /// Pauses or resumes the game when minimised, unfocused or sent to the background.
    void updatePause();
    void onLifecycle(AppLifecycle moment);
    void printSummary();
    void printStore();

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    Log::Sink previousSink_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<FolderLock> folderLock_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Window> window_;
    RaceWatch* race_ = nullptr;
    Renderer* renderer_ = nullptr;  // owned by the runtime
    bool screenshotRequested_ = false;
    bool screenshotWritten_ = false;
    long long frames_ = 0;
    // What the window's frames keep from one to the next.
    struct WindowFrames {
        long long frames = 0;
        uint64_t last = 0;  // performance counter at the last frame
        double limit = 0.0, shotDeadline = 0.0;
        bool finished = false;
        std::array<float, 600> work{};  // ms of each of the last frames, by frame number
    } windowFrames_;
    bool paused_ = false;
    bool backgrounded_ = false;
    bool quitSent_ = false;
};

/// The command line made into an App ready to start; null when there is nothing to run, with
/// the exit status in `status` (the help printed, or bad options reported).
std::unique_ptr<App> makeApp(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                             int& status);

/// main() in one call: parses the command line, then runs the App. Returns the exit status.
int runProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace lr

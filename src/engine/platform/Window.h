#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

union SDL_Event;
struct SDL_Window;

namespace lr {

/// The kind of GL context the window asks for. Both run the same renderer source.
enum class GlApi {
    Core33,  // OpenGL 3.3 core profile (the desktop's default)
    Es30,    // OpenGL ES 3.0, as on a phone and under WebGL 2 (the browser's only kind)
};

/// How the game window starts.
struct WindowOptions {
    std::string title = "Lanerush";
    int width = 1280, height = 720;  // pixels
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // benchmarks render into a window nobody looks at
    GlApi api = GlApi::Core33;
};

/// What one pollEvents() pump saw. The app turns minimise and focus loss into
/// Runtime::sendApplicationPause(true), restore and focus gain into (false).
struct WindowEvents {
    bool quit = false;
    bool minimized = false;
    bool restored = false;
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;
};

/// Moments when the program may get no further frame to react in: a phone sends its app to
/// the background or ends it, a page is hidden (its frames stop) or closed.
enum class AppLifecycle { Background, Foreground, Terminating };

/// The game window: SDL2 with an OpenGL 3.3 core or OpenGL ES 3.0 context (functions loaded by
/// libepoxy), resizable, vsync on; in the browser the page's canvas with a WebGL 2 context. Every SDL event
/// goes to the registered listeners (input, UI text entry). Main thread only.
class Window {
  public:
    using EventListener = std::function<void(const SDL_Event&)>;
    using LifecycleListener = std::function<void(AppLifecycle)>;

    /// Opens the window and its GL context; null with a message in `error` when SDL or GL
    /// cannot start (no display, no GL 3.3).
    static std::unique_ptr<Window> create(const WindowOptions& options = {}, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Pumps SDL events: hands each to the listeners and reports quit, minimise, focus, resize.
    WindowEvents pollEvents();
    /// Returns an id for removeEventListener.
    int addEventListener(EventListener listener);
    void removeEventListener(int id);
    /// Called at once, from inside the system's own notice, not at the next pump: that may
    /// never come. A desktop window reports minimise and focus through pollEvents instead.
    void setLifecycleListener(LifecycleListener listener) { lifecycle_ = std::move(listener); }
    /// Presents the back buffer; when paced, at the next beat of the pacing.
    void swap();
    /// Clears the window to one colour (0xRRGGBB) and presents it at once.
    void presentColor(uint32_t rgb);
    /// Presents frames evenly, one every `period` seconds (0: as soon as they are drawn). For
    /// swaps that do not wait for the display: each swap first lets the driver finish the
    /// frame, then waits for its beat, so a frame's work, however long, does not show in the
    /// spacing of what the player sees. A frame ready too late goes out at once and the beat
    /// starts again from it.
    void setPacing(double period);
    double pacing() const { return std::chrono::duration<double>(pacing_).count(); }
    /// When the last frame was handed to the display, and how long its swap waited for its beat.
    std::chrono::steady_clock::time_point lastPresent() const { return lastPresent_; }
    std::chrono::steady_clock::duration lastWait() const { return lastWait_; }

    /// Drawable size in pixels (differs from the window size on high-density screens).
    glm::ivec2 size() const;
    /// Pixels per inch of the display the window is on, as the system reports it (0 when it
    /// does not say).
    float dpi() const;
    void setFullscreen(bool on);
    bool isFullscreen() const;
    /// The kind of context the window got.
    GlApi api() const { return api_; }
    bool isMinimized() const { return minimized_; }
    bool hasFocus() const { return focused_; }
    void setTitle(const std::string& title);
    /// The picture the desktop shows for the window: `size` by `size` RGBA bytes, rows top
    /// first, alpha not premultiplied.
    void setIcon(const std::vector<uint8_t>& rgba, int size);
    /// Asks for frames tied to the display's refresh; vsyncActive() says whether the driver
    /// agreed (a software driver under a virtual X server does not).
    void setVsync(bool on);
    /// True when swaps wait for the display: the caller must not wait again. False means the
    /// caller paces its own frames (at refreshRate()) or runs flat out.
    bool vsyncActive() const { return vsyncActive_; }
    /// The display's refresh rate in Hz; 60 when it does not say.
    int refreshRate() const;
    /// Turns typed-text events on while a text field has the focus (this also brings up the
    /// on-screen keyboard where there is one); off again it leaves the letters to the game.
    void setTextInput(bool on);

    SDL_Window* sdlWindow() const { return window_; }

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    struct Listener {
        int id;
        EventListener fn;
    };
    std::vector<Listener> listeners_;
    LifecycleListener lifecycle_;
    static int watchLifecycle(void* self, SDL_Event* event);
    int nextListenerId_ = 1;
    bool minimized_ = false;
    bool focused_ = true;
    bool textInput_ = false;
    bool vsyncActive_ = false;
    GlApi api_ = GlApi::Core33;
    std::chrono::steady_clock::duration pacing_{0};
    std::chrono::steady_clock::time_point nextPresent_{}, lastPresent_{};
    std::chrono::steady_clock::duration lastWait_{0};
};

}  // namespace lr

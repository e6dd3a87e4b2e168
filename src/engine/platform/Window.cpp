/*
 * Opens an SDL window with a GL context and runs it frame by frame: pollEvents() drains SDL's
 * queue, passes events to the listeners and folds window events into flags, then swap() presents,
 * held to a beat when pacing is set. Lifecycle notices take a second route, an event watch that
 * calls its listener as SDL queues the event. The watch keeps a raw pointer to the window object,
 * so create() registers it last and the destructor removes it first. GL calls here need the
 * window's context current.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// clang-format off
// A page may go full screen only from the player's own gesture: a request made outside one
// waits for the next tap, click or key. The page then turns to landscape where it can.
EM_JS(void, lr_page_fullscreen, (int on), {
    const d = document, el = d.documentElement;
    const now = () => d.fullscreenElement || d.webkitFullscreenElement;
    if (Module.lrFullscreenWait) {
        // Each call first drops a request still waiting for a gesture, so on followed by off
        // cannot go full screen at a later tap. The capture flag must match the one used when
        // adding, or the listeners stay.
        ['touchend', 'pointerup', 'keydown', 'click'].forEach((t) => d.removeEventListener(t, Module.lrFullscreenWait, true));
        Module.lrFullscreenWait = null;
    }
    if (!on) {
        if (now()) (d.exitFullscreen || d.webkitExitFullscreen).call(d);
        return;
    }
    if (now()) return;
    const request = () => {
        const go = el.requestFullscreen || el.webkitRequestFullscreen;
        if (go) Promise.resolve(go.call(el, { navigationUI: 'hide' })).catch(() => {});
    };
    if (navigator.userActivation && navigator.userActivation.isActive) { request(); return; }
    Module.lrFullscreenWait = () => lr_page_fullscreen(1);
    ['touchend', 'pointerup', 'keydown', 'click'].forEach((t) => d.addEventListener(t, Module.lrFullscreenWait, true));
});
EM_JS(int, lr_page_is_fullscreen, (), {
    return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0;
});
// clang-format on
#endif

namespace lr {

std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        std::string msg = what + ": " + SDL_GetError();
        if (error) *error = msg;
        Log::error("Window: " + msg);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail("cannot start the video system");

#if defined(__EMSCRIPTEN__)
    const GlApi api = GlApi::Es30;  // WebGL 2
#else
    const GlApi api = options.api;
#endif
    const bool es = api == GlApi::Es30;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // With high density allowed, the drawable can have more pixels than the window's nominal size,
    // which is why size() asks for the drawable.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!w->window_) {
        // The destructor shuts the subsystems down only when window_ is set, so this path has to
        // balance SDL_InitSubSystem itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("cannot open the window");
    }
    w->api_ = api;
    const char* wanted = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    w->context_ = SDL_GL_CreateContext(w->window_);
    // From here on a failure needs no cleanup of its own: returning destroys w, which closes the
    // window and the video system.
    if (!w->context_) return fail(std::string("cannot create an ") + wanted + " context");
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
#if !defined(__EMSCRIPTEN__)
    // epoxy needs a current context to answer, hence after SDL_GL_MakeCurrent. Both kind and
    // version must fit: a desktop 4.6 context reports 46 and passes for core 3.3, but is turned
    // down when ES was wanted, because epoxy_is_desktop_gl() and es are then both true.
    if (epoxy_is_desktop_gl() == es || epoxy_gl_version() < (es ? 30 : 33)) {
        if (error) *error = std::string(wanted) + " is not available";
        Log::error(std::string("Window: ") + wanted + " is not available");
        return nullptr;
    }
#endif
    w->setVsync(options.vsync);
    // The object lives on the heap, so this pointer stays good when the unique_ptr is moved to the
    // caller.
    SDL_AddEventWatch(&Window::watchLifecycle, w.get());
    return w;
}

// SDL runs this while the event is being queued, before pollEvents() can see it. SDL ignores a
// watch's return value, so the event still reaches the queue.
int Window::watchLifecycle(void* self, SDL_Event* e) {
    auto* w = static_cast<Window*>(self);
    if (!w->lifecycle_) return 0;
    switch (e->type) {
        case SDL_APP_WILLENTERBACKGROUND:
            w->lifecycle_(AppLifecycle::Background);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            w->lifecycle_(AppLifecycle::Foreground);
            break;
        case SDL_APP_TERMINATING:
            w->lifecycle_(AppLifecycle::Terminating);
            break;
#if defined(__EMSCRIPTEN__)
        // A page is hidden when its tab goes to the back or the phone's browser does.
        case SDL_WINDOWEVENT:
            if (e->window.event == SDL_WINDOWEVENT_HIDDEN) w->lifecycle_(AppLifecycle::Background);
            if (e->window.event == SDL_WINDOWEVENT_SHOWN) w->lifecycle_(AppLifecycle::Foreground);
            break;
#endif
        default:
            break;
    }
    return 0;
}

Window::~Window() {
    // SDL finds the watch by function and pointer together, so both must equal those given in
    // create(). The context goes before the window it draws to.
    SDL_DelEventWatch(&Window::watchLifecycle, this);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

WindowEvents Window::pollEvents() {
    WindowEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Listeners may add or remove listeners; walk a copy.
        if (!listeners_.empty()) {
            // Because of the copy, a listener removed during an event may still be called for that
            // event, and one added during it first hears the next.
            auto snapshot = listeners_;
            for (auto& l : snapshot) l.fn(e);
        }
        if (e.type == SDL_QUIT) {
            // Flags are only ever set during a pump, so a minimise and a restore in the same pump
            // both show, without their order.
            out.quit = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    out.minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Restored also arrives when a maximised window returns to normal size; only a
                    // window that was minimised counts as coming back.
                    if (minimized_) out.restored = true;
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    out.focusLost = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    out.focusGained = true;
                    break;
                // SDL sends this for size changes made by the program as well as by the user,
                // unlike SDL_WINDOWEVENT_RESIZED.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.resized = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    out.quit = true;
                    break;
                default:
                    break;
            }
        }
    }
    return out;
}

int Window::addEventListener(EventListener listener) {
    // Ids count up from 1 and are not handed out again, so removing with an old id does nothing.
    int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Window::removeEventListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Window::swap() {
    lastWait_ = {};
    if (pacing_.count() > 0) {
        glFinish();
        // Read after glFinish(), so the driver's drawing time counts as work. With a 16 ms period
        // and the beat at 100, a frame ready at 95 sleeps 5 ms; one ready at 103 goes out at once
        // and the next beat is 119. The upper bound keeps a wait within one period.
        const auto now = std::chrono::steady_clock::now();
        if (nextPresent_ > now && nextPresent_ - now <= pacing_) {
            std::this_thread::sleep_until(nextPresent_);
            lastWait_ = std::chrono::steady_clock::now() - now;
        } else {
            nextPresent_ = now;
        }
        // Counted from the beat, not from the wake-up, so a sleep that overruns does not push
        // later beats back.
        nextPresent_ += pacing_;
    }
    lastPresent_ = std::chrono::steady_clock::now();
    SDL_GL_SwapWindow(window_);
}

// Leaves the pacing beat and lastPresent() untouched. 0xFF8000 gives red 1.0, green 128/255 (about
// 0.5) and blue 0.
void Window::presentColor(uint32_t rgb) {
    const auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xff) / 255.0f; };
    glClearColor(channel(16), channel(8), channel(0), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
}

void Window::setPacing(double period) {
    pacing_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, period)));
    // The clock's zero point lies in the past, so the next paced swap goes out without waiting and
    // starts a new beat.
    nextPresent_ = {};
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

float Window::dpi() const {
    float diagonal = 0.0f, across = 0.0f, down = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, &across, &down) != 0) return 0.0f;
    // Horizontal density first, the diagonal figure when that is missing; a result of 0 makes
    // Screen::dpi() fall back to 96.
    return across > 0.0f ? across : diagonal;
}

void Window::setFullscreen(bool on) {
#if defined(__EMSCRIPTEN__)
    // The canvas fills the page, so the page going full screen is the window going full screen.
    lr_page_fullscreen(on ? 1 : 0);
#else
    if (on == isFullscreen()) return;
    // Without a window manager (a bare X server) nobody makes the window cover the display:
    // it would keep its size while the game draws for the display's. Size it first.
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (on && display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::warning(std::string("Window: cannot switch full screen: ") + SDL_GetError());
#endif
}

bool Window::isFullscreen() const {
#if defined(__EMSCRIPTEN__)
    // Stays false until the browser has really switched, so it can lag behind setFullscreen(true).
    return lr_page_is_fullscreen() != 0;
#else
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
#endif
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::setIcon(const std::vector<uint8_t>& rgba, int size) {
    // SDL will read size * size * 4 bytes through a bare pointer, so a buffer of another length is
    // ignored: 64 needs exactly 16384. The cast widens the product before it can overflow int.
    if (!window_ || size <= 0 || rgba.size() != static_cast<size_t>(size) * size * 4) return;
    // SDL copies the pixels; the surface only lends them for the call.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32,
                                                        size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

void Window::setTextInput(bool on) {
    if (on == textInput_) return;
    textInput_ = on;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Window::setVsync(bool on) {
#if defined(__EMSCRIPTEN__)
    // A page draws when the browser asks for a frame: that is the display's pace.
    (void)on;
    vsyncActive_ = true;
#else
    // Adaptive sync first when asked for, plain vsync otherwise; either may be refused.
    if (on) {
        // Interval -1 is adaptive sync; 1 is tried only when that is refused. If both fail, the
        // flag is false and the caller has to pace itself.
        vsyncActive_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
        vsyncActive_ = false;
    }
#endif
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL gives a rate of 0 when it is unknown, which must not reach a caller computing 1 / rate.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

}  // namespace lr

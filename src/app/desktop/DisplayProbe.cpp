#include "app/DisplayProbe.h"

#include <SDL.h>

#include <cstdlib>

namespace lr {

bool displayAvailable(std::string& why) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // Start the video system: it fails here for a display that is named but not reachable,
    // before anything else has been set up. On success it stays up for the window, which then
    // need not connect to the display a second time (a good part of a start in a window).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("the video system did not start: ") + SDL_GetError();
        return false;
    }
    // Without a reachable display SDL quietly falls back to drawing off screen; that is no
    // window for a player. A driver picked by hand (SDL_VIDEODRIVER) is taken at its word.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    const bool ok = (forced && *forced) || name == "x11" || name == "wayland";
    if (!ok) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        why = "the display could not be reached (video driver '" + name + "')";
    }
    return ok;
}

}  // namespace lr

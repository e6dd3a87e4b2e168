#pragma once

namespace lr {

class Window;

/// The screen the game draws on: the current window's drawable size in pixels, or the
/// headless size (1280x720 by default) when there is no window. Main thread only.
class Screen {
  public:
    static int width();
    static int height();
    static bool fullScreen();
    /// Pixels per inch of the screen: the display's own figure, or 96 (a desktop monitor's)
    /// when it gives none or there is no window.
    static float dpi();
    /// The figure reported without a window (tests stand in a phone's dense screen).
    static void setHeadlessDpi(float dpi);
    /// Switches the current window; remembered for headless runs.
    static void setFullScreen(bool on);
    /// While set, the window keeps the size it has: full-screen requests are remembered as
    /// for a headless run, not carried out. Screenshot runs use it, so that the picture has the
    /// size asked for whatever the display (and a virtual X server without a window manager
    /// never switches for real, though it reports the new size).
    static void keepWindowSize(bool on);

    static void setCurrentWindow(Window* window);
    static Window* currentWindow();
    /// The size reported without a window.
    static void setHeadlessSize(int width, int height);
};

}  // namespace lr

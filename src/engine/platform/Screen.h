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
    /// Switches the current window; remembered for headless runs.
    static void setFullScreen(bool on);

    static void setCurrentWindow(Window* window);
    static Window* currentWindow();
    /// The size reported without a window.
    static void setHeadlessSize(int width, int height);
};

}  // namespace lr

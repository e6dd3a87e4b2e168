#pragma once
#include <string>

namespace lr {

/// The system clipboard, text only. Without a video session (headless runs, tests) the text
/// stays inside the process, so a "copied" link can still be read back. Main thread only.
class Clipboard {
  public:
    /// True when the system clipboard took the text; it is kept here either way.
    static bool setText(const std::string& text);
    /// The system clipboard's text when there is one, else the last text set here.
    static std::string text();
};

}  // namespace lr

#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace lr {

/// One timed event of an input script.
struct ScriptEvent {
    enum class Action { Press, Release, Click, Tilt, Key, Type };
    /// Seconds of unscaled time since start.
    double time = 0.0;
    Action action = Action::Press;
    /// Button name (press/release/click) or text (type).
    std::string arg;
    KeyCode key = KeyCode::None;
    bool down = false;
    /// Accelerometer x in g (tilt).
    float tilt = 0.0f;
    /// Button actions with "wait S": seconds to keep trying while the rest of the script
    /// waits (0: the usual second of retries, the script going on meanwhile).
    double wait = 0.0;
    /// 1-based line in the script file, for messages.
    int line = 0;
};

/// A timed input script: one event a line, "TIME ACTION ARGS", '#' starts a comment.
///   2.0  press   Accelnow       press the button bound to that handler (or named so)
///   6.5  release Accelnow
///   7.0  click   Homeclicked    press and release
///   8.0  tilt    0.12           accelerometer x in g
///   9.0  key     down Space     a keyboard key, down or up
///   12.0 type    Rider          text into the focused input field (rest of the line)
///   30.0 click   Nextbuttonclicked wait 20   keep trying for up to 20 s, holding back
///                                            everything after it; once it lands the rest
///                                            of the script runs that much later
/// Events are kept in time order (lines with equal times in file order).
class InputScript {
  public:
    /// Parses a whole script. On any bad line nothing is kept and `error` lists every bad
    /// line as "NAME:LINE: message", one per line.
    bool parse(std::string_view text, const std::string& sourceName, std::string& error);
    /// Reads and parses a file; a missing or unreadable file, anything but a plain file
    /// (a folder, a pipe, a device) and a file over kMaxFileBytes are errors naming it.
    bool load(const std::string& path, std::string& error);

    /// The largest script file read: hours of events, far short of what could exhaust memory.
    static constexpr size_t kMaxFileBytes = size_t(8) << 20;

    const std::vector<ScriptEvent>& events() const { return events_; }
    const std::string& sourceName() const { return sourceName_; }
    bool empty() const { return events_.empty(); }

  private:
    std::vector<ScriptEvent> events_;
    std::string sourceName_;
};

}  // namespace lr

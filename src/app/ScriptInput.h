#pragma once
#include <string>

namespace lr {

class Runtime;

/// Plays a --script file through the runtime: keys and tilt into the input system, button
/// actions (press, release, click, by object name or bound handler name) and typed text
/// through the UI system, on unscaled time since start. Add it after the input and UI
/// systems. False, with the file's bad lines in `error`, when the script does not read.
bool addInputScript(Runtime& runtime, const std::string& path, std::string& error);

}  // namespace lr

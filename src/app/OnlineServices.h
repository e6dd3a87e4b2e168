#pragma once
#include <cstdint>

#include "app/Options.h"

namespace lr {

class Runtime;

/// What the game reaches outside itself, set up for one run: the settings file, the package
/// identifier, forced or detected reachability (--online / --offline), the desktop stand-ins
/// of the advertising, push, leaderboard and web-view services, the HTTP client on the frame,
/// and the configuration server (--config-url, else the settings file's; none means the
/// built-in configuration). Call before the first scene is built. Main thread only.
void installOnlineServices(Runtime& runtime, const Options& options, uint64_t seed);

}  // namespace lr

#pragma once
#include <string>

namespace lr {

/// Whether a window could be opened here: a display is named in the environment and the
/// video system starts (it is left running for the window). On false, `why` says what is missing.
bool displayAvailable(std::string& why);

}  // namespace lr

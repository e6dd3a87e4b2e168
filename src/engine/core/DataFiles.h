#pragma once
#include <string>
#include <string_view>

namespace lr {

/// Where the game's data tables are read from. An installed program finds them beside itself
/// (<prefix>/bin/lanerush reads <prefix>/share/lanerush/data); a program run from its build
/// folder falls back to the source tree's data folder it was compiled against. Worked out once
/// per process. Main thread only.
const std::string& dataDirectory();

/// The full path of one file of the data folder, for example dataFile("bikes.json").
std::string dataFile(std::string_view name);

/// The data folder for a program at `exePath`: `installed` (the share folder next to it) when
/// that folder exists, else `fallback`. Split out so the choice can be checked without
/// installing anything.
std::string dataDirectoryFor(const std::string& exePath, const std::string& fallback);

}  // namespace lr

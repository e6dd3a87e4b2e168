#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lr {

/// Where the game's data tables are read from, worked out once per process (main thread only):
/// the folder setDataDirectory() chose, else the first of dataDirectoryCandidates() that exists,
/// else the installed location, so each complaint about a missing table names where it belongs.
const std::string& dataDirectory();

/// The full path of one file of the data folder, for example dataFile("bikes.json").
std::string dataFile(std::string_view name);

/// Makes every later dataDirectory() answer `dir`: for programs that are not the game (tests,
/// benchmarks), which read the tables of the tree they were built from.
void setDataDirectory(std::string dir);

/// The folders a program at `exePath` looks in, best first:
///   <exe folder>/<fromBin>, the tables `cmake --install` or the package laid down with it
///     ("../share/games/lanerush/data" by default);
///   <exe folder>/data, a build folder (its link to the source tree's tables) or an unpacked copy;
///   <dir>/<belowShare> for each absolute <dir> of `xdgDataDirs` (colon-separated, the XDG
///     default "/usr/local/share:/usr/share" when empty), for a copy of the program elsewhere.
/// The user's own data folder is not among them: it holds the store, not tables.
std::vector<std::string> dataDirectoryCandidates(const std::string& exePath, const std::string& fromBin,
                                                 const std::string& belowShare,
                                                 const std::string& xdgDataDirs);

}  // namespace lr

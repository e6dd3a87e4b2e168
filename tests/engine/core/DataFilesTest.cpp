/*
 * Gives dataDirectoryCandidates a program path and an XDG folder list, and compares the folders it
 * returns, order and repeats included.
 */
#include "engine/core/DataFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lr::dataDirectoryCandidates;

namespace {

struct Case {
    const char* what;
    std::string exe, xdg;
    std::vector<std::string> expected;
};

TEST(DataFiles, LooksBesideTheProgramThenInTheSystemDataFolders) {
    // The first is resolved from the program's folder: /usr/games with
    // ../share/games/lanerush/data gives /usr/share/games/lanerush/data. The second is appended to
    // each absolute XDG folder. An empty XDG list stands for /usr/local/share then /usr/share,
    // which is why the first case expects one path twice.
    const std::string fromBin = "../share/games/lanerush/data", below = "games/lanerush/data";
    const std::vector<Case> cases = {
        {"installed under /usr, the XDG default after it",
         "/usr/games/lanerush",
         "",
         {"/usr/share/games/lanerush/data", "/usr/games/data", "/usr/local/share/games/lanerush/data",
          "/usr/share/games/lanerush/data"}},
        {"a build folder, the XDG folders as given, relative and empty entries ignored",
         "/home/rider/lanerush/build/src/app/lanerush",
         "/opt/share:relative/share::/srv/share/",
         {"/home/rider/lanerush/build/src/share/games/lanerush/data",
          "/home/rider/lanerush/build/src/app/data", "/opt/share/games/lanerush/data",
          "/srv/share/games/lanerush/data"}},
        {"no program path: only the system's folders", "", "/usr/share", {"/usr/share/games/lanerush/data"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataDirectoryCandidates(c.exe, fromBin, below, c.xdg), c.expected) << c.what;
}

}  // namespace

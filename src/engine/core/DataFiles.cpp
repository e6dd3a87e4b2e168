/*
 * Finds the folder that holds the data tables and turns table names into full paths. dataFile()
 * asks dataDirectory(), which on first need probes the candidates built from the program's own
 * path and the XDG folders, then keeps the answer in one process-wide slot. setDataDirectory()
 * writes that same slot, so calling it before the first lookup skips the search and its error log
 * altogether. Nothing here locks the slot.
 */
#include "engine/core/DataFiles.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"

namespace lr {
namespace {

// Where `cmake --install` and the package put the tables: their path from the program's folder
// and from a data folder such as /usr/share.
#ifdef LR_DATA_FROM_BIN
constexpr const char* kFromBin = LR_DATA_FROM_BIN;
constexpr const char* kBelowShare = LR_DATA_BELOW_SHARE;
#else
constexpr const char* kFromBin = "../share/games/lanerush/data";
constexpr const char* kBelowShare = "games/lanerush/data";
#endif

// Empty means not chosen yet. Being a function-local static, it is constructed on first use, even
// from another static's initialiser.
std::optional<std::string>& chosenDirectory() {
    static std::optional<std::string> dir;
    return dir;
}

std::string ownExecutable() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// A candidate that cannot be examined counts as not found, since the error_code overload does not
// throw. The literal "data" is reached only when the executable path is unknown and XDG_DATA_DIRS
// has no absolute entry.
std::string findDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    const std::vector<std::string> candidates =
        dataDirectoryCandidates(ownExecutable(), kFromBin, kBelowShare, xdg ? xdg : "");
    std::error_code ec;
    for (const std::string& dir : candidates)
        if (std::filesystem::is_directory(dir, ec)) return dir;
    std::string looked;
    for (const std::string& dir : candidates) {
        if (!looked.empty()) looked += ", ";
        looked += dir;
    }
    Log::error("data: no data folder found (looked in " + looked +
               "); the game runs on its built-in defaults");
    return candidates.empty() ? std::string("data") : candidates.front();
}

}  // namespace

std::vector<std::string> dataDirectoryCandidates(const std::string& exePath, const std::string& fromBin,
                                                 const std::string& belowShare,
                                                 const std::string& xdgDataDirs) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    if (!exePath.empty()) {
        // With the default, /usr/bin/game gives /usr/share/games/lanerush/data; the ".." is folded
        // in the text, without touching the disk.
        const fs::path bin = fs::path(exePath).parent_path();
        out.push_back((bin / fromBin).lexically_normal().string());
        out.push_back((bin / "data").lexically_normal().string());
    }
    const std::string dirs = xdgDataDirs.empty() ? "/usr/local/share:/usr/share" : xdgDataDirs;
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // Relative entries are to be ignored, as for every XDG search path.
        if (!dir.empty() && dir[0] == '/')
            out.push_back((fs::path(dir) / belowShare).lexically_normal().string());
        // Steps over the colon. "/a::/b" yields "/a", an empty entry that is skipped, and "/b";
        // then start is 7, past the size of 6, and the loop ends.
        start = end + 1;
    }
    return out;
}

const std::string& dataDirectory() {
    std::optional<std::string>& dir = chosenDirectory();
    if (!dir) dir = findDataDirectory();
    return *dir;
}

void setDataDirectory(std::string dir) {
    chosenDirectory() = std::move(dir);
}

std::string dataFile(std::string_view name) {
    return dataDirectory() + "/" + std::string(name);
}

}  // namespace lr

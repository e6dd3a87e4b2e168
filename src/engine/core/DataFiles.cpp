/*
 * Finds the data folder once, from the path of the running program, and builds file paths on it.
 */
#include "engine/core/DataFiles.h"

#include <filesystem>
#include <system_error>

namespace lr {
namespace {

#ifdef LR_SOURCE_DATA_DIR
constexpr const char* kSourceData = LR_SOURCE_DATA_DIR;
#else
constexpr const char* kSourceData = "data";
#endif

std::string ownExecutable() {
    std::error_code ec;
    // With an error code a failed read does not throw; the empty result makes dataDirectoryFor use
    // the fallback.
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace

std::string dataDirectoryFor(const std::string& exePath, const std::string& fallback) {
    namespace fs = std::filesystem;
    if (exePath.empty()) return fallback;
    // The same layout a package or `cmake --install` lays down: bin/ beside share/.
    fs::path installed = fs::path(exePath).parent_path().parent_path() / "share" / "lanerush" / "data";
    std::error_code ec;
    // For /opt/game/bin/lanerush the two parent steps give /opt/game, so
    // /opt/game/share/lanerush/data is tested. An error while testing also counts as not found.
    if (fs::is_directory(installed, ec)) return installed.lexically_normal().string();
    return fallback;
}

const std::string& dataDirectory() {
    static const std::string dir = dataDirectoryFor(ownExecutable(), kSourceData);
    return dir;
}

std::string dataFile(std::string_view name) {
    return dataDirectory() + "/" + std::string(name);
}

}  // namespace lr

/*
 * Keeps encoded tracks by name, as files when the store has a path and in a map for the life of
 * the process when it has none. folder() settles which: an empty result sends load, save and
 * forgetDaysBefore to the map. Both places hold the bytes of Posetrack::encode, so load decodes
 * them alike and drops an entry that fails.
 */
#include "game/records/Ghoststore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/records/Dailyhighway.h"
#include "game/records/Posetrack.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".lrghost";
constexpr const char* kDailyPrefix = "daily-";
// Half an hour of poses and the header: anything larger is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

std::map<std::string, std::string>& memory() {
    static std::map<std::string, std::string> m;
    return m;
}

// Writes a side file in the same folder and renames it over the target, which replaces the old
// file in one step. On failure the target is untouched, the side file is unlinked and `why` holds
// the system's error text.
bool writeWhole(const fs::path& path, const std::string& bytes, std::string& why) {
    const fs::path tmp = path.string() + ".part";
    // O_TRUNC discards what an interrupted earlier write may have left under this name.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted call is simply tried again; a short write moves `done` on and the loop
        // sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // On the disk before it takes the old one's name: a kill leaves one whole ghost or the other.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(tmp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string Ghoststore::dailyName(std::string_view date) {
    return std::string(kDailyPrefix).append(date);
}

std::string Ghoststore::freeName(std::string_view race) {
    std::string name(race);
    for (char& c : name)
        if (c == '.') c = '-';
    return name;
}

std::string Ghoststore::folder() {
    const std::string& store = lr::PlayerPrefs::current().path();
    if (store.empty()) return {};
    return (fs::path(store).parent_path() / "ghosts").string();
}

void Ghoststore::clearMemory() {
    memory().clear();
}

bool Ghoststore::load(const std::string& name, Posetrack& out) {
    const std::string dir = folder();
    std::string bytes, where = name;
    if (dir.empty()) {
        auto it = memory().find(name);
        if (it == memory().end()) return false;
        bytes = it->second;
    } else {
        const fs::path path = fs::path(dir) / (name + kExtension);
        where = path.filename().string();
        std::error_code ec;
        // A missing file is the ordinary case of no ghost yet, so it returns without a log line.
        if (!fs::is_regular_file(path, ec)) return false;
        const auto size = fs::file_size(path, ec);
        // The size is checked before anything is read into memory. A full track of 18000 poses
        // takes 216032 bytes, well under the limit.
        if (ec || size > kMaxFileBytes) {
            lr::Log::warning("ghost: " + where + " is unreadable (" +
                             (ec ? ec.message() : std::to_string(size) + " bytes is too large") +
                             "); dropped");
            fs::remove(path, ec);
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    std::string why;
    if (Posetrack::decode(bytes, out, why)) return true;
    lr::Log::warning("ghost: " + where + " is unreadable (" + why + "); dropped");
    // The bad entry is removed from wherever it came from, so the next load finds nothing instead
    // of failing the same way again. `out` is unchanged, since decode fills it only on success.
    if (dir.empty()) {
        memory().erase(name);
    } else {
        std::error_code ec;
        fs::remove(fs::path(dir) / (name + kExtension), ec);
    }
    return false;
}

bool Ghoststore::save(const std::string& name, const Posetrack& track) {
    const std::string bytes = track.encode();
    const std::string dir = folder();
    if (dir.empty()) {
        memory()[name] = bytes;
        return true;
    }
    std::error_code ec;
    // A folder that already exists is no error here, so this can run before every save.
    fs::create_directories(dir, ec);
    std::string why = ec ? ec.message() : std::string();
    if (ec || !writeWhole(fs::path(dir) / (name + kExtension), bytes, why)) {
        lr::Log::error("ghost: cannot keep " + name + kExtension + ": " + why);
        return false;
    }
    lr::Log::info("ghost: kept " + name + " (" + std::to_string(track.size()) + " poses, " +
                  std::to_string(bytes.size()) + " bytes)");
    return true;
}

void Ghoststore::forgetDaysBefore(std::string_view date, std::string_view keep) {
    const std::string oldest = Dailyhighway::addDays(date, -7);
    auto tooOld = [&](const std::string& name) {
        // Free ride ghosts lack the prefix and so never age out.
        if (name.rfind(kDailyPrefix, 0) != 0) return false;
        const std::string day = name.substr(std::strlen(kDailyPrefix));
        if (day == keep) return false;
        // Dates written YYYY-MM-DD sort as they fall.
        return Dailyhighway::validDate(day) && day < oldest;
    };
    const std::string dir = folder();
    if (dir.empty()) {
        std::erase_if(memory(), [&](const auto& kv) { return tooOld(kv.first); });
        return;
    }
    std::error_code ec;
    // If the folder cannot be opened, `ec` is set and the loop body never runs.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (p.extension() != kExtension) continue;
        // A separate error code, because the loop stops on `ec`: one file that cannot be removed
        // must not end the sweep.
        std::error_code gone;
        if (tooOld(p.stem().string())) fs::remove(p, gone);
    }
}

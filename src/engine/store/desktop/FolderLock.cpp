#include "engine/store/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace lr {

std::string FolderLock::fileIn(const std::string& directory) {
    return (std::filesystem::path(directory) / "instance.lock").string();
}

std::unique_ptr<FolderLock> FolderLock::take(const std::string& directory, Result& result, std::string& holder,
                                             std::string& why) {
    holder.clear();
    why.clear();
    const std::string path = fileIn(directory);
    // Close-on-exec: a link opener started by the game must not carry the lock on after it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool readOnly = fd < 0;
    if (readOnly) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a folder we may not write
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        result = Result::Unavailable;
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            char buf[32] = {};
            ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) holder += buf[i];
            result = Result::Busy;
        } else {
            why = path + ": " + std::strerror(err);
            result = Result::Unavailable;
        }
        ::close(fd);
        return nullptr;
    }
    if (!readOnly) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // The id is only for the message another start prints; the lock holds without it.
        }
    }
    result = Result::Held;
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
    ::close(fd_);  // closing lets go of the lock
}

}  // namespace lr

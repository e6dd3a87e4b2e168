#pragma once
#include <memory>
#include <string>

namespace lr {

/// One running game per data folder: an advisory lock on a file in the folder, held for the
/// life of the object. The system lets go of it when the process ends, however it ends, so a
/// crash or a kill never leaves a stale lock behind. The file holds the holder's process id.
class FolderLock {
  public:
    enum class Result {
        Held,         // the folder is ours for this run
        Busy,         // another running game holds it
        Unavailable,  // no lock file could be made or opened (the run goes on without one)
    };

    /// Takes the lock of `directory` without waiting. `holder` is the process id the file
    /// names when another game holds it; `why` says what went wrong when it is unavailable.
    static std::unique_ptr<FolderLock> take(const std::string& directory, Result& result, std::string& holder,
                                            std::string& why);
    /// The lock file inside a data folder.
    static std::string fileIn(const std::string& directory);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace lr

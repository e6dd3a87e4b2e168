// In a page the data folder is shared by every tab of the game's address, each with its own
// copy in memory: two running at once would each write back their own balance over the
// other's. The page asks the browser for one lock by name before the game starts
// (storage.js, Web Locks) and holds it for the life of the tab; the browser lets go of it when
// the tab closes, however it closes.
#include "engine/store/FolderLock.h"

#include <emscripten.h>

#include <filesystem>

// clang-format off
// 1 held, 0 another tab holds it, -1 the browser has no such locks.
EM_JS(int, lr_storage_lock, (), {
    const held = Module.lrStorage ? Module.lrStorage.lockHeld : null;
    return held === true ? 1 : held === false ? 0 : -1;
});
// clang-format on

namespace lr {

std::string FolderLock::fileIn(const std::string& directory) {
    return (std::filesystem::path(directory) / "instance.lock").string();
}

std::unique_ptr<FolderLock> FolderLock::take(const std::string&, Result& result, std::string& holder,
                                             std::string& why) {
    holder.clear();
    why.clear();
    switch (lr_storage_lock()) {
        case 1:
            result = Result::Held;
            return std::unique_ptr<FolderLock>(new FolderLock(-1));
        case 0:
            holder = "another tab of this browser";
            result = Result::Busy;
            return nullptr;
        default:
            why = "this browser cannot lock the game's storage between tabs";
            result = Result::Unavailable;
            return nullptr;
    }
}

FolderLock::~FolderLock() {
    (void)fd_;  // no file here: the page's lock lasts as long as the tab
}

}  // namespace lr

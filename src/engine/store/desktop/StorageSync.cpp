#include "engine/store/StorageSync.h"

namespace lr::storage {

void flushNow() {}  // SQLite's own sync already reached the disk

}  // namespace lr::storage

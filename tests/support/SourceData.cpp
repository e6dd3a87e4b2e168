// Tests and benchmarks read the tables of the tree they were built from, wherever their
// program sits in the build folder.
#include "engine/core/DataFiles.h"

namespace {
const bool kSourceData = (lr::setDataDirectory(LR_SOURCE_DATA_DIR), true);
}  // namespace

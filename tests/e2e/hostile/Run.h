#pragma once
#include <string>
#include <vector>

#include "e2e/ProgramRun.h"
#include "game/shared/TempDir.h"

namespace hostile {

namespace fs = std::filesystem;
using e2e::readFile;
using Outcome = e2e::Run;

/// One run of the program with `args`, its output through files in `dir`. A run that hangs is
/// ended after `limit` seconds and reads as status 124.
inline Outcome run(const fs::path& dir, const std::vector<std::string>& args, int limit = 120) {
    return e2e::run("timeout -k 5 " + std::to_string(limit) + " " + e2e::program(), args, dir, " </dev/null");
}

}  // namespace hostile

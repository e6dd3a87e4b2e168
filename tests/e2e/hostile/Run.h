#pragma once
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/shared/TempDir.h"

namespace hostile {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int rc = -1;
    std::string out, err;
    bool logged(const std::string& part) const { return err.find(part) != std::string::npos; }
    int count(const std::string& part) const {
        int n = 0;
        for (size_t at = 0; (at = err.find(part, at)) != std::string::npos; at += part.size()) ++n;
        return n;
    }
};

/// One run of the program with `args`, its output through files in `dir`. A run that hangs is
/// ended after `limit` seconds and reads as status 124.
inline Outcome run(const fs::path& dir, const std::vector<std::string>& args, int limit = 120) {
    std::string cmd = "timeout -k 5 " + std::to_string(limit) + " '" + std::string(LANERUSH_PROGRAM) + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    cmd += " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    Outcome r;
    const int status = std::system(cmd.c_str());
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

}  // namespace hostile

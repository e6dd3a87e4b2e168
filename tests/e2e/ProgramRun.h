#pragma once
// The game program run from a test as a shell starts it: the program (LANERUSH_PROGRAM, set
// by the test's build), its arguments, and what it printed read back from files.
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// How often `part` stands in `text`, not counting overlaps.
inline int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

/// How a run ended and what it printed.
struct Run {
    int rc = -1;
    std::string out, err;
    bool logged(const std::string& part) const { return err.find(part) != std::string::npos; }
    int count(const std::string& part) const { return occurrences(err, part); }
};

/// The program under test, quoted for the shell.
inline std::string program() {
    return "'" + std::string(LANERUSH_PROGRAM) + "'";
}

/// Runs `command` (the program and what goes before it, quoted for the shell) with `args`,
/// each quoted, its output through files in `dir`; `after` ends the command line (an input
/// redirection, say).
inline Run run(const std::string& command, const std::vector<std::string>& args, const fs::path& dir,
               const std::string& after = {}) {
    std::string cmd = command;
    for (const auto& a : args) cmd += " '" + a + "'";
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    cmd += " >'" + out.string() + "' 2>'" + err.string() + "'" + after;
    Run r;
    const int status = std::system(cmd.c_str());
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

}  // namespace e2e

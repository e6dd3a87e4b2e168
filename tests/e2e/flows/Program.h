#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ProgramRun.h"
#include "game/shared/TempDir.h"

namespace flows {

namespace fs = std::filesystem;
using e2e::readFile;

/// What one headless run of the program left behind: its exit status, the summary and store
/// lines, and the log.
struct Outcome {
    int rc = -1;
    nlohmann::json summary;
    nlohmann::json store;
    std::string log;

    bool logged(const std::string& part, size_t from = 0) const {
        return at(part, from) != std::string::npos;
    }
    size_t at(const std::string& part, size_t from = 0) const { return log.find(part, from); }
    int count(const std::string& part) const { return e2e::occurrences(log, part); }
    /// Every change of the stored balance, as the garage logs it ("cash +500 -> 500").
    std::vector<long long> cashChanges() const {
        std::vector<long long> out;
        std::istringstream lines(log);
        for (std::string l; std::getline(lines, l);) {
            size_t i = l.find("] cash ");
            if (i == std::string::npos) continue;
            out.push_back(std::stoll(l.substr(i + 7)));
        }
        return out;
    }
    /// The log lines that say a scripted press did not land.
    std::string skippedPresses() const {
        std::string out;
        std::istringstream lines(log);
        for (std::string l; std::getline(lines, l);)
            if (l.find("; skipped") != std::string::npos) out += l + "\n";
        return out;
    }
    /// The log from the first line containing `part` on, for failure messages.
    std::string logFrom(const std::string& part) const {
        size_t i = log.find(part);
        return i == std::string::npos ? log : log.substr(i);
    }
};

/// Runs the program headless with `args` (the data folder and the store print added) and
/// collects what it printed. The output goes through files in `dir`. `runAs` goes before the
/// program on the command line (a tool that starts it as another user).
inline Outcome lanerush(const fs::path& dir, const fs::path& dataDir, const std::vector<std::string>& args,
                        const std::string& runAs = {}) {
    const e2e::Run run = e2e::run(runAs + (runAs.empty() ? "" : " ") + e2e::program() +
                                      " --headless --print-store --data-dir '" + dataDir.string() + "'",
                                  args, dir);
    Outcome r;
    r.rc = run.rc;
    r.log = run.err;
    // A by-name call that found nothing is only logged in play; here it fails the flow.
    EXPECT_EQ(r.log.find("] fault: "), std::string::npos) << "every name the game called resolves\n"
                                                          << r.logFrom("] fault: ");
    std::istringstream lines(run.out);
    std::string summary, store;
    std::getline(lines, summary);
    std::getline(lines, store);
    r.summary = nlohmann::json::parse(summary, nullptr, false);
    r.store = nlohmann::json::parse(store, nullptr, false);
    return r;
}

/// A flow script of tests/e2e/scripts.
inline std::string script(const std::string& name) {
    return (fs::path(LR_FLOW_SCRIPTS) / name).string();
}

}  // namespace flows

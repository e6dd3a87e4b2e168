#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace lr::test {

/// Every log line while it lives, in place of the usual sink.
struct LogLines {
    std::vector<std::string> lines;
    Log::Sink previous;

    LogLines() {
        previous = Log::setSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    ~LogLines() { Log::setSink(previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    /// Lines that contain `part`.
    int count(std::string_view part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    bool contains(std::string_view part) const { return count(part) > 0; }
    /// Whether one line is exactly `line`.
    bool has(std::string_view line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
};

}  // namespace lr::test

#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace lr::test {

/// Collects the wiring faults reported while it lives instead of failing the test, for tests
/// that provoke one on purpose.
struct CaughtFaults {
    std::vector<std::string> lines;
    FaultHandler previous;

    CaughtFaults() {
        previous = setFaultHandler([this](std::string_view msg) { lines.emplace_back(msg); });
    }
    ~CaughtFaults() { setFaultHandler(previous); }
    CaughtFaults(const CaughtFaults&) = delete;
    CaughtFaults& operator=(const CaughtFaults&) = delete;
};

}  // namespace lr::test

#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace lr::test {

/// Turns engine assertions into exceptions so a broken invariant fails the test.
inline void installThrowingAsserts() {
    setAssertHandler([](const char* expr, const char* file, int line, std::string_view msg) {
        throw std::logic_error(std::string("assertion ") + expr + " at " + file + ":" + std::to_string(line) +
                               ": " + std::string(msg));
    });
}

/// A fresh runtime per test, ticked by hand at a fixed frame length.
struct TestWorld {
    Runtime rt;
    float frame = 1.0f / 60.0f;

    TestWorld() {
        installThrowingAsserts();
        Random::seed(12345);
        Random::clearScript();
    }
    void tick() { rt.tick(frame); }
    /// Ticks whole frames until `seconds` of unscaled time have passed.
    void run(double seconds) {
        double end = rt.time().unscaledTime() + seconds - 1e-9;
        while (rt.time().unscaledTime() < end) rt.tick(frame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.tick(frame);
    }
};

/// Records hook calls into a shared list, for order tests.
struct Recorder {
    std::vector<std::string> calls;
    void add(const std::string& s) { calls.push_back(s); }
    void clear() { calls.clear(); }
};

}  // namespace lr::test

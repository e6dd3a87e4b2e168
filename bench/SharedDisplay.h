#pragma once
// The X server the windowed cases of one benchmark program share: started by the first case
// that needs it, stopped once the program's benchmarks are done.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/XvfbDisplay.h"

namespace lr::bench {

inline std::unique_ptr<test::XvfbDisplay>& sharedDisplay() {
    static std::unique_ptr<test::XvfbDisplay> display;
    return display;
}

/// Starts the shared display on first need and picks software OpenGL; false, with `state`
/// skipped, when there is no X server.
inline bool needDisplay(benchmark::State& state) {
    auto& display = sharedDisplay();
    if (!display) display = std::make_unique<test::XvfbDisplay>("1280x720x24");
    if (!display->ok()) {
        state.SkipWithError(("no X server: " + display->reason()).c_str());
        return false;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return true;
}

/// Runs the benchmarks the command line asks for, then stops the shared display.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedDisplay().reset();
    return 0;
}

}  // namespace lr::bench

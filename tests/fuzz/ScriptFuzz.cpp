// A --script file is outside input: any text must parse into sound events or an error that
// names every bad line, and whatever parses must play without harm.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptPlayer.h"

namespace {

// Prints the broken rule before aborting, so the reason stands in the output next to the crash the
// fuzzer reports.
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "script fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    lr::InputScript script;
    std::string error;
    if (!script.parse(text, "fuzz.txt", error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) broken("an error that does not name the file and line");
        // Parsing is all or nothing: the good lines of a bad script must not be left behind as
        // events.
        if (!script.events().empty()) broken("a bad script kept events");
        return 0;
    }
    double last = 0.0;
    for (const lr::ScriptEvent& e : script.events()) {
        // Equal times are allowed. The finite check matters because a NaN would pass the order
        // comparison.
        if (!std::isfinite(e.time) || e.time < last) broken("events out of time order");
        last = e.time;
        if (!std::isfinite(e.wait) || e.wait < 0.0) broken("a wait that is not a duration");
        switch (e.action) {
            case lr::ScriptEvent::Action::Tilt:
                // Written as a negated `<=` so that a NaN tilt fails as well.
                if (!(std::fabs(e.tilt) <= 2.0f)) broken("a tilt outside -2..2 g");
                break;
            case lr::ScriptEvent::Action::Key:
                if (e.key == lr::KeyCode::None) broken("a key event with no key");
                break;
            default:
                if (e.arg.empty()) broken("a button or text event with nothing to press or type");
        }
    }

    // Play the first seconds: buttons named with a capital are there, the rest never come.
    static const bool quiet = [] {
        lr::Log::setSink([](lr::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    // Counted now, because the script is moved into the player below.
    const size_t count = script.events().size();
    lr::Runtime rt;
    rt.addSystem(std::make_unique<lr::InputSystem>());
    auto* player = rt.addSystem(std::make_unique<lr::ScriptPlayer>(std::move(script)));
    player->setButtonHandler([](const std::string&, const std::string& arg) {
        return !arg.empty() && arg[0] >= 'A' && arg[0] <= 'Z';
    });
    // At most 240 frames, four seconds of play, so an event set far in the future can't hold up
    // the run.
    for (int frame = 0; frame < 240 && !player->finished(); ++frame) rt.tick(1.0f / 60.0f);
    // The sum may be smaller than the count when the frames run out first, but an event must not
    // be counted twice.
    if (player->appliedCount() + player->droppedCount() > count) broken("more events played than written");
    return 0;
}

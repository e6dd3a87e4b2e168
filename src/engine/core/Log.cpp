/*
 * Filters log lines by level and hands those that pass to a replaceable sink, and routes broken
 * invariants and wiring faults through handlers of their own. The sink, the level and both
 * handlers are function-local statics built on first use, so logging also works during static
 * initialisation. A failed assertion ends in abort if its handler returns, while a reported fault
 * lets the caller go on.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace lr {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void stderrSink(LogLevel level, std::string_view line) {
    // The explicit precision is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
}

// Read once, when level() is first used. The match is exact, so "DEBUG" and an unset variable both
// give Info.
LogLevel initialLevel() {
    const char* env = std::getenv("LR_LOG");
    if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
    if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
    if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
    return LogLevel::Info;
}

Log::Sink& sink() {
    static Log::Sink s = stderrSink;
    return s;
}
LogLevel& level() {
    static LogLevel l = initialLevel();
    return l;
}
AssertHandler& assertHandler() {
    static AssertHandler h;
    return h;
}
FaultHandler& faultHandler() {
    static FaultHandler h;
    return h;
}

}  // namespace

void Log::write(LogLevel lvl, std::string_view line) {
    if (lvl < level()) return;
    sink()(lvl, line);
}

Log::Sink Log::setSink(Sink s) {
    Sink old = sink();
    sink() = s ? std::move(s) : Sink(stderrSink);
    return old;
}

void Log::setMinLevel(LogLevel l) { level() = l; }
LogLevel Log::minLevel() { return level(); }

AssertHandler setAssertHandler(AssertHandler handler) {
    AssertHandler old = assertHandler();
    assertHandler() = std::move(handler);
    return old;
}

void assertFailed(const char* expr, const char* file, int line, std::string_view msg) {
    // If the handler returns, control falls through to the print and abort, so a test handler has
    // to throw to keep the process running. The text goes straight to stderr, past the sink and
    // the minimum level.
    if (assertHandler()) assertHandler()(expr, file, line, msg);
    std::fprintf(stderr, "assertion failed: %s (%s:%d) %.*s\n", expr, file, line, static_cast<int>(msg.size()),
                 msg.data());
    std::abort();
}

FaultHandler setFaultHandler(FaultHandler handler) {
    FaultHandler old = faultHandler();
    faultHandler() = std::move(handler);
    return old;
}

void reportFault(std::string_view msg) {
    // An installed handler replaces the log line rather than adding to it.
    if (faultHandler()) {
        faultHandler()(msg);
        return;
    }
    Log::error("fault: " + std::string(msg));
}

}  // namespace lr

#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace lr {

/// Severity of a log line.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// The one debug log. Every line goes through one sink (standard error by default);
/// tests swap the sink to capture lines. Main thread only.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view line);
    static void debug(std::string_view line) { write(LogLevel::Debug, line); }
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }

    /// Replace the sink; returns the previous one. An empty sink restores standard error.
    static Sink setSink(Sink sink);
    /// Lines below this level are dropped (default Info; LR_LOG=debug lowers it).
    static void setMinLevel(LogLevel level);
    static LogLevel minLevel();
};

/// Broken invariants go through one handler; tests turn them into failures.
using AssertHandler = std::function<void(const char* expr, const char* file, int line, std::string_view msg)>;
AssertHandler setAssertHandler(AssertHandler handler);
[[noreturn]] void assertFailed(const char* expr, const char* file, int line, std::string_view msg);

/// Wiring faults play can survive but a build must not ship: an operation called by a name
/// its class does not list, a button bound to a handler its target lacks. The default handler
/// logs an error line starting "fault: " and play goes on without the call; tests install a
/// handler that fails the running test.
using FaultHandler = std::function<void(std::string_view msg)>;
FaultHandler setFaultHandler(FaultHandler handler);
void reportFault(std::string_view msg);

}  // namespace lr

/// Invariant check: calls the assert handler (default: log and abort).
#define LR_ASSERT(cond, msg)                                          \
    do {                                                              \
        if (!(cond)) ::lr::assertFailed(#cond, __FILE__, __LINE__, msg); \
    } while (0)

/// Recoverable check: logs an error and returns the given value.
#define LR_CHECK_RETURN(cond, ret, msg) \
    do {                                \
        if (!(cond)) {                  \
            ::lr::Log::error(msg);      \
            return ret;                 \
        }                               \
    } while (0)

/*
 * Starts an Xvfb child process, learns its display number through a pipe and points DISPLAY at it
 * until the object is destroyed. Construction does not throw on the failures it checks for; it
 * leaves the name empty and records a reason, so callers should test ok() before using the
 * display. DISPLAY belongs to the whole process, so objects whose lifetimes overlap must end in
 * reverse order for the old value to come back.
 */
#pragma once
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace lr::test {

/// A private X server for tests and benchmarks that need a display. Xvfb picks a free
/// display number itself (-displayfd); DISPLAY is pointed at it while this object lives.
/// The server is stopped (by its own pid) when the object goes.
class XvfbDisplay {
  public:
    explicit XvfbDisplay(const std::string& screen = "1280x720x24") {
        int fds[2];
        if (pipe(fds) != 0) {
            reason_ = "cannot make a pipe";
            return;
        }
        // The child inherits the write end under the same number, so the number can be passed as
        // an argument.
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                              screen.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copy of the write end; otherwise a server that exits early
        // would never show up as end of file in the read below.
        close(fds[1]);
        if (rc != 0) {
            pid_ = -1;
            close(fds[0]);
            reason_ = "Xvfb is not installed or cannot start";
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // Reads byte by byte up to the newline, so "99\n" gives "99". End of file or 10 seconds
        // without data also ends the loop.
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            reason_ = "Xvfb started but reported no display";
            stop();
            return;
        }
        if (const char* old = std::getenv("DISPLAY")) oldDisplay_ = old, hadDisplay_ = true;
        name_ = ":" + number;
        setenv("DISPLAY", name_.c_str(), 1);
    }
    // An empty name means DISPLAY was never changed, so there is nothing to restore.
    ~XvfbDisplay() {
        stop();
        if (!name_.empty()) {
            if (hadDisplay_)
                setenv("DISPLAY", oldDisplay_.c_str(), 1);
            else
                unsetenv("DISPLAY");
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

  private:
    // Waits for the child after the signal so no zombie is left, then resets the pid so a second
    // call does nothing.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string name_, reason_, oldDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace lr::test

#pragma once
// The game program started as a player starts it, for the benchmarks that time or weigh the
// whole process: its standard error read line by line as it arrives, with the time since the
// launch, and its resource use from the kernel once it ends.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace lr::bench {

/// The lanerush program beside this benchmark's build: $LANERUSH, else <build>/src/app/lanerush.
inline std::string gamePath() {
    if (const char* p = std::getenv("LANERUSH"); p && *p) return p;
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "src" / "app" / "lanerush").string();
}

/// What one run of the program did.
struct GameRun {
    bool started = false;
    int exitStatus = -1;   // the exit code, or -1 when it did not exit normally
    double seconds = 0.0;  // launch to exit, wall clock
    double cpuSeconds = 0.0;
    double peakMB = 0.0;                                // peak resident memory
    std::vector<std::pair<double, std::string>> lines;  // standard error, with seconds since launch
    std::string out;                                    // standard output (the summary line)

    /// Seconds from the launch to the first line containing `text`, or a negative number.
    double timeOf(const std::string& text) const {
        for (const auto& [t, line] : lines)
            if (line.find(text) != std::string::npos) return t;
        return -1.0;
    }
};

/// Runs the program with `args` to its end, with the detailed log the timings are read from.
/// `oneCore` pins it to the first CPU this process may use (its own threads and the libraries'
/// alike).
inline GameRun runGame(const std::vector<std::string>& args, bool oneCore = false) {
    GameRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::vector<std::string> all{gamePath(), "--verbose"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string outPath =
        (std::filesystem::temp_directory_path() / ("lanerush-out-" + std::to_string(::getpid()))).string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    cpu_set_t mask, saved;
    sched_getaffinity(0, sizeof saved, &saved);
    if (oneCore) {
        // The child inherits the mask; ours comes back once it has started.
        CPU_ZERO(&mask);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &saved)) {
                CPU_SET(c, &mask);
                break;
            }
        sched_setaffinity(0, sizeof mask, &mask);
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    if (oneCore) sched_setaffinity(0, sizeof saved, &saved);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return run;
    }
    run.started = true;
    auto since = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::string partial;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        const double t = since();
        partial.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = partial.find('\n')) != std::string::npos; partial.erase(0, nl + 1))
            run.lines.emplace_back(t, partial.substr(0, nl));
    }
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = since();
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (FILE* f = std::fopen(outPath.c_str(), "r")) {
        for (int c; (c = std::fgetc(f)) != EOF;) run.out.push_back(static_cast<char>(c));
        std::fclose(f);
    }
    std::remove(outPath.c_str());
    return run;
}

/// A store folder of its own for one benchmark, gone with the object.
class TempFolder {
  public:
    explicit TempFolder(const std::string& tag) {
        path_ =
            (std::filesystem::temp_directory_path() / ("lanerush-" + tag + "-" + std::to_string(::getpid())))
                .string();
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

/// Median and a high percentile of a sample (sorted in place).
inline double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace lr::bench

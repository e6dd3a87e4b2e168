/*
 * Serves the game's phone-style requests from one process-wide state record that the static
 * methods read and write. Links and toasts go to an installed hook when there is one, otherwise to
 * a detached xdg-open process and the log. Quit only raises a flag, which stays up until it is
 * cleared. Reachability comes from the override first and from a scan of the network interfaces
 * only when that is set to Detect.
 */
#include "engine/platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include "engine/core/Log.h"

namespace lr {
namespace {

// Double fork so the opener never lingers as a zombie and the game never waits on it.
void spawnDetached(const std::vector<std::string>& argv) {
    // These pointers borrow the strings in argv, which must stay alive until the fork. The closing
    // null is how execvp finds the end of the list.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t child = fork();
    if (child < 0) {
        Log::error("OpenURL: cannot start " + argv[0]);
        return;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(args[0], args.data());
            // Reached only when execvp fails. _exit skips the exit handlers and buffered output
            // this process copied from the game.
            _exit(127);
        }
        // The middle process ends at once, so the opener is orphaned and the system reaps it
        // later.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is tried again until the middle process has been
    // collected.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

struct State {
    Application::LinkOpener opener;
    Application::ToastSink toast;
    std::string identifier = "org.lanerush.game";
    ReachabilityOverride reach = ReachabilityOverride::Detect;
    bool quit = false;
};

State& state() {
    static State s;
    return s;
}

// An interface counts when it is up, running, not loopback and has an IPv4 or IPv6 address; the
// first match ends the walk. If the list cannot be read, the answer is offline.
bool interfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // getifaddrs may list an interface without an address.
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = i->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

}  // namespace

bool Application::OpenURL(const std::string& url) {
    // This test must come first, because front() below needs at least one character.
    if (url.empty()) {
        Log::error("OpenURL: empty link");
        return false;
    }
    // xdg-open would take a leading dash as one of its own options.
    if (url.front() == '-') {
        Log::error("OpenURL: refusing a link that starts with '-': " + url);
        return false;
    }
    std::vector<std::string> argv{"xdg-open", url};
    Log::info("OpenURL: " + url);
    if (state().opener)
        state().opener(argv);
    else
        spawnDetached(argv);
    // True means the link was handed over, not that a browser opened it.
    return true;
}

Application::LinkOpener Application::setLinkOpener(LinkOpener opener) {
    // The old hook is returned so that a caller can put it back afterwards.
    auto old = std::move(state().opener);
    state().opener = std::move(opener);
    return old;
}

void Application::Quit() {
    state().quit = true;
}
bool Application::isQuitRequested() {
    return state().quit;
}
void Application::clearQuitRequest() {
    state().quit = false;
}

const std::string& Application::identifier() {
    return state().identifier;
}
void Application::setIdentifier(std::string id) {
    state().identifier = std::move(id);
}

NetworkReachability Application::internetReachability() {
    switch (state().reach) {
        case ReachabilityOverride::Online:
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        case ReachabilityOverride::Offline:
            return NetworkReachability::NotReachable;
        case ReachabilityOverride::Detect:
            break;
    }
    return interfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
                         : NetworkReachability::NotReachable;
}

void Application::setReachabilityOverride(ReachabilityOverride mode) {
    state().reach = mode;
}
ReachabilityOverride Application::reachabilityOverride() {
    return state().reach;
}

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

void Application::showToast(const std::string& text) {
    if (state().toast)
        state().toast(text);
    else
        Log::info("Toast: " + text);
}

Application::ToastSink Application::setToastSink(ToastSink sink) {
    auto old = std::move(state().toast);
    state().toast = std::move(sink);
    return old;
}

}  // namespace lr

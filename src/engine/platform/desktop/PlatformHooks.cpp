/*
 * Starts a link's opener as a detached process, and reads the interface list to tell whether a
 * network is up.
 */
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/Log.h"
#include "engine/platform/PlatformHooks.h"

namespace lr::platform {

// Double fork so the opener never lingers as a zombie and the game never waits on it.
void openLink(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp() needs the closing null. The pointers borrow from argv's strings, which outlive the
    // fork.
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
            // _exit() skips the exit handlers and buffered output copied from the game, which
            // exit() would run a second time.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

bool networkUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // Some interfaces carry no address.
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = i->ifa_flags;
        // The loop stops at the first match; a running loopback alone leaves this false.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

}  // namespace lr::platform

/*
 * Gives the game its link opening, quit flag, identifier, network state, pictures folder and
 * toasts. The settings live in one process-wide State, where an installed opener or toast sink
 * takes the place of the platform call or the log line. A link goes through the text check, then
 * the store or web rules, and reaches an opener only after passing them. Quitting is a flag that
 * stays set until it is cleared, so whoever runs the main loop has to poll it.
 */
#include "engine/platform/Application.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/PlatformHooks.h"

namespace lr {
namespace {

struct State {
    Application::LinkOpener opener;
    Application::ToastSink toast;
    std::string identifier = "org.lanerush.game";
    ReachabilityOverride reach = ReachabilityOverride::Detect;
    bool quit = false;
};

// Built on first use, so it can be called during static initialisation too.
State& state() {
    static State s;
    return s;
}

// Returns false so that a check can fail in one statement; `why` may be null and is left untouched
// when a link passes.
bool refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// Lower-case scheme of a link, or empty when it has none (a bare path, "-x", "://x").
std::string schemeOf(const std::string& url) {
    // "HTTPS:" gives "https", while "a/b:c" gives nothing because '/' cannot be part of a scheme.
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

// What every link must be before its scheme is looked at.
bool plainText(const std::string& url, std::string* why) {
    if (url.empty()) return refuse(why, "empty link");
    // xdg-open would take a leading dash as one of its own options.
    if (url.front() == '-') return refuse(why, "starts with '-'");
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 text, are not taken for control
    // characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return refuse(why, "control character in the link");
    return true;
}

}  // namespace

bool Application::isWebLink(const std::string& url, std::string* why) {
    if (!plainText(url, why)) return false;
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") return refuse(why, "not a web page (http or https)");
    // A scheme was found, so the colon sits at scheme.size() and `rest` is at most the link's
    // length, which keeps compare and substr in range. For https, `rest` is 6 and the authority
    // starts at 8.
    const size_t rest = scheme.size() + 1;
    if (url.compare(rest, 2, "//") != 0) return refuse(why, "no host");
    const size_t start = rest + 2, end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // User info ends at the last '@' and the port starts at the first ':', so "u@h:80" becomes
    // "h:80" and then the host "h".
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (authority.empty()) return refuse(why, "no host");
    // A bracketed IPv6 host has colons of its own, so it is cut after ']' instead. Without a ']'
    // the find gives npos, npos + 1 wraps to 0, and the empty host is refused below.
    const std::string host = authority.front() == '[' ? authority.substr(0, authority.find(']') + 1)
                                                      : authority.substr(0, authority.find(':'));
    if (host.empty() || host == "[]" || host.find_first_of(" \\") != std::string::npos)
        return refuse(why, "no host");
    return true;
}

bool Application::isOpenableLink(const std::string& url, std::string* why) {
    static const std::string store = "market://details?id=";
    // The prefix is matched with its exact case and needs at least one character after it;
    // otherwise the link falls through to the web rules, which refuse its scheme.
    if (url.size() > store.size() && url.compare(0, store.size(), store) == 0) {
        if (!plainText(url, why)) return false;
        for (size_t i = store.size(); i < url.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(url[i]);
            // '&' is not in the set, so a second query parameter cannot follow the id.
            if (!std::isalnum(c) && c != '.' && c != '_' && c != '-' && c != '%')
                return refuse(why, "not a store page of an app");
        }
        return true;
    }
    return isWebLink(url, why);
}

// True means the link passed the checks and was handed on, not that a page opened.
bool Application::OpenURL(const std::string& url) {
    if (std::string why; !isOpenableLink(url, &why)) {
        std::string shown = url;  // a refused link may hold a line break: keep the log one line
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        Log::error("OpenURL: not opened (" + why + "): " + shown);
        return false;
    }
    // The link is an argument of its own, so nothing here has to quote it.
    std::vector<std::string> argv{"xdg-open", url};
    Log::info("OpenURL: " + url);
    if (state().opener)
        state().opener(argv);
    else
        platform::openLink(argv);
    return true;
}

// Returns the previous opener so that a caller can put it back; an empty one brings back the
// platform's.
Application::LinkOpener Application::setLinkOpener(LinkOpener opener) {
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

// Refers to the stored string itself, so a later setIdentifier shows through it; copy it to keep
// the old value.
const std::string& Application::identifier() {
    return state().identifier;
}
void Application::setIdentifier(std::string id) {
    state().identifier = std::move(id);
}

// A forced mode answers without asking the platform; Detect asks afresh on each call. A network
// that is up is reported as local area, whatever its kind.
NetworkReachability Application::internetReachability() {
    switch (state().reach) {
        case ReachabilityOverride::Online:
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        case ReachabilityOverride::Offline:
            return NetworkReachability::NotReachable;
        case ReachabilityOverride::Detect:
            break;
    }
    return platform::networkUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                 : NetworkReachability::NotReachable;
}

void Application::setReachabilityOverride(ReachabilityOverride mode) {
    state().reach = mode;
}
ReachabilityOverride Application::reachabilityOverride() {
    return state().reach;
}

// Settled at compile time; a target that none of the tests name counts as Linux.
RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

std::string Application::picturesDirectory() {
    const char* homeEnv = std::getenv("HOME");
    // Only an absolute HOME counts. With neither a usable setting nor a HOME, the result is an
    // empty string.
    const std::string home = homeEnv && homeEnv[0] == '/' ? homeEnv : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs = config && config[0] == '/' ? std::string(config) + "/user-dirs.dirs"
                             : !home.empty()            ? home + "/.config/user-dirs.dirs"
                                                        : std::string();
    // Lines such as XDG_PICTURES_DIR="$HOME/Pictures": a path from $HOME or from the root,
    // nothing else expanded.
    std::ifstream in(dirs);
    for (std::string line; !dirs.empty() && std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The key must open the line, so commented or indented entries are passed over. The first
        // match decides: if its value is unusable, the search ends and the default is returned.
        if (line.rfind(key, 0) != 0) continue;
        const size_t end = line.find('"', key.size());
        if (end == std::string::npos) break;
        std::string value = line.substr(key.size(), end - key.size());
        // With HOME as /home/u, "$HOME/Pics/" becomes "/home/u/Pics". "$HOMEX" is not expanded,
        // and the '$' left in it gets it refused below.
        if (value.rfind("$HOME", 0) == 0 && !home.empty() && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // A pictures folder that is the home itself means "none set" to the desktop.
        if (!value.empty() && value[0] == '/' && value != home && value.find("$") == std::string::npos)
            return value;
        break;
    }
    return home.empty() ? std::string() : home + "/Pictures";
}

void Application::showToast(const std::string& text) {
    if (state().toast)
        state().toast(text);
    else
        Log::info("Toast: " + text);
}

// Hands back the old sink for restoring; an empty sink sends toasts to the log.
Application::ToastSink Application::setToastSink(ToastSink sink) {
    auto old = std::move(state().toast);
    state().toast = std::move(sink);
    return old;
}

}  // namespace lr

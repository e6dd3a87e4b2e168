#include "engine/platform/Application.h"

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

State& state() {
    static State s;
    return s;
}

}  // namespace

bool Application::OpenURL(const std::string& url) {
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
        platform::openLink(argv);
    return true;
}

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
    return platform::networkUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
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

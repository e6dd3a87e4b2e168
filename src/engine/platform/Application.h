#pragma once
#include <functional>
#include <string>
#include <vector>

namespace lr {

/// How the device reaches the internet.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// Forced reachability (--online / --offline) or detection from the network interfaces.
enum class ReachabilityOverride { Detect, Online, Offline };

/// Where the game runs.
enum class RuntimePlatform { LinuxPlayer, Android, WindowsPlayer, OSXPlayer, WebGLPlayer };

/// Phone facilities the game asks for: open a link, quit, the package identifier, network
/// reachability, toasts. Static; main thread only.
class Application {
  public:
    using LinkOpener = std::function<void(const std::vector<std::string>& argv)>;
    using ToastSink = std::function<void(const std::string&)>;

    /// Opens a link in the browser or store: runs `xdg-open` with the link as one argument
    /// (never through a shell); in a page, opens it in a new tab with no way back to the
    /// game's. Links come from the remote configuration too, so only what isOpenableLink()
    /// accepts is opened: anything else (a local file, a script, a share, a program) is
    /// refused with an error and false.
    static bool OpenURL(const std::string& url);
    /// A web page: http or https, a host after "//", no control character, no leading '-'.
    /// Otherwise false, with the reason in `why` when given.
    static bool isWebLink(const std::string& url, std::string* why = nullptr);
    /// What OpenURL opens: a web page, or an app's page in the phone's store, exactly
    /// "market://details?id=" and a package id (letters, digits, '.', '_', '-', %-escapes).
    static bool isOpenableLink(const std::string& url, std::string* why = nullptr);
    /// Replaces the program runner (tests record the argument vector); empty restores it.
    static LinkOpener setLinkOpener(LinkOpener opener);

    /// Asks the app loop to end after this frame.
    static void Quit();
    static bool isQuitRequested();
    static void clearQuitRequest();

    /// The app's package identifier (a setting; the store links and the configuration use it).
    static const std::string& identifier();
    static void setIdentifier(std::string id);

    /// Online when a non-loopback network interface is up (in a page: when the browser says it
    /// is online), unless overridden.
    static NetworkReachability internetReachability();
    static void setReachabilityOverride(ReachabilityOverride mode);
    static ReachabilityOverride reachabilityOverride();

    static RuntimePlatform platform();
    static bool isMobilePlatform() { return platform() == RuntimePlatform::Android; }

    /// The user's pictures folder as the desktop names it (XDG_PICTURES_DIR in the user's
    /// user-dirs.dirs), else ~/Pictures; "" when there is no home to put it in.
    static std::string picturesDirectory();

    /// A short message for the player; goes to the sink the UI sets, or to the log.
    static void showToast(const std::string& text);
    static ToastSink setToastSink(ToastSink sink);
};

}  // namespace lr

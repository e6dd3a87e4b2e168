#include "services/DesktopWebViewBridge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Toasts.h"
#include "engine/ui/Button.h"
#include "services/OverlayKit.h"

namespace lr::services {
namespace {

const std::string kNoPage;

}  // namespace

DesktopWebViewBridge::DesktopWebViewBridge(LinkSettings links, std::string packageId)
    : links_(std::move(links)), packageId_(std::move(packageId)) {
    setLinkOpener({});
    setClipboardWriter({});
    setToastSink({});
}

DesktopWebViewBridge::~DesktopWebViewBridge() {
    OverlayKit::close(page_.get());
}

void DesktopWebViewBridge::setLinkOpener(LinkOpener opener) {
    opener_ = opener ? std::move(opener)
                     : LinkOpener([](const std::string& url) { return Application::OpenURL(url); });
}

void DesktopWebViewBridge::setClipboardWriter(ClipboardWriter writer) {
    clipboard_ = writer ? std::move(writer)
                        : ClipboardWriter([](const std::string& text) { return Clipboard::setText(text); });
}

void DesktopWebViewBridge::setToastSink(ToastSink sink) {
    toast_ = sink ? std::move(sink) : ToastSink([](const std::string& text) { Toasts::show(text); });
}

bool DesktopWebViewBridge::openLink(const std::string& url) {
    // The pages come from the remote configuration and are pages: a web page, not even the
    // store link the opener also takes.
    if (!Application::isWebLink(url)) {
        Log::warning("web view: not a web page, not opened: " + url);
        return false;
    }
    return opener_(url);
}

void DesktopWebViewBridge::copy(const std::string& text, const std::string& toast) {
    clipboard_(text);
    toast_(toast);
}

void DesktopWebViewBridge::SetToastObj() {
    Log::debug("web view: toasts go to the in-game overlay");
}

void DesktopWebViewBridge::ShowToastMessage(const std::string& message) {
    toast_(message);
}

void DesktopWebViewBridge::LoadDummyExitView(const std::string& exitLink) {
    exitLink_ = exitLink;
}

void DesktopWebViewBridge::LoadDummyMoreGamesView(const std::string& moreGamesLink) {
    moreGamesLink_ = moreGamesLink;
}

void DesktopWebViewBridge::showMoreGamesView(const std::string& moreGamesLink, const std::string& packageId) {
    const std::string& link = moreGamesLink.empty() ? moreGamesLink_ : moreGamesLink;
    if (!link.empty()) openLink(link);
    openPage("MoreGames", link, packageId);
}

void DesktopWebViewBridge::showExitView(const std::string& exitLink, const std::string& packageId) {
    openPage("Exit", exitLink.empty() ? exitLink_ : exitLink, packageId);
}

void DesktopWebViewBridge::hideWebView() {
    closePage();
}

void DesktopWebViewBridge::FBShare(const std::string& shareUrl) {
    const std::string& url = shareUrl.empty() ? links_.share : shareUrl;
    copy(url, "Link copied: paste it to share Lanerush");
}

void DesktopWebViewBridge::shareIt(int) {
    copy("Ride the endless highway with me in Lanerush! " + links_.share,
         "Share text copied to the clipboard");
}

const std::string& DesktopWebViewBridge::pageName() const {
    return page_ ? pageKind_ : kNoPage;
}

void DesktopWebViewBridge::rate() {
    callBack("OpenLink", pagePackage_.empty() ? packageId_ : pagePackage_);
}

void DesktopWebViewBridge::exitApp() {
    callBack("ExitApp", "");
}

void DesktopWebViewBridge::back() {
    closePage();
    callBack("onHideWebView", "");
}

void DesktopWebViewBridge::openPageInBrowser() {
    if (pageLink_.empty() || !openLink(pageLink_)) toast_("This page is not available");
}

void DesktopWebViewBridge::closePage() {
    OverlayKit::close(page_.get());
    page_.reset();
    pageKind_.clear();
}

void DesktopWebViewBridge::openPage(const std::string& kind, const std::string& link,
                                    const std::string& packageId) {
    if (!Runtime::hasCurrent()) return;
    closePage();
    pageKind_ = kind;
    pageLink_ = link;
    pagePackage_ = packageId;
    const bool exit = kind == "Exit";
    GameObject* root = OverlayKit::screen("WebView" + kind, OverlayKit::kWebOrder, {0, 0, 0, 0.75f});
    GameObject* panel = OverlayKit::panel(root, "WebPage", {720, 380}, {0, 0}, {0.96f, 0.96f, 0.97f, 1.0f});
    const Vec4 ink{0.1f, 0.1f, 0.14f, 1.0f};
    OverlayKit::label(panel, "WebTitle", exit ? "Leaving so soon?" : "More games", 38, {660, 60}, {0, 130},
                      TextAnchor::MiddleCenter, ink)
        ->bold = true;
    OverlayKit::label(
        panel, "WebText",
        exit ? "Rate Lanerush before you go, or ride on."
             : (link.empty() ? "The page is not available right now." : "The page opened in your browser."),
        26, {660, 80}, {0, 60}, TextAnchor::MiddleCenter, ink);
    const Vec4 accent{0.95f, 0.65f, 0.15f, 1.0f}, plain{0.75f, 0.77f, 0.82f, 1.0f};
    OverlayKit::button(panel, "WebRate", "Rate", {200, 64}, {-230, -40}, accent, [this] { rate(); });
    OverlayKit::button(panel, "WebOpenPage", "Open page", {200, 64}, {0, -40}, plain,
                       [this] { openPageInBrowser(); });
    if (exit) {
        OverlayKit::button(panel, "WebExit", "Exit", {200, 64}, {230, -40}, {0.85f, 0.3f, 0.25f, 1.0f},
                           [this] { exitApp(); });
    }
    Button* stay = OverlayKit::button(panel, "WebBack", exit ? "Stay" : "Back", {200, 64},
                                      {exit ? 0.0f : 230.0f, exit ? -130.0f : -40.0f}, plain, [this] { back(); });
    stay->isDefault = stay->answersBack = true;
    page_ = root;
}

}  // namespace lr::services

/*
 * Plays the web-view plug-in with the system browser, the clipboard, toasts and one small in-game
 * page. The show calls choose a link, their argument or else the one stored by the LoadDummy
 * calls, and hand it to openPage, which replaces the current page and remembers link and package
 * for its buttons. Those buttons either send a message through callBack or open the remembered
 * link through openLink, which lets only web links reach the opener.
 */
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

// pageName returns a reference, so its answer for "no page" has to be a string that outlives the
// call.
const std::string kNoPage;

}  // namespace

DesktopWebViewBridge::DesktopWebViewBridge(LinkSettings links, std::string packageId)
    : links_(std::move(links)), packageId_(std::move(packageId)) {
    // An empty function makes each setter install the platform's own, so after these three calls
    // the other methods can use opener, clipboard and toast without checking them.
    setLinkOpener({});
    setClipboardWriter({});
    setToastSink({});
}

DesktopWebViewBridge::~DesktopWebViewBridge() {
    // The buttons' handlers capture this, so the page must not outlive the bridge.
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

// False means either a refused link or an opener that reported failure; openPageInBrowser answers
// both with the same toast.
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

// Shows nothing yet: the link is kept for a later showExitView that is given an empty one.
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

// Sends the package passed with the page, or the constructor's when that was empty. The page stays
// open.
void DesktopWebViewBridge::rate() {
    callBack("OpenLink", pagePackage_.empty() ? packageId_ : pagePackage_);
}

void DesktopWebViewBridge::exitApp() {
    callBack("ExitApp", "");
}

// The page is closed before the message goes out, so a page opened in answer to onHideWebView is
// not the one closed here.
void DesktopWebViewBridge::back() {
    closePage();
    callBack("onHideWebView", "");
}

void DesktopWebViewBridge::openPageInBrowser() {
    if (pageLink_.empty() || !openLink(pageLink_)) toast_("This page is not available");
}

// Also runs when there is no page. The link and package are left as they were, since openPage
// overwrites both.
void DesktopWebViewBridge::closePage() {
    OverlayKit::close(page_.get());
    page_.reset();
    pageKind_.clear();
}

void DesktopWebViewBridge::openPage(const std::string& kind, const std::string& link,
                                    const std::string& packageId) {
    if (!Runtime::hasCurrent()) return;
    // Has to come before the fields are filled, because closePage clears pageKind_. It also keeps
    // a second page from stacking on the first.
    closePage();
    pageKind_ = kind;
    pageLink_ = link;
    pagePackage_ = packageId;
    const bool exit = kind == "Exit";
    // The game's own card: a gold title, white words, and buttons in the game's colours, so
    // the page reads like the rest of it rather than white on light grey.
    GameObject* root = OverlayKit::screen("WebView" + kind, OverlayKit::kWebOrder, {0, 0, 0, 0.75f});
    GameObject* panel = OverlayKit::panel(root, "WebPage", {760, 400}, {0, 0}, OverlayKit::kCard);
    OverlayKit::label(panel, "WebTitle", exit ? "LEAVING SO SOON?" : "MORE GAMES", 40, {680, 60}, {0, 140},
                      TextAnchor::MiddleCenter, OverlayKit::kGold)
        ->bold = true;
    OverlayKit::label(
        panel, "WebText",
        exit ? "Rate Lanerush before you go, or ride on."
             : (link.empty() ? "The page is not available right now." : "The page opened in your browser."),
        26, {680, 80}, {0, 62}, TextAnchor::MiddleCenter, OverlayKit::kWhite);
    const Vec4 orange{1.0f, 0.541f, 0.122f, 1.0f}, blue{0.184f, 0.49f, 0.878f, 1.0f};
    // The exit page has three buttons in this row, at -230, 0 and 230; at 200 wide they leave gaps
    // of 30. The more-games page has two, at -170 and 170.
    const float row = -40.0f, wide = exit ? 230.0f : 170.0f;
    OverlayKit::button(panel, "WebRate", "RATE", {200, 68}, {-wide, row}, orange, [this] { rate(); });
    OverlayKit::button(panel, "WebOpenPage", "OPEN PAGE", {200, 68}, {exit ? 0.0f : wide, row}, blue,
                       [this] { openPageInBrowser(); });
    if (exit) {
        OverlayKit::button(panel, "WebExit", "EXIT", {200, 68}, {wide, row}, OverlayKit::kRed, [this] { exitApp(); });
    }
    Button* stay = OverlayKit::button(panel, "WebBack", exit ? "STAY" : "BACK", {240, 68}, {0.0f, -135.0f},
                                      OverlayKit::kGreen, [this] { back(); });
    // Both flags go to this button, so on the exit page they belong to STAY and not to EXIT.
    stay->isDefault = stay->answersBack = true;
    page_ = root;
}

}  // namespace lr::services

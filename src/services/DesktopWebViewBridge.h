#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "services/ServiceSettings.h"
#include "services/WebViewBridge.h"

namespace lr {
class GameObject;
}

namespace lr::services {

/// A stand-in web-view plug-in for the desktop. Pages open in the system browser (only
/// http and https links: the links come from the remote configuration); the more-games and
/// exit pages also get a small in-game page whose buttons play the plug-in's call-backs:
/// "WebRate" sends OpenLink with the package id, "WebExit" sends ExitApp, "WebBack" closes
/// the page and sends onHideWebView, "WebOpenPage" opens the page in the browser. Toasts show
/// in-game; sharing copies the link to the clipboard and says so in a toast. Main thread only.
class DesktopWebViewBridge : public WebViewBridge {
  public:
    using LinkOpener = std::function<bool(const std::string& url)>;
    using ClipboardWriter = std::function<bool(const std::string& text)>;
    using ToastSink = std::function<void(const std::string& text)>;

    DesktopWebViewBridge(LinkSettings links, std::string packageId);
    ~DesktopWebViewBridge() override;

    /// Replace how links, the clipboard and toasts are reached (tests record them). Empty
    /// restores the platform's own.
    void setLinkOpener(LinkOpener opener);
    void setClipboardWriter(ClipboardWriter writer);
    void setToastSink(ToastSink sink);

    void SetToastObj() override;
    void ShowToastMessage(const std::string& message) override;
    void LoadDummyExitView(const std::string& exitLink) override;
    void LoadDummyMoreGamesView(const std::string& moreGamesLink) override;
    void showMoreGamesView(const std::string& moreGamesLink, const std::string& packageId) override;
    void showExitView(const std::string& exitLink, const std::string& packageId) override;
    void hideWebView() override;
    void FBShare(const std::string& shareUrl) override;
    void shareIt(int reason) override;

    /// The in-game page on screen: "MoreGames", "Exit" or "" (none).
    const std::string& pageName() const;
    GameObject* page() const { return page_.get(); }
    /// What the page's buttons do.
    void rate();
    void exitApp();
    void back();
    void openPageInBrowser();

  private:
    bool openLink(const std::string& url);
    void copy(const std::string& text, const std::string& toast);
    void openPage(const std::string& kind, const std::string& link, const std::string& packageId);
    void closePage();

    LinkSettings links_;
    std::string packageId_;
    LinkOpener opener_;
    ClipboardWriter clipboard_;
    ToastSink toast_;
    std::string exitLink_, moreGamesLink_;
    std::string pageLink_, pagePackage_, pageKind_;
    Ref<GameObject> page_;
};

}  // namespace lr::services

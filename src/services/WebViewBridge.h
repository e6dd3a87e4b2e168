#pragma once
#include <string>
#include <string_view>

#include "services/Service.h"

namespace lr::services {

/// The web-view plug-in: web pages (the more-games page, the exit page), toasts and sharing,
/// reached through its static methods under their own names. What the plug-in says back
/// (OpenLink, ExitApp, onHideWebView, each with one string) arrives as a message to the
/// object named "AdManager", at the service's next update. This base class is the plug-in
/// that is not there: every call does nothing. Main thread only.
class WebViewBridge : public Service {
  public:
    /// The object the plug-in's call-backs are sent to.
    static constexpr const char* callbackObject = "AdManager";

    virtual void SetToastObj();
    virtual void ShowToastMessage(const std::string& message);
    /// Prepares the exit page and the more-games page ahead of showing them.
    virtual void LoadDummyExitView(const std::string& exitLink);
    virtual void LoadDummyMoreGamesView(const std::string& moreGamesLink);
    virtual void showMoreGamesView(const std::string& moreGamesLink, const std::string& packageId);
    virtual void showExitView(const std::string& exitLink, const std::string& packageId);
    virtual void hideWebView();
    virtual void FBShare(const std::string& shareUrl);
    /// Shares the game; `reason` is the reward reason code the caller passes along.
    virtual void shareIt(int reason);

    /// Queues a call-back ("OpenLink", "ExitApp", "onHideWebView") for the "AdManager"
    /// object; at delivery a missing object is logged and skipped.
    void callBack(std::string_view name, std::string arg);
};

}  // namespace lr::services

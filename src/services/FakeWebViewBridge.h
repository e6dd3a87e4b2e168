#pragma once
#include <string>
#include <vector>

#include "services/CallLog.h"
#include "services/WebViewBridge.h"

namespace lr::services {

/// A web-view plug-in for tests: records every call as "<method> <arguments...>" (arguments
/// joined by single spaces) and plays the plug-in's call-backs on demand through callBack.
class FakeWebViewBridge : public WebViewBridge, public CallLog {
  public:
    void SetToastObj() override { record("SetToastObj"); }
    void ShowToastMessage(const std::string& message) override { record("ShowToastMessage " + message); }
    void LoadDummyExitView(const std::string& exitLink) override { record("LoadDummyExitView " + exitLink); }
    void LoadDummyMoreGamesView(const std::string& moreGamesLink) override {
        record("LoadDummyMoreGamesView " + moreGamesLink);
    }
    void showMoreGamesView(const std::string& moreGamesLink, const std::string& packageId) override {
        // Arguments are joined without quoting, so an empty packageId leaves the text ending in a
        // space.
        record("showMoreGamesView " + moreGamesLink + " " + packageId);
    }
    void showExitView(const std::string& exitLink, const std::string& packageId) override {
        record("showExitView " + exitLink + " " + packageId);
    }
    void hideWebView() override { record("hideWebView"); }
    void FBShare(const std::string& shareUrl) override { record("FBShare " + shareUrl); }
    // The number is written in decimal: shareIt(2) is recorded as "shareIt 2".
    void shareIt(int reason) override { record("shareIt " + std::to_string(reason)); }

    /// The toasts shown through the plug-in, in order.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        const std::string prefix = "ShowToastMessage ";
        for (const std::string& c : calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size()));
        return out;
    }

  private:
};

}  // namespace lr::services

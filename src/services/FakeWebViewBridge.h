/*
 * Turns each plug-in call into one line of text that record appends to calls_, in the order the
 * calls were made. The overrides do nothing else, so no view or toast appears, and a test reads
 * the outcome through calls() or count().
 */
#pragma once
#include <string>
#include <vector>

#include "services/WebViewBridge.h"

namespace lr::services {

/// A web-view plug-in for tests: records every call as "<method> <arguments...>" (arguments
/// joined by single spaces) and plays the plug-in's call-backs on demand through callBack.
class FakeWebViewBridge : public WebViewBridge {
  public:
    // A reference to the live list, so it also shows calls made after it was taken.
    const std::vector<std::string>& calls() const { return calls_; }
    int count(const std::string& prefix) const;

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

  private:
    void record(std::string call) { calls_.push_back(std::move(call)); }
    std::vector<std::string> calls_;
};

}  // namespace lr::services

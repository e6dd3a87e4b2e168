#pragma once
#include <string>

#include "engine/core/Engine.h"

/// The bridge to the web-view plug-in: toasts, the more-games page and the exit page, and the
/// back key between them. Sits on the hub's object, so the plug-in's call-backs (OpenLink,
/// ExitApp, onHideWebView, sent to the object named "AdManager") land here. Main thread only.
class WebViewController : public lr::Behaviour {
  public:
    static lr::Ref<WebViewController> instance;

    bool showWebView = false;   // the more-games page is on screen
    bool showExitView = false;  // the exit page is on screen

    /// Setting: the store page of a package, "{id}" standing for the package identifier.
    /// Empty means the phone's store link, "market://details?id=" and the identifier.
    static std::string StorePagePattern;
    /// The store page of the game with that package identifier.
    static std::string StorePageLink(const std::string& packageId);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Hands the hub's ExitLink and MgLink to the plug-in to prepare both pages.
    void LoadDummyUrls();
    void ShowToastMsg(const std::string& msg);
    void ShowMoreGames();
    /// Back key: closes the page on screen, or opens the exit page when none is.
    void BackPressedAction();

    // Call-backs from the plug-in.
    void OpenLink(const std::string& str);
    void ExitApp(const std::string& str);
    void onHideWebView(const std::string& str);
    const lr::OpTable* operations() const override;
};

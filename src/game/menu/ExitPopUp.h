#pragma once
#include <string>

#include "engine/core/Engine.h"

/// Answers the back key (Escape; the phone's back button) with an offer to leave the app.
/// When an exit link is configured and the device is online (or a web page is on screen),
/// a press goes to the web-view layer instead, unless the pop-up is already open.
/// Main thread only.
class ExitPopUp : public lr::Behaviour {
  public:
    /// Where one back press goes.
    enum class Backroute { Toggle, WebView };

    static lr::Ref<ExitPopUp> instance;

    lr::Ref<lr::GameObject> ExitInNoNet;  // the pop-up as a whole
    lr::Ref<lr::GameObject> PopUp;        // the panel that slides in
    lr::Ref<lr::GameObject> YesBtn;
    lr::Ref<lr::GameObject> NoBtn;

    /// The routing of a back press, from what the hub and web-view layer report.
    static Backroute Route(bool online, bool showWebView, bool showExitView, bool opened,
                           const std::string& exitLink);

    void Awake() override;
    void Update() override;

    /// Leaves the app.
    void YesClick();
    void NoClick();

    bool isOpened() const { return isNativeExtiOpened; }

    const lr::OpTable* operations() const override;

  private:
    void Openpopup();
    bool isNativeExtiOpened = false;
};

/*
 * Polls the back key each frame and decides where a press goes. Update gathers the state of the
 * hub and the web-view layer, Route turns it into a decision without side effects, and the press
 * then goes to the web-view layer or toggles the pop-up. isNativeExtiOpened ties these together:
 * Openpopup sets it, NoClick clears it, and both the routing and the toggle read it.
 */
#include "game/menu/ExitPopUp.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tween.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/WebViewController.h"

lr::Ref<ExitPopUp> ExitPopUp::instance;

ExitPopUp::Backroute ExitPopUp::Route(bool online, bool showWebView, bool showExitView, bool opened,
                                      const std::string& exitLink) {
    if (!online && !showWebView && !showExitView) return Backroute::Toggle;
    // An open pop-up takes the press before the link is looked at, so back can close it. For
    // example, online with a link set, a press gives WebView while the pop-up is closed and Toggle
    // while it is open.
    if (opened) return Backroute::Toggle;
    if (!exitLink.empty()) return Backroute::WebView;
    return Backroute::Toggle;
}

void ExitPopUp::Awake() {
    instance = this;
    if (lr::GameObject* g = ExitInNoNet.get()) g->SetActive(false);
}

void ExitPopUp::Update() {
    if (!lr::Input::backKeyDown()) return;
    // Without the hub the game counts as offline with no exit link; without the web-view
    // layer no web page is on screen.
    AdManager* hub = AdManager::instance.get();
    WebViewController* web = WebViewController::instance.get();
    // The hub test comes first, so a missing hub means offline and connectivity is not queried.
    const bool online = hub && AdManager::isWifi_OR_Data_Availble();
    const Backroute route = Route(online, web && web->showWebView, web && web->showExitView,
                                  isNativeExtiOpened, hub ? hub->ExitLink : std::string());
    // With no web-view layer to take the press, the own pop-up answers it.
    if (route == Backroute::WebView && web) {
        web->BackPressedAction();
        // Returns with isNativeExtiOpened untouched, so the pop-up stays closed while the web-view
        // layer handles the press.
        return;
    }
    if (isNativeExtiOpened) {
        NoClick();
        return;
    }
    Openpopup();
}

void ExitPopUp::Openpopup() {
    if (lr::GameObject* g = ExitInNoNet.get()) g->SetActive(true);
    // Every opening plays the slide-in and the pop-ins from the start.
    if (lr::GameObject* panel = PopUp.get()) {
        // A slide cut short by closing would leave the panel part-way, and MoveFrom ends at the
        // position it finds. Stopping the old tween and resetting to zero first gives it the right
        // end point.
        lr::Tween::Stop(panel);
        panel->transform().setLocalPosition(lr::Vec3(0.0f));
        lr::Tween::MoveFrom(
            panel, {{"y", 1000.0f}, {"time", 0.4f}, {"islocal", true}, {"easetype", lr::Ease::Spring}});
    }
    // The yes button starts as the panel's 0.4 s slide ends and the no button 0.1 s later, so they
    // finish at 0.9 s and 1.0 s.
    const float delays[2] = {0.4f, 0.5f};
    const lr::Ref<lr::GameObject>* buttons[2] = {&YesBtn, &NoBtn};
    for (int i = 0; i < 2; ++i) {
        lr::GameObject* b = buttons[i]->get();
        if (!b) continue;
        lr::Tween::Stop(b);
        b->transform().setLocalScale(lr::Vec3(1.0f));
        lr::Tween::ScaleFrom(
            b,
            {{"x", 0.0f}, {"y", 0.0f}, {"time", 0.5f}, {"delay", delays[i]}, {"easetype", lr::Ease::Spring}});
    }
    isNativeExtiOpened = true;
}

void ExitPopUp::YesClick() {
    lr::Application::Quit();
}

void ExitPopUp::NoClick() {
    if (lr::GameObject* g = ExitInNoNet.get()) g->SetActive(false);
    // Must be cleared together with hiding, or the next back press would close a hidden pop-up
    // instead of opening it.
    isNativeExtiOpened = false;
}

const lr::OpTable* ExitPopUp::operations() const {
    static const lr::OpTable table = lr::OpTable::of<ExitPopUp>({
        {"YesClick", &ExitPopUp::YesClick},
        {"NoClick", &ExitPopUp::NoClick},
    });
    return &table;
}

#pragma once
#include "engine/core/Engine.h"

/// The race scene's two pre-race pop-ups (double coins, booster). While one is open the
/// race waits: the bike is not started and the countdown begins only when it closes.
class PopupManager : public lr::Behaviour {
  public:
    static lr::Ref<PopupManager> _instance;

    lr::Ref<lr::GameObject> doubleCoinsPopup;  // carries DoubleCoinsHandler
    lr::Ref<lr::GameObject> boosterPopup;      // carries BoosterPopUpHandler
    bool isShowingPopup = false;               // a pre-race pop-up is open

    void Awake() override;
    void ShowBoosterPopup();
    void ShowCoinsPopup();
    const lr::OpTable* operations() const override;

    /// True while a pre-race pop-up is open in the loaded race scene (false without one).
    static bool Showing();
};

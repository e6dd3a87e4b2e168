#pragma once
#include "engine/core/Engine.h"

namespace lr {
class Button;
class Text;
}  // namespace lr

/// The first-run gift: claiming pays the hub's WelcomeGiftReward without a pop-up; closing
/// goes on with the start-up (the hub's LoadFirstScene). Hidden when created. Main thread only.
class WelcomeGiftPage : public lr::Behaviour {
  public:
    static lr::Ref<WelcomeGiftPage> instance;

    lr::Ref<lr::GameObject> PopUp;
    lr::Ref<lr::Button> ClaimBtn;
    lr::Ref<lr::Text> Desc;  // text set with the scene

    void Awake() override;
    void OnDestroy() override;

    void Open();
    void claimBtnClick();
    void Close();
    const lr::OpTable* operations() const override;

    /// The page exists and is on screen.
    static bool IsOnScreen();
};

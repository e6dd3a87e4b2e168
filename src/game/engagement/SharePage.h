#pragma once
#include "engine/core/Engine.h"

namespace lr {
class Text;
}

/// The share pop-up: shares the game's link and pays ShareCoins 2 s later. Hidden when
/// created. Main thread only.
class SharePage : public lr::Behaviour {
  public:
    static lr::Ref<SharePage> instance;

    lr::Ref<lr::GameObject> PopUp;
    lr::Ref<lr::GameObject> CloseBtn;
    lr::Ref<lr::Text> Desc;

    void Awake() override;
    void OnDestroy() override;

    void Open();
    void ShareClick();
    void Close();
    const lr::OpTable* operations() const override;
};

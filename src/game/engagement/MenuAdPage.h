#pragma once
#include "engine/core/Engine.h"

namespace lr {
class Image;
}

/// The menu advert: the studio's picture from the remote configuration, shown once per run
/// when the menu first opens; a tap opens its link. Hidden when created. Main thread only.
class MenuAdPage : public lr::Behaviour {
  public:
    static lr::Ref<MenuAdPage> instance;

    lr::Ref<lr::Image> MenuAdImg;
    lr::Ref<lr::GameObject> CloseBtn;

    void Awake() override;
    void OnDestroy() override;

    /// Shows the page after the hub's menuAdDelay seconds.
    void Open();
    void showMenuAd();
    void MenuAdClick();
    void Close();
    /// Puts the hub's menuAdImg into the page's image (called when the picture arrives).
    void SetMenuAdTexture();
    const lr::OpTable* operations() const override;
};

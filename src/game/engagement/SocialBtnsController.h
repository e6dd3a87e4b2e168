#pragma once
#include <cstdint>

#include "engine/core/Engine.h"

namespace lr {
class Text;
}

/// One follow button at a time, rotating Facebook, YouTube, Twitter, Instagram and skipping
/// the networks already used; each opening of the panel moves the rotation on by one. The
/// panel starts visible. Main thread only.
class SocialBtnsController : public lr::Behaviour {
  public:
    static lr::Ref<SocialBtnsController> instance;

    lr::Ref<lr::GameObject> FacebookBtn;
    lr::Ref<lr::GameObject> YoutubeBtn;
    lr::Ref<lr::GameObject> TwitterBtn;
    lr::Ref<lr::GameObject> InstagramBtn;
    lr::Ref<lr::Text> FBCoinsTxt;
    lr::Ref<lr::Text> YoutubeCoinsTxt;
    lr::Ref<lr::Text> TwitterCoinsTxt;
    lr::Ref<lr::Text> InstagramCoinsTxt;
    int32_t FBRewardCoins = 0;
    int32_t YoutubeRewardCoins = 0;
    int32_t TwitterRewardCoins = 0;
    int32_t InstagramRewardCoins = 0;
    int32_t BtnType = 0;              // rotation position: 0 Facebook, 1 YouTube, 2 Twitter, 3 Instagram
    bool IsFoundPossibility = false;  // a button was found to show

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    /// Shows the panel and picks the button (also runs whenever the panel becomes visible).
    void Open();
    void Close();
    /// Picks the next unused network's button from the stored rotation position.
    void Choose();
    void FacebookBtnClick();
    void YoutubeBtnClick();
    void TwitterBtnClick();
    void InstagramBtnClick();
    const lr::OpTable* operations() const override;

  private:
    bool opening_ = false;
};

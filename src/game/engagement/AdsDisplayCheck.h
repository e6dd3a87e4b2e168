#pragma once
#include "game/engagement/AdController.h"

/// The diagnostics page's advert adapter: the same fields, start-up and network events as
/// AdController, but every show goes to exactly the network asked for, with no fallback, and
/// says in a toast which network had nothing ready. Rewarded results still reach the hub.
/// While it is enabled it, not the game's adapter, hears the networks. Main thread only.
class AdsDisplayCheck : public AdController {
  public:
    static lr::Ref<AdsDisplayCheck> instance;

    void Awake() override;
    void OnDestroy() override;

    void ShowDisplayInterstitial() override;
    void ShowMediationInterstitial() override;
    void ShowVideoNetworkInterstitial() override;
    void ShowDisplayRewardedVideo() override;
    void ShowMediationRewardedVideo() override;

    void AdCallbackhandler(ShowResult result) override;
    void VideoAdCallbackhandler(ShowResult result) override;
};

#pragma once
#include "engine/core/Engine.h"

/// A test page for the three advertising networks: each button loads or shows one kind of
/// advert on one network through AdsDisplayCheck, with no fallback. Reached from the
/// "MenuSample" scene; no screen of the game opens it. Main thread only.
class AdsCheckSamplePage : public lr::Behaviour {
  public:
    void DisplayInterstitialLoad();
    void DisplayInterstitialShow();
    void DisplayRewardedLoad();
    void DisplayRewardedShow();
    void MediationInterstitialLoad();
    void MediationInterstitialShow();
    void MediationRewardedShow();
    void VideoNetworkInterstitialShow();
    void VideoNetworkRewardedShow();
    void MediationValidate();
    void BackClick();
    const lr::OpTable* operations() const override;
};

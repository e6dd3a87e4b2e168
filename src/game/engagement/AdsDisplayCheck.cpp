/*
 * Shows adverts on one named network at a time and reports when that network has nothing ready.
 * The show methods test readiness first; the rewarded ones also return at once while
 * IsRewardVideoRequested is set. Results come back through the two callback handlers, which clear
 * the request flags or hand over to AdController.
 */
#include "game/engagement/AdsDisplayCheck.h"

using lr::services::AdFormat;

lr::Ref<AdsDisplayCheck> AdsDisplayCheck::instance;

// Not the game's adapter: AdController::instance stays with the hub's.
void AdsDisplayCheck::Awake() {
    instance = this;
}

void AdsDisplayCheck::OnDestroy() {
    AdController::OnDestroy();
    // An adapter that is no longer the registered one must not clear its successor's registration.
    if (instance == this) instance.reset();
}

void AdsDisplayCheck::ShowDisplayInterstitial() {
    if (IsDisplayInterstitialLoaded())
        display().show(AdFormat::Interstitial);
    else
        toast("Display network advert not ready");
}

void AdsDisplayCheck::ShowMediationInterstitial() {
    if (IsMediationInterstitialAvailable())
        mediation().show(AdFormat::Interstitial);
    else
        toast("Mediation network advert not ready");
}

void AdsDisplayCheck::ShowVideoNetworkInterstitial() {
    // Unlike the other shows, this one reports to the log and not in a toast; when ready, the base
    // class does the showing.
    if (!video().isReady(AdFormat::Interstitial)) {
        lr::Log::info("----- Ads video network interstitial not ready");
        return;
    }
    AdController::ShowVideoNetworkInterstitial();
}

void AdsDisplayCheck::ShowDisplayRewardedVideo() {
    if (IsRewardVideoRequested) return;
    if (IsDisplayRewardedVideoLoaded())
        showRewarded(*DisplayRewardedVideo);
    else
        toast("Display network video not ready");
}

void AdsDisplayCheck::ShowMediationRewardedVideo() {
    if (IsRewardVideoRequested) return;
    if (IsMediationRewardedVideoAvailable())
        showRewarded(mediation());
    else
        toast("Mediation network video not ready");
}

void AdsDisplayCheck::AdCallbackhandler(ShowResult result) {
    IsVideoNetworkAdRequested = false;
    lr::Log::info(std::string("----- Ads video interstitial ") + lr::services::toString(result));
}

void AdsDisplayCheck::VideoAdCallbackhandler(ShowResult result) {
    if (result != ShowResult::Failed) {
        AdController::VideoAdCallbackhandler(result);
        return;
    }
    // A failure ends here and does not reach the base handler. Both flags must drop, or the guard
    // in the rewarded shows would keep refusing new requests.
    IsVideoNetworkVideoRequested = false;
    IsRewardVideoRequested = false;
    toast("Video network video failed");
}

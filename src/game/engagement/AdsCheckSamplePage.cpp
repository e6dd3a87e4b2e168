/*
 * Forwards the buttons of an advert test page to AdsDisplayCheck::instance. Apart from BackClick,
 * each handler passes its own name to check(), which logs it and returns the adapter or null, and
 * then makes one call on that adapter. The handlers keep no state and return no result; what
 * became of an advert shows up in the adapter's toasts and log lines. operations() pairs each
 * handler with a name.
 */
#include "game/engagement/AdsCheckSamplePage.h"

#include "game/engagement/AdsDisplayCheck.h"

namespace {

// Every button says what it was before it does anything, so the device log reads as a trail.
AdsDisplayCheck* check(const char* button) {
    lr::Log::info(std::string("---- AdsCheckSamplePage ") + button);
    AdsDisplayCheck* ads = AdsDisplayCheck::instance.get();
    // A press in a scene without the adapter still leaves its name in the log, followed by this
    // warning; the null returned below makes the handler do nothing more.
    if (!ads) lr::Log::warning("---- AdsCheckSamplePage: no diagnostic adapter in this scene");
    return ads;
}

}  // namespace

void AdsCheckSamplePage::DisplayInterstitialLoad() {
    if (auto* a = check("DisplayInterstitialLoad")) a->RequestDisplayInterstitial();
}
void AdsCheckSamplePage::DisplayInterstitialShow() {
    if (auto* a = check("DisplayInterstitialShow")) a->ShowDisplayInterstitial();
}
void AdsCheckSamplePage::DisplayRewardedLoad() {
    if (auto* a = check("DisplayRewardedLoad")) a->RequestDisplayRewardedVideo();
}
void AdsCheckSamplePage::DisplayRewardedShow() {
    if (auto* a = check("DisplayRewardedShow")) a->ShowDisplayRewardedVideo();
}
void AdsCheckSamplePage::MediationInterstitialLoad() {
    if (auto* a = check("MediationInterstitialLoad")) a->LoadMediationInterstitial();
}
void AdsCheckSamplePage::MediationInterstitialShow() {
    if (auto* a = check("MediationInterstitialShow")) a->ShowMediationInterstitial();
}
// This page has no load button for mediation rewarded videos, so a press relies on the adapter
// already having one available.
void AdsCheckSamplePage::MediationRewardedShow() {
    if (auto* a = check("MediationRewardedShow")) a->ShowMediationRewardedVideo();
}
void AdsCheckSamplePage::VideoNetworkInterstitialShow() {
    if (auto* a = check("VideoNetworkInterstitialShow")) a->ShowVideoNetworkInterstitial();
}
void AdsCheckSamplePage::VideoNetworkRewardedShow() {
    if (auto* a = check("VideoNetworkRewardedShow")) a->ShowVideoNetworkRewardedVideo();
}
void AdsCheckSamplePage::MediationValidate() {
    if (auto* a = check("MediationValidate")) a->ValidateIntegration();
}
// Needs no adapter, so it bypasses check() and works in a scene that has none.
void AdsCheckSamplePage::BackClick() {
    lr::Log::info("---- AdsCheckSamplePage BackClick");
    lr::Scenes::LoadScene("MenuSample");
}

// The table is built at the first call and shared by all pages, so the returned pointer stays
// valid after a page is gone. A handler missing from it cannot be found by name here.
const lr::OpTable* AdsCheckSamplePage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<AdsCheckSamplePage>({
        {"DisplayInterstitialLoad", &AdsCheckSamplePage::DisplayInterstitialLoad},
        {"DisplayInterstitialShow", &AdsCheckSamplePage::DisplayInterstitialShow},
        {"DisplayRewardedLoad", &AdsCheckSamplePage::DisplayRewardedLoad},
        {"DisplayRewardedShow", &AdsCheckSamplePage::DisplayRewardedShow},
        {"MediationInterstitialLoad", &AdsCheckSamplePage::MediationInterstitialLoad},
        {"MediationInterstitialShow", &AdsCheckSamplePage::MediationInterstitialShow},
        {"MediationRewardedShow", &AdsCheckSamplePage::MediationRewardedShow},
        {"VideoNetworkInterstitialShow", &AdsCheckSamplePage::VideoNetworkInterstitialShow},
        {"VideoNetworkRewardedShow", &AdsCheckSamplePage::VideoNetworkRewardedShow},
        {"MediationValidate", &AdsCheckSamplePage::MediationValidate},
        {"BackClick", &AdsCheckSamplePage::BackClick},
    });
    return &table;
}

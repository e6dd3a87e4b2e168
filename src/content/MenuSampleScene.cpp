/*
 * Lays out a two-panel test menu: a start panel whose button swaps to a page of advert controls,
 * one column per network. buildMenuSampleScene first loads the game settings and copies the advert
 * identifiers into AdsDisplayCheck, then creates the canvas, both panels and the buttons. The
 * start button switches panels through a lambda, while the page's buttons are bound by operation
 * name to AdsCheckSamplePage. A press there goes from the button to the named operation on that
 * component.
 */
#include "content/MenuSampleScene.h"

#include <string>

#include "content/FirstScene.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/engagement/AdsCheckSamplePage.h"
#include "game/engagement/AdsDisplayCheck.h"
#include "game/engagement/Testing.h"
#include "services/OverlayKit.h"
#include "services/ServiceSettings.h"

using lr::services::OverlayKit;

namespace {

const lr::Vec4 kPanel{0.10f, 0.12f, 0.18f, 0.96f};
const lr::Vec4 kLoad{0.20f, 0.42f, 0.70f, 1.0f};
const lr::Vec4 kShow{0.18f, 0.58f, 0.36f, 1.0f};
const lr::Vec4 kOther{0.45f, 0.45f, 0.50f, 1.0f};

// A button named after the page operation it runs, so scripts can click it by either name.
void pageButton(lr::GameObject* parent, AdsCheckSamplePage* page, const std::string& op,
                const std::string& caption, lr::Vec2 at, lr::Vec4 color) {
    // The callback slot is left empty because the next line binds the click by name. op is both
    // the object's name and the operation looked up on the page, so renaming one in a call below
    // renames the other.
    lr::Button* b = OverlayKit::button(parent, op, caption, {380.0f, 64.0f}, at, color, {});
    b->bind(lr::UiEvent::Click, page, op);
}

}  // namespace

void buildMenuSampleScene() {
    lr::Runtime& rt = lr::Runtime::current();
    const lr::services::ServiceSettings settings = loadGameSettings();

    lr::GameObject* adsObject = rt.createObject("AdsDisplayCheck");
    auto* ads = adsObject->AddComponent<AdsDisplayCheck>();
    ads->DisplayAdUnitID = settings.ads.displayAdUnitId;
    ads->DisplayRewardID = settings.ads.displayRewardId;
    ads->VideoNetworkGameID = settings.ads.videoNetworkGameId;
    ads->MediationAppKey = settings.ads.mediationAppKey;
    ads->VideoNetworkPlacementId = settings.ads.videoNetworkPlacementId;
    rt.createObject("Testing")->AddComponent<Testing>();

    lr::GameObject* canvas = rt.createObject("MenuSampleCanvas");
    canvas->AddComponent<lr::Canvas>();
    lr::GameObject* back = rt.createObject("MenuSampleBackdrop", canvas);
    back->AddComponent<lr::RectTransform>()->stretch();
    back->AddComponent<lr::Image>()->color = {0.05f, 0.06f, 0.09f, 1.0f};

    // The sample menu: a title and the way to the diagnostics page.
    lr::GameObject* menu = OverlayKit::panel(canvas, "SampleMenu", {600.0f, 360.0f}, {0.0f, 0.0f}, kPanel);
    OverlayKit::label(menu, "SampleMenuTitle", "Sample menu", 40, {560.0f, 80.0f}, {0.0f, 110.0f});

    lr::GameObject* pageObject =
        OverlayKit::panel(canvas, "AdsCheckSamplePage", {1200.0f, 660.0f}, {0.0f, 0.0f}, kPanel);
    auto* page = pageObject->AddComponent<AdsCheckSamplePage>();
    OverlayKit::label(pageObject, "AdsCheckTitle", "Advert networks check", 34, {1100.0f, 60.0f},
                      {0.0f, 290.0f});

    // The lambda outlives this function, so it holds Refs and tests them before use instead of
    // keeping raw pointers to objects that may have been destroyed.
    lr::Ref<lr::GameObject> menuRef(menu), pageRef(pageObject);
    OverlayKit::button(menu, "OpenAdsCheck", "Ads check", {380.0f, 72.0f}, {0.0f, -20.0f}, kShow,
                       [menuRef, pageRef] {
                           if (menuRef) menuRef->SetActive(false);
                           if (pageRef) pageRef->SetActive(true);
                       });

    // Three columns, one per network.
    const float x[3] = {-400.0f, 0.0f, 400.0f};
    // Columns stand 400 apart and buttons are 380 wide, which leaves 20 between them and puts the
    // outer edges at 590, just inside the 1200 wide panel. Rows step down by 80 for buttons 64
    // high, so 16 stays free.
    OverlayKit::label(pageObject, "DisplayColumn", "Display network", 28, {380.0f, 50.0f}, {x[0], 220.0f});
    pageButton(pageObject, page, "DisplayInterstitialLoad", "Load interstitial", {x[0], 140.0f}, kLoad);
    pageButton(pageObject, page, "DisplayInterstitialShow", "Show interstitial", {x[0], 60.0f}, kShow);
    pageButton(pageObject, page, "DisplayRewardedLoad", "Load rewarded video", {x[0], -20.0f}, kLoad);
    pageButton(pageObject, page, "DisplayRewardedShow", "Show rewarded video", {x[0], -100.0f}, kShow);

    OverlayKit::label(pageObject, "MediationColumn", "Mediation network", 28, {380.0f, 50.0f},
                      {x[1], 220.0f});
    pageButton(pageObject, page, "MediationInterstitialLoad", "Load interstitial", {x[1], 140.0f}, kLoad);
    pageButton(pageObject, page, "MediationInterstitialShow", "Show interstitial", {x[1], 60.0f}, kShow);
    pageButton(pageObject, page, "MediationRewardedShow", "Show rewarded video", {x[1], -20.0f}, kShow);
    pageButton(pageObject, page, "MediationValidate", "Check integration", {x[1], -100.0f}, kOther);

    OverlayKit::label(pageObject, "VideoColumn", "Video network", 28, {380.0f, 50.0f}, {x[2], 220.0f});
    pageButton(pageObject, page, "VideoNetworkInterstitialShow", "Show interstitial", {x[2], 140.0f}, kShow);
    pageButton(pageObject, page, "VideoNetworkRewardedShow", "Show rewarded video", {x[2], 60.0f}, kShow);

    pageButton(pageObject, page, "BackClick", "Back", {x[1], -250.0f}, kOther);
    // Both panels are centred on the same canvas, so the page starts hidden and the sample menu is
    // what shows first. It is switched off last, once its children are in place.
    pageObject->SetActive(false);
}

void registerMenuSampleScene(lr::Runtime& runtime) {
    runtime.scenes().registerScene("MenuSample", -1, [] { buildMenuSampleScene(); });
}

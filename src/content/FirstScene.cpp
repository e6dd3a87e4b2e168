/*
 * Builds the scene the program starts in around one long-lived hub object, and supplies the
 * settings it runs on. loadGameSettings reads the settings file or falls back to defaults;
 * buildFirstScene then copies the share and page links onto AdManager and the network identifiers
 * onto AdController, and adds the remote reader. The engagement pages come last, since
 * buildEngagementPages expects the hub to carry AdManager already. Registration stores a builder,
 * so the settings are read again whenever the scene is built.
 */
#include "content/FirstScene.h"

#include "content/EngagementUi.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/engagement/AdController.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/XMLReader.h"
#include "game/shared/GameNames.h"
#include "services/ServiceSettings.h"
#include "services/WebViewBridge.h"

namespace {

// Above the menu and race pages, below the engagement pop-ups and the advert overlays.
constexpr int kLoadingOrder = 9000;

lr::GameObject* buildLoading(lr::GameObject* hub) {
    lr::Runtime& rt = lr::Runtime::current();
    lr::GameObject* root = rt.createObject("Loading", hub);
    root->AddComponent<lr::Canvas>()->sortingOrder = kLoadingOrder;
    lr::GameObject* back = rt.createObject("LoadingBackdrop", root);
    back->AddComponent<lr::RectTransform>()->stretch();
    auto* img = back->AddComponent<lr::Image>();
    img->color = {0.06f, 0.07f, 0.10f, 1.0f};
    lr::GameObject* caption = rt.createObject("LoadingText", root);
    auto* crt = caption->AddComponent<lr::RectTransform>();
    crt->anchorAt({0.5f, 0.5f}, {600.0f, 80.0f});
    auto* text = caption->AddComponent<lr::Text>();
    text->text = "Loading...";
    text->fontSize = 40;
    text->alignment = lr::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    // Hidden until something asks for it; the hub keeps the pointer in its Loading field. As a
    // child of the hub it lasts as long as the hub does.
    root->SetActive(false);
    return root;
}

}  // namespace

lr::services::ServiceSettings loadGameSettings() {
    lr::services::ServiceSettings settings;
    std::string error;
    if (!lr::services::ServiceSettings::load(lr::services::ServiceSettings::defaultPath(), settings, error)) {
        lr::Log::error(error + " (using the built-in settings)");
        // A failed load may have filled in some fields already, so a fresh ServiceSettings
        // replaces the lot rather than leaving file values mixed with defaults.
        settings = lr::services::ServiceSettings{};
    }
    return settings;
}

lr::GameObject* buildFirstScene(const lr::services::ServiceSettings& settings) {
    lr::Runtime& rt = lr::Runtime::current();
    // The name comes from the bridge's own constant because call-backs find this object by name; a
    // literal here could drift from it.
    lr::GameObject* hubObject = rt.createObject(lr::services::WebViewBridge::callbackObject);

    auto* hub = hubObject->AddComponent<AdManager>();
    hub->Game_Category = AdManager::GameCategory::Racing;
    hub->ShareUrl = settings.links.share;
    hub->FacebookPageLink = settings.links.facebook;
    hub->TwitterPageLink = settings.links.twitter;
    hub->InstagramPageLink = settings.links.instagram;
    hub->YoutubePageLink = settings.links.youtube;
    hub->Loading = buildLoading(hubObject);

    auto* ads = hubObject->AddComponent<AdController>();
    ads->DisplayAdUnitID = settings.ads.displayAdUnitId;
    ads->DisplayRewardID = settings.ads.displayRewardId;
    ads->VideoNetworkGameID = settings.ads.videoNetworkGameId;
    ads->MediationAppKey = settings.ads.mediationAppKey;
    ads->VideoNetworkPlacementId = settings.ads.videoNetworkPlacementId;

    hubObject->AddComponent<XMLReader>();
    buildEngagementPages(hubObject, settings);
    return hubObject;
}

void registerFirstScene(lr::Runtime& runtime) {
    runtime.scenes().registerScene(kFirstSceneName, SceneNames::FirstSceneIndex,
                                   [] { buildFirstScene(loadGameSettings()); });
}

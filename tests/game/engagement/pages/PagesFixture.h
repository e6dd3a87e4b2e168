#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/EngagementUi.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/store/Store.h"
#include "engine/ui/Ui.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/CallbacksController.h"
#include "game/engagement/CoinsAddedPopUp.h"
#include "game/engagement/WebViewController.h"
#include "game/menu/NotificationController.h"
#include "game/menu/Upgradepage.h"
#include "services/FakeLeaderboardService.h"
#include "services/FakePushService.h"
#include "services/FakeWebViewBridge.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"
#include "services/ServicesSystem.h"
#include "game/services/ServiceFixture.h"

namespace lr::test {

/// The first scene's engagement layer as the game builds it: an "AdManager" object with the
/// hub and everything buildEngagementPages puts there, over an in-memory store, fake
/// services, recorded links and an offline network. The menu scene (build index 1) is an
/// empty stand-in, so the start-up can open it.
struct PagesTest : ServiceTest {
    std::shared_ptr<services::FakePushService> push = std::make_shared<services::FakePushService>();
    std::shared_ptr<services::FakeLeaderboardService> boards =
        std::make_shared<services::FakeLeaderboardService>();
    std::shared_ptr<services::FakeWebViewBridge> web = std::make_shared<services::FakeWebViewBridge>();
    std::vector<std::string> links;  // every link opened, in order
    services::ServiceSettings settings;
    GameObject* hubObj = nullptr;
    AdManager* hub = nullptr;
    int menuLoads = 0;

    PagesTest() {
        services::Services::setPush(push);
        services::Services::setLeaderboards(boards);
        services::Services::setWebView(web);
        w.rt.addSystem(std::make_unique<UiSystem>());
        Application::setLinkOpener(
            [this](const std::vector<std::string>& argv) { links.push_back(argv.at(1)); });
        Application::setReachabilityOverride(ReachabilityOverride::Offline);
        Application::setIdentifier("com.lanerush.test");
        Application::clearQuitRequest();
        NotificationController::Clock = nullptr;
        AdManager::ConfigBaseUrl.clear();
        w.rt.scenes().registerScene("Menu", 1, [this] { ++menuLoads; });

        settings.leaderboards.leaderboardId = "lb_distance";
        settings.leaderboards.achievementIds.clear();
        for (int k = 0; k < 10; ++k)
            settings.leaderboards.achievementIds.push_back("ach_" + std::to_string(k));
        settings.push.appIds = {{"Racing", "racing-app-id"}, {"Other", "other-app-id"}};
        settings.links.storePage.clear();  // the phone's store link
    }
    ~PagesTest() override {
        Application::setLinkOpener({});
        Application::setReachabilityOverride(ReachabilityOverride::Detect);
        Application::clearQuitRequest();
        NotificationController::Clock = nullptr;
        WebViewController::StorePagePattern.clear();
    }

    /// Builds the layer; `returning` marks a later start of the install (no welcome gift).
    void build(bool returning = true) {
        if (returning) PlayerPrefs::SetString("IsGotWelcomeGift", "true");
        {
            BuildScope scope(w.rt);
            hubObj = GameObject::Create("AdManager");
            hub = hubObj->AddComponent<AdManager>();
            hub->WelcomeGiftReward = 500;
            hub->RewardToWatchAnotherVideo = 50;
            hub->FacebookPageLink = "https://facebook.example/lanerush";
            hub->TwitterPageLink = "https://twitter.example/lanerush";
            hub->InstagramPageLink = "https://instagram.example/lanerush";
            hub->YoutubePageLink = "https://youtube.example/lanerush";
            hub->ShareUrl = "https://lanerush.example/get";
            buildEngagementPages(hubObj, settings);
        }
        w.tick();
    }

    /// Clicks the button of that name (`root` itself or below it) when it can be pressed.
    static bool click(GameObject* root, const std::string& name) { return clickButton(root, name); }
    static bool shown(const GameObject* g) { return g && g->activeInHierarchy(); }
    static bool shown(const Ref<GameObject>& g) { return shown(g.get()); }

    CoinsAddedPopUp& coinsPopUp() const { return *CoinsAddedPopUp::instance; }
};

}  // namespace lr::test

#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/FirstScene.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/store/Store.h"
#include "game/engagement/AdController.h"
#include "game/engagement/AdManager.h"
#include "game/menu/NotificationController.h"
#include "game/menu/Upgradepage.h"
#include "services/FakeAdNetwork.h"
#include "services/FakeLeaderboardService.h"
#include "services/FakePushService.h"
#include "services/FakeWebViewBridge.h"
#include "services/ServiceSettings.h"
#include "services/Services.h"
#include "services/ServicesSystem.h"
#include "game/services/ServiceFixture.h"

namespace lr::test {

using services::AdFormat;
using services::FakeAdNetwork;
using services::ShowResult;

/// The first scene as the game builds it, over an in-memory store, scripted advertising
/// networks (loads answer at the next frame, shows finish), fake push, leaderboard and
/// web-view services, recorded links and an online network. The menu scene (build index 1)
/// is an empty stand-in that counts its loads. No configuration server unless a test sets one.
struct HubTest : ServiceTest {
    std::shared_ptr<FakeAdNetwork> mediation = std::make_shared<FakeAdNetwork>(services::MediationNetwork);
    std::shared_ptr<FakeAdNetwork> display = std::make_shared<FakeAdNetwork>(services::DisplayNetwork);
    std::shared_ptr<FakeAdNetwork> video = std::make_shared<FakeAdNetwork>(services::VideoNetwork);
    std::shared_ptr<services::FakeWebViewBridge> web = std::make_shared<services::FakeWebViewBridge>();
    std::shared_ptr<services::FakePushService> push = std::make_shared<services::FakePushService>();
    std::shared_ptr<services::FakeLeaderboardService> boards =
        std::make_shared<services::FakeLeaderboardService>();
    services::ServiceSettings settings;
    std::vector<std::string> links;  // every link opened, in order
    std::vector<std::string> lines;  // every log line, in order
    Log::Sink previousSink;
    GameObject* hubObj = nullptr;
    AdManager* hub = nullptr;
    AdController* ads = nullptr;
    int menuLoads = 0;

    HubTest() {
        services::Services::setAds(services::MediationNetwork, mediation);
        services::Services::setAds(services::DisplayNetwork, display);
        services::Services::setAds(services::VideoNetwork, video);
        services::Services::setWebView(web);
        services::Services::setPush(push);
        services::Services::setLeaderboards(boards);
        previousSink = Log::setSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
        Application::setLinkOpener(
            [this](const std::vector<std::string>& argv) { links.push_back(argv.at(1)); });
        Application::setReachabilityOverride(ReachabilityOverride::Online);
        Application::setIdentifier("com.lanerush.game");
        NotificationController::Clock = nullptr;
        AdManager::ConfigBaseUrl.clear();
        w.rt.scenes().registerScene("Menu", 1, [this] { ++menuLoads; });

        settings.links.facebook = "https://facebook.example/lanerush";
        settings.links.twitter = "https://twitter.example/lanerush";
        settings.links.instagram = "https://instagram.example/lanerush";
        settings.links.youtube = "https://youtube.example/lanerush";
        settings.links.share = "https://lanerush.example/get";
        settings.ads.displayAdUnitId = "display-unit";
        settings.ads.displayRewardId = "display-reward";
        settings.ads.mediationAppKey = "mediation-key";
        settings.ads.videoNetworkGameId = "video-game";
        settings.ads.videoNetworkPlacementId = "rewardedVideo";
        settings.leaderboards.leaderboardId = "lb_distance";
        for (int k = 0; k < 10; ++k)
            settings.leaderboards.achievementIds.push_back("ach_" + std::to_string(k));
        settings.push.appIds = {{"Racing", "racing-app-id"}};
    }
    ~HubTest() override {
        Log::setSink(previousSink);
        Application::setLinkOpener({});
        Application::setReachabilityOverride(ReachabilityOverride::Detect);
        AdManager::ConfigBaseUrl.clear();
    }

    /// Builds the first scene and runs its first frame; `returning` marks a later start of
    /// the install (the welcome gift was offered before). `setUp` changes the hub's scene
    /// values before its first frame.
    void build(bool returning = true, const std::function<void(AdManager&)>& setUp = {}) {
        // Has to be written before the first frame, in which the hub decides whether to offer the
        // gift.
        if (returning) PlayerPrefs::SetString("IsGotWelcomeGift", "true");
        {
            BuildScope scope(w.rt);
            hubObj = buildFirstScene(settings);
            hub = hubObj->GetComponent<AdManager>();
            ads = hubObj->GetComponent<AdController>();
        }
        // Runs after the scene is built, when the hub exists, and before the tick, when it starts
        // to use its values.
        if (setUp) setUp(*hub);
        w.tick();
    }

    double now() { return w.rt.time().time(); }
    /// Runs frames until `seconds` more of game time have passed.
    void runGame(double seconds) {
        // The small margin absorbs rounding in the summed frame times, which could otherwise cost
        // one extra frame. Time advances in whole frames, so the run may end slightly past the
        // target; tests leave about 0.1 s on either side of a deadline.
        const double end = now() + seconds - 1e-9;
        while (now() < end) w.tick();
    }

    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    bool logged(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int shows(const FakeAdNetwork& net, AdFormat f) const {
        return net.count(std::string("show ") + services::toString(f));
    }
    int loads(const FakeAdNetwork& net, AdFormat f) const {
        return net.count(std::string("load ") + services::toString(f));
    }
    static int cash() { return Upgradepage::CheckCash(); }
};

}  // namespace lr::test

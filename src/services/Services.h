#pragma once
#include <memory>

#include "services/AdNetwork.h"
#include "services/LeaderboardService.h"
#include "services/PushService.h"
#include "services/WebViewBridge.h"

namespace lr::services {

/// Where the game finds its outside services. The app installs the desktop stand-ins, tests
/// install fakes; until something is installed each slot holds the service that is not
/// there (never null). Main thread only.
class Services {
  public:
    /// The network of that code (1 mediation, 2 display, 3 video); any other code gives a
    /// network that is not there.
    static AdNetwork& ads(int network);
    static PushService& push();
    static LeaderboardService& leaderboards();
    static WebViewBridge& webView();

    /// Installs a service; null puts back the one that is not there.
    static void setAds(int network, std::shared_ptr<AdNetwork> service);
    static void setPush(std::shared_ptr<PushService> service);
    static void setLeaderboards(std::shared_ptr<LeaderboardService> service);
    static void setWebView(std::shared_ptr<WebViewBridge> service);
    /// Every slot back to the service that is not there.
    static void reset();

    /// One frame of every service (ServicesSystem calls it at the start of each frame).
    static void update(float unscaledDt);
};

}  // namespace lr::services

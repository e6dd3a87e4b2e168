/*
 * Fills the Services slots for adverts, push, leaderboards and web view with desktop objects built
 * from the given settings. The three advert networks differ only in their code and share the same
 * settings and seed.
 */
#include "services/DesktopServices.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "services/DesktopAdNetwork.h"
#include "services/DesktopLeaderboardService.h"
#include "services/DesktopPushService.h"
#include "services/DesktopWebViewBridge.h"
#include "services/Services.h"
#include "services/ServicesSystem.h"

namespace lr::services {

void DesktopServices::install(Runtime& runtime, const ServiceSettings& settings, unsigned seed) {
    // Added only when missing, so a second install on the same runtime does not add another.
    if (!runtime.system<ServicesSystem>()) runtime.addSystem(std::make_unique<ServicesSystem>());
    for (int code : {MediationNetwork, DisplayNetwork, VideoNetwork})
        Services::setAds(code, std::make_shared<DesktopAdNetwork>(code, settings.ads, seed));
    Services::setPush(std::make_shared<DesktopPushService>());
    Services::setLeaderboards(std::make_shared<DesktopLeaderboardService>(settings.leaderboards));
    Services::setWebView(std::make_shared<DesktopWebViewBridge>(settings.links, settings.packageIdentifier));
}

}  // namespace lr::services

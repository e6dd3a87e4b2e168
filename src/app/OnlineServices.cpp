/*
 * Applies the settings file and the command line to the services a run depends on, in one pass.
 * The settings are loaded first because the package identifier, the service install and the
 * fallback configuration address all read from them.
 */
#include "app/OnlineServices.h"

#include <memory>
#include <string>

#include "content/FirstScene.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Application.h"
#include "game/engagement/AdManager.h"
#include "services/DesktopServices.h"
#include "services/ServiceSettings.h"

namespace lr {

void installOnlineServices(Runtime& runtime, const Options& options, uint64_t seed) {
    const services::ServiceSettings settings = loadGameSettings();
    Application::setIdentifier(settings.packageIdentifier);
    switch (options.network) {
        case Options::Network::Online:
            Application::setReachabilityOverride(ReachabilityOverride::Online);
            break;
        case Options::Network::Offline:
            Application::setReachabilityOverride(ReachabilityOverride::Offline);
            break;
        case Options::Network::Detect:
            Application::setReachabilityOverride(ReachabilityOverride::Detect);
            break;
    }
    // The 64-bit seed is cut to unsigned here, so where that type has 32 bits, seeds that differ
    // only in their upper half give the services the same value.
    services::DesktopServices::install(runtime, settings, static_cast<unsigned>(seed));
    // A client already on the runtime is kept, so there is no second one.
    if (!runtime.system<HttpClient>()) runtime.addSystem(std::make_unique<HttpClient>());
    AdManager::ConfigBaseUrl = options.configUrl.empty() ? settings.links.configServer : options.configUrl;
    Log::info(AdManager::ConfigBaseUrl.empty()
                  ? std::string("config: no configuration server; built-in values")
                  : "config: server " + AdManager::ConfigBaseUrl);
}

}  // namespace lr

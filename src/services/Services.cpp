/*
 * Keeps one process-wide set of services and hands them out by reference. Setters swap the shared
 * pointer in a slot and turn null into a fresh base-class object, so the getters can dereference
 * without a check. A reference from a getter should not be kept, since a later setter or reset may
 * destroy the object behind it.
 */
#include "services/Services.h"

#include <array>
#include <vector>

namespace lr::services {
namespace {

struct Registry {
    // Slot 0 answers every code that is not a network.
    std::array<std::shared_ptr<AdNetwork>, 4> ads;
    std::shared_ptr<PushService> push;
    std::shared_ptr<LeaderboardService> leaderboards;
    std::shared_ptr<WebViewBridge> webView;
    Registry() { reset(); }
    void reset() {
        for (int i = 0; i < 4; ++i) ads[static_cast<size_t>(i)] = std::make_shared<AdNetwork>(i);
        push = std::make_shared<PushService>();
        leaderboards = std::make_shared<LeaderboardService>();
        webView = std::make_shared<WebViewBridge>();
    }
};

// Built on the first call, so even code running during static initialisation finds every slot
// filled.
Registry& registry() {
    static Registry r;
    return r;
}

// Codes 1 to 3 map to themselves; 0, -1 or 7 give 0, which keeps the array index in range.
size_t slot(int network) {
    return network >= 1 && network <= 3 ? static_cast<size_t>(network) : 0;
}

}  // namespace

AdNetwork& Services::ads(int network) {
    return *registry().ads[slot(network)];
}
PushService& Services::push() {
    return *registry().push;
}
LeaderboardService& Services::leaderboards() {
    return *registry().leaderboards;
}
WebViewBridge& Services::webView() {
    return *registry().webView;
}

void Services::setAds(int network, std::shared_ptr<AdNetwork> service) {
    size_t i = slot(network);
    // Slot 0 is shared by all unknown codes, so nothing may be installed there.
    if (i == 0) return;
    registry().ads[i] = service ? std::move(service) : std::make_shared<AdNetwork>(network);
}

void Services::setPush(std::shared_ptr<PushService> service) {
    registry().push = service ? std::move(service) : std::make_shared<PushService>();
}

void Services::setLeaderboards(std::shared_ptr<LeaderboardService> service) {
    registry().leaderboards = service ? std::move(service) : std::make_shared<LeaderboardService>();
}

void Services::setWebView(std::shared_ptr<WebViewBridge> service) {
    registry().webView = service ? std::move(service) : std::make_shared<WebViewBridge>();
}

void Services::reset() {
    registry().reset();
}

void Services::update(float unscaledDt) {
    Registry& r = registry();
    // Hold each service for the whole pass: a call-back may install another one.
    std::vector<std::shared_ptr<Service>> all(r.ads.begin(), r.ads.end());
    all.push_back(r.push);
    all.push_back(r.leaderboards);
    all.push_back(r.webView);
    // Runs on the copied list, so a service installed during this pass gets its first update on
    // the next one.
    for (auto& s : all) s->update(unscaledDt);
}

}  // namespace lr::services

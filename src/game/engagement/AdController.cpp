/*
 * Loads and shows interstitials and rewarded videos from three ad networks (display, mediation,
 * video) and tells the hub how each rewarded video ended. A show request tries its own network
 * first and then falls back to the others, while request flags keep a second load or show from
 * starting too early. Display and mediation results arrive as events through the listeners added
 * in Start; video results come through the callback passed with each show. Those events and
 * callbacks release the flags, so a show is refused until the previous one has reported back.
 */
#include "game/engagement/AdController.h"

#include "engine/platform/Application.h"
#include "game/engagement/AdManager.h"
#include "services/Services.h"

using lr::Log;
using lr::services::AdEvent;
using lr::services::AdFormat;
using lr::services::Services;

// Two roles that can belong to different controllers: instance is the one that woke last,
// listener_ the one that acts on network events.
lr::Ref<AdController> AdController::instance;
lr::Ref<AdController> AdController::listener_;

namespace {

void note(const std::string& line) {
    Log::info("----- Ads " + line);
}

// Builds format, event and, in brackets, the detail; an empty detail leaves the brackets out.
std::string describe(const lr::services::AdEventInfo& e) {
    std::string s = std::string(lr::services::toString(e.format)) + " " + lr::services::toString(e.event);
    if (!e.detail.empty()) s += " (" + e.detail + ")";
    return s;
}

}  // namespace

// Looked up on every call rather than cached, so a network swapped in Services is picked up at
// once.
AdController::AdNetwork& AdController::mediation() {
    return Services::ads(lr::services::MediationNetwork);
}
AdController::AdNetwork& AdController::display() {
    return Services::ads(lr::services::DisplayNetwork);
}
AdController::AdNetwork& AdController::video() {
    return Services::ads(lr::services::VideoNetwork);
}

void AdController::Awake() {
    instance = this;
}

// The controller enabled last takes over the events. Every started controller stays subscribed, so
// this handover is what keeps one event from being handled twice.
void AdController::OnEnable() {
    listener_ = this;
}

// Gives the events back to instance if that is another controller; if this one is instance, nobody
// listens until a controller is enabled again. Disabling a controller that isn't the listener
// changes nothing.
void AdController::OnDisable() {
    if (listener_ == this) listener_ = instance.get() != this ? instance : lr::Ref<AdController>();
}

bool AdController::hearsNetworks() const {
    return listener_ == this;
}

void AdController::Start() {
    IsRequestedDisplayRewardedVideo = false;
    IsRewardVideoRequested = false;

    display().initialize(DisplayAdUnitID, AdFormat::Interstitial);
    display().initialize(DisplayAdUnitID, AdFormat::RewardedVideo);
    // Until this is set, IsDisplayRewardedVideoLoaded answers false, so a show request made before
    // Start passes over the display network.
    DisplayRewardedVideo = &display();
    // Subscribes before the video and mediation networks are initialized, so an event they raise
    // while starting up finds its handler in place.
    listen();

    if (video().isSupported()) {
        video().initialize(VideoNetworkGameID, AdFormat::Interstitial);
        video().initialize(VideoNetworkGameID, AdFormat::RewardedVideo);
    }
    // The mediation network follows the connection state by itself once started.
    mediation().initialize(MediationAppKey, AdFormat::RewardedVideo);
    mediation().initialize(MediationAppKey, AdFormat::Interstitial);
}

// Subscribes one handler per network. Each callback checks that the controller still exists and is
// the current listener, and otherwise drops the event.
void AdController::listen() {
    lr::Ref<AdController> self(this);
    auto subscribe = [&](int slot, int code, void (AdController::*handler)(const AdEventInfo&)) {
        AdNetwork& net = Services::ads(code);
        int id = net.addListener([self, handler](const AdEventInfo& e) {
            AdController* c = self.get();
            if (c && c->hearsNetworks()) (c->*handler)(e);
        });
        // The network's address is kept beside its code so stopListening can tell whether the same
        // object is still registered under that code.
        subs_[slot] = {code, &net, id};
    };
    subscribe(0, lr::services::DisplayNetwork, &AdController::onDisplayEvent);
    subscribe(1, lr::services::MediationNetwork, &AdController::onMediationEvent);
    subscribe(2, lr::services::VideoNetwork, &AdController::onVideoEvent);
}

// Clearing each slot makes a second call harmless, and a slot that was never filled is skipped
// because its network is null.
void AdController::stopListening() {
    for (Subscription& s : subs_) {
        // A network swapped out meanwhile is gone with its listeners.
        if (s.network && &Services::ads(s.code) == s.network) s.network->removeListener(s.id);
        s = {};
    }
}

void AdController::OnDestroy() {
    stopListening();
    if (listener_ == this) listener_ = lr::Ref<AdController>();
    if (instance == this) instance.reset();
}

void AdController::OnApplicationPause(bool paused) {
    mediation().setPaused(paused);
}

// ---- Loading ---------------------------------------------------------------------------------

void AdController::RequestDisplayInterstitial() {
    // The optional doubles as the "requested" mark: it is set before loading and emptied by
    // onDisplayEvent when the load fails or the ad closes.
    if (DisplayInterstitial) return;  // loading or loaded already
    DisplayInterstitial = DisplayInterstitialAd{DisplayAdUnitID};
    display().load(AdFormat::Interstitial, DisplayAdUnitID);
}

void AdController::RequestDisplayRewardedVideo() {
    if (IsRequestedDisplayRewardedVideo) return;
    IsRequestedDisplayRewardedVideo = true;
    display().load(AdFormat::RewardedVideo, DisplayRewardID);
}

// Keeps no request flag: a call made while a load is still running passes the readiness test and
// reaches the network again.
void AdController::LoadMediationInterstitial() {
    if (!mediation().isReady(AdFormat::Interstitial))
        mediation().load(AdFormat::Interstitial, MediationAppKey);
}

bool AdController::IsMediationInterstitialAvailable() const {
    return mediation().isReady(AdFormat::Interstitial);
}
bool AdController::IsMediationRewardedVideoAvailable() const {
    return mediation().isReady(AdFormat::RewardedVideo);
}
bool AdController::IsDisplayInterstitialLoaded() const {
    return DisplayInterstitial.has_value() && display().isReady(AdFormat::Interstitial);
}
bool AdController::IsDisplayRewardedVideoLoaded() const {
    return DisplayRewardedVideo && DisplayRewardedVideo->isReady(AdFormat::RewardedVideo);
}

void AdController::ValidateIntegration() {
    mediation().validateIntegration();
}

// ---- Interstitials ---------------------------------------------------------------------------

void AdController::ShowDisplayInterstitial() {
    // Tries display, then mediation, then video. ShowMediationInterstitial is called only when its
    // ad is ready, so it takes its first branch and the two methods can't bounce between each
    // other.
    if (IsDisplayInterstitialLoaded()) {
        display().show(AdFormat::Interstitial);
    } else if (IsMediationInterstitialAvailable()) {
        ShowMediationInterstitial();
    } else if (IsEnableVideoNetworkInterstitial) {
        ShowVideoNetworkInterstitial();
    }
}

void AdController::ShowMediationInterstitial() {
    if (IsMediationInterstitialAvailable()) {
        mediation().show(AdFormat::Interstitial);
    } else if (IsDisplayInterstitialLoaded()) {
        display().show(AdFormat::Interstitial);
    } else if (IsEnableVideoNetworkInterstitial) {
        ShowVideoNetworkInterstitial();
    }
}

void AdController::ShowVideoNetworkInterstitial() {
    // Returns silently while an earlier show hasn't reported back, or when no ad is ready.
    if (IsVideoNetworkAdRequested) return;
    if (!video().isReady(AdFormat::Interstitial)) return;
    lr::Ref<AdController> self(this);
    video().show(AdFormat::Interstitial, {}, [self](ShowResult r) {
        if (AdController* c = self.get()) c->AdCallbackhandler(r);
    });
    IsVideoNetworkAdRequested = true;
}

void AdController::AdCallbackhandler(ShowResult result) {
    IsVideoNetworkAdRequested = false;
    note(std::string("video interstitial ") + lr::services::toString(result));
    // Any result but Failed ends here. After a failure only the other two networks are tried, so
    // the video network can't fail in a loop.
    if (result != ShowResult::Failed) return;
    if (IsDisplayInterstitialLoaded())
        display().show(AdFormat::Interstitial);
    else if (IsMediationInterstitialAvailable())
        ShowMediationInterstitial();
}

// ---- Rewarded videos -------------------------------------------------------------------------

void AdController::showRewarded(AdNetwork& net) {
    IsRewardVideoRequested = true;
    net.show(AdFormat::RewardedVideo);
}

void AdController::ShowDisplayRewardedVideo() {
    // One flag covers the rewarded videos of all three networks, so a second request is ignored,
    // without a toast, while one is pending.
    if (IsRewardVideoRequested) return;
    if (IsDisplayRewardedVideoLoaded())
        showRewarded(*DisplayRewardedVideo);
    else if (IsMediationRewardedVideoAvailable())
        showRewarded(mediation());
    else if (IsEnableVideoNetworkReward)
        ShowVideoNetworkRewardedVideo();
    else
        toast("--------- Video not ready to display");
}

void AdController::ShowMediationRewardedVideo() {
    if (IsRewardVideoRequested) return;
    if (IsMediationRewardedVideoAvailable())
        showRewarded(mediation());
    else if (IsDisplayRewardedVideoLoaded())
        showRewarded(*DisplayRewardedVideo);
    else if (IsEnableVideoNetworkReward)
        ShowVideoNetworkRewardedVideo();
    else
        toast("Video not ready to display");
}

void AdController::ShowVideoNetworkRewardedVideo() {
    if (IsRewardVideoRequested) return;
    if (IsVideoNetworkVideoRequested) return;
    showVideoNetworkRewarded();
}

// Makes no checks of its own; the caller must have tested both request flags.
void AdController::showVideoNetworkRewarded() {
    lr::Ref<AdController> self(this);
    video().show(AdFormat::RewardedVideo, VideoNetworkPlacementId, [self](ShowResult r) {
        if (AdController* c = self.get()) c->VideoAdCallbackhandler(r);
    });
    IsVideoNetworkVideoRequested = true;
    IsRewardVideoRequested = true;
}

void AdController::VideoAdCallbackhandler(ShowResult result) {
    // Both flags are released before the switch because the Failed case may call showRewarded,
    // which raises IsRewardVideoRequested again; clearing it afterwards would lose that.
    IsVideoNetworkVideoRequested = false;
    IsRewardVideoRequested = false;
    note(std::string("video rewarded video ") + lr::services::toString(result));
    switch (result) {
        case ShowResult::Finished:
            reportVideo(true);
            break;
        case ShowResult::Skipped:
            reportVideo(false);
            break;
        case ShowResult::Failed:
            // Another network may still have one; the hub hears from that one when it closes.
            if (IsMediationRewardedVideoAvailable())
                showRewarded(mediation());
            else if (IsDisplayRewardedVideoLoaded())
                showRewarded(*DisplayRewardedVideo);
            else
                toast("Video not ready to display");
            break;
    }
}

// ---- Network events --------------------------------------------------------------------------

void AdController::onDisplayEvent(const AdEventInfo& e) {
    note("display " + describe(e));
    // Interstitial events return early so they never touch the rewarded-video flags below.
    if (e.format == AdFormat::Interstitial) {
        if (e.event == AdEvent::LoadFailed || e.event == AdEvent::Closed) {
            // Dropped, so the hub's next request makes a fresh one.
            display().discard(AdFormat::Interstitial);
            DisplayInterstitial.reset();
        }
        return;
    }
    switch (e.event) {
        case AdEvent::LoadFailed:
            IsRequestedDisplayRewardedVideo = false;
            // Allows one automatic retry. The first failure finds RequestCount 0, loads again and
            // sets it to 1; a second failure only frees the request flag. A rewarded or closed
            // video sets the count back to 0.
            if (RequestCount == 0) {
                RequestDisplayRewardedVideo();
                RequestCount = 1;
            }
            break;
        case AdEvent::Opened:
        case AdEvent::Started:
            IsVideoRewarded = false;
            break;
        case AdEvent::Rewarded:
            IsVideoRewarded = true;
            RequestCount = 0;
            IsRequestedDisplayRewardedVideo = false;
            IsRewardVideoRequested = false;
            break;
        case AdEvent::Closed:
            // Reports what was noted since the video opened: Opened, Rewarded, Closed gives true,
            // while Opened, Closed gives false.
            reportVideo(IsVideoRewarded);
            RequestCount = 0;
            IsRequestedDisplayRewardedVideo = false;
            IsRewardVideoRequested = false;
            // Loads the next video straight away. The request flag has to be cleared first, or
            // this call would return without loading.
            RequestDisplayRewardedVideo();
            break;
        case AdEvent::ShowFailed:
            // The video never reached the screen: free the flags, or no rewarded video
            // could ever be shown again in this run.
            IsRewardVideoRequested = false;
            IsRequestedDisplayRewardedVideo = false;
            break;
        default:
            break;
    }
}

void AdController::onMediationEvent(const AdEventInfo& e) {
    note("mediation " + describe(e));
    // Mediation interstitials need no bookkeeping here, so their events are only logged.
    if (e.format != AdFormat::RewardedVideo) return;
    switch (e.event) {
        case AdEvent::Opened:
            IsVideoRewarded = false;
            break;
        case AdEvent::Rewarded:
            IsRewardVideoRequested = false;
            IsVideoRewarded = true;
            break;
        case AdEvent::Closed:
            // Cleared before the hub is told, so a rewarded video requested in response isn't
            // refused by the pending check.
            IsRewardVideoRequested = false;
            reportVideo(IsVideoRewarded);
            break;
        case AdEvent::ShowFailed:
            IsRewardVideoRequested = false;
            break;
        default:
            break;
    }
}

// Only logs: the outcome of a video network ad is handled by the callback given to show().
void AdController::onVideoEvent(const AdEventInfo& e) {
    note("video " + describe(e));
}

// ---- Hub -------------------------------------------------------------------------------------

void AdController::reportVideo(bool isRewarded) {
    if (AdManager* hub = AdManager::instance.get())
        hub->VideoWatchedSuccessfully(isRewarded);
    else
        note(std::string("rewarded video ended, rewarded=") + (isRewarded ? "true" : "false") + ", no hub");
}

void AdController::toast(const std::string& msg) {
    if (AdManager* hub = AdManager::instance.get())
        hub->ShowToast(msg);
    else
        lr::Application::showToast(msg);
}

// Maps operation names to methods. The table is built on the first call and shared by all
// controllers, so the returned pointer stays valid after this one is gone. Renaming an entry
// breaks whatever looks it up by its text.
const lr::OpTable* AdController::operations() const {
    static const lr::OpTable table = lr::OpTable::of<AdController>({
        {"RequestDisplayInterstitial", &AdController::RequestDisplayInterstitial},
        {"RequestDisplayRewardedVideo", &AdController::RequestDisplayRewardedVideo},
        {"LoadMediationInterstitial", &AdController::LoadMediationInterstitial},
        {"ShowDisplayInterstitial", &AdController::ShowDisplayInterstitial},
        {"ShowMediationInterstitial", &AdController::ShowMediationInterstitial},
        {"ShowVideoNetworkInterstitial", &AdController::ShowVideoNetworkInterstitial},
        {"ShowDisplayRewardedVideo", &AdController::ShowDisplayRewardedVideo},
        {"ShowMediationRewardedVideo", &AdController::ShowMediationRewardedVideo},
        {"ShowVideoNetworkRewardedVideo", &AdController::ShowVideoNetworkRewardedVideo},
        {"ValidateIntegration", &AdController::ValidateIntegration},
    });
    return &table;
}

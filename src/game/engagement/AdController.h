#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "services/AdNetwork.h"

/// The advert adapter between the hub and the three advertising networks (1 mediation,
/// 2 display, 3 video): initialises them, loads when the hub asks, shows with a fixed
/// fallback order, keeps two rewarded videos from overlapping, and reports the end of every
/// rewarded video to the hub with one bool (reward earned or not). Lives with the hub for
/// the whole run. Network events arrive at the services' update, on the main thread.
class AdController : public lr::Behaviour {
  public:
    using AdNetwork = lr::services::AdNetwork;
    using AdEventInfo = lr::services::AdEventInfo;
    using ShowResult = lr::services::ShowResult;

    /// The display network's interstitial while it is loading or loaded.
    struct DisplayInterstitialAd {
        std::string adUnitId;
    };

    static lr::Ref<AdController> instance;

    std::optional<DisplayInterstitialAd> DisplayInterstitial;
    AdNetwork* DisplayRewardedVideo = nullptr;  // the display network, taken at start
    std::string DisplayAdUnitID;
    std::string DisplayRewardID;
    std::string VideoNetworkGameID;
    std::string MediationAppKey;
    std::string VideoNetworkPlacementId;
    bool IsVideoNetworkVideoRequested = false;     // a video-network rewarded video has not reported back
    bool IsVideoNetworkAdRequested = false;        // a video-network interstitial has not reported back
    bool IsRequestedDisplayRewardedVideo = false;  // a display rewarded-video load is asked and not used up
    bool IsRewardVideoRequested = false;           // some rewarded video is on screen
    bool IsVideoRewarded = false;                  // the video on screen granted its reward
    bool IsEnableVideoNetworkInterstitial = false;
    bool IsEnableVideoNetworkReward = false;
    int32_t RequestCount = 0;  // reloads made after a failed display rewarded-video load

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    const lr::OpTable* operations() const override;

    void RequestDisplayInterstitial();
    void RequestDisplayRewardedVideo();
    void LoadMediationInterstitial();

    virtual void ShowDisplayInterstitial();
    virtual void ShowMediationInterstitial();
    virtual void ShowVideoNetworkInterstitial();
    virtual void ShowDisplayRewardedVideo();
    virtual void ShowMediationRewardedVideo();
    virtual void ShowVideoNetworkRewardedVideo();

    bool IsMediationInterstitialAvailable() const;
    bool IsMediationRewardedVideoAvailable() const;
    bool IsDisplayInterstitialLoaded() const;
    bool IsDisplayRewardedVideoLoaded() const;
    void ValidateIntegration();

    /// Result of a video-network interstitial.
    virtual void AdCallbackhandler(ShowResult result);
    /// Result of a video-network rewarded video.
    virtual void VideoAdCallbackhandler(ShowResult result);

  protected:
    static AdNetwork& mediation();
    static AdNetwork& display();
    static AdNetwork& video();

    /// Tells the hub how a rewarded video ended (logged when there is no hub).
    void reportVideo(bool isRewarded);
    /// A toast through the hub, or straight to the platform without one.
    void toast(const std::string& msg);
    /// Hands a rewarded video to a network; the flag blocks every other show until it ends.
    void showRewarded(AdNetwork& net);
    void showVideoNetworkRewarded();

    void onDisplayEvent(const AdEventInfo& e);
    void onMediationEvent(const AdEventInfo& e);
    void onVideoEvent(const AdEventInfo& e);
    /// Only one adapter hears the networks at a time: the one enabled last.
    bool hearsNetworks() const;

  private:
    void listen();
    void stopListening();
    struct Subscription {
        int code = 0;
        AdNetwork* network = nullptr;
        int id = 0;
    };
    Subscription subs_[3];
    static lr::Ref<AdController> listener_;
};

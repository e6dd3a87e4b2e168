#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace lr {
class Texture;
}

/// The ad hub: lives in the first scene and through every later scene load. Every screen
/// reports its page here (RunActions); the hub decides which interstitial to prepare or show
/// and when, starts rewarded videos and routes their results, schedules the rate and share
/// pop-ups, opens the studio's social pages and forwards leaderboard, more-games and toast
/// requests. Reach it through `instance` and test that first: there is no hub in a test
/// world or a bench scene unless one was made. All times are seconds of scaled app time.
/// Main thread only.
class AdManager : public lr::Behaviour {
  public:
    /// The page a screen reports: Menu 0, LvlSelection 1, Upgrade 2, InGame 3, LC 4, LF 5,
    /// PreLF 6.
    enum class PageType : int {
        Menu = 0,
        LvlSelection = 1,
        Upgrade = 2,
        InGame = 3,
        LC = 4,
        LF = 5,
        PreLF = 6
    };
    /// What a rewarded video started with ShowRewardVideo pays (CallbacksController decides).
    enum class RewardType : int {
        WelcomeGift = 0,
        Coins = 1,
        DoubleCoins = 2,
        Resume = 3,
        WatchVideoAgain = 4
    };
    /// Why coins are given; picks the coins-added pop-up's thank-you line.
    enum class RewardDescType : int {
        WelcomeGift = 0,
        WatchVideo = 1,
        Sharing = 2,
        Rating = 3,
        Notification = 4,
        Other = 5
    };
    /// Picks the category document of the remote configuration ("Other" reads Innovative.xml).
    enum class GameCategory : int {
        Driving = 0,
        Simulation = 1,
        Action = 2,
        Racing = 3,
        Casual = 4,
        Tapping = 5,
        Match3 = 6,
        Other = 7
    };
    /// Told once whether the viewer earned the reward.
    using RewardVideoCallback = std::function<void(bool isRewarded)>;

    static lr::Ref<AdManager> instance;

    /// Base address of the configuration server ("" = none: the built-in defaults stay).
    /// Set before the first scene is built (--config-url, or the settings file).
    static std::string ConfigBaseUrl;

    // Scene values and configuration; the remote configuration overwrites most of them.
    lr::Ref<lr::GameObject> Loading;  // shown while the menu scene is being opened
    GameCategory Game_Category = GameCategory::Racing;
    float menuAdDelay = 1.0f;  // before the menu advert pop-up shows its content
    std::string AllCommonUrl;
    std::vector<int32_t> RatingPopInLevels;
    std::vector<int32_t> SharingPopInLevels;
    std::string ShareUrl;
    bool IsMenuAdOpened = false;
    float PopUpDelayTime = 1.0f;  // before a rate or share pop-up opens
    int32_t AdIndexAtRAdsList = -1;
    int32_t AdIndexAtVideoRAdsList = -1;
    int32_t WelcomeGiftReward = 500;
    int32_t RewardToWatchAnotherVideo = 50;
    std::string RateDesc;
    std::string ShareDesc;
    /// Slot i switches on one kind of advert when it holds its own code: 0 menu advert (1),
    /// 1 level selection (2), 2 garage (3), 3 level complete (4), 4 resume page (5),
    /// 5 level failed (6).
    std::array<int32_t, 6> AdInPages{1, 0, 0, 4, 0, 6};
    std::vector<int32_t> RotationAdsList{1, 2, 3};  // network codes: 1 mediation, 2 display, 3 video, 0 none
    std::vector<int32_t> RotationVideoAdsList{1, 2, 3};  // never empty
    int32_t AdDelay = 90;                                // least spacing of interstitials
    float LcAdDelay = 0.0f;
    float LfAdDelay = 0.0f;
    float PreLfAdDelay = 0.0f;
    float LsAdDelay = 0.0f;  // level selection and garage
    int32_t RateCoins = 0;
    int32_t ShareCoins = 0;
    int32_t VideoRewardCoins = 0;
    RewardType VideoRewardType = RewardType::Coins;
    float LastAdShownTime = -90.0f;
    std::shared_ptr<lr::Texture> menuAdImg;
    std::string MenuAdImgLink;
    std::string MenuAdLinkTo;
    std::string MgLink;
    std::string ExitLink;
    bool IsMenuLoaded = false;
    std::string MenuAdUrl;
    std::vector<std::shared_ptr<lr::Texture>> MgImgList;  // a slot may stay empty
    std::vector<std::string> MgImgLinkList;
    std::vector<std::string> MgLinkToList;
    RewardVideoCallback RewardSuccessEvent;
    int32_t RotationAdCheckCount = 0;
    int32_t RotationVideoAdCheckCount = 0;

    // The studio's pages the social actions open (settings).
    std::string FacebookPageLink;
    std::string TwitterPageLink;
    std::string InstagramPageLink;
    std::string YoutubePageLink;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    const lr::OpTable* operations() const override;

    /// The page-change entry: prepares or schedules adverts, pop-ups, sign-in, achievements
    /// and the score, by page.
    void RunActions(PageType CurrentPage, int LvlNo, int score);
    void RequestAd();
    void RequestAdWithDelay();
    void RequestRewardVideo();
    /// Shows the interstitial that is due, if AdDelay has passed since the last one.
    /// An engagement pop-up (rate, share, coins added, welcome gift, menu advert) is shown.
    static bool PopUpOnScreen();
    void ShowAd();
    void setNextInterstitialAdIndex();
    void setNextVideoAdIndex();
    /// Restarts both rotations on their first non-zero code among the first three.
    void SetInitialAdIndex();

    /// Shows a rewarded video; the callback hears the result once (also a later video's
    /// result when this one never started).
    void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    /// Shows a rewarded video whose reward CallbacksController credits by type.
    void ShowRewardVideo(int coins, RewardType type);
    /// The adapter's report at the end of every rewarded video.
    void VideoWatchedSuccessfully(bool isRewarded);

    /// Schedules the rate or the share pop-up after a listed level; true when one was.
    bool CheckAndDisplayPopUp(int LvlNo);
    /// Online over a carrier data network or a local network.
    static bool isWifi_OR_Data_Availble();
    void ShowToast(const std::string& msg);

    /// Routine: after `waitTime` credits `coins` for `TypeofDesc` (reward type Coins). Start it
    /// on the hub so it outlives the caller's scene: hub->StartCoroutine(hub->AddCoinsWithDelay(..)).
    lr::Coroutine AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);
    /// Routine: after `waitTime` loads the menu scene (build index 1) unless it was loaded.
    lr::Coroutine OpenMenuScene(float waitTime, bool IsFromXml);
    /// The start-up step: the welcome gift on the first start of an install, else the menu.
    void LoadFirstScene();

    void ShowRatePopUp();
    void ShowSharePopUp();

    // Social actions: open the page, remember it was used, pay after 2 s when rewardCoins >= 1.
    void FBLike(int rewardCoins);
    void TwitterFollow(int rewardCoins);
    void InstagramFollow(int rewardCoins);
    void YoutubeSubscribe(int rewardCoins);
    /// The plug-in's share of ShareUrl, then the coins after 2 s when rewardCoins >= 1.
    void FacebookShare(int rewardCoins);
    void ShareIT();

    // Forwarders.
    void ShowLeaderBoards();
    void ShowAchievements();
    void SubmitScore(int score);
    void UnlockAchievements(int LvlNo);
    void ShowMoreGames();
    void ShowSocialBtns();
    void HideSocialBtns();
    void ShowLCMoreGames();
    void HideLCMoreGames();
    /// Opens the push page's scene, or the menu in a build without one.
    void GoToPush();
    static constexpr const char* kPushScene = "PushController";

    /// Page names as the log writes them ("Menu", "LvlSelection", ...).
    static const char* pageName(PageType page);
    /// The category document's path under the server ("/ads2018/Racing.xml").
    static const char* categoryPath(GameCategory category);

  private:
    static constexpr float kPopUpRecheck = 0.25f;  // how often a waiting interstitial looks again
    static constexpr double kPopUpChainGap = 0.5;  // seconds with no pop-up up before it shows
    bool adWaitsForPopUp_ = false;
    int thanksOnTheWay_ = 0;  // delayed coin rewards whose coins-added pop-up is still to come
    double popUpSeenAt_ = 0.0;
    void onSceneLoaded(const lr::SceneInfo& scene);
    /// The first start's gift: marked as offered, then the page (whose closing comes back
    /// to LoadFirstScene).
    void offerWelcomeGift();
    /// The gift was offered already, or the store could not be read (a player we cannot see).
    static bool welcomeGiftSettled();
    void showRewardVideoNow();
    void socialAction(const std::string& link, const char* usedKey, int rewardCoins);
    void advance(const std::vector<int32_t>& list, int32_t& index, int32_t& checkCount);
    bool listening_ = false;
};

/*
 * Opens the menu at start-up, turns page reports into advert loads and shows, and passes rewards
 * and social actions on. RunActions asks for loads on earlier pages and schedules ShowAd by name
 * on the pages that carry an advert. ShowAd and the rewarded-video calls read a network code from
 * a rotation list, hand the request to the AdController and then step that list's index, so
 * SetInitialAdIndex has to run before the first show. A video's result comes back through
 * VideoWatchedSuccessfully. Other controllers are looked up through their static instances at the
 * moment of use, since a scene may lack them.
 */
#include "game/engagement/AdManager.h"

#include <utility>

#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "engine/store/Store.h"
#include "game/engagement/AdController.h"
#include "game/engagement/CallbacksController.h"
#include "game/engagement/CoinsAddedPopUp.h"
#include "game/engagement/LCMoreGames.h"
#include "game/engagement/MenuAdPage.h"
#include "game/engagement/RatePage.h"
#include "game/engagement/SharePage.h"
#include "game/engagement/SocialBtnsController.h"
#include "game/engagement/WebViewController.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/menu/PlayServicesController.h"
#include "game/shared/GameNames.h"
#include "services/Services.h"

using lr::Log;
using lr::PlayerPrefs;

lr::Ref<AdManager> AdManager::instance;
std::string AdManager::ConfigBaseUrl;

namespace {

constexpr const char* kAllCommonPath = "/ads2018/allcomman.xml";
constexpr int kSharingReason = 2;  // RewardDescType::Sharing, as the plug-in's share takes it

// Clock of the spacing between interstitials. ShowAd times its pop-up gap with unscaledTime
// instead, so readings of the two must not be compared.
double now() {
    return lr::Runtime::current().time().time();
}

void setShown(const lr::Ref<lr::GameObject>& g, bool on) {
    if (lr::GameObject* o = g.get()) o->SetActive(on);
}

// Answers 0 for an index outside the list, the same as an entry that is switched off. The starting
// index of -1 and an empty list therefore need no check of their own before a switch on the code.
int codeAt(const std::vector<int32_t>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : 0;
}

bool contains(const std::vector<int32_t>& list, int value) {
    for (int32_t v : list)
        if (v == value) return true;
    return false;
}

}  // namespace

const char* AdManager::pageName(PageType page) {
    switch (page) {
        case PageType::Menu:
            return "Menu";
        case PageType::LvlSelection:
            return "LvlSelection";
        case PageType::Upgrade:
            return "Upgrade";
        case PageType::InGame:
            return "InGame";
        case PageType::LC:
            return "LC";
        case PageType::LF:
            return "LF";
        case PageType::PreLF:
            return "PreLF";
    }
    // Reached only by a value outside the enum, such as a cast integer. The switch has no default,
    // so a compiler can warn when a new page is not named here.
    return "Unknown";
}

const char* AdManager::categoryPath(GameCategory category) {
    switch (category) {
        case GameCategory::Driving:
            return "/ads2018/Driving.xml";
        case GameCategory::Simulation:
            return "/ads2018/Simulation.xml";
        case GameCategory::Action:
            return "/ads2018/Action.xml";
        case GameCategory::Racing:
            return "/ads2018/Racing.xml";
        case GameCategory::Casual:
            return "/ads2018/Casual.xml";
        case GameCategory::Tapping:
            return "/ads2018/Tapping.xml";
        case GameCategory::Match3:
            return "/ads2018/Match3.xml";
        case GameCategory::Other:
            return "/ads2018/Innovative.xml";
    }
    // A value outside the enum gets the same list as Other.
    return "/ads2018/Innovative.xml";
}

// ---- Life ------------------------------------------------------------------------------------

void AdManager::Awake() {
    // The newest hub takes over the static instance without asking whether there was one;
    // OnDestroy is written to match.
    instance = this;
    // Puts the last advert one full delay in the past, so the first one is allowed at once: with
    // AdDelay 60 this is -60, and at time 0 the test 0 >= -60 + 60 holds.
    LastAdShownTime = -static_cast<float>(AdDelay);
    // Trailing slashes are cut because the paths begin with one; a base ending in "//" loses both.
    std::string base = ConfigBaseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Without a server there is nothing to fetch, and the built-in values stay.
    AllCommonUrl = base.empty() ? std::string() : base + kAllCommonPath;
    MenuAdUrl = base.empty() ? std::string() : base + categoryPath(Game_Category);
    // The hub has to outlive the start scene: its scene listener, rotation indexes and advert
    // times are needed after the menu has replaced that scene.
    lr::Runtime::current().DontDestroyOnLoad(&gameObject());
    lr::Ref<AdManager> self(this);
    // Registered once for the hub's life; enabling and disabling only flip listening_. The lambda
    // goes through a Ref, so a call that comes after the hub is gone finds null and does nothing.
    lr::Runtime::current().scenes().addSceneLoadedListener(this, [self](const lr::SceneInfo& scene) {
        if (AdManager* hub = self.get(); hub && hub->listening_) hub->onSceneLoaded(scene);
    });
}

void AdManager::OnEnable() {
    listening_ = true;
}
void AdManager::OnDisable() {
    listening_ = false;
}

void AdManager::OnDestroy() {
    // Only the current holder clears the instance. If a newer hub has already taken it in Awake,
    // the end of the old one must leave it alone.
    if (instance == this) instance.reset();
}

void AdManager::Start() {
    setShown(Loading, true);
    LoadFirstScene();
    // From here on the object carries the bridge's callback name, so a lookup by its earlier name
    // no longer finds it.
    gameObject().name = lr::services::WebViewBridge::callbackObject;
    SetInitialAdIndex();
}

// Runs at start and again when the welcome gift closes. With the gift settled it schedules the
// menu, otherwise it offers the gift first; in both cases a menu that is already open ends it.
void AdManager::LoadFirstScene() {
    setShown(Loading, false);
    if (welcomeGiftSettled()) {
        if (IsMenuLoaded) return;
        setShown(Loading, true);
        // Give the menu advert picture a while to arrive, so the menu can open with it.
        StartCoroutine(OpenMenuScene(menuAdImg ? 0.0f : 8.0f, false));
        return;
    }
    // A run that went somewhere else first (straight into a race) has no place for a pop-up
    // of the menu's: the gift waits, unoffered, for the menu to open.
    if (IsMenuLoaded) return;
    offerWelcomeGift();
}

bool AdManager::welcomeGiftSettled() {
    // A store that is there but could not be read belongs to a player we cannot see, not to a
    // new one: no gift for them.
    return PlayerPrefs::HasKey(StoredKeys::IsGotWelcomeGift) || PlayerPrefs::current().unreadable();
}

void AdManager::offerWelcomeGift() {
    // The key is written when the gift is offered, not when it is taken. It must come before the
    // branch below: without a gift page LoadFirstScene is called straight back, and an unset key
    // would send the two calling each other without end.
    PlayerPrefs::SetString(StoredKeys::IsGotWelcomeGift, "true");
    if (WelcomeGiftPage* gift = WelcomeGiftPage::instance.get()) {
        gift->Open();  // closing it comes back here, and the key is there by then
    } else {
        Log::warning("----- LoadFirstScene: no welcome gift page; opening the menu");
        LoadFirstScene();
    }
}

lr::Coroutine AdManager::OpenMenuScene(float waitTime, bool IsFromXml) {
    co_await lr::WaitForSeconds{waitTime};
    // Tested after the wait because something else may have opened the menu in those seconds, for
    // example a second run of this coroutine with a shorter wait. Setting the flag before the load
    // makes any later one stop here. IsFromXml only reaches the log.
    if (IsMenuLoaded) co_return;
    Log::info(std::string("----- OpenMenuScene IsFromXml=") + (IsFromXml ? "true" : "false"));
    IsMenuLoaded = true;
    lr::Scenes::LoadScene(SceneNames::MenuIndex);
}

void AdManager::onSceneLoaded(const lr::SceneInfo& scene) {
    if (scene.buildIndex != SceneNames::MenuIndex) return;
    setShown(Loading, false);
    if (!welcomeGiftSettled()) offerWelcomeGift();
    // A slot of AdInPages is on when it holds its own position plus one: slot 0 holds 1 for the
    // menu, slot 3 holds 4 for LC. IsMenuAdOpened keeps the picture from opening again on later
    // returns to the menu, and stays false while there is no page to open.
    if (AdInPages[0] == 1 && menuAdImg && !IsMenuAdOpened) {
        if (MenuAdPage* page = MenuAdPage::instance.get()) {
            page->Open();
            IsMenuAdOpened = true;
        }
    }
}

// ---- Page reports ----------------------------------------------------------------------------

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
    Log::info(std::string("----- RunActions pageType=") + pageName(CurrentPage));
    switch (CurrentPage) {
        case PageType::Menu:
            if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->CheckAutoSignIn();
            if (AdInPages[1] == 2 || AdInPages[2] == 3) RequestAd();
            RequestRewardVideo();
            break;
        case PageType::LvlSelection:
            RequestRewardVideo();
            if (AdInPages[1] == 2) Invoke("ShowAd", LsAdDelay);
            break;
        case PageType::Upgrade:
            RequestRewardVideo();
            if (AdInPages[2] == 3) Invoke("ShowAd", LsAdDelay);
            break;
        case PageType::InGame:
            RequestRewardVideo();
            if (AdInPages[3] == 4 || AdInPages[4] == 5 || AdInPages[5] == 6) RequestAd();
            break;
        case PageType::LC:
            CheckAndDisplayPopUp(LvlNo);
            if (AdInPages[3] == 4) Invoke("ShowAd", LcAdDelay);
            if (PlayServicesController* ps = PlayServicesController::instance.get())
                ps->Check_UnlockAchievement(LvlNo);
            // A score of 0 or less counts as no score and is not sent.
            if (score >= 1) SubmitScore(score);
            break;
        case PageType::LF:
            if (AdInPages[5] == 6) Invoke("ShowAd", LfAdDelay);
            break;
        case PageType::PreLF:
            if (AdInPages[4] == 5) Invoke("ShowAd", PreLfAdDelay);
            break;
    }
}

// ---- Interstitials ---------------------------------------------------------------------------

void AdManager::RequestAd() {
    if (!isWifi_OR_Data_Availble()) return;
    // Keeps one load pending at most. A later call replaces the earlier timing: in the example
    // above, a call at 130 moves the load from 140 to 145. When offline the method has already
    // returned, so a pending load stays.
    CancelInvoke("RequestAdWithDelay");
    const double due = static_cast<double>(LastAdShownTime) + AdDelay;
    const double t = now();
    // Loading starts halfway through the wait, so the advert is ready once it is allowed.
    if (t < due)
        Invoke("RequestAdWithDelay", static_cast<float>((due - t) * 0.5));
    else
        RequestAdWithDelay();
}

void AdManager::RequestAdWithDelay() {
    AdController* ads = AdController::instance.get();
    if (!ads) return;
    // Loads only for the network whose turn it is. The first two slots also act as switches for
    // codes 1 and 2, and the size tests must stand before those fixed reads because the list may
    // be shorter.
    const int c = codeAt(RotationAdsList, AdIndexAtRAdsList);
    if (RotationAdsList.size() >= 2 && RotationAdsList[1] != 0 && c == 2) ads->RequestDisplayInterstitial();
    if (!RotationAdsList.empty() && RotationAdsList[0] != 0 && c == 1) ads->LoadMediationInterstitial();
    // The video network has no load call here, only permission to show, which is given whenever
    // code 3 is anywhere in the list, whatever the current turn.
    if (contains(RotationAdsList, 3)) ads->IsEnableVideoNetworkInterstitial = true;
}

void AdManager::RequestRewardVideo() {
    AdController* ads = AdController::instance.get();
    if (!ads) return;
    // Unlike interstitials, the whole list is searched rather than the current turn, so a display
    // video can be loading before its turn comes. Each entry of 2 makes one request.
    for (int32_t code : RotationVideoAdsList)
        if (code == 2) ads->RequestDisplayRewardedVideo();
    if (contains(RotationVideoAdsList, 3)) ads->IsEnableVideoNetworkReward = true;
}

bool AdManager::PopUpOnScreen() {
    // The pages' instances can exist while hidden, so being active in the hierarchy is what
    // counts. A new pop-up that should hold back interstitials has to be added to this list.
    auto up = [](const auto& ref) {
        const auto* page = ref.get();
        return page && page->gameObject().activeInHierarchy();
    };
    return up(RatePage::instance) || up(SharePage::instance) || up(CoinsAddedPopUp::instance) ||
           up(WelcomeGiftPage::instance) || up(MenuAdPage::instance);
}

void AdManager::ShowAd() {
    // One thing over the game at a time: an interstitial that falls due while a pop-up is up
    // (the share or rate pop-up the same results page opened) comes once the pop-up is closed.
    // A pop-up that leads to another (a rating to its coins' thanks, on their way meanwhile)
    // counts as one: the advert waits until none has been up or due for a moment.
    const double clock = lr::Runtime::current().time().unscaledTime();
    // Every check that finds a pop-up, or coins on their way, moves popUpSeenAt_ forward, so the
    // gap is measured from the last sighting. With a gap of 1 second and a last sighting at 20.0,
    // the advert is held until 21.0.
    if (PopUpOnScreen() || thanksOnTheWay_ > 0) {
        if (!adWaitsForPopUp_) Log::info("----- interstitial waits for the pop-up on screen");
        adWaitsForPopUp_ = true;
        popUpSeenAt_ = clock;
    }
    // If no pop-up was seen, the flag is false and the advert goes on without waiting for any gap.
    if (adWaitsForPopUp_ && clock - popUpSeenAt_ < kPopUpChainGap) {
        Invoke("ShowAd", kPopUpRecheck);
        return;
    }
    adWaitsForPopUp_ = false;
    const double t = now();
    if (AdIndexAtRAdsList >= 0 && !RotationAdsList.empty() &&
        t >= static_cast<double>(LastAdShownTime) + AdDelay) {
        // A missing controller or a code of 0 still uses up the turn: the time is stamped and the
        // index moves on below either way.
        AdController* ads = AdController::instance.get();
        switch (codeAt(RotationAdsList, AdIndexAtRAdsList)) {
            case 1:
                if (ads) ads->ShowMediationInterstitial();
                break;
            case 2:
                if (ads) ads->ShowDisplayInterstitial();
                break;
            case 3:
                if (ads) ads->ShowVideoNetworkInterstitial();
                break;
            default:
                Log::info("----------- Ads Not Activated");
                break;
        }
        // The spacing counts from the ask, whether or not a network had an advert ready.
        LastAdShownTime = static_cast<float>(t);
        // Has to be cleared before the step, since advance counts on from the value it is given
        // and would stop early on an old one.
        RotationAdCheckCount = 0;
        setNextInterstitialAdIndex();
    } else {
        // Too early means dropped, not postponed. The index and the time stay as they are, so the
        // same network has the turn at the next ShowAd that passes.
        Log::info("------- Wait for addelay or Ads Not Activated");
    }
}

// Steps to the next entry that is not 0, wrapping at the end, in at most three steps when
// checkCount starts at 0. With {1, 0, 3} and index 0 it passes slot 1 and stops at 2; the next
// call wraps to 0. If all three are 0 it gives up after the third step and leaves the index on a
// 0, which the callers treat as no advert. An empty list leaves the index untouched.
void AdManager::advance(const std::vector<int32_t>& list, int32_t& index, int32_t& checkCount) {
    if (list.empty()) return;
    const auto size = static_cast<int32_t>(list.size());
    do {
        ++checkCount;
        ++index;
        if (index >= size) index = 0;
    } while (list[static_cast<size_t>(index)] == 0 && checkCount < 3);
}

void AdManager::setNextInterstitialAdIndex() {
    advance(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
}

void AdManager::setNextVideoAdIndex() {
    advance(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

void AdManager::SetInitialAdIndex() {
    Log::info("---- SetInitialAdIndex");
    // Starting at -1 lets the first step land on slot 0, so the first entry is tried first instead
    // of being passed over. Both lists must be filled by now, or their index stays at -1 and the
    // show calls refuse.
    AdIndexAtRAdsList = -1;
    AdIndexAtVideoRAdsList = -1;
    RotationAdCheckCount = 0;
    RotationVideoAdCheckCount = 0;
    setNextInterstitialAdIndex();
    setNextVideoAdIndex();
}

// ---- Rewarded videos -------------------------------------------------------------------------

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    // Stored before the show, so the callback is in place whenever the result arrives. One
    // callback is held at a time; a new one replaces it.
    RewardSuccessEvent = std::move(SuccessCallback);
    showRewardVideoNow();
}

void AdManager::ShowRewardVideo(int coins, RewardType type) {
    // The result comes back as a bare bool, so the amount and type are kept in fields before the
    // video is asked for.
    VideoRewardCoins = coins;
    VideoRewardType = type;
    showRewardVideoNow();
}

// Asks the network whose turn it is, with no minimum time between videos. The turn passes on
// whether or not that network had a video, so with {1, 2, 3} a second request goes to the next
// network rather than repeating the first.
void AdManager::showRewardVideoNow() {
    if (AdIndexAtVideoRAdsList < 0 || RotationVideoAdsList.empty()) return;
    if (AdController* ads = AdController::instance.get()) {
        switch (codeAt(RotationVideoAdsList, AdIndexAtVideoRAdsList)) {
            case 1:
                ads->ShowMediationRewardedVideo();
                break;
            case 2:
                ads->ShowDisplayRewardedVideo();
                break;
            case 3:
                ads->ShowVideoNetworkRewardedVideo();
                break;
            default:
                break;
        }
    }
    RotationVideoAdCheckCount = 0;
    setNextVideoAdIndex();
}

// The end of a rewarded video goes to one receiver: the stored callback if there is one, otherwise
// the CallbacksController. Either is told of a failed video as well, with false.
void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
    Log::info(std::string("----- VideoWatchedSuccessfully isRewarded=") + (isRewarded ? "true" : "false"));
    if (RewardSuccessEvent) {
        // Cleared before the call: the callback may well start the next video.
        RewardVideoCallback cb = std::exchange(RewardSuccessEvent, nullptr);
        cb(isRewarded);
        return;
    }
    if (CallbacksController* cc = CallbacksController::instance.get()) cc->VideoRewardCallback(isRewarded);
}

// ---- Pop-ups ---------------------------------------------------------------------------------

bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
    const bool online = isWifi_OR_Data_Availble();
    if (online && contains(RatingPopInLevels, LvlNo) &&
        PlayerPrefs::GetString(StoredKeys::IsRated, "false") == "false") {
        Invoke("ShowRatePopUp", PopUpDelayTime);
        return true;
    }
    if (online && contains(SharingPopInLevels, LvlNo) &&
        PlayerPrefs::GetString(StoredKeys::IsFBShared, "false") == "false") {
        Invoke("ShowSharePopUp", PopUpDelayTime);
        return true;
    }
    return false;
}

void AdManager::ShowRatePopUp() {
    if (RatePage* p = RatePage::instance.get()) p->Open();
}

void AdManager::ShowSharePopUp() {
    if (SharePage* p = SharePage::instance.get()) p->Open();
}

bool AdManager::isWifi_OR_Data_Availble() {
    return lr::Application::internetReachability() != lr::NetworkReachability::NotReachable;
}

void AdManager::ShowToast(const std::string& msg) {
    // The fallback goes straight to the platform's web view, so a toast still appears when no
    // controller is alive.
    if (WebViewController* web = WebViewController::instance.get())
        web->ShowToastMsg(msg);
    else
        lr::services::Services::webView().ShowToastMessage(msg);
}

lr::Coroutine AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
    // Its thanks are on their way: an interstitial waits for them (see ShowAd).
    struct OnTheWay {
        // A counter rather than a flag, because two payments can overlap: when the first ends the
        // count falls from 2 to 1 and ShowAd keeps waiting. The destructor also runs if the
        // coroutine is destroyed during its wait, so the count cannot stick. It refers to a field
        // of the hub, which must therefore outlive the coroutine.
        int& count;
        explicit OnTheWay(int& c) : count(c) { ++count; }
        ~OnTheWay() { --count; }
    } onTheWay(thanksOnTheWay_);
    co_await lr::WaitForSeconds{waitTime};
    // The count drops only after this call returns, so a pop-up that it opens is already up when
    // ShowAd next looks.
    if (CallbacksController* cc = CallbacksController::instance.get())
        cc->AddCoins(coins, TypeofDesc, RewardType::Coins);
    else
        Log::warning("----- AddCoinsWithDelay: no reward crediting in this run; " + std::to_string(coins) +
                     " coins not paid");
}

// ---- Social actions --------------------------------------------------------------------------

void AdManager::socialAction(const std::string& link, const char* usedKey, int rewardCoins) {
    lr::Application::OpenURL(link);
    PlayerPrefs::SetString(usedKey, "true");
    if (rewardCoins >= 1) StartCoroutine(AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing));
}

void AdManager::FBLike(int rewardCoins) {
    socialAction(FacebookPageLink, StoredKeys::FacebookUsed, rewardCoins);
}
void AdManager::TwitterFollow(int rewardCoins) {
    socialAction(TwitterPageLink, StoredKeys::TwitterUsed, rewardCoins);
}
void AdManager::InstagramFollow(int rewardCoins) {
    socialAction(InstagramPageLink, StoredKeys::InstagramUsed, rewardCoins);
}
void AdManager::YoutubeSubscribe(int rewardCoins) {
    socialAction(YoutubePageLink, StoredKeys::YoutubeUsed, rewardCoins);
}

// Goes through the web view's share instead of a link and writes no used key, so it does not pass
// through socialAction.
void AdManager::FacebookShare(int rewardCoins) {
    lr::services::Services::webView().FBShare(ShareUrl);
    if (rewardCoins >= 1) StartCoroutine(AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing));
}

void AdManager::ShareIT() {
    // Credits no coins itself; only the reason code goes along with the call.
    lr::services::Services::webView().shareIt(kSharingReason);
}

// ---- Forwarders ------------------------------------------------------------------------------

void AdManager::ShowLeaderBoards() {
    if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->ShowLeaderBoards();
}
void AdManager::ShowAchievements() {
    if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->ShowAchievements();
}
void AdManager::SubmitScore(int score) {
    if (PlayServicesController* ps = PlayServicesController::instance.get()) ps->SubmitScoreToLB(score);
}
void AdManager::UnlockAchievements(int LvlNo) {
    if (PlayServicesController* ps = PlayServicesController::instance.get())
        ps->Check_UnlockAchievement(LvlNo);
}
void AdManager::ShowMoreGames() {
    if (WebViewController* web = WebViewController::instance.get()) web->ShowMoreGames();
}
void AdManager::ShowSocialBtns() {
    if (SocialBtnsController* s = SocialBtnsController::instance.get()) s->Open();
}
void AdManager::HideSocialBtns() {
    if (SocialBtnsController* s = SocialBtnsController::instance.get()) s->Close();
}
void AdManager::ShowLCMoreGames() {
    if (LCMoreGames* m = LCMoreGames::instance.get()) m->Open();
}
void AdManager::HideLCMoreGames() {
    if (LCMoreGames* m = LCMoreGames::instance.get()) m->Close();
}
void AdManager::GoToPush() {
    // The push page is a scene of its own where a build has one; this game has none, and a
    // push opened without it lands on the menu rather than on a scene that is not there.
    lr::SceneManager& scenes = lr::Runtime::current().scenes();
    if (scenes.hasScene(kPushScene)) {
        scenes.LoadScene(kPushScene);
        return;
    }
    Log::info(std::string("----- GoToPush: no ") + kPushScene + " scene; opening the menu");
    scenes.LoadScene(SceneNames::MenuIndex);
}

const lr::OpTable* AdManager::operations() const {
    // Built on the first call and shared by all instances. The names given to Invoke in the
    // methods above (ShowAd, RequestAdWithDelay, ShowRatePopUp, ShowSharePopUp) are entries here,
    // so a rename must change the string in both places.
    static const lr::OpTable table = lr::OpTable::of<AdManager>({
        {"ShowAd", &AdManager::ShowAd},
        {"RequestAd", &AdManager::RequestAd},
        {"RequestAdWithDelay", &AdManager::RequestAdWithDelay},
        {"RequestRewardVideo", &AdManager::RequestRewardVideo},
        {"SetInitialAdIndex", &AdManager::SetInitialAdIndex},
        {"LoadFirstScene", &AdManager::LoadFirstScene},
        {"ShowRatePopUp", &AdManager::ShowRatePopUp},
        {"ShowSharePopUp", &AdManager::ShowSharePopUp},
        {"ShowToast", &AdManager::ShowToast},
        {"FBLike", &AdManager::FBLike},
        {"TwitterFollow", &AdManager::TwitterFollow},
        {"InstagramFollow", &AdManager::InstagramFollow},
        {"YoutubeSubscribe", &AdManager::YoutubeSubscribe},
        {"FacebookShare", &AdManager::FacebookShare},
        {"ShareIT", &AdManager::ShareIT},
        {"ShowLeaderBoards", &AdManager::ShowLeaderBoards},
        {"ShowAchievements", &AdManager::ShowAchievements},
        {"SubmitScore", &AdManager::SubmitScore},
        {"UnlockAchievements", &AdManager::UnlockAchievements},
        {"ShowMoreGames", &AdManager::ShowMoreGames},
        {"ShowSocialBtns", &AdManager::ShowSocialBtns},
        {"HideSocialBtns", &AdManager::HideSocialBtns},
        {"ShowLCMoreGames", &AdManager::ShowLCMoreGames},
        {"HideLCMoreGames", &AdManager::HideLCMoreGames},
        {"GoToPush", &AdManager::GoToPush},
    });
    return &table;
}

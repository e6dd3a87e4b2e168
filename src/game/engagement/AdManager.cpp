#include "game/engagement/AdManager.h"

lr::Ref<AdManager> AdManager::instance;
std::string AdManager::ConfigBaseUrl;

void AdManager::Awake() {
    instance = this;
}
void AdManager::Start() {}
void AdManager::OnEnable() {}
void AdManager::OnDisable() {}
void AdManager::OnDestroy() {}
const lr::OpTable* AdManager::operations() const {
    return nullptr;
}
void AdManager::RunActions(PageType, int, int) {}
void AdManager::RequestAd() {}
void AdManager::RequestAdWithDelay() {}
void AdManager::RequestRewardVideo() {}
void AdManager::ShowAd() {}
void AdManager::setNextInterstitialAdIndex() {}
void AdManager::setNextVideoAdIndex() {}
void AdManager::SetInitialAdIndex() {}
void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback) {}
void AdManager::ShowRewardVideo(int, RewardType) {}
void AdManager::VideoWatchedSuccessfully(bool) {}
bool AdManager::CheckAndDisplayPopUp(int) {
    return false;
}
bool AdManager::isWifi_OR_Data_Availble() {
    return false;
}
void AdManager::ShowToast(const std::string&) {}
lr::Coroutine AdManager::AddCoinsWithDelay(float, int, RewardDescType) {
    co_return;
}
lr::Coroutine AdManager::OpenMenuScene(float, bool) {
    co_return;
}
void AdManager::LoadFirstScene() {}
void AdManager::ShowRatePopUp() {}
void AdManager::ShowSharePopUp() {}
void AdManager::FBLike(int) {}
void AdManager::TwitterFollow(int) {}
void AdManager::InstagramFollow(int) {}
void AdManager::YoutubeSubscribe(int) {}
void AdManager::FacebookShare(int) {}
void AdManager::ShareIT() {}
void AdManager::ShowLeaderBoards() {}
void AdManager::ShowAchievements() {}
void AdManager::SubmitScore(int) {}
void AdManager::UnlockAchievements(int) {}
void AdManager::ShowMoreGames() {}
void AdManager::ShowSocialBtns() {}
void AdManager::HideSocialBtns() {}
void AdManager::ShowLCMoreGames() {}
void AdManager::HideLCMoreGames() {}
void AdManager::GoToPush() {}
const char* AdManager::pageName(PageType) {
    return "";
}
const char* AdManager::categoryPath(GameCategory) {
    return "";
}
void AdManager::onSceneLoaded(const lr::SceneInfo&) {}
void AdManager::socialAction(const std::string&, const char*, int) {}
void AdManager::advance(const std::vector<int32_t>&, int32_t&, int32_t&) {}

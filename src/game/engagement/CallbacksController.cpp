/*
 * Pays coin rewards into the stored cash and announces them. VideoRewardCallback reads the kind
 * and amount from the hub, and passes coin rewards to AddCoins, which credits them before it
 * considers the pop-up. The hub's two reward fields must therefore still describe the finished
 * video when the callback runs.
 */
#include "game/engagement/CallbacksController.h"

#include "game/engagement/CoinsAddedPopUp.h"
#include "game/menu/Upgradepage.h"

lr::Ref<CallbacksController> CallbacksController::instance;

void CallbacksController::Awake() {
    instance = this;
}

void CallbacksController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void CallbacksController::AddCoins(int coins, AdManager::RewardDescType rewardDescType,
                                   AdManager::RewardType rewardType) {
    // Credited first, so the player has the coins even when no pop-up exists to show them.
    Upgradepage::Addcash(coins);
    lr::Log::info("----- AddCoins coins=" + std::to_string(coins));
    // The welcome gift has its own page, and the extra video says it with toasts.
    if (rewardType == AdManager::RewardType::WelcomeGift ||
        rewardType == AdManager::RewardType::WatchVideoAgain)
        return;
    if (CoinsAddedPopUp* popup = CoinsAddedPopUp::instance.get()) popup->Open(coins, rewardDescType);
}

void CallbacksController::VideoRewardCallback(bool isRewarded) {
    if (!isRewarded) return;
    AdManager* hub = AdManager::instance.get();
    if (!hub) return;
    switch (hub->VideoRewardType) {
        case AdManager::RewardType::Coins:
            // With VideoRewardCoins at 100, a watched video adds 100 and opens the pop-up with the
            // WatchVideo reason.
            AddCoins(hub->VideoRewardCoins, AdManager::RewardDescType::WatchVideo,
                     AdManager::RewardType::Coins);
            break;
        case AdManager::RewardType::DoubleCoins:
            // The race's own double-coins and resume offers pay through their callbacks.
            lr::Log::info("----- VideoRewardCallback DoubleCoins");
            break;
        case AdManager::RewardType::Resume:
            lr::Log::info("----- VideoRewardCallback Resume");
            break;
        default:
            break;
    }
}

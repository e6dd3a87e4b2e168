#pragma once
#include "engine/core/Engine.h"
#include "game/engagement/AdManager.h"

/// Credits every coin reward outside the race results (videos started without a callback,
/// the welcome gift, rate, share and social rewards, notification gifts, the extra video)
/// into the stored cash, and opens the coins-added pop-up for most of them. One per app, on
/// the hub's object. Main thread only.
class CallbacksController : public lr::Behaviour {
  public:
    static lr::Ref<CallbacksController> instance;

    void Awake() override;
    void OnDestroy() override;

    /// Adds `coins` to the stored cash; then, unless the type is WelcomeGift or
    /// WatchVideoAgain, opens the coins-added pop-up with the amount and the reason.
    void AddCoins(int coins, AdManager::RewardDescType rewardDescType, AdManager::RewardType rewardType);
    /// The end of a rewarded video started with ShowRewardVideo: pays the hub's
    /// VideoRewardCoins when the viewer earned it and the hub's VideoRewardType is Coins.
    void VideoRewardCallback(bool isRewarded);
};

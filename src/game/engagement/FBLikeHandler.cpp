/*
 * Passes a click, with this button's RewardCoins, to the hub's FBLike.
 */
#include "game/engagement/FBLikeHandler.h"

#include "game/engagement/AdManager.h"

void FBLikeHandler::Clicked() {
    if (AdManager* hub = AdManager::instance.get()) hub->FBLike(RewardCoins);
}

/*
 * Hands the tap and RewardCoins to the hub; without a hub nothing happens.
 */
#include "game/engagement/TwitterFollowHandler.h"

#include "game/engagement/AdManager.h"

void TwitterFollowHandler::Clicked() {
    if (AdManager* hub = AdManager::instance.get()) hub->TwitterFollow(RewardCoins);
}

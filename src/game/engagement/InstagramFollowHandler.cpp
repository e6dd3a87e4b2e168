/*
 * Passes a click, with this button's RewardCoins, to the hub's InstagramFollow.
 */
#include "game/engagement/InstagramFollowHandler.h"

#include "game/engagement/AdManager.h"

void InstagramFollowHandler::Clicked() {
    if (AdManager* hub = AdManager::instance.get()) hub->InstagramFollow(RewardCoins);
}

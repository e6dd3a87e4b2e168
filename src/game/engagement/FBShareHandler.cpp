/*
 * Passes a click, with this button's RewardCoins, to the hub's FacebookShare.
 */
#include "game/engagement/FBShareHandler.h"

#include "game/engagement/AdManager.h"

void FBShareHandler::Clicked() {
    if (AdManager* hub = AdManager::instance.get()) hub->FacebookShare(RewardCoins);
}

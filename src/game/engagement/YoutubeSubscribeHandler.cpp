/*
 * Hands the click and its reward to the hub, if one exists.
 */
#include "game/engagement/YoutubeSubscribeHandler.h"

#include "game/engagement/AdManager.h"

void YoutubeSubscribeHandler::Clicked() {
    if (AdManager* hub = AdManager::instance.get()) hub->YoutubeSubscribe(RewardCoins);
}

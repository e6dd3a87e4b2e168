#pragma once
#include <cstdint>

#include "game/engagement/HubButton.h"

/// A button that subscribes to the studio's YouTube channel through the hub's YoutubeSubscribe, paying
/// RewardCoins 2 s later when above 0.
class YoutubeSubscribeHandler : public HubButton {
  public:
    int32_t RewardCoins = 0;
    void Clicked() override;
};

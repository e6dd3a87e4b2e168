#pragma once
#include <cstdint>

#include "game/engagement/HubButton.h"

/// A button that follows the studio on Twitter through the hub's TwitterFollow, paying RewardCoins 2 s later
/// when above 0.
class TwitterFollowHandler : public HubButton {
  public:
    int32_t RewardCoins = 0;
    void Clicked() override;
};

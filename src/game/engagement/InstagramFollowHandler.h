#pragma once
#include <cstdint>

#include "game/engagement/HubButton.h"

/// A button that follows the studio on Instagram through the hub's InstagramFollow, paying RewardCoins 2 s
/// later when above 0.
class InstagramFollowHandler : public HubButton {
  public:
    int32_t RewardCoins = 0;
    void Clicked() override;
};

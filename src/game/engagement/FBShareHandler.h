#pragma once
#include <cstdint>

#include "game/engagement/HubButton.h"

/// A button that shares the game's link through the hub's FacebookShare, paying RewardCoins 2 s later when
/// above 0.
class FBShareHandler : public HubButton {
  public:
    int32_t RewardCoins = 0;
    void Clicked() override;
};

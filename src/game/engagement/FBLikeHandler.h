#pragma once
#include <cstdint>

#include "game/engagement/HubButton.h"

/// A button that likes the studio's Facebook page through the hub's FBLike, paying RewardCoins 2 s later when
/// above 0.
class FBLikeHandler : public HubButton {
  public:
    int32_t RewardCoins = 0;
    void Clicked() override;
};

#pragma once
#include <cstdint>

#include "game/engagement/HubButton.h"

/// A button that opens the rate pop-up through the hub. It can be clicked only while the
/// player has not rated; it listens for a rating while enabled and turns itself off then.
class RateBtnHandler : public HubButton {
  public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Clicked() override;

    /// What a rating does to the button.
    void OnRated();
    const lr::OpTable* operations() const override;

  private:
    void refresh();
    uint64_t subscription_ = 0;
};

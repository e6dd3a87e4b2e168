#pragma once
#include "engine/core/Engine.h"
#include "game/engagement/AdManager.h"

namespace lr {
class Text;
}

/// The coins-added pop-up: thanks the player, shows the amount and offers one more rewarded
/// video for a further RewardToWatchAnotherVideo coins. Hidden when created (it registers
/// itself first); its close button pops in 2.5 s after it opens. Main thread only.
class CoinsAddedPopUp : public lr::Behaviour {
  public:
    static lr::Ref<CoinsAddedPopUp> instance;

    lr::Ref<lr::GameObject> PopUp;     // the panel that slides in
    lr::Ref<lr::GameObject> CloseBtn;  // pops in late
    lr::Ref<lr::Text> Desc;            // thank-you line
    lr::Ref<lr::Text> RewardDesc;      // amount line

    void Awake() override;
    void OnDestroy() override;

    /// Shows the pop-up for `Coins` given for `rewardType`; a new Open restarts texts and motion.
    void Open(int Coins, AdManager::RewardDescType rewardType);
    void Close();
    /// The extra video: pays and closes when watched to the end, changes nothing otherwise.
    void WatchVideoClick();
    const lr::OpTable* operations() const override;

    /// The thank-you line for a reason; null for WelcomeGift, which leaves the line alone.
    static const char* thankYouLine(AdManager::RewardDescType reason);
};

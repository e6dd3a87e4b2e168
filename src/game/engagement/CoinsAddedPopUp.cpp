/*
 * Announces a coin reward and offers another video for more. Open fills in the texts and starts
 * the motions; WatchVideoClick hands the hub a callback that pays through CallbacksController and
 * closes the pop-up.
 */
#include "game/engagement/CoinsAddedPopUp.h"

#include "engine/ui/Text.h"
#include "game/engagement/CallbacksController.h"
#include "game/engagement/PageMotion.h"

lr::Ref<CoinsAddedPopUp> CoinsAddedPopUp::instance;

void CoinsAddedPopUp::Awake() {
    // Registered before hiding, so that callers can reach Open while the object is inactive.
    instance = this;
    gameObject().SetActive(false);
}

void CoinsAddedPopUp::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

const char* CoinsAddedPopUp::thankYouLine(AdManager::RewardDescType reason) {
    using R = AdManager::RewardDescType;
    // The switch has no default; a reason not listed here falls through to null, and Open then
    // keeps the present text.
    switch (reason) {
        case R::WatchVideo:
            return "Thank you for Watching!";
        case R::Sharing:
            return "Thank you for Sharing!";
        case R::Rating:
            return "Thank you for Rating!";
        case R::Notification:
        case R::Other:
            return "";
        case R::WelcomeGift:
            break;
    }
    return nullptr;
}

void CoinsAddedPopUp::Open(int Coins, AdManager::RewardDescType rewardType) {
    gameObject().SetActive(true);
    if (const char* line = thankYouLine(rewardType); line && Desc) Desc->setText(line);
    if (RewardDesc) RewardDesc->setText("Your reward " + std::to_string(Coins) + " Coins");
    PageMotion::SlideIn(PopUp.get());
    PageMotion::LateCloseButton(CloseBtn.get(), 0.5f);
}

void CoinsAddedPopUp::Close() {
    gameObject().SetActive(false);
}

void CoinsAddedPopUp::WatchVideoClick() {
    AdManager* hub = AdManager::instance.get();
    if (!hub) return;
    // The video ends later, when the pop-up may be gone. The callback therefore holds a Ref and
    // checks it, and looks the hub up again.
    lr::Ref<CoinsAddedPopUp> self(this);
    hub->ShowRewardVideoWithCallback([self](bool isRewarded) {
        if (!isRewarded) return;
        AdManager* hub = AdManager::instance.get();
        if (!hub) return;
        const int coins = hub->RewardToWatchAnotherVideo;
        // WatchVideoAgain makes AddCoins pay without opening this same pop-up again; the toast
        // tells the player instead.
        if (CallbacksController* cc = CallbacksController::instance.get())
            cc->AddCoins(coins, AdManager::RewardDescType::WatchVideo,
                         AdManager::RewardType::WatchVideoAgain);
        hub->ShowToast(std::to_string(coins) + " coins added successfully");
        if (CoinsAddedPopUp* popup = self.get()) popup->Close();
        hub->ShowToast(std::to_string(coins) + " Coins added successfully");
    });
}

const lr::OpTable* CoinsAddedPopUp::operations() const {
    static const lr::OpTable table = lr::OpTable::of<CoinsAddedPopUp>({
        {"Close", &CoinsAddedPopUp::Close},
        {"WatchVideoClick", &CoinsAddedPopUp::WatchVideoClick},
    });
    return &table;
}

/*
 * Shows the first-run gift and lets the start-up go on when it closes. Claiming pays through
 * CallbacksController, disables the button and then calls Close, which hides the page and tells
 * the hub to load the first scene. Closing without a claim takes the same way on.
 */
#include "game/engagement/WelcomeGiftPage.h"

#include "engine/ui/Button.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/CallbacksController.h"
#include "game/engagement/PageMotion.h"

lr::Ref<WelcomeGiftPage> WelcomeGiftPage::instance;

void WelcomeGiftPage::Awake() {
    instance = this;
    gameObject().SetActive(false);
}

void WelcomeGiftPage::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

// Works with no page at all: XMLReader asks this before it opens the menu.
bool WelcomeGiftPage::IsOnScreen() {
    WelcomeGiftPage* page = instance.get();
    return page && page->gameObject().activeInHierarchy();
}

void WelcomeGiftPage::Open() {
    gameObject().SetActive(true);
    // Undoes the disabling done by an earlier claim, so that a new opening can be claimed.
    if (ClaimBtn) ClaimBtn->interactable = true;
    PageMotion::SlideIn(PopUp.get());
}

void WelcomeGiftPage::claimBtnClick() {
    // One claim: a second tap while the page slides away must not pay twice.
    if (ClaimBtn && !ClaimBtn->interactable) return;
    AdManager* hub = AdManager::instance.get();
    CallbacksController* cc = CallbacksController::instance.get();
    // Unless both the hub and the controller exist nothing is paid, yet the page still closes.
    if (hub && cc)
        cc->AddCoins(hub->WelcomeGiftReward, AdManager::RewardDescType::WelcomeGift,
                     AdManager::RewardType::WelcomeGift);
    if (ClaimBtn) ClaimBtn->interactable = false;
    Close();
}

void WelcomeGiftPage::Close() {
    gameObject().SetActive(false);
    if (AdManager* hub = AdManager::instance.get()) hub->LoadFirstScene();
}

const lr::OpTable* WelcomeGiftPage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<WelcomeGiftPage>({
        {"Open", &WelcomeGiftPage::Open},
        {"claimBtnClick", &WelcomeGiftPage::claimBtnClick},
        {"Close", &WelcomeGiftPage::Close},
    });
    return &table;
}

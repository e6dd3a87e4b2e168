/*
 * Opens a pop-up with the hub's text, and on a tap records the share, asks the hub to share and
 * schedules the reward. The page hides itself in Awake and is reached through the static instance
 * until Open shows it.
 */
#include "game/engagement/SharePage.h"

#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/engagement/AdManager.h"
#include "game/engagement/PageMotion.h"
#include "game/shared/StoredBool.h"

lr::Ref<SharePage> SharePage::instance;

void SharePage::Awake() {
    instance = this;
    gameObject().SetActive(false);
}

void SharePage::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void SharePage::Open() {
    gameObject().SetActive(true);
    AdManager* hub = AdManager::instance.get();
    if (hub && !hub->ShareDesc.empty() && Desc) Desc->setText(hub->ShareDesc);
    PageMotion::SlideIn(PopUp.get());
    PageMotion::LateCloseButton(CloseBtn.get(), 0.5f);
}

// The tap itself counts: the flag is stored even without a hub. The reward runs as a coroutine of
// the hub, not of this page, which Close hides at once. ShareCoins below 1 pays nothing.
void SharePage::ShareClick() {
    lr::PlayerPrefs::SetString("IsFBShared", StoredBool::True);
    if (AdManager* hub = AdManager::instance.get()) {
        hub->FacebookShare(0);  // the share itself pays nothing; the page's reward follows
        if (hub->ShareCoins >= 1)
            hub->StartCoroutine(
                hub->AddCoinsWithDelay(2.0f, hub->ShareCoins, AdManager::RewardDescType::Sharing));
    }
    Close();
}

void SharePage::Close() {
    gameObject().SetActive(false);
}

const lr::OpTable* SharePage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<SharePage>({
        {"Open", &SharePage::Open},
        {"ShareClick", &SharePage::ShareClick},
        {"Close", &SharePage::Close},
    });
    return &table;
}

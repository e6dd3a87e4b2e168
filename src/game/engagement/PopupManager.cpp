/*
 * Opens the pre-race pop-ups and records that one is open. The Show methods raise isShowingPopup;
 * the pop-ups' own handlers lower it through _instance, and Showing() reports it.
 */
#include "game/engagement/PopupManager.h"

lr::Ref<PopupManager> PopupManager::_instance;

void PopupManager::Awake() {
    _instance = this;
}

void PopupManager::ShowBoosterPopup() {
    isShowingPopup = true;
    if (boosterPopup) boosterPopup->SetActive(true);
}

void PopupManager::ShowCoinsPopup() {
    isShowingPopup = true;
    if (doubleCoinsPopup) doubleCoinsPopup->SetActive(true);
}

bool PopupManager::Showing() {
    // Static, so callers need no manager: without one the answer is false.
    PopupManager* p = _instance.get();
    return p && p->isShowingPopup;
}

const lr::OpTable* PopupManager::operations() const {
    static const lr::OpTable table = lr::OpTable::of<PopupManager>({
        {"ShowBoosterPopup", &PopupManager::ShowBoosterPopup},
        {"ShowCoinsPopup", &PopupManager::ShowCoinsPopup},
    });
    return &table;
}

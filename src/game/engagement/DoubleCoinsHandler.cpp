/*
 * Ends the double-coins pop-up and starts the race countdown. Both buttons hide the object, call
 * the HUD's StartCountDown and lower PopupManager's isShowingPopup; a missing HUD or manager is
 * skipped.
 */
#include "game/engagement/DoubleCoinsHandler.h"

#include "game/engagement/PopupManager.h"
#include "game/race/UIcontrol.h"

namespace {
void startCountDown() {
    if (UIcontrol* hud = UIcontrol::Obj.get()) hud->StartCountDown();
}
void clearShowing() {
    if (PopupManager* m = PopupManager::_instance.get()) m->isShowingPopup = false;
}
}  // namespace

void DoubleCoinsHandler::ClosePopUp() {
    gameObject().SetActive(false);
    startCountDown();
    clearShowing();
}

void DoubleCoinsHandler::WatchVideo() {
    // Lowered before StartCountDown here, whereas ClosePopUp lowers it afterwards.
    clearShowing();
    gameObject().SetActive(false);
    startCountDown();
}

const lr::OpTable* DoubleCoinsHandler::operations() const {
    static const lr::OpTable table = lr::OpTable::of<DoubleCoinsHandler>({
        {"ClosePopUp", &DoubleCoinsHandler::ClosePopUp},
        {"WatchVideo", &DoubleCoinsHandler::WatchVideo},
    });
    return &table;
}

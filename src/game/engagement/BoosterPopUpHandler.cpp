/*
 * Ends the booster pop-up and starts the race countdown. Both buttons hide the object, call the
 * HUD's StartCountDown and lower PopupManager's isShowingPopup; a missing HUD or manager is
 * skipped.
 */
#include "game/engagement/BoosterPopUpHandler.h"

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

void BoosterPopUpHandler::ClosePopUp() {
    gameObject().SetActive(false);
    startCountDown();
    clearShowing();
}

void BoosterPopUpHandler::WatchVideo() {
    // The flag falls before the countdown starts here, but after it in ClosePopUp.
    clearShowing();
    gameObject().SetActive(false);
    startCountDown();
}

const lr::OpTable* BoosterPopUpHandler::operations() const {
    static const lr::OpTable table = lr::OpTable::of<BoosterPopUpHandler>({
        {"ClosePopUp", &BoosterPopUpHandler::ClosePopUp},
        {"WatchVideo", &BoosterPopUpHandler::WatchVideo},
    });
    return &table;
}

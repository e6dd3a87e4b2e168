/*
 * Either button hides the pop-up, starts the countdown and clears the manager's showing flag,
 * differing only in the order of these steps.
 */
#include "game/engagement/PreRacePopUp.h"

#include "game/engagement/PopupManager.h"
#include "game/race/UIcontrol.h"

namespace {
void startCountDown() {
    // Without a HUD no countdown starts, yet the pop-up still closes.
    if (UIcontrol* hud = UIcontrol::Obj.get()) hud->StartCountDown();
}
void clearShowing() {
    if (PopupManager* m = PopupManager::_instance.get()) m->isShowingPopup = false;
}
}  // namespace

void PreRacePopUp::ClosePopUp() {
    gameObject().SetActive(false);
    // Runs while isShowingPopup is still true; WatchVideo clears the flag first.
    startCountDown();
    clearShowing();
}

void PreRacePopUp::WatchVideo() {
    clearShowing();
    gameObject().SetActive(false);
    startCountDown();
}

const lr::OpTable* PreRacePopUp::operations() const {
    // Static, so the returned pointer outlives the call.
    static const lr::OpTable table = lr::OpTable::of<PreRacePopUp>({
        {"ClosePopUp", &PreRacePopUp::ClosePopUp},
        {"WatchVideo", &PreRacePopUp::WatchVideo},
    });
    return &table;
}

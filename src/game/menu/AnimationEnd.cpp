/*
 * Resets the HUD's toggle flag before asking it to rotate the toggle back, then switches off its
 * own object, whether or not a HUD exists.
 */
#include "game/menu/AnimationEnd.h"

#include "game/race/UIcontrol.h"

void AnimationEnd::AnimEnd() {
    lr::Log::info("animation end");
    if (UIcontrol* hud = UIcontrol::Obj.get()) {
        hud->toggleIndex = false;
        hud->AutoToggleRotate();  // the goal-panel toggle back to 0 degrees
    }
    gameObject().SetActive(false);
}

const lr::OpTable* AnimationEnd::operations() const {
    static const lr::OpTable table = lr::OpTable::of<AnimationEnd>({{"AnimEnd", &AnimationEnd::AnimEnd}});
    return &table;
}

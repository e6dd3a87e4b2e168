/*
 * Lets a clip event, found by name through the operations table, reset the HUD's toggle state and
 * then hide the object that carries this component.
 */
#include "game/menu/AnimationEnd.h"

#include "game/race/UIcontrol.h"

void AnimationEnd::AnimEnd() {
    lr::Log::info("animation end");
    if (UIcontrol* hud = UIcontrol::Obj.get()) {
        hud->toggleIndex = false;
        // The HUD turns its goal-panel toggle back to 0 degrees.
        if (hud->hasOperation("AutoToggleRotate")) hud->callOperation("AutoToggleRotate");
    }
    // Runs with or without a HUD, so the panel goes away either way.
    gameObject().SetActive(false);
}

const lr::OpTable* AnimationEnd::operations() const {
    static const lr::OpTable table = lr::OpTable::of<AnimationEnd>({{"AnimEnd", &AnimationEnd::AnimEnd}});
    return &table;
}

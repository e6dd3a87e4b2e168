/*
 * Records the waking component in the shared reference, replacing whichever one was there before.
 */
#include "game/race/Themes.h"

lr::Ref<Themes> Themes::_instance;

void Themes::Awake() {
    _instance = this;
}

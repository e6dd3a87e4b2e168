#include "game/race/Camfollow.h"

lr::Ref<Camfollow> Camfollow::Obj;

void Camfollow::Awake() {
    Obj = this;
}

/*
 * Places its object at a fixed offset from the target, if one exists.
 */
#include "game/race/Followcam.h"

void Followcam::Update() {
    lr::GameObject* target = Playeobj.get();
    if (!target) return;
    const lr::Vec3 p = target->transform().position();
    transform().setPosition(lr::Vec3(p.x, p.y + Height, p.z - Distance));
}

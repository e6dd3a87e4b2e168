/*
 * Turns its object a little every frame, scaled by frame time: with counterwise 1, a 0.02 s frame
 * adds 1 degree.
 */
#include "game/race/RotateScript.h"

void RotateScript::Update() {
    const float dt = lr::Runtime::current().time().deltaTime();
    transform().rotate(lr::Vec3(0.0f, 1.0f, 0.0f), 50.0f * static_cast<float>(counterwise) * dt);
}

/*
 * Each late step eases a remembered sideways position towards the rig's and writes the difference,
 * with a reduced depth slide, as this layer's local offset.
 */
#include "game/race/Steadycam.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "game/race/Camfollow.h"
#include "game/race/Gamecontrol.h"

void Steadycam::LateUpdate() {
    Camfollow* rig = Rig.get();
    if (!rig) return;
    lr::Transform& self = transform();
    const float rigX = rig->transform().position().x;
    if (!started_ || Gamecontrol::Intronow || rig->Camviewvalue == 4) {
        started_ = true;
        x_ = rigX;
        self.setLocalPosition(lr::Vec3(0.0f));
        return;
    }
    const float dt = lr::Runtime::current().time().deltaTime();
    // An exponential share makes the easing independent of frame rate: after `Easetime` seconds 1
    // - e^-3, about 95% of a gap, is closed.
    x_ += (rigX - x_) * (1.0f - std::exp(-dt * 3.0f / Easetime));
    // The offset in the rig's own axes: it is pitched but never turned sideways.
    lr::Vec3 local(x_ - rigX, 0.0f, 0.0f);
    if (lr::Camera* cam = rig->_Camobj.get())
        local.z = -cam->transform().localPosition().z * (1.0f - Pullback);
    self.setLocalPosition(local);
}

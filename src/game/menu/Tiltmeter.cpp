/*
 * Each frame, passes the raw and the tuned sideways reading through the race's tilt gain to place
 * the two markers, and writes both leans in degrees.
 */
#include "game/menu/Tiltmeter.h"

#include <cmath>
#include <cstdio>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/Gamecontrol.h"

float Tiltmeter::Steering(float x) {
    // The clamp stops a marker at the bar's end. A result of 0.5 with a Halfwidth of 100 stands 50
    // units from the middle.
    return lr::math::clamp(x * Gamecontrol::kTiltGain, -1.0f, 1.0f);
}

void Tiltmeter::Update() {
    const lr::Vec3 raw = lr::Input::rawAcceleration(), tuned = lr::Input::acceleration();
    auto place = [this](const lr::Ref<lr::RectTransform>& marker, float x) {
        if (lr::RectTransform* rt = marker.get()) {
            lr::Vec2 p = rt->anchoredPosition();
            p.x = Steering(x) * Halfwidth;
            rt->setAnchoredPosition(p);
        }
    };
    place(Rawmarker, raw.x);
    place(Tunedmarker, tuned.x);
    if (lr::Text* t = Readout.get()) {
        char line[64];
        std::snprintf(line, sizeof line, "DEVICE %+.0f\u00B0   RIDE %+.0f\u00B0",
                      static_cast<double>(lr::TiltTuning::leanDegrees(raw)),
                      static_cast<double>(lr::TiltTuning::leanDegrees(tuned)));
        t->text = line;
    }
}

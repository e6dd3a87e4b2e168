#pragma once
#include "engine/core/Engine.h"

namespace lr {
class RectTransform;
class Text;
}  // namespace lr

/// The settings page's live tilt meter: two markers along a bar that spans a full lean to
/// either side, one where the device's reading would steer and one where the tuned reading
/// does (what the race sees), and the two leans in degrees. Main thread only.
class Tiltmeter : public lr::Behaviour {
  public:
    lr::Ref<lr::RectTransform> Rawmarker;
    lr::Ref<lr::RectTransform> Tunedmarker;
    lr::Ref<lr::Text> Readout;
    float Halfwidth = 100.0f;  // reference units from the bar's middle to a full lean

    void Update() override;

    /// Where a reading's sideways x (in g) steers, -1..1: the race's own gain.
    static float Steering(float x);
};

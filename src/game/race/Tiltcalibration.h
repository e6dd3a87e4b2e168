#pragma once
#include "engine/core/Engine.h"

/// Before the first race ridden by tilting a real device (or a script standing in for one),
/// asks the player to hold it as they ride and tap: the lean of that moment becomes the one
/// the bike rides straight with. The question stands over the intro and the countdown (from
/// the moment the device's sensor is there) and goes once the bike rides, asked again next
/// race until it is answered; it never holds the race up. Main thread only.
class Tiltcalibration : public lr::Behaviour {
  public:
    lr::Ref<lr::GameObject> Panel;
    float Buttonheight = 72.0f;  // reference units: the panel grows until it is a finger tall

    void Start() override;
    void Update() override;

    /// The prompt's button: calibrate now and put the question away.
    void Calibratenow();
    /// Whether this race asks (tilt steering, a device that tilts, never calibrated).
    static bool Wanted();

    const lr::OpTable* operations() const override;
};

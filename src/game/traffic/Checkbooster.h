#pragma once
#include "engine/core/Engine.h"

namespace lr {
class Rigidbody;
}

/// A pickup the spawner places far ahead. Every activation draws its kind again: a magnet
/// five times in nine, a booster otherwise (look and tag both change). It drifts forwards
/// at 25 units per second once more than 50 ahead, and hides itself once 50 behind the
/// player, free to be placed again. Main thread only.
class Checkbooster : public lr::Behaviour {
  public:
    static constexpr float kDriftSpeed = 25.0f;
    static constexpr float kDriftAhead = 50.0f;
    static constexpr float kRetireBehind = 50.0f;

    lr::Ref<lr::Rigidbody> _Currentboosterrigidbody;
    bool Movenow = false;
    lr::Ref<lr::GameObject> Boosterobj;  // the booster look
    lr::Ref<lr::GameObject> Magnetobj;   // the magnet look
    lr::Ref<lr::GameObject> Playerobj;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    /// Every 2 s: hide once behind the player, drift once far ahead.
    void CheckPlayerDistance();

    const lr::OpTable* operations() const override;
};

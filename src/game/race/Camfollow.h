#pragma once
#include <cstdint>

#include "engine/core/Engine.h"

/// The race camera rig. For now only the state the bike reads and writes: the view number,
/// the speed pull-back and the booster screen effect; the views, the intro fly-over and the
/// track ray come with the camera itself.
class Camfollow : public lr::Behaviour {
  public:
    static lr::Ref<Camfollow> Obj;

    lr::Ref<lr::GameObject> Player;
    float Height = 2.0f;
    float Distance = 5.0f;
    int32_t Camviewvalue = 1;               // 1..4; 2 rolls the body more, 4 is first person
    lr::Ref<lr::GameObject> Boostereffect;  // shown while boosting
    float offsetzvalue = 0.0f;              // pull-back: 0 coasting, 2 accelerating, 5 boosting

    void Awake() override;
};

#pragma once
#include "engine/core/Engine.h"

/// A bare follower: each frame its object stands `Height` above and `Distance` behind
/// `Playeobj`, with no rotation and no smoothing. World units. Main thread only.
class Followcam : public lr::Behaviour {
  public:
    float Distance = 0.0f;
    float Height = 0.0f;
    lr::Ref<lr::GameObject> Playeobj;

    void Update() override;
};

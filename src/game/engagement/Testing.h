#pragma once
#include "engine/core/Engine.h"

/// Writes one log line at each stage of its life, to check the order of the hooks on a
/// device: created, first active, enabled, disabled, destroyed, app quit. Main thread only.
class Testing : public lr::Behaviour {
  public:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
};

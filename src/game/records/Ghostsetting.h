#pragma once
#include "engine/core/Engine.h"

namespace lr {
class Text;
}

/// The settings page's switch for racing the best free ride's ghost, kept in the store.
/// Main thread only.
class Ghostsetting : public lr::Behaviour {
  public:
    lr::Ref<lr::Text> caption;

    void OnEnable() override;
    void Switchfreeghost();

    const lr::OpTable* operations() const override;

  private:
    void show();
};

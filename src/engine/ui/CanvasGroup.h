#pragma once

#include "engine/core/Component.h"

namespace lr {

/// Multiplies the alpha of everything below its object and can switch a whole panel's
/// buttons off (`interactable`) or let pointers pass through it (`blocksRaycasts`).
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace lr

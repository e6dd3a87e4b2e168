#pragma once
#include <memory>

#include "engine/render/Color.h"
#include "engine/render/Material.h"

namespace lr {

/// The sky colours in effect, top to bottom.
struct SkyColors {
    Color top, horizon, bottom;
};

/// Scene-wide look: ambient light, linear fog, sky. Plain static settings, as scene set-up
/// and the race (night mode, themes) write them; main thread only.
class RenderSettings {
  public:
    static inline Color ambientLight{0.45f, 0.47f, 0.52f, 1.0f};
    static inline bool fog = false;
    static inline Color fogColor{0.75f, 0.85f, 0.95f, 1.0f};
    /// Linear fog: none before fogStartDistance, full at fogEndDistance (world units from the eye).
    static inline float fogStartDistance = 50.0f;
    static inline float fogEndDistance = 400.0f;
    /// A sky material; null paints the gradient below.
    static inline std::shared_ptr<Material> skybox;
    static inline Color skyTop{0.25f, 0.45f, 0.85f, 1.0f};
    static inline Color skyHorizon{0.75f, 0.85f, 0.95f, 1.0f};
    static inline Color skyBottom{0.35f, 0.38f, 0.42f, 1.0f};

    /// The sky in effect (the sky material's colours when one is set).
    static SkyColors sky();
    /// Fog factor 0 (clear) .. 1 (all fog) at a distance, as the shaders compute it.
    static float fogAmount(float distance);
    /// Back to the defaults above (tests, scene changes).
    static void reset();
};

}  // namespace lr

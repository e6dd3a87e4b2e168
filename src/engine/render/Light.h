#pragma once
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace lr {

class RenderWorld;

enum class LightType { Directional, Point, Spot };

/// A light at its object. A directional light shines along the object's +z (the first live
/// one is the sun); point and spot lights fade to nothing at `range` (up to four are used,
/// nearest to the camera first); a spot shines along +z within `spotAngle` degrees.
/// Main thread only.
class Light : public Component {
  public:
    Light() = default;
    explicit Light(LightType t) : type(t) {}

    LightType type = LightType::Directional;
    Color color{1.0f};
    float intensity = 1.0f;
    /// World units (point and spot).
    float range = 10.0f;
    /// Full cone angle in degrees (spot).
    float spotAngle = 30.0f;

    /// The sun of the current runtime: the first live directional light, or null.
    static Light* sun();

  protected:
    void onLiveChanged(bool live) override;

  private:
    RenderWorld* world_ = nullptr;
};

}  // namespace lr

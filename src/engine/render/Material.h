#pragma once
#include <memory>
#include <string>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace lr {

/// How a surface looks: colour times texture, lit by the sun, ambient and point lights,
/// plus emission; shared between renderers via std::shared_ptr. A material also serves as
/// the scene's sky (RenderSettings::skybox): then skyTop/skyHorizon/skyBottom paint the
/// gradient, or mainTexture is wrapped round the view (u around, v from top to bottom).
class Material {
  public:
    Material() = default;
    explicit Material(const Color& c, std::string name = {}) : name(std::move(name)), color(c) {}
    static std::shared_ptr<Material> create(const Color& c, std::string name = {}) {
        return std::make_shared<Material>(c, std::move(name));
    }
    /// An independent copy (a renderer's own instance).
    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

    std::string name;
    Color color{1.0f};
    std::shared_ptr<Texture> mainTexture;
    Vec2 textureScale{1.0f};
    Vec2 textureOffset{0.0f};
    /// Added after lighting; lights up brake lights and neon at night.
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    /// Colour and texture only, no lighting (signs, the sky, screens).
    bool unlit = false;
    /// Alpha-blended and drawn after opaque surfaces, back to front.
    bool transparent = false;
    /// With `transparent`: added onto what lies behind (glows, flames, light on the road)
    /// instead of blended over it; fog fades it out rather than tinting it.
    bool additive = false;
    /// Both faces drawn (thin plates, leaves).
    bool doubleSided = false;

    // Used only when this material is the sky.
    Color skyTop{0.25f, 0.45f, 0.85f, 1.0f};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1.0f};
    Color skyBottom{0.35f, 0.38f, 0.42f, 1.0f};
};

}  // namespace lr

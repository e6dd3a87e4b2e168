#pragma once
#include <memory>

#include "engine/ui/Sprite.h"

namespace lr {
class Texture;
}

/// Downloaded pictures arrive as textures; the UI draws sprites.
struct TextureSprite {
    /// A sprite over a copy of the texture's pixels; null for no texture.
    static lr::SpriteRef From(const std::shared_ptr<lr::Texture>& texture);
};

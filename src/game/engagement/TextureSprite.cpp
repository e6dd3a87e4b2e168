/*
 * Turns a texture into a sprite, giving null for a missing texture or one without a positive width
 * and height.
 */
#include "game/engagement/TextureSprite.h"

#include "engine/render/Texture.h"
#include "engine/ui/Sprites.h"

lr::SpriteRef TextureSprite::From(const std::shared_ptr<lr::Texture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    return lr::Sprites::fromPixels(texture->width(), texture->height(), texture->pixels());
}

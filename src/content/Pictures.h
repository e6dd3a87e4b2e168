#pragma once
#include "engine/ui/Sprite.h"

// Small pictures painted in code and shared by the menu, the race HUD and the pop-ups, so a
// coin looks like the same coin on every screen. Both are painted when first drawn.

/// A gold coin with a darker rim, an inner ring and a raised bar, on a clear square. 128 px.
lr::SpriteRef coinPicture();

/// A lightning bolt in white (tinted by the image's colour), on a clear square. 64 px.
lr::SpriteRef boltPicture();

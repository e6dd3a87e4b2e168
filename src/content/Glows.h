#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

/// Light that is painted rather than computed: soft shapes whose vertex alpha fades to nothing
/// at their edges, drawn added onto the picture (a glow material). They cost a few triangles
/// and the pixels they cover, which is what a software rasteriser can afford at night, where a
/// light computed per pixel for every lamp is not.
namespace glows {

/// A round pool of light lying flat (in the xz plane, facing up): full at the middle, nothing
/// at `radius`.
lr::Mesh pool(float radius, int segments = 14);
/// A beam lying flat along +z from the origin: `nearWidth` wide at its start, `farWidth` at
/// `length`, brightest a little way out and fading to nothing at its far end and its sides.
lr::Mesh beam(float length, float nearWidth, float farWidth);
/// A halo facing -z (towards whoever looks at a lamp from in front of it): a disc bright at
/// the middle, fading out at `radius`. Turn it to face where it is seen from.
lr::Mesh halo(float radius, int segments = 10);

/// An unlit, added, see-through material of this colour; its alpha scales the whole glow.
std::shared_ptr<lr::Material> glow(const lr::Color& colour, const char* name);

}  // namespace glows

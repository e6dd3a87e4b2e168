#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The game's icon: a rider seen from behind on the dusk highway of the menu, on a rounded tile.
// It is a short list of shapes on a 512-unit square, so the same picture comes out as pixels
// at any size (the window, the desktop's icon theme) and as an SVG document.
namespace appicon {

/// The icon `size` by `size` pixels as RGBA bytes, rows top first, alpha not premultiplied.
std::vector<uint8_t> paint(int size);

/// The icon as a standalone SVG document.
std::string svg();

}  // namespace appicon

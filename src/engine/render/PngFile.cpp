/*
 * Wraps the caller's pixels in an SDL surface without copying them and has SDL_image encode it as
 * a PNG, with any failure worded in `why`.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace lr {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& why) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        why = "the picture's size does not match its pixels";
        return false;
    }
    // The format names a packed 32-bit value, so a little-endian machine reads the bytes as R, G,
    // B, A.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        why = SDL_GetError();
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        why = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace lr

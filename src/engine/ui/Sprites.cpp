/*
 * Turns code-drawn shapes and caller-made pixels into sprites over shared bitmaps. The built-in
 * shapes compute a signed distance per pixel, turn it into alpha on white and go through
 * paintLater(), which stores the painting function in the bitmap and leaves the pixels empty until
 * it runs. paint() runs the same fill() at once. The id counter and the shape caches are plain
 * statics without locks, so calls must stay on one thread.
 */
#include "engine/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Log.h"

namespace lr {

namespace {
uint64_t nextBitmapId = 1;

// Rounds half away from zero like std::lround, without its library call on every channel of
// every pixel: painting the menu's pictures spent more time here than in the pictures.
uint8_t toByte(float v) {
    // 0.5 gives 127.5: the whole part is 127, the remainder of 0.5 rounds up, and the byte is 128.
    const float x = math::clamp01(v) * 255.0f;
    if (!(x > 0.0f)) return 0;  // NaN included
    const int whole = static_cast<int>(x);
    return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

SpriteRef whole(std::shared_ptr<Bitmap> bm, Vec4 border) {
    auto s = std::make_shared<Sprite>();
    // The size is read here, before the move below empties `bm`.
    s->rect = {0.0f, 0.0f, static_cast<float>(bm->width), static_cast<float>(bm->height)};
    s->bitmap = std::move(bm);
    s->border = border;
    return s;
}

// Coverage of a pixel by a shape whose signed distance (negative inside) is d pixels.
float coverage(float d) {
    // The edge fades over one pixel: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0.
    return math::clamp01(0.5f - d);
}
}  // namespace

std::shared_ptr<Bitmap> Sprites::makeBitmap(int width, int height) {
    auto bm = std::make_shared<Bitmap>();
    bm->width = std::max(0, width);
    bm->height = std::max(0, height);
    bm->rgba.assign(static_cast<size_t>(bm->width) * static_cast<size_t>(bm->height) * 4, 0);
    // Ids start at 1, which leaves 0 free to mean no bitmap, as in RecordingPainter's batches.
    bm->id = nextBitmapId++;
    bm->version = 1;
    return bm;
}

namespace {
// Writes the colour at every pixel centre into `out` (resized to width * height * 4).
void fill(int width, int height, const std::function<Vec4(float, float)>& colorAt, std::vector<uint8_t>& out) {
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint8_t* p = out.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 4) {
            const Vec4 c = colorAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = toByte(c.a);
        }
}

bool paintable(const char* what, int width, int height) {
    if (width > 0 && height > 0) return true;
    Log::error(std::string("Sprites::") + what + ": size " + std::to_string(width) + "x" +
               std::to_string(height) + " is empty");
    return false;
}
}  // namespace

SpriteRef Sprites::paint(int width, int height, const std::function<Vec4(float, float)>& colorAt) {
    if (!paintable("paint", width, height)) return nullptr;
    auto bm = makeBitmap(width, height);
    fill(width, height, colorAt, bm->rgba);
    return whole(std::move(bm), Vec4(0.0f));
}

SpriteRef Sprites::paintLater(int width, int height, std::function<Vec4(float, float)> colorAt) {
    if (!paintable("paintLater", width, height)) return nullptr;
    auto bm = makeBitmap(0, 0);  // no pixels held until they are painted
    // whole() takes the sprite's rectangle from these two, so they must hold the final size
    // although rgba is still empty.
    bm->width = width;
    bm->height = height;
    // The buffer comes in as an argument: capturing the bitmap's own shared_ptr here would make it
    // keep itself alive.
    bm->pending = [width, height, colorAt = std::move(colorAt)](std::vector<uint8_t>& rgba) {
        fill(width, height, colorAt, rgba);
    };
    return whole(std::move(bm), Vec4(0.0f));
}

SpriteRef Sprites::roundedRect(float radius) {
    // Shared per radius: the game asks for the same few corners on many panels.
    static std::map<int, SpriteRef> cache;
    // Rounding up lets radii 7.2 and 8 share one entry. The side leaves 2 pixels between the
    // corners to stretch: r = 8 gives 18 pixels with a border of 8.
    int r = std::max(1, static_cast<int>(std::ceil(radius)));
    if (auto it = cache.find(r); it != cache.end()) return it->second;
    int side = 2 * r + 2;
    float rf = static_cast<float>(r), sf = static_cast<float>(side);
    SpriteRef s = paintLater(side, side, [sf, rf](float x, float y) {
        // Distance to the rounded box of half-size side/2 with corner radius r.
        float qx = std::fabs(x - sf * 0.5f) - (sf * 0.5f - rf),
              qy = std::fabs(y - sf * 0.5f) - (sf * 0.5f - rf);
        // With r = 8 the pixel at (0.5, 0.5) is about 2.6 outside the corner's arc and stays
        // clear, while (0.5, 9.5) on the straight side is 0.5 inside and gets full alpha.
        float out =
            std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - rf;
        return Vec4(1.0f, 1.0f, 1.0f, coverage(out));
    });
    auto sliced = std::make_shared<Sprite>(*s);
    sliced->border = Vec4(rf);
    cache[r] = sliced;
    return sliced;
}

SpriteRef Sprites::roundedOutline(float radius, float thickness) {
    static std::map<std::pair<int, int>, SpriteRef> cache;
    const int r = std::max(2, static_cast<int>(std::ceil(radius)));
    const int t = std::clamp(static_cast<int>(std::lround(thickness)), 1, r);
    if (auto it = cache.find({r, t}); it != cache.end()) return it->second;
    const int side = 2 * r + 2;
    const float rf = static_cast<float>(r), sf = static_cast<float>(side), half = static_cast<float>(t) * 0.5f;
    SpriteRef s = paintLater(side, side, [sf, rf, half](float x, float y) {
        // The line runs along the inside of the rounded box's edge.
        float qx = std::fabs(x - sf * 0.5f) - (sf * 0.5f - rf),
              qy = std::fabs(y - sf * 0.5f) - (sf * 0.5f - rf);
        float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - rf;
        // The band is centred `half` inside the edge: for t = 4, d = -2 gives full alpha, and d =
        // 0 and d = -4 give 0.5.
        return Vec4(1.0f, 1.0f, 1.0f, coverage(std::fabs(d + half) - half));
    });
    auto sliced = std::make_shared<Sprite>(*s);
    sliced->border = Vec4(rf);
    cache[{r, t}] = sliced;
    return sliced;
}

SpriteRef Sprites::circle(int diameter) {
    static std::map<int, SpriteRef> cache;
    diameter = std::max(2, diameter);
    if (auto it = cache.find(diameter); it != cache.end()) return it->second;
    float rad = static_cast<float>(diameter) * 0.5f;
    auto s = std::make_shared<Sprite>(*paintLater(diameter, diameter, [rad](float x, float y) {
        return Vec4(1.0f, 1.0f, 1.0f, coverage(std::hypot(x - rad, y - rad) - rad));
    }));
    s->round = true;
    cache[diameter] = s;
    return s;
}

SpriteRef Sprites::ring(int diameter, float thickness) {
    diameter = std::max(2, diameter);
    // The ring's outer edge touches the picture's sides: 128 across and 12 thick gives rad 64,
    // half 6 and mid 58, a band from 52 to 64. There is no cache here, so each call makes a new
    // bitmap.
    float rad = static_cast<float>(diameter) * 0.5f, half = std::max(0.5f, thickness * 0.5f);
    float mid = rad - half;
    auto s = std::make_shared<Sprite>(*paintLater(diameter, diameter, [rad, mid, half](float x, float y) {
        return Vec4(1.0f, 1.0f, 1.0f, coverage(std::fabs(std::hypot(x - rad, y - rad) - mid) - half));
    }));
    s->round = true;
    return s;
}

SpriteRef Sprites::fromPixels(int width, int height, std::vector<uint8_t> rgba, Vec4 border) {
    // A width or height of zero or less wants 0 bytes and is refused even with an empty buffer;
    // 2x3 wants 24.
    size_t want = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
    if (want == 0 || rgba.size() != want) {
        Log::error("Sprites::fromPixels: " + std::to_string(width) + "x" + std::to_string(height) +
                   " needs " + std::to_string(want) + " bytes of RGBA, got " + std::to_string(rgba.size()));
        return nullptr;
    }
    auto bm = makeBitmap(0, 0);
    bm->width = width;
    bm->height = height;
    bm->rgba = std::move(rgba);
    return whole(std::move(bm), border);
}

SpriteRef Sprites::sub(const SpriteRef& sheet, Vec4 rectXYWH) {
    if (!sheet || !sheet->bitmap) return nullptr;
    // The copy shares the sheet's bitmap and keeps it alive. The new rectangle replaces the
    // sheet's own and is not added to it, so it counts from the bitmap's corner.
    auto s = std::make_shared<Sprite>(*sheet);
    s->rect = rectXYWH;
    s->border = Vec4(0.0f);
    return s;
}

}  // namespace lr

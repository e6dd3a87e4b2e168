/*
 * Builds RGBA textures, four bytes per pixel in tightly packed rows, from raw bytes, encoded
 * pictures or a shading function. decode() and generate() both end in fromPixels(), which checks
 * the byte count against the size before creating anything; checker() and softDisc() are shading
 * functions passed to generate(). setPixels() applies the same check to an existing texture and
 * raises its version when the picture is replaced.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace lr {
namespace {
uint64_t nextTextureId() {
    static uint64_t next = 1;
    return next++;
}
uint8_t toByte(float v) {
    // Clamping comes first because a value outside 0..255 would wrap in the cast. 0.5 becomes
    // 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(math::clamp01(v) * 255.0f));
}
}  // namespace

Texture::Texture() : id_(nextTextureId()) {}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
    // Widening before the multiplication keeps large sizes from overflowing int. A 2x2 picture
    // needs exactly 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::error("Texture: " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
                   std::to_string(std::max(0, width) * std::max(0, height) * 4) + " bytes of RGBA, got " +
                   std::to_string(rgba.size()));
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->rgba_ = std::move(rgba);
    t->name = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::decode(const void* bytes, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Texture> {
        if (error) *error = why;
        Log::warning("Texture: cannot decode picture: " + why);
        return nullptr;
    };
    if (!bytes || size == 0) return fail("no data");
    // The limit also keeps the size within int for the cast below.
    if (size > size_t(64) << 20) return fail("picture larger than 64 MB");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return fail(SDL_GetError());
    // The 1 hands rw over: SDL_image closes it even when loading fails, so it must not be closed
    // here.
    SDL_Surface* img = IMG_Load_RW(rw, 1);
    if (!img) return fail(IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
    SDL_FreeSurface(img);
    if (!rgba) return fail(SDL_GetError());
    std::vector<uint8_t> px(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because pitch may exceed width * 4; the padding must not end up in the
    // packed pixels.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4, px.begin() + std::ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
    SDL_UnlockSurface(rgba);
    // The size is read before the surface is freed, since fromPixels() needs it afterwards.
    int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    return fromPixels(w, h, std::move(px));
}

std::shared_ptr<Texture> Texture::generate(int width, int height,
                                           const std::function<Color(float, float)>& shade,
                                           std::string name) {
    width = std::max(1, width);
    height = std::max(1, height);
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Samples pixel centres: width 4 gives u = 0.125, 0.375, 0.625 and 0.875, so the
            // shading function never sees exactly 0 or 1 at ordinary sizes.
            Color c = shade((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
            px[i++] = toByte(c.r);
            px[i++] = toByte(c.g);
            px[i++] = toByte(c.b);
            px[i++] = toByte(c.a);
        }
    return fromPixels(width, height, std::move(px), std::move(name));
}

std::shared_ptr<Texture> Texture::checker(int size, int cells, const Color& a, const Color& b) {
    cells = std::max(1, cells);
    auto t = generate(
        size, size,
        [&](float u, float v) {
            int cu = int(u * float(cells)), cv = int(v * float(cells));
            // Neighbouring cells differ in parity. With 2 cells, u = 0.75 and v = 0.25 give cu = 1
            // and cv = 0, an odd sum, so colour b.
            return ((cu + cv) & 1) ? b : a;
        },
        "checker");
    t->filter = Filter::Nearest;
    return t;
}

std::shared_ptr<Texture> Texture::softDisc(int size) {
    auto t = generate(
        size, size,
        [](float u, float v) {
            // Distance from the centre, scaled to reach 1 at the middle of each edge. Corners go
            // beyond 1 and clamp to zero alpha.
            float d = glm::length(Vec2(u - 0.5f, v - 0.5f)) * 2.0f;
            float a = math::clamp01(1.0f - d);
            // A smoothstep curve, flat at both ends, so neither the centre nor the rim shows a
            // crease. Halfway out, a = 0.5 gives 0.25 * 2 = 0.5.
            return Color(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a));
        },
        "softDisc");
    t->wrap = Wrap::Clamp;
    return t;
}

void Texture::setPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A mismatch returns before any member changes, so size, pixels and version stay consistent.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::error("Texture '" + name + "': pixel data does not match " + std::to_string(width) + "x" +
                   std::to_string(height) + "; kept the old picture");
        return;
    }
    width_ = width;
    height_ = height;
    rgba_ = std::move(rgba);
    // The id stays the same, so a new picture shows up through the version alone.
    ++version_;
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0.0f);
    // Rows follow one another from y = 0: in a picture 4 wide, pixel (1, 2) starts at byte (2 * 4
    // + 1) * 4 = 36.
    const uint8_t* p = &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return rgba8(p[0], p[1], p[2], p[3]);
}

}  // namespace lr

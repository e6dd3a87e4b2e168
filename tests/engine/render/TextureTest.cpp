/*
 * Checks Texture against pictures small enough to work out by hand. Some tests encode a 2x2 PNG in
 * memory and decode it, or hand decode bytes it must refuse. The others build textures from raw
 * pixels or a shading function and read them back with pixel(x, y), where y = 0 is the top row.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "support/LogLines.h"

using namespace lr;

namespace {

// A 2x2 PNG (red, green / blue, half-transparent white), encoded in memory.
std::vector<uint8_t> encodePng() {
    uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // The pitch of 8 is 2 pixels times 4 bytes. ABGR8888 names a packed 32-bit value, so on a
    // little-endian machine its bytes lie in memory as R, G, B, A. The surface borrows px, which
    // must outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px, 2, 2, 32, 8, SDL_PIXELFORMAT_ABGR8888);
    std::vector<uint8_t> out(4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    // The write position is the PNG's length, so it is read before the stream is closed.
    out.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

TEST(TextureDecode, PngBytesBecomeRgbaTopRowFirst) {
    std::vector<uint8_t> png = encodePng();
    ASSERT_GT(png.size(), 8u);
    std::string error;
    auto t = Texture::decode(png.data(), png.size(), &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->pixel(0, 0), rgba8(255, 0, 0));
    EXPECT_EQ(t->pixel(1, 0), rgba8(0, 255, 0));
    EXPECT_EQ(t->pixel(0, 1), rgba8(0, 0, 255));
    EXPECT_EQ(t->pixel(1, 1), rgba8(255, 255, 255, 128));
}

TEST(TextureDecode, DamagedPicturesAreRefusedWithAReason) {
    lr::test::LogLines quiet;
    std::vector<uint8_t> png = encodePng();
    std::vector<uint8_t> cut(png.begin(), png.begin() + 20);  // header only, as from a broken download
    const std::vector<uint8_t> bad[] = {{}, {'<', 'h', 't', 'm', 'l', '>'}, cut};
    for (const auto& bytes : bad) {
        std::string error;
        EXPECT_EQ(Texture::decode(bytes.data(), bytes.size(), &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(TexturePixels, SizeMustMatchAndEditsBumpTheVersion) {
    lr::test::LogLines quiet;
    // A 2x2 RGBA picture takes 16 bytes, so 15 is one short.
    EXPECT_EQ(Texture::fromPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
    EXPECT_EQ(Texture::fromPixels(0, 2, {}), nullptr);
    auto t = Texture::fromPixels(1, 1, {1, 2, 3, 4});
    ASSERT_TRUE(t);
    uint32_t v = t->version();
    t->setPixels(2, 1, {9, 9, 9, 9, 8, 8, 8, 8});
    EXPECT_GT(t->version(), v);
    EXPECT_EQ(t->width(), 2);
    v = t->version();
    t->setPixels(3, 3, {1});  // wrong: the old picture stays
    EXPECT_EQ(t->version(), v);
    EXPECT_EQ(t->width(), 2);
    EXPECT_FALSE(quiet.lines.empty());
}

TEST(TextureProcedural, ShadesPixelCentres) {
    auto t = Texture::generate(4, 2, [](float u, float v) { return Color(u, v, 0.0f, 1.0f); });
    ASSERT_TRUE(t);
    // Shading happens at the pixel's centre: u = (0 + 0.5) / 4 = 0.125, and 0.125 * 255 = 31.9
    // rounds to 32.
    EXPECT_EQ(t->pixel(0, 0), rgba8(32, 64, 0));    // u 0.125, v 0.25
    EXPECT_EQ(t->pixel(3, 1), rgba8(223, 191, 0));  // u 0.875, v 0.75
    auto c = Texture::checker(8, 2, Color(1.0f), Color(0, 0, 0, 1));
    EXPECT_EQ(c->pixel(0, 0), Color(1.0f));
    EXPECT_EQ(c->pixel(4, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(c->pixel(4, 4), Color(1.0f));
}

#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace lr {

/// RGBA8 pixels, top row first, straight alpha. The GL renderer uploads a texture the first
/// time it is drawn and again whenever the version moves. Main thread only.
class Texture {
  public:
    enum class Filter { Nearest, Linear };
    enum class Wrap { Repeat, Clamp };

    /// Null with an error when the size does not match the pixels.
    static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = {});
    /// Decodes PNG or JPEG bytes (downloaded pictures); null, with the reason in `error`.
    static std::shared_ptr<Texture> decode(const void* bytes, size_t size, std::string* error = nullptr);
    /// A procedural picture: `shade(u, v)` for every pixel centre, u and v in 0..1, v = 0 at the top.
    static std::shared_ptr<Texture> generate(int width, int height,
                                             const std::function<Color(float u, float v)>& shade,
                                             std::string name = {});
    static std::shared_ptr<Texture> checker(int size, int cells, const Color& a, const Color& b);
    /// A soft round spot, white with alpha falling to 0 at the rim (the default particle).
    static std::shared_ptr<Texture> softDisc(int size = 32);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return rgba_; }
    /// Replaces the pixels (same or new size) and bumps the version.
    void setPixels(int width, int height, std::vector<uint8_t> rgba);
    Color pixel(int x, int y) const;

    std::string name;
    Filter filter = Filter::Linear;
    Wrap wrap = Wrap::Repeat;
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

  private:
    Texture();
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
    uint64_t id_;
    uint32_t version_ = 1;
};

}  // namespace lr

#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiPainter.h"

namespace lr {

/// Paints the UI with GL in few draw calls: triangles collect into one vertex buffer and a
/// draw is issued only when the bitmap or the clip changes. Bitmaps are cached as textures
/// by id and re-uploaded when their version moves. Needs a current GL context; main thread.
class GlUiPainter : public UiPainter {
  public:
    GlUiPainter();
    ~GlUiPainter() override;
    GlUiPainter(const GlUiPainter&) = delete;
    GlUiPainter& operator=(const GlUiPainter&) = delete;

    void begin(int screenWidth, int screenHeight) override;
    void drawTriangles(const UiVertex* vertices, size_t count, const Bitmap* bitmap) override;
    void pushClip(Vec4 rectXYWH) override;
    void popClip() override;
    void end() override;

    int drawCalls() const { return drawCalls_; }
    /// Drops textures of bitmaps not drawn for a while.
    void trimCache();

  private:
    struct CachedTexture {
        uint32_t texture = 0;
        uint32_t version = 0;
        uint64_t lastUsedFrame = 0;
    };
    void flush();
    uint32_t textureFor(const Bitmap* bitmap);
    void applyClip();

    uint32_t program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int locScreen_ = -1, locTex_ = -1;
    std::vector<UiVertex> batch_;
    uint32_t batchTexture_ = 0;
    std::vector<Vec4> clips_;
    std::unordered_map<uint64_t, CachedTexture> cache_;
    size_t vboCapacity_ = 0;
    int screenW_ = 0, screenH_ = 0;
    int drawCalls_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace lr

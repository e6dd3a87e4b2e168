#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/UiPainter.h"

namespace lr {

/// Paints the UI with GL in few draw calls. Small bitmaps (labels, icons, sprites) share one
/// atlas texture, flat colour included, so a whole HUD usually draws in one or two calls; the
/// frame's triangles go up in one buffer upload at end(). Bitmaps are cached by id and
/// re-uploaded when their version moves; large ones get a texture of their own. Needs a
/// current GL context; main thread only.
class GlUiPainter : public UiPainter {
  public:
    /// Side of the atlas texture at its largest, and the largest bitmap side packed into it, in
    /// pixels. The atlas starts at kAtlasStartSize (a software driver clears every byte of a new
    /// texture, which made the full size a good part of the start-up). When it fills it is
    /// emptied at the next frame; when it fills again within kRefillFrames of that, what is
    /// drawn does not fit and it doubles.
    static constexpr int kAtlasSize = 2048;
    static constexpr int kAtlasStartSize = 1024;
    static constexpr int kAtlasMaxSide = 512;
    static constexpr uint64_t kRefillFrames = 60;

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
    /// The atlas texture's side now, in pixels.
    int atlasSide() const { return atlasSide_; }
    /// Drops textures of bitmaps not drawn for a while.
    void trimCache();
    /// A picture's quad leaves out the cells of it that are wholly clear (the hole of a ring,
    /// the corners round a disc): they would blend nothing, and a software rasteriser pays for
    /// every pixel it covers. Off draws every quad whole, for comparison.
    bool skipClearCells = true;
    /// Pixels the last frame's triangles covered, counted as drawn (blended or not).
    double coveredPixels() const { return coveredPixels_; }

  private:
    struct Entry {
        uint32_t texture = 0;                  // own texture (0: in the atlas)
        int x = 0, y = 0, capW = 0, capH = 0;  // atlas slot: position and room
        int w = 0, h = 0;                      // the picture in it
        uint32_t version = 0;
        uint32_t epoch = 0;  // atlas generation the slot belongs to
        uint64_t lastUsedFrame = 0;
        // Which cells of the picture are wholly clear (with a texel of margin for filtering),
        // row by row; worked out again when the picture's version moves.
        std::vector<uint8_t> clearCells;
        int cellsX = 0, cellsY = 0;
        uint32_t cellsVersion = 0;
        bool cellsKnown = false;
    };
    struct Command {
        uint32_t texture;
        int clip;  // index into clipRects_, -1 for none
        uint32_t first, count;
    };
    /// Texture and the uv rectangle (offset, scale) a bitmap is drawn from.
    uint32_t resolve(const Bitmap* bitmap, Vec4& uvRect);
    bool allocate(int w, int h, int& x, int& y);
    void uploadPadded(const Bitmap& b, int x, int y);
    void resetAtlas();
    /// The clear-cell grid of a picture, up to date; null when it is not worth one.
    const Entry* clearCellsOf(const Bitmap& b);
    /// Appends one axis-aligned quad (tl, tr, br, bl order) less its clear cells.
    bool appendTrimmed(const UiVertex* q, const Entry& e, const Bitmap& b, const Vec4& uv);
    void append(UiVertex v, const Vec4& uv);

    uint32_t program_ = 0, vao_ = 0, vbo_ = 0, atlas_ = 0;
    int locScreen_ = -1, locTex_ = -1;
    std::vector<UiVertex> vertices_;
    std::vector<Command> commands_;
    std::vector<Vec4> clipRects_;
    std::vector<int> clipStack_;
    std::unordered_map<uint64_t, Entry> cache_;
    std::vector<uint8_t> scratch_;
    std::vector<std::pair<int, int>> runs_, pendingRuns_;
    size_t vboCapacity_ = 0;
    int atlasSide_ = kAtlasStartSize;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    uint32_t epoch_ = 1;
    bool atlasFull_ = false;
    int screenW_ = 0, screenH_ = 0;
    int drawCalls_ = 0;
    double coveredPixels_ = 0.0;
    uint64_t frame_ = 0;
    uint64_t lastFullReset_ = 0;  // frame of the last emptying for a fill
};

}  // namespace lr

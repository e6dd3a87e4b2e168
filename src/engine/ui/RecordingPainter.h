#pragma once

#include <cmath>
#include <set>
#include <vector>

#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"

namespace lr {

/// A painter that keeps what it was asked to draw, for tests: every batch of triangles
/// with its bitmap and the clip in force, and the ids of every bitmap seen.
class RecordingPainter : public UiPainter {
  public:
    struct Batch {
        std::vector<UiVertex> vertices;
        const Bitmap* bitmap = nullptr;
        uint64_t bitmapId = 0;
        uint32_t bitmapVersion = 0;
        Vec4 clip{0.0f};
        bool clipped = false;
    };

    std::vector<Batch> batches;
    std::set<uint64_t> bitmapIds;
    int frames = 0, screenWidth = 0, screenHeight = 0;

    void begin(int w, int h) override {
        batches.clear();
        screenWidth = w;
        screenHeight = h;
        ++frames;
    }
    void drawTriangles(const UiVertex* v, size_t count, const Bitmap* bitmap) override {
        Batch b;
        b.vertices.assign(v, v + count);
        b.bitmap = bitmap;
        if (bitmap) {
            b.bitmapId = bitmap->id;
            b.bitmapVersion = bitmap->version;
            bitmapIds.insert(bitmap->id);
        }
        if (!clips_.empty()) {
            b.clip = clips_.back();
            b.clipped = true;
        }
        batches.push_back(std::move(b));
    }
    void pushClip(Vec4 r) override { clips_.push_back(r); }
    void popClip() override {
        if (!clips_.empty()) clips_.pop_back();
    }
    void end() override {}

    size_t triangleCount() const {
        size_t n = 0;
        for (auto& b : batches) n += b.vertices.size() / 3;
        return n;
    }
    /// Total area of the recorded triangles in square pixels.
    static float area(const std::vector<UiVertex>& v) {
        float a = 0.0f;
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            Vec2 e1 = v[i + 1].pos - v[i].pos, e2 = v[i + 2].pos - v[i].pos;
            a += 0.5f * std::abs(e1.x * e2.y - e1.y * e2.x);
        }
        return a;
    }
    /// Screen bounds of a batch's vertices.
    static UiRect bounds(const std::vector<UiVertex>& v) {
        if (v.empty()) return {};
        Vec2 lo = v[0].pos, hi = v[0].pos;
        for (auto& x : v) {
            lo = glm::min(lo, x.pos);
            hi = glm::max(hi, x.pos);
        }
        return UiRect::fromMinMax(lo, hi);
    }

  private:
    std::vector<Vec4> clips_;
};

}  // namespace lr

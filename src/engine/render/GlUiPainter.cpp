#include "engine/render/GlUiPainter.h"


#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Gl.h"
#include "engine/render/GlProgram.h"

namespace lr {
namespace {

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

static_assert(GlUiPainter::kAtlasStartSize >= GlUiPainter::kAtlasMaxSide + 2, "the largest slot fits at once");

// Bitmaps with their own texture give it back when not drawn for this many frames.
constexpr uint64_t kEvictAfterFrames = 600;
// The white patch flat colour samples, at the atlas's top-left corner.
constexpr int kWhiteSide = 4;

uint32_t makeTexture(int w, int h, const void* pixels) {
    uint32_t t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

GlUiPainter::GlUiPainter() {
    std::string error;
    program_ = gl::buildProgram(kUiVs, kUiFs, "", &error);
    if (!program_) Log::error("UI painter: " + error);
    locScreen_ = glGetUniformLocation(program_, "uScreen");
    locTex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, color));
    glBindVertexArray(0);
    atlas_ = makeTexture(atlasSide_, atlasSide_, nullptr);
    resetAtlas();
    vertices_.reserve(8192);
    commands_.reserve(64);
}

GlUiPainter::~GlUiPainter() {
    for (auto& [id, e] : cache_)
        if (e.texture) glDeleteTextures(1, &e.texture);
    glDeleteTextures(1, &atlas_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void GlUiPainter::resetAtlas() {
    // Every slot is forgotten at once; bitmaps find new ones when next drawn. A fill is first
    // met by emptying the atlas at its size: pictures of pages gone and labels long changed
    // leave with it. Only when what is on screen fills it again soon after does it grow.
    if (atlasFull_) {
        const bool refilledSoon = lastFullReset_ > 0 && frame_ - lastFullReset_ <= kRefillFrames;
        lastFullReset_ = frame_;
        if (refilledSoon && atlasSide_ < kAtlasSize) {
            atlasSide_ *= 2;
            glDeleteTextures(1, &atlas_);
            atlas_ = makeTexture(atlasSide_, atlasSide_, nullptr);
        }
        // What overflowed stood alone for a frame; it moves into the emptied or grown atlas.
        for (auto& [id, e] : cache_)
            if (e.texture && e.w <= kAtlasMaxSide && e.h <= kAtlasMaxSide) {
                glDeleteTextures(1, &e.texture);
                e.texture = 0;
            }
    }
    ++epoch_;
    atlasFull_ = false;
    shelfX_ = shelfY_ = shelfH_ = 0;
    int x = 0, y = 0;
    allocate(kWhiteSide, kWhiteSide, x, y);
    std::vector<uint8_t> white(size_t(kWhiteSide + 2) * size_t(kWhiteSide + 2) * 4, 255);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x - 1, y - 1, kWhiteSide + 2, kWhiteSide + 2, GL_RGBA, GL_UNSIGNED_BYTE,
                    white.data());
}

// Shelf packing with a one-pixel border round each slot (x, y is the slot's inner corner).
bool GlUiPainter::allocate(int w, int h, int& x, int& y) {
    int pw = w + 2, ph = h + 2;
    if (shelfX_ + pw > atlasSide_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + ph > atlasSide_ || pw > atlasSide_) return false;
    x = shelfX_ + 1;
    y = shelfY_ + 1;
    shelfX_ += pw;
    shelfH_ = std::max(shelfH_, ph);
    return true;
}

// The border repeats the edge pixels, so linear filtering never picks up a neighbour.
void GlUiPainter::uploadPadded(const Bitmap& b, int x, int y) {
    int pw = b.width + 2, ph = b.height + 2;
    scratch_.resize(size_t(pw) * size_t(ph) * 4);
    for (int row = 0; row < ph; ++row) {
        int sy = std::clamp(row - 1, 0, b.height - 1);
        const uint8_t* src = b.rgba.data() + size_t(sy) * size_t(b.width) * 4;
        uint8_t* dst = scratch_.data() + size_t(row) * size_t(pw) * 4;
        std::memcpy(dst, src, 4);
        std::memcpy(dst + 4, src, size_t(b.width) * 4);
        std::memcpy(dst + size_t(pw - 1) * 4, src + size_t(b.width - 1) * 4, 4);
    }
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x - 1, y - 1, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
}

uint32_t GlUiPainter::resolve(const Bitmap* b, Vec4& uvRect) {
    const float inv = 1.0f / float(atlasSide_);
    if (b) b->ready();  // a picture painted on first use is painted now, before its upload
    if (!b || b->width <= 0 || b->height <= 0 || b->rgba.size() < size_t(b->width) * size_t(b->height) * 4) {
        // Flat colour: every corner samples the middle of the white patch.
        float c = (1.0f + kWhiteSide * 0.5f) * inv;
        uvRect = Vec4(c, c, 0.0f, 0.0f);
        return atlas_;
    }
    Entry& e = cache_[b->id];
    e.lastUsedFrame = frame_;
    bool fits = b->width <= kAtlasMaxSide && b->height <= kAtlasMaxSide;
    if (fits && !e.texture) {
        bool current = e.epoch == epoch_ && e.capW > 0;
        if (!current || b->width > e.capW || b->height > e.capH) {
            // Room to grow a little, so a label whose text changes keeps its slot.
            int cw = (b->width + 31) / 32 * 32, ch = (b->height + 7) / 8 * 8;
            cw = std::min(cw, kAtlasMaxSide);
            ch = std::min(ch, kAtlasMaxSide);
            int x = 0, y = 0;
            if (allocate(cw, ch, x, y)) {
                e.x = x, e.y = y, e.capW = cw, e.capH = ch;
                e.epoch = epoch_;
                e.version = b->version - 1;  // force the upload below
            } else {
                atlasFull_ = true;  // emptied at the next frame; until then this one stands alone
                fits = false;
            }
        }
        if (fits) {
            if (e.version != b->version || e.w != b->width || e.h != b->height) {
                uploadPadded(*b, e.x, e.y);
                e.version = b->version;
                e.w = b->width;
                e.h = b->height;
            }
            uvRect = Vec4(float(e.x) * inv, float(e.y) * inv, float(e.w) * inv, float(e.h) * inv);
            return atlas_;
        }
    }
    if (!e.texture) {
        e.texture = makeTexture(b->width, b->height, b->rgba.data());
        e.version = b->version;
        e.w = b->width;
        e.h = b->height;
    } else if (e.version != b->version || e.w != b->width || e.h != b->height) {
        glBindTexture(GL_TEXTURE_2D, e.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b->width, b->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     b->rgba.data());
        e.version = b->version;
        e.w = b->width;
        e.h = b->height;
    }
    uvRect = Vec4(0.0f, 0.0f, 1.0f, 1.0f);
    return e.texture;
}

void GlUiPainter::begin(int screenWidth, int screenHeight) {
    ++frame_;
    if (atlasFull_) resetAtlas();
    screenW_ = screenWidth > 0 ? screenWidth : 1;
    screenH_ = screenHeight > 0 ? screenHeight : 1;
    drawCalls_ = 0;
    vertices_.clear();
    commands_.clear();
    clipRects_.clear();
    clipStack_.clear();
}

void GlUiPainter::drawTriangles(const UiVertex* vertices, size_t count, const Bitmap* bitmap) {
    if (!vertices || count < 3) return;
    count -= count % 3;
    Vec4 uv;
    uint32_t tex = resolve(bitmap, uv);
    int clip = clipStack_.empty() ? -1 : clipStack_.back();
    auto first = static_cast<uint32_t>(vertices_.size());
    for (size_t i = 0; i < count; ++i) {
        UiVertex v = vertices[i];
        v.uv = Vec2(uv.x, uv.y) + v.uv * Vec2(uv.z, uv.w);
        vertices_.push_back(v);
    }
    if (!commands_.empty() && commands_.back().texture == tex && commands_.back().clip == clip)
        commands_.back().count += static_cast<uint32_t>(count);
    else
        commands_.push_back({tex, clip, first, static_cast<uint32_t>(count)});
}

void GlUiPainter::pushClip(Vec4 rect) {
    if (!clipStack_.empty()) {
        // Nested clips only ever shrink.
        const Vec4& o = clipRects_[size_t(clipStack_.back())];
        float x0 = std::max(rect.x, o.x), y0 = std::max(rect.y, o.y);
        float x1 = std::min(rect.x + rect.z, o.x + o.z), y1 = std::min(rect.y + rect.w, o.y + o.w);
        rect = Vec4(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clipRects_.push_back(rect);
    clipStack_.push_back(int(clipRects_.size()) - 1);
}

void GlUiPainter::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void GlUiPainter::end() {
    if (commands_.empty() || !program_) return;
    glUseProgram(program_);
    glUniform2f(locScreen_, float(screenW_), float(screenH_));
    glUniform1i(locTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = vertices_.size() * sizeof(UiVertex);
    if (bytes > vboCapacity_) {
        vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());

    uint32_t boundTex = 0;
    int boundClip = -2;
    for (const Command& c : commands_) {
        if (c.clip != boundClip) {
            boundClip = c.clip;
            if (c.clip < 0) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                // Scissor boxes count from the bottom-left.
                const Vec4& r = clipRects_[size_t(c.clip)];
                int x = int(std::floor(r.x)), w = int(std::ceil(r.x + r.z)) - x;
                int top = int(std::floor(r.y)), h = int(std::ceil(r.y + r.w)) - top;
                glEnable(GL_SCISSOR_TEST);
                glScissor(x, screenH_ - (top + h), std::max(0, w), std::max(0, h));
            }
        }
        if (c.texture != boundTex) {
            boundTex = c.texture;
            glBindTexture(GL_TEXTURE_2D, c.texture);
        }
        glDrawArrays(GL_TRIANGLES, GLint(c.first), GLsizei(c.count));
        ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlUiPainter::trimCache() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsedFrame > kEvictAfterFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lr

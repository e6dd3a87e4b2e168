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

// Positions are pixels from the top-left with y down. On an 800 by 600 screen (400, 0) becomes (0,
// 1), the middle of the top edge.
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
// Side of the cells a picture's clear parts are found in, in texels; a picture smaller than
// two cells a side is drawn whole.
constexpr int kCell = 8;

// Leaves the new texture bound. Null pixels only reserve the storage. There are no mipmaps, so the
// minifying filter has to be set: GL's default one would leave the texture incomplete.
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
    // The vertex array remembers vbo_ by name, so end() can give the buffer new storage without
    // setting the attributes again.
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
    // A 64 by 16 slot takes 66 by 18 pixels. At shelfX_ 980 in a 1024 atlas it would end at 1046,
    // so a new shelf starts below the tallest slot of this one.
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
        // For a height of 3 the five rows read source rows 0, 0, 1, 2, 2. The bitmap must not be
        // empty, which resolve() has checked.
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
        // The patch's own pixels are 1 to 4, so its middle is at 3, or 3/1024 in uv. The zero
        // scale sends whatever uv the vertices carry to that point.
        uvRect = Vec4(c, c, 0.0f, 0.0f);
        return atlas_;
    }
    Entry& e = cache_[b->id];
    e.lastUsedFrame = frame_;
    bool fits = b->width <= kAtlasMaxSide && b->height <= kAtlasMaxSide;
    if (fits && !e.texture) {
        bool current = e.epoch == epoch_ && e.capW > 0;
        // A slot is kept while the picture fits its room. An outgrown one stays taken until the
        // atlas is reset.
        if (!current || b->width > e.capW || b->height > e.capH) {
            // Room to grow a little, so a label whose text changes keeps its slot.
            int cw = (b->width + 31) / 32 * 32, ch = (b->height + 7) / 8 * 8;
            // A 70 by 18 label gets room for 96 by 24.
            cw = std::min(cw, kAtlasMaxSide);
            ch = std::min(ch, kAtlasMaxSide);
            int x = 0, y = 0;
            if (allocate(cw, ch, x, y)) {
                e.x = x, e.y = y, e.capW = cw, e.capH = ch;
                e.epoch = epoch_;
                // A new slot holds none of this picture even when the version is unchanged.
                // Unsigned wrap at 0 still gives a different number.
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
    // Must come before the frame's first resolve(), while no command still to be drawn refers to
    // the atlas.
    if (atlasFull_) resetAtlas();
    // At least 1, as the vertex shader divides by the size.
    screenW_ = screenWidth > 0 ? screenWidth : 1;
    screenH_ = screenHeight > 0 ? screenHeight : 1;
    drawCalls_ = 0;
    vertices_.clear();
    commands_.clear();
    clipRects_.clear();
    clipStack_.clear();
}

void GlUiPainter::append(UiVertex v, const Vec4& uv) {
    v.uv = Vec2(uv.x, uv.y) + v.uv * Vec2(uv.z, uv.w);
    vertices_.push_back(v);
}

const GlUiPainter::Entry* GlUiPainter::clearCellsOf(const Bitmap& b) {
    if (b.width < 2 * kCell || b.height < 2 * kCell || b.rgba.size() < size_t(b.width) * size_t(b.height) * 4)
        return nullptr;
    auto it = cache_.find(b.id);
    if (it == cache_.end()) return nullptr;
    Entry& e = it->second;
    if (e.cellsKnown && e.cellsVersion == b.version) return &e;
    e.cellsX = (b.width + kCell - 1) / kCell;
    e.cellsY = (b.height + kCell - 1) / kCell;
    e.clearCells.assign(size_t(e.cellsX) * size_t(e.cellsY), 1);
    // Linear filtering reads a texel into any pixel within one texel of it, so a texel with
    // any alpha keeps its own cell and every cell within a texel of it.
    for (int y = 0; y < b.height; ++y) {
        const uint8_t* row = b.rgba.data() + size_t(y) * size_t(b.width) * 4;
        const int cy0 = std::max(y - 1, 0) / kCell, cy1 = std::min(y + 1, b.height - 1) / kCell;
        for (int x = 0; x < b.width; ++x) {
            if (row[size_t(x) * 4 + 3] == 0) continue;
            const int cx0 = std::max(x - 1, 0) / kCell, cx1 = std::min(x + 1, b.width - 1) / kCell;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx) e.clearCells[size_t(cy) * size_t(e.cellsX) + size_t(cx)] = 0;
        }
    }
    e.cellsVersion = b.version;
    e.cellsKnown = true;
    return &e;
}

bool GlUiPainter::appendTrimmed(const UiVertex* q, const Entry& e, const Bitmap& b, const Vec4& uv) {
    // Only a quad as UiMesh::rect makes it: tl, tr, br, tl, br, bl, upright, one colour.
    const UiVertex &tl = q[0], &tr = q[1], &br = q[2], &bl = q[5];
    auto same = [](const UiVertex& a, const UiVertex& c) {
        return a.pos == c.pos && a.uv == c.uv && a.color == c.color;
    };
    if (!same(q[3], tl) || !same(q[4], br)) return false;
    if (tl.pos.y != tr.pos.y || bl.pos.y != br.pos.y || tl.pos.x != bl.pos.x || tr.pos.x != br.pos.x) return false;
    if (tl.uv.y != tr.uv.y || bl.uv.y != br.uv.y || tl.uv.x != bl.uv.x || tr.uv.x != br.uv.x) return false;
    if (tl.color != tr.color || tl.color != br.color || tl.color != bl.color) return false;
    if (tl.uv.x == tr.uv.x || tl.uv.y == bl.uv.y || tl.pos.x == tr.pos.x || tl.pos.y == bl.pos.y) return false;

    // Texel coordinates of the quad's edges, and where a texel line falls on screen: the
    // quad's own edges exactly, inner lines the same for both quads that share them.
    const float w = float(b.width), h = float(b.height);
    const float u0 = tl.uv.x * w, u1 = tr.uv.x * w, v0 = tl.uv.y * h, v1 = bl.uv.y * h;
    auto along = [](float t, float t0, float t1, float p0, float p1, float a0, float a1, float& p, float& a,
                    float size) {
        if (t == t0) {
            p = p0, a = a0;
        } else if (t == t1) {
            p = p1, a = a1;
        } else {
            p = p0 + (t - t0) / (t1 - t0) * (p1 - p0);
            a = t / size;
        }
    };
    const float uLo = std::min(u0, u1), uHi = std::max(u0, u1), vLo = std::min(v0, v1), vHi = std::max(v0, v1);
    const int cx0 = std::max(0, int(std::floor(uLo / kCell))), cx1 = std::min(e.cellsX, int(std::ceil(uHi / kCell)));
    const int cy0 = std::max(0, int(std::floor(vLo / kCell))), cy1 = std::min(e.cellsY, int(std::ceil(vHi / kCell)));
    if (cx0 >= cx1 || cy0 >= cy1) return false;
    // A cell drawn only where the quad shows it: a quad past the picture's edge is left whole.
    if (uLo < 0.0f || vLo < 0.0f || uHi > w || vHi > h) return false;

    auto emit = [&](float ta, float tb, float sa, float sb) {
        float xa, xb, ua, ub, ya, yb, va, vb;
        along(ta, u0, u1, tl.pos.x, tr.pos.x, tl.uv.x, tr.uv.x, xa, ua, w);
        along(tb, u0, u1, tl.pos.x, tr.pos.x, tl.uv.x, tr.uv.x, xb, ub, w);
        along(sa, v0, v1, tl.pos.y, bl.pos.y, tl.uv.y, bl.uv.y, ya, va, h);
        along(sb, v0, v1, tl.pos.y, bl.pos.y, tl.uv.y, bl.uv.y, yb, vb, h);
        const UiVertex a{{xa, ya}, {ua, va}, tl.color}, c{{xb, ya}, {ub, va}, tl.color},
            d{{xb, yb}, {ub, vb}, tl.color}, f{{xa, yb}, {ua, vb}, tl.color};
        for (const UiVertex* v : {&a, &c, &d, &a, &d, &f}) append(*v, uv);
    };
    // Row by row, each run of cells that are not clear as one quad; rows with the same runs
    // as the one above extend its quads down.
    std::vector<std::pair<int, int>>& runs = runs_;
    std::vector<std::pair<int, int>>& pending = pendingRuns_;
    pending.clear();
    int pendingFrom = cy0;
    auto flush = [&](int rowEnd) {
        const float sa = std::max(float(pendingFrom * kCell), vLo), sb = std::min(float(rowEnd * kCell), vHi);
        for (auto [a, c] : pending)
            emit(std::max(float(a * kCell), uLo), std::min(float(c * kCell), uHi), sa, sb);
        pending.clear();
    };
    for (int cy = cy0; cy < cy1; ++cy) {
        runs.clear();
        const uint8_t* row = e.clearCells.data() + size_t(cy) * size_t(e.cellsX);
        for (int cx = cx0; cx < cx1;) {
            if (row[cx]) {
                ++cx;
                continue;
            }
            int end = cx + 1;
            while (end < cx1 && !row[end]) ++end;
            runs.emplace_back(cx, end);
            cx = end;
        }
        if (runs != pending) {
            flush(cy);
            pending.swap(runs);
            pendingFrom = cy;
        }
    }
    flush(cy1);
    return true;
}

void GlUiPainter::drawTriangles(const UiVertex* vertices, size_t count, const Bitmap* bitmap) {
    if (!vertices || count < 3) return;
    count -= count % 3;
    Vec4 uv;
    uint32_t tex = resolve(bitmap, uv);
    int clip = clipStack_.empty() ? -1 : clipStack_.back();
    auto first = static_cast<uint32_t>(vertices_.size());
    const Entry* cells = skipClearCells && bitmap && count % 6 == 0 ? clearCellsOf(*bitmap) : nullptr;
    for (size_t i = 0; i < count;) {
        if (cells && i % 6 == 0 && appendTrimmed(vertices + i, *cells, *bitmap, uv)) {
            i += 6;
            continue;
        }
        append(vertices[i++], uv);
    }
    const auto added = static_cast<uint32_t>(vertices_.size() - first);
    if (added == 0) return;
    if (!commands_.empty() && commands_.back().texture == tex && commands_.back().clip == clip)
        commands_.back().count += added;
    else
        commands_.push_back({tex, clip, first, added});
}

void GlUiPainter::pushClip(Vec4 rect) {
    if (!clipStack_.empty()) {
        // Nested clips only ever shrink.
        const Vec4& o = clipRects_[size_t(clipStack_.back())];
        // Inside (0, 0, 100, 100), a push of (50, 50, 100, 20) becomes (50, 50, 50, 20).
        // Rectangles that don't meet get size 0, not a negative one.
        float x0 = std::max(rect.x, o.x), y0 = std::max(rect.y, o.y);
        float x1 = std::min(rect.x + rect.z, o.x + o.z), y1 = std::min(rect.y + rect.w, o.y + o.w);
        rect = Vec4(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clipRects_.push_back(rect);
    clipStack_.push_back(int(clipRects_.size()) - 1);
}

void GlUiPainter::popClip() {
    // The rectangle itself stays in clipRects_ until begin(), because commands refer to it by
    // index.
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void GlUiPainter::end() {
    coveredPixels_ = 0.0;
    for (size_t i = 0; i + 2 < vertices_.size(); i += 3) {
        const Vec2 a = vertices_[i].pos, b = vertices_[i + 1].pos, c = vertices_[i + 2].pos;
        coveredPixels_ += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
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
        // An erased atlas entry leaves its slot taken until the next reset; if drawn again, the
        // bitmap gets a new one.
        if (frame_ - it->second.lastUsedFrame > kEvictAfterFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lr

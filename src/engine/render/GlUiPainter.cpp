#include "engine/render/GlUiPainter.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/core/Log.h"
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

// Bitmaps not drawn for this many frames give their texture back.
constexpr uint64_t kEvictAfterFrames = 600;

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
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    batch_.reserve(4096);
}

GlUiPainter::~GlUiPainter() {
    for (auto& [id, t] : cache_) glDeleteTextures(1, &t.texture);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void GlUiPainter::begin(int screenWidth, int screenHeight) {
    ++frame_;
    screenW_ = screenWidth > 0 ? screenWidth : 1;
    screenH_ = screenHeight > 0 ? screenHeight : 1;
    drawCalls_ = 0;
    batch_.clear();
    clips_.clear();
    batchTexture_ = white_;
    glUseProgram(program_);
    glUniform2f(locScreen_, float(screenW_), float(screenH_));
    glUniform1i(locTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Straight alpha in, and the framebuffer's alpha kept meaningful for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

uint32_t GlUiPainter::textureFor(const Bitmap* bitmap) {
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->rgba.size() < size_t(bitmap->width) * size_t(bitmap->height) * 4)
        return white_;
    CachedTexture& c = cache_[bitmap->id];
    c.lastUsedFrame = frame_;
    if (c.texture && c.version == bitmap->version) return c.texture;
    if (!c.texture) glGenTextures(1, &c.texture);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap->width, bitmap->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bitmap->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    c.version = bitmap->version;
    return c.texture;
}

void GlUiPainter::drawTriangles(const UiVertex* vertices, size_t count, const Bitmap* bitmap) {
    if (!vertices || count < 3) return;
    count -= count % 3;
    uint32_t tex = textureFor(bitmap);
    if (tex != batchTexture_) {
        flush();
        batchTexture_ = tex;
    }
    batch_.insert(batch_.end(), vertices, vertices + count);
}

void GlUiPainter::pushClip(Vec4 rect) {
    flush();
    if (!clips_.empty()) {
        // Nested clips only ever shrink.
        const Vec4& o = clips_.back();
        float x0 = std::max(rect.x, o.x), y0 = std::max(rect.y, o.y);
        float x1 = std::min(rect.x + rect.z, o.x + o.z), y1 = std::min(rect.y + rect.w, o.y + o.w);
        rect = Vec4(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(rect);
    applyClip();
}

void GlUiPainter::popClip() {
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void GlUiPainter::applyClip() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Vec4& r = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    // Scissor boxes count from the bottom-left.
    int x = int(std::floor(r.x)), w = int(std::ceil(r.x + r.z)) - x;
    int top = int(std::floor(r.y)), h = int(std::ceil(r.y + r.w)) - top;
    glScissor(x, screenH_ - (top + h), std::max(0, w), std::max(0, h));
}

void GlUiPainter::flush() {
    if (batch_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = batch_.size() * sizeof(UiVertex);
    if (bytes > vboCapacity_) vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), batch_.data());
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
    ++drawCalls_;
    batch_.clear();
}

void GlUiPainter::end() {
    flush();
    clips_.clear();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlUiPainter::trimCache() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsedFrame > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lr

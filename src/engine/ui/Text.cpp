#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Sprites.h"

namespace lr {

void Text::setFontDirectory(std::string dir) {
    FontLibrary::instance().setDirectory(std::move(dir));
}

bool Text::fontAvailable() {
    return FontLibrary::instance().available();
}

namespace {
float g_textScale = 1.0f;
}  // namespace

void Text::setScale(float scale) {
    g_textScale = std::isfinite(scale) ? std::clamp(scale, 1.0f, 2.0f) : 1.0f;
}

float Text::scale() {
    return g_textScale;
}

void Text::rebuild(float canvasScale, float rectWidth, float rectHeight) {
    if (!(canvasScale > 0.0f)) canvasScale = 1.0f;
    const int base = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale)));
    int px = std::max(
        base, static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale * g_textScale)));
    int wrap = wordWrap ? std::max(1, static_cast<int>(std::floor(rectWidth * canvasScale + 0.01f))) : 0;
    int align = static_cast<int>(alignment) % 3;
    // The room only matters to text that is to grow.
    const int room =
        px > base && rectHeight > 0.0f ? static_cast<int>(std::floor(rectHeight * canvasScale)) : 0;
    if (key_.px == px && key_.wrap == wrap && key_.align == align && key_.bold == bold &&
        key_.lineSpacing == lineSpacing && key_.room == room && key_.text == text)
        return;
    key_ = {text, px, wrap, align, room, bold, lineSpacing};
    rasterScale_ = canvasScale;
    FontLibrary& fonts = FontLibrary::instance();
    FontLibrary::Layout lay = fonts.layout(text, px, bold, wrap, lineSpacing);
    if (px > base) {
        // Larger text steps back towards its own size until it fits its rectangle again: as
        // tall as the room, no more lines than at its own size (so no word is broken), and clear
        // of the rectangle's sides.
        const FontLibrary::Layout own = fonts.layout(text, base, bold, wrap, lineSpacing);
        const float width = rectWidth > 0.0f ? rectWidth * canvasScale * 0.92f : 0.0f;
        auto fits = [&](const FontLibrary::Layout& l) {
            return l.lines.size() <= own.lines.size() && (room <= 0 || l.height <= room) &&
                   (width <= 0.0f || static_cast<float>(l.width) <= width);
        };
        while (px > base && !fits(lay)) {
            px = std::max(base, std::min(px - 1, static_cast<int>(static_cast<float>(px) * 0.92f)));
            lay = px == base ? own : fonts.layout(text, px, bold, wrap, lineSpacing);
        }
    }
    if (lay.lines.empty() || lay.width <= 0) {
        bitmap_.reset();
        preferred_ = Vec2(0.0f);
        return;
    }
    // The bitmap keeps its id across changes so the painter updates one texture in place.
    if (!bitmap_) bitmap_ = Sprites::makeBitmap(0, 0);
    fonts.rasterise(lay, px, bold, align, *bitmap_);
    ++bitmap_->version;
    ++rasterCount_;
    preferred_ = Vec2(static_cast<float>(lay.width), static_cast<float>(lay.height)) / canvasScale;
}

void Text::populate(UiMesh& mesh, const UiDrawContext& ctx) {
    rebuild(ctx.canvasScale, ctx.rect.width, ctx.rect.height);
    if (!bitmap_) return;
    Vec4 c = drawColor(ctx.groupAlpha);
    if (c.a <= 0.0f) return;
    const UiRect& r = ctx.rect;
    Vec2 sz = Vec2(static_cast<float>(bitmap_->width), static_cast<float>(bitmap_->height)) / rasterScale_;
    int h = static_cast<int>(alignment) % 3, v = static_cast<int>(alignment) / 3;
    float x = h == 0 ? r.x : h == 1 ? r.x + (r.width - sz.x) * 0.5f : r.xMax() - sz.x;
    float top = v == 0 ? r.yMax() : v == 1 ? r.center().y + sz.y * 0.5f : r.y + sz.y;
    UiRect local{x, top - sz.y, sz.x, sz.y};

    // Glyphs blur when a texel straddles two pixels: snap the label to whole pixels
    // unless it is turned.
    UiDrawContext snapped = ctx;
    if (ctx.toScreen[0][1] == 0.0f && ctx.toScreen[1][0] == 0.0f) {
        Vec2 p = ctx.screenPoint({local.x, local.yMax()});
        snapped.toScreen[2][0] += std::round(p.x) - p.x;
        snapped.toScreen[2][1] += std::round(p.y) - p.y;
    }
    mesh.bitmap = bitmap_.get();
    auto at = [&](Vec2 off, Vec4 col) {
        UiRect q = local;
        q.x += off.x;
        q.y += off.y;
        mesh.rect(snapped, q, {0.0f, 0.0f}, {1.0f, 1.0f}, col);
    };
    float alphaScale = c.a;
    if (shadow)
        at({shadowDistance.x, -shadowDistance.y}, Vec4(Vec3(shadowColor), shadowColor.a * alphaScale));
    if (outline) {
        Vec4 oc(Vec3(outlineColor), outlineColor.a * alphaScale);
        const Vec2 d = outlineDistance;
        at({d.x, d.y}, oc);
        at({-d.x, d.y}, oc);
        at({d.x, -d.y}, oc);
        at({-d.x, -d.y}, oc);
    }
    at({0.0f, 0.0f}, c);
}

}  // namespace lr

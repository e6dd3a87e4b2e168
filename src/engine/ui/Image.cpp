#include "engine/ui/Image.h"

#include <cmath>

namespace lr {

namespace {

// Maps a point of the drawn rectangle to the sprite's uv rectangle (uv0 at top-left).
struct UvMap {
    UiRect r;
    Vec2 uv0, uv1;
    Vec2 at(Vec2 p) const {
        float fx = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
        float fy = r.height != 0.0f ? (r.yMax() - p.y) / r.height : 0.0f;  // y up locally, v down
        return {uv0.x + (uv1.x - uv0.x) * fx, uv0.y + (uv1.y - uv0.y) * fy};
    }
};

UiVertex vert(const UiDrawContext& ctx, const UvMap& m, Vec2 p, Vec4 c) {
    return {ctx.screenPoint(p), m.at(p), c};
}

// Pie sweep over the rectangle: the set of points whose angle about the centre, measured in
// the rectangle's own normalised square, lies within the sweep. Fan edges stop at the
// rectangle's corners, so the triangles cover exactly that set.
void radialFill(UiMesh& mesh, const UiDrawContext& ctx, const UvMap& m, int origin, bool clockwise,
                float amount, Vec4 color) {
    const UiRect& r = m.r;
    Vec2 c = r.center(), half = r.size() * 0.5f;
    // Start angle in degrees, y up: bottom -90, right 0, top 90, left 180.
    static const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    float start = starts[((origin % 4) + 4) % 4];
    float sweep = 360.0f * amount * (clockwise ? -1.0f : 1.0f);
    auto edgePoint = [&](float deg) {
        float a = deg * math::kDeg2Rad;
        Vec2 d(std::cos(a), std::sin(a));
        float k = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));  // onto the unit square's edge
        return c + d * k * half;
    };
    std::vector<float> angles{start};
    // Corners of the unit square sit at 45 + 90k degrees; include those inside the sweep.
    float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    std::vector<float> corners;
    for (int k = -8; k <= 8; ++k) {
        float a = 45.0f + 90.0f * static_cast<float>(k);
        if (a > lo && a < hi) corners.push_back(a);
    }
    if (clockwise)
        for (auto it = corners.rbegin(); it != corners.rend(); ++it) angles.push_back(*it);
    else
        angles.insert(angles.end(), corners.begin(), corners.end());
    angles.push_back(start + sweep);
    UiVertex centre = vert(ctx, m, c, color);
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        mesh.triangle(centre, vert(ctx, m, edgePoint(angles[i]), color),
                      vert(ctx, m, edgePoint(angles[i + 1]), color));
}


}  // namespace

void UiMesh::sliced(const UiDrawContext& ctx, const UiRect& r, const Sprite& s, Vec2 uv0, Vec2 uv1, Vec4 color) {
    float l = s.border.x, b = s.border.y, rt = s.border.z, t = s.border.w;
    float fx = (l + rt) > r.width && (l + rt) > 0 ? r.width / (l + rt) : 1.0f;
    float fy = (b + t) > r.height && (b + t) > 0 ? r.height / (b + t) : 1.0f;
    float xs[4] = {r.x, r.x + l * fx, r.xMax() - rt * fx, r.xMax()};
    float ys[4] = {r.yMax(), r.yMax() - t * fy, r.y + b * fy, r.y};  // top to bottom
    Vec2 px = s.size();
    float us[4] = {uv0.x, uv0.x + (px.x > 0 ? l / px.x : 0) * (uv1.x - uv0.x),
                   uv1.x - (px.x > 0 ? rt / px.x : 0) * (uv1.x - uv0.x), uv1.x};
    float vs[4] = {uv0.y, uv0.y + (px.y > 0 ? t / px.y : 0) * (uv1.y - uv0.y),
                   uv1.y - (px.y > 0 ? b / px.y : 0) * (uv1.y - uv0.y), uv1.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j] <= ys[j + 1]) continue;
            UiRect cell = UiRect::fromMinMax({xs[i], ys[j + 1]}, {xs[i + 1], ys[j]});
            rect(ctx, cell, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color);
        }
}

void Image::setFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : math::clamp01(amount);
}

void Image::populate(UiMesh& mesh, const UiDrawContext& ctx) {
    Vec4 color = drawColor(ctx.groupAlpha);
    if (color.a <= 0.0f) return;
    const Sprite* s = sprite.get();
    Vec2 uv0(0.0f), uv1(1.0f);
    if (s && s->bitmap && s->bitmap->width > 0 && s->bitmap->height > 0) {
        mesh.bitmap = s->bitmap.get();
        Vec2 bm(static_cast<float>(s->bitmap->width), static_cast<float>(s->bitmap->height));
        uv0 = Vec2(s->rect.x, s->rect.y) / bm;
        uv1 = Vec2(s->rect.x + s->rect.z, s->rect.y + s->rect.w) / bm;
    } else {
        s = nullptr;
    }
    UiRect r = ctx.rect;
    if (preserveAspect && s && type != Type::Sliced && s->rect.z > 0 && s->rect.w > 0 && r.width > 0 &&
        r.height > 0) {
        float aspect = s->rect.z / s->rect.w;
        Vec2 size =
            r.width / r.height > aspect ? Vec2(r.height * aspect, r.height) : Vec2(r.width, r.width / aspect);
        // Keep the pivot's place: the picture shrinks towards it.
        Vec2 pivotFrac = -r.min() / r.size();
        r = {-pivotFrac.x * size.x, -pivotFrac.y * size.y, size.x, size.y};
    }
    if (type == Type::Sliced && s && (s->border.x + s->border.y + s->border.z + s->border.w) > 0) {
        mesh.sliced(ctx, r, *s, uv0, uv1, color);
        return;
    }
    if (type != Type::Filled || fillAmount_ >= 1.0f) {
        mesh.rect(ctx, r, uv0, uv1, color);
        return;
    }
    if (fillAmount_ <= 0.0f) return;
    UvMap m{r, uv0, uv1};
    UiRect part = r;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            part.width = r.width * fillAmount_;
            if (fillOrigin == Right) part.x = r.xMax() - part.width;
            break;
        case FillMethod::Vertical:
            part.height = r.height * fillAmount_;
            if (fillOrigin == Top) part.y = r.yMax() - part.height;
            break;
        case FillMethod::Radial360:
            radialFill(mesh, ctx, m, fillOrigin, fillClockwise, fillAmount_, color);
            return;
    }
    mesh.rect(ctx, part, m.at({part.x, part.yMax()}), m.at({part.xMax(), part.y}), color);
}

}  // namespace lr

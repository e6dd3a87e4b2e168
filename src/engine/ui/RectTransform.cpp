/*
 * Turns anchors, pivot, size and transform into rectangles and matrices. contextOf climbs from an
 * object to its outermost canvas, then runs layout for each object on the way back down,
 * multiplying the results into one matrix from local units to screen pixels. rect, screenRect and
 * screenCenter repeat that walk on each call, so they follow the current anchors and screen size
 * with nothing to invalidate.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace lr {

namespace {
void currentScreen(int& w, int& h) {
    UiSystem* ui = UiSystem::current();
    w = ui ? ui->screenWidth() : 1280;
    h = ui ? ui->screenHeight() : 720;
}
}  // namespace

Vec2 RectTransform::anchoredPosition() const {
    const Vec3& p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3 l = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, l.z});
}

void RectTransform::stretch() {
    // Pivot and localPosition stay as they are, so an element that was moved keeps its offset from
    // the parent.
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    sizeDelta = Vec2(0.0f);
}

void RectTransform::anchorAt(Vec2 anchor, Vec2 size) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
}

void RectTransform::layout(const RectTransform* rt, const GameObject& obj, const UiRect& parentRect,
                           UiRect& rect, Mat3& toParent) {
    Vec2 lo = parentRect.min(), hi = parentRect.max(), pivot(0.5f), size = parentRect.size();
    if (rt) {
        lo = parentRect.min() + rt->anchorMin * parentRect.size();
        hi = parentRect.min() + rt->anchorMax * parentRect.size();
        // Example: a parent 400 wide starting at x -200, anchors 0 and 1, sizeDelta -20: lo is
        // -200, hi is 200 and the width is 380.
        size = (hi - lo) + rt->sizeDelta;
        pivot = rt->pivot;
    }
    const Transform& t = obj.transform();
    Vec2 pos = lo + (hi - lo) * pivot + Vec2(t.localPosition().x, t.localPosition().y);
    // The pivot is the local origin, so the turn and scale in toParent act about it. A width of
    // 100 with pivot 0.25 runs from -25 to 75.
    rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};

    // Only the turn about z matters on a flat canvas; read it off the turned x axis so a
    // tween's quaternion never goes through Euler angles.
    Vec3 ax = t.localRotation() * Vec3(1.0f, 0.0f, 0.0f);
    float c = 1.0f, s = 0.0f;
    float len = std::sqrt(ax.x * ax.x + ax.y * ax.y);
    // An x axis turned to point straight along z has no direction on the canvas; it counts as
    // unturned rather than dividing by zero.
    if (len > 1e-6f) {
        c = ax.x / len;
        s = ax.y / len;
    }
    Vec2 sc(t.localScale().x, t.localScale().y);
    // The arguments are columns: scaled and turned x axis, the same for y, then the pivot's place
    // in the parent.
    toParent = Mat3(Vec3(c * sc.x, s * sc.x, 0.0f), Vec3(-s * sc.y, c * sc.y, 0.0f), Vec3(pos, 1.0f));
}

bool RectTransform::contextOf(const GameObject& obj, int screenWidth, int screenHeight, UiDrawContext& out) {
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    // The climb doesn't stop at the first canvas: later finds overwrite earlier ones, so the
    // outermost wins.
    for (const GameObject* g = &obj; g; g = g->parent()) {
        chain.push_back(g);
        if (const Canvas* c = g->GetComponent<Canvas>()) canvas = c;
    }
    if (!canvas) return false;
    // Lay out from the outermost canvas down.
    while (!chain.empty() && chain.back() != &canvas->gameObject()) chain.pop_back();
    float s = canvas->scaleFactor(screenWidth, screenHeight);
    float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    out.canvasScale = s;
    out.screenWidth = screenWidth;
    out.screenHeight = screenHeight;
    out.rect = {-w * 0.5f / s, -h * 0.5f / s, w / s, h / s};
    // Flips y and moves the origin to the screen's middle. At 1280x720 and scale 2 the root is
    // 640x360 units, and its top right corner (320, 180) lands on pixel (1280, 0).
    out.toScreen = Mat3(Vec3(s, 0.0f, 0.0f), Vec3(0.0f, -s, 0.0f), Vec3(w * 0.5f, h * 0.5f, 1.0f));
    out.groupAlpha = 1.0f;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const GameObject* g = *it;
        // The canvas object itself is not laid out: its rectangle is the screen, whatever its own
        // transform says. Its CanvasGroup still counts below.
        if (it != chain.rbegin()) {
            UiRect rect;
            Mat3 toParent;
            layout(g->GetComponent<RectTransform>(), *g, out.rect, rect, toParent);
            out.rect = rect;
            out.toScreen = out.toScreen * toParent;
        }
        if (const CanvasGroup* cg = g->GetComponent<CanvasGroup>()) out.groupAlpha *= cg->alpha;
    }
    return true;
}

UiRect RectTransform::rect() const {
    int w, h;
    currentScreen(w, h);
    UiDrawContext ctx;
    if (contextOf(gameObject(), w, h, ctx)) return ctx.rect;
    // With no canvas above there is no parent rectangle to measure, so sizeDelta alone serves as
    // the size.
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

UiRect RectTransform::screenRect() const {
    int w, h;
    currentScreen(w, h);
    UiDrawContext ctx;
    if (!contextOf(gameObject(), w, h, ctx)) return {};
    const UiRect& r = ctx.rect;
    // All four corners are needed, since under a turn any of them may be the outermost.
    Vec2 a = ctx.screenPoint({r.x, r.y}), b = ctx.screenPoint({r.xMax(), r.y});
    Vec2 c = ctx.screenPoint({r.xMax(), r.yMax()}), d = ctx.screenPoint({r.x, r.yMax()});
    return UiRect::fromMinMax(glm::min(glm::min(a, b), glm::min(c, d)),
                              glm::max(glm::max(a, b), glm::max(c, d)));
}

Vec2 RectTransform::screenCenter() const {
    int w, h;
    currentScreen(w, h);
    UiDrawContext ctx;
    if (!contextOf(gameObject(), w, h, ctx)) return {};
    return ctx.screenPoint(ctx.rect.center());
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

}  // namespace lr

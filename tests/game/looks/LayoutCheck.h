#pragma once
// What a player would call a broken layout, found in the live UI trees as they stand: a control
// or a word off the screen's edge, two things that cover each other, a control or a word poking
// out of the card it belongs to or touching its edge. Only what is seen counts: what lies under
// a full-screen page (a dimmer, a backdrop) is covered by design, and so are inactive and
// faded-out objects and what a scrolling list clips away.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"

namespace lr::test {

struct LayoutItem {
    enum class Kind { Control, Label, Picture };
    GameObject* obj = nullptr;
    Kind kind = Kind::Picture;
    UiRect box;              // screen pixels, origin top-left
    bool container = false;  // something else in the list lies below it
};

/// Screen pixels the glyphs of a label cover inside its rectangle (as Text draws them).
inline UiRect glyphBox(Text& t, const UiRect& screen, float scale) {
    const float units = scale > 0.0f ? 1.0f / scale : 1.0f;
    t.rebuild(scale, screen.width * units, screen.height * units);  // larger text fits its room as drawn
    const Vec2 size = t.preferredSize() * scale;
    const int h = static_cast<int>(t.alignment) % 3, v = static_cast<int>(t.alignment) / 3;
    const float x = h == 0   ? screen.x
                    : h == 1 ? screen.x + (screen.width - size.x) * 0.5f
                             : screen.xMax() - size.x;
    const float y = v == 0   ? screen.y
                    : v == 1 ? screen.y + (screen.height - size.y) * 0.5f
                             : screen.yMax() - size.y;
    return {x, y, size.x, size.y};
}

inline bool isBelow(const GameObject* child, const GameObject* ancestor) {
    for (const GameObject* g = child ? child->parent() : nullptr; g; g = g->parent())
        if (g == ancestor) return true;
    return false;
}

inline std::string pathOf(const GameObject* g) {
    std::string out = g->name;
    for (const GameObject* p = g->parent(); p; p = p->parent()) out = p->name + "/" + out;
    return out;
}

/// Collects what is seen on screen now, top page last: whatever a full-screen page covers is
/// dropped when that page is met in drawing order.
class LayoutScan {
  public:
    /// `only`, when given, names the canvases looked at (an overlay of the system's, which sits
    /// over whatever the game shows, is checked on its own).
    LayoutScan(int width, int height, std::set<std::string> ignored, const std::set<std::string>& only = {})
        : w_(static_cast<float>(width)), h_(static_cast<float>(height)), ignored_(std::move(ignored)) {
        std::vector<Canvas*> canvases;
        for (Canvas* c : Canvas::liveCanvases())
            if (c->sortsOnItsOwn() && (only.empty() || only.count(c->gameObject().name)))
                canvases.push_back(c);
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
        for (Canvas* c : canvases) {
            scale_ = c->scaleFactor(width, height);
            walk(c->gameObject(), 1.0f, nullptr, true);
        }
        for (LayoutItem& a : items_)
            for (const LayoutItem& b : items_)
                if (isBelow(b.obj, a.obj)) a.container = true;
    }
    const std::vector<LayoutItem>& items() const { return items_; }

    /// Every fault, one line each, empty when the layout is sound.
    std::vector<std::string> faults() const {
        std::vector<std::string> out;
        const float tol = 0.5f;
        // A word's line box has its leading above and below already; sideways it keeps a margin.
        auto inside = [&](const UiRect& inner, const UiRect& outer, float margin) {
            return inner.x >= outer.x + margin - tol && inner.y >= outer.y - tol &&
                   inner.xMax() <= outer.xMax() - margin + tol && inner.yMax() <= outer.yMax() + tol;
        };
        const UiRect screen{0.0f, 0.0f, w_, h_};
        for (const LayoutItem& a : items_) {
            if (!inside(a.box, screen, 0.0f)) out.push_back(pathOf(a.obj) + " runs off the screen");
            // Inside the nearest container it belongs to; a word keeps clear of the edge.
            for (const GameObject* p = a.obj->parent(); p; p = p->parent()) {
                const LayoutItem* holder = find(p);
                if (!holder || !holder->container) continue;
                const float margin = a.kind == LayoutItem::Kind::Label ? 4.0f * scaleOf(a) : 0.0f;
                if (!inside(a.box, holder->box, margin))
                    out.push_back(
                        pathOf(a.obj) +
                        (a.kind == LayoutItem::Kind::Label ? " touches or leaves " : " pokes out of ") +
                        p->name);
                break;
            }
        }
        for (size_t i = 0; i < items_.size(); ++i)
            for (size_t j = i + 1; j < items_.size(); ++j) {
                const LayoutItem &a = items_[i], &b = items_[j];
                if (isBelow(a.obj, b.obj) || isBelow(b.obj, a.obj)) continue;
                const UiRect cut = UiRect::intersect(a.box, b.box);
                if (cut.width > tol && cut.height > tol)
                    out.push_back(pathOf(a.obj) + " and " + pathOf(b.obj) + " cover each other");
            }
        return out;
    }

  private:
    struct Seen {
        GameObject* obj;
        float scale;
    };
    const LayoutItem* find(const GameObject* g) const {
        for (const LayoutItem& i : items_)
            if (i.obj == g) return &i;
        return nullptr;
    }
    float scaleOf(const LayoutItem& i) const {
        for (const Seen& s : scales_)
            if (s.obj == i.obj) return s.scale;
        return 1.0f;
    }

    void walk(GameObject& g, float alpha, const UiRect* clip, bool root) {
        if (!g.activeInHierarchy()) return;
        if (!root)
            if (Canvas* c = g.GetComponent<Canvas>(); c && c->sortsOnItsOwn()) return;  // its own turn
        if (ignored_.count(g.name)) return;
        if (const CanvasGroup* cg = g.GetComponent<CanvasGroup>()) alpha *= cg->alpha;
        if (alpha <= 0.05f) return;
        auto* rt = g.GetComponent<RectTransform>();
        UiRect box = rt ? rt->screenRect() : UiRect{0.0f, 0.0f, w_, h_};
        if (Graphic* gr = g.GetComponent<Graphic>(); gr && gr->isLive()) {
            const bool fullScreen = box.width >= w_ * 0.95f && box.height >= h_ * 0.95f;
            const float seen = gr->drawColor(alpha).a;
            if (fullScreen && gr->raycastTarget) {
                items_.clear();  // a page over everything drawn so far
                scales_.clear();
            } else if (!fullScreen && seen > 0.05f) {
                LayoutItem item;
                item.obj = &g;
                item.box = box;
                if (auto* t = dynamic_cast<Text*>(gr)) {
                    const bool blank = t->text.find_first_not_of(" \n\t") == std::string::npos;
                    item.kind = LayoutItem::Kind::Label;
                    item.box = glyphBox(*t, box, scale_);
                    if (blank || item.box.width <= 0.0f) item.obj = nullptr;
                } else {
                    item.kind =
                        g.GetComponent<Selectable>() ? LayoutItem::Kind::Control : LayoutItem::Kind::Picture;
                    // A plate that fills most of its parent backs it: it is part of the parent.
                    const GameObject* p = g.parent();
                    const auto* prt = p ? p->GetComponent<RectTransform>() : nullptr;
                    if (item.kind == LayoutItem::Kind::Picture && prt) {
                        const UiRect pr = prt->screenRect();
                        if (box.width * box.height >= 0.8f * pr.width * pr.height) item.obj = nullptr;
                    }
                }
                if (item.obj && clip) {
                    item.box = UiRect::intersect(item.box, *clip);
                    if (item.box.width <= 0.5f || item.box.height <= 0.5f) item.obj = nullptr;
                }
                if (item.obj) {
                    items_.push_back(item);
                    scales_.push_back({&g, scale_});
                }
            }
        }
        UiRect inner;
        const UiRect* childClip = clip;
        if (UiSystem::clipsChildren(g)) {
            inner = clip ? UiRect::intersect(box, *clip) : box;
            childClip = &inner;
        }
        for (Transform* t : g.transform().children()) walk(t->gameObject(), alpha, childClip, false);
    }

    float w_, h_, scale_ = 1.0f;
    std::set<std::string> ignored_;
    std::vector<LayoutItem> items_;
    std::vector<Seen> scales_;
};

}  // namespace lr::test

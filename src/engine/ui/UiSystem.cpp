#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/BackStop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"

namespace lr {

namespace {

// Takes the extremes of all four corners, because the matrix may turn or mirror the rectangle and
// then no fixed corner is the minimum.
UiRect screenBounds(const UiDrawContext& ctx) {
    const UiRect& r = ctx.rect;
    Vec2 a = ctx.screenPoint({r.x, r.y}), b = ctx.screenPoint({r.xMax(), r.y});
    Vec2 c = ctx.screenPoint({r.xMax(), r.yMax()}), d = ctx.screenPoint({r.x, r.yMax()});
    return UiRect::fromMinMax(glm::min(glm::min(a, b), glm::min(c, d)),
                              glm::max(glm::max(a, b), glm::max(c, d)));
}

bool containsScreenPoint(const UiDrawContext& ctx, Vec2 p) {
    if (std::fabs(glm::determinant(ctx.toScreen)) < 1e-12f) return false;  // scaled to nothing
    // Tests in the local frame, so a turned rectangle is hit exactly rather than by its screen
    // bounds.
    Vec3 local = glm::inverse(ctx.toScreen) * Vec3(p, 1.0f);
    return ctx.rect.contains({local.x, local.y});
}

void childContext(const GameObject& obj, const UiDrawContext& parent, UiDrawContext& out) {
    // Copies the parent first so that group alpha, canvas scale and screen size carry down; layout
    // then replaces the rectangle and the matrix.
    out = parent;
    UiRect rect;
    Mat3 toParent;
    RectTransform::layout(obj.GetComponent<RectTransform>(), obj, parent.rect, rect, toParent);
    out.rect = rect;
    // With column vectors the right-hand matrix applies first: local to parent, then parent to
    // screen.
    out.toScreen = parent.toScreen * toParent;
}

void flatRect(UiPainter& painter, UiRect r, Vec4 color) {
    UiVertex v[6] = {{{r.x, r.y}, {0, 0}, color},           {{r.xMax(), r.y}, {0, 0}, color},
                     {{r.xMax(), r.yMax()}, {0, 0}, color}, {{r.x, r.y}, {0, 0}, color},
                     {{r.xMax(), r.yMax()}, {0, 0}, color}, {{r.x, r.yMax()}, {0, 0}, color}};
    painter.drawTriangles(v, 6, nullptr);
}

// An object whose canvas draws in its own turn among the canvases, not inside its parent's.
bool sortsOnItsOwn(const GameObject& obj) {
    const Canvas* c = obj.GetComponent<Canvas>();
    return c && c->overrideSorting && c->sortsOnItsOwn();
}

// A RectMask clips its object's subtree, and so does a scroll view's viewport, mask or not.

// Every live behaviour of an object, taken before any of them runs: a handler may add or
// remove components.
std::vector<Behaviour*> liveBehaviours(GameObject& obj) {
    std::vector<Behaviour*> out;
    for (Behaviour* b : obj.GetComponents<Behaviour>())
        if (b->isLive()) out.push_back(b);
    return out;
}

}  // namespace

UiSystem* UiSystem::current() {
    return Runtime::hasCurrent() ? Runtime::current().system<UiSystem>() : nullptr;
}

void UiSystem::setScreenSize(int width, int height) {
    // An empty size is ignored, so layout and hit tests keep working with the last usable one.
    if (width > 0 && height > 0) {
        screenW_ = width;
        screenH_ = height;
    }
}

std::vector<Canvas*> UiSystem::sortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::liveCanvases()) {
        // A canvas inside another one is part of that one's tree, unless it sorts on its own.
        if (c->sortsOnItsOwn()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->serial_ < b->serial_;
    });
    return out;
}

// ---- drawing ---------------------------------------------------------------------------

void UiSystem::draw(UiPainter& painter, int screenWidth, int screenHeight) {
    setScreenSize(screenWidth, screenHeight);
    painter.begin(screenWidth, screenHeight);
    for (Canvas* c : sortedCanvases()) {
        UiDrawContext root;
        if (!RectTransform::contextOf(c->gameObject(), screenW_, screenH_, root)) continue;
        drawNode(painter, c->gameObject(), root, true, nullptr);
    }
    // Drawn after the canvases, outside all clips, so caret and ring lie above everything else.
    drawCaret(painter);
    drawFocusRing(painter);
    painter.end();
}

bool UiSystem::clipsChildren(const GameObject& obj) {
    if (const RectMask* m = obj.GetComponent<RectMask>(); m && m->enabled()) return true;
    if (const ScrollRect* sr = obj.GetComponent<ScrollRect>(); sr && sr->isLive() && !sr->viewport)
        return true;
    if (const GameObject* p = obj.parent())
        if (const ScrollRect* sr = p->GetComponent<ScrollRect>(); sr && sr->isLive() && sr->viewport)
            return &sr->viewport->gameObject() == &obj;
    return false;
}

void UiSystem::drawNode(UiPainter& painter, GameObject& obj, const UiDrawContext& parent, bool root,
                        const UiRect* clip) {
    if (!obj.activeInHierarchy()) return;
    if (!root && sortsOnItsOwn(obj)) return;  // drawn in its own turn
    UiDrawContext ctx = parent;
    if (!root) {
        childContext(obj, parent, ctx);
        if (const CanvasGroup* cg = obj.GetComponent<CanvasGroup>()) ctx.groupAlpha *= cg->alpha;
    }
    if (ctx.groupAlpha <= 0.0f) return;  // a faded-out panel draws nothing below it
    if (Graphic* g = obj.GetComponent<Graphic>(); g && g->isLive()) {
        mesh_.clear();
        g->populate(mesh_, ctx);
        if (!mesh_.vertices.empty())
            painter.drawTriangles(mesh_.vertices.data(), mesh_.vertices.size(), mesh_.bitmap);
    }
    UiRect inner;
    const UiRect* childClip = clip;
    if (clipsChildren(obj)) {
        inner = screenBounds(ctx);
        if (clip) inner = UiRect::intersect(inner, *clip);
        painter.pushClip(inner.xywh());
        childClip = &inner;
    }
    const auto& kids = obj.transform().children();
    for (size_t i = 0; i < kids.size(); ++i) drawNode(painter, kids[i]->gameObject(), ctx, false, childClip);
    if (childClip != clip) painter.popClip();
}

void UiSystem::drawFocusRing(UiPainter& painter) {
    Selectable* s = selected_.get();
    if (!s || !reachable(*s)) return;
    UiDrawContext ctx;
    if (!RectTransform::contextOf(s->gameObject(), screenW_, screenH_, ctx)) return;
    // The mark follows the control's own shape: a ring round a round button, a rounded
    // outline round a rounded one, a plain frame round anything else.
    const float pad = 6.0f, thickness = 4.0f;
    const UiRect& r = ctx.rect;
    const UiRect around{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
    const Vec4 c(1.0f, 0.82f, 0.15f, 1.0f);
    const Graphic* shown = s->tintTarget();
    const auto* image = dynamic_cast<const Image*>(shown);
    const Sprite* shape = image ? image->sprite.get() : nullptr;
    SpriteRef outline;
    if (shape && shape->round)
        outline = Sprites::ring(256, thickness * 256.0f / std::max(1.0f, std::max(around.width, around.height)));
    else if (shape && shape->border.x > 0.0f)
        outline = Sprites::roundedOutline(shape->border.x + pad, thickness);
    if (outline && outline->bitmap) {
        outline->bitmap->ready();
        UiMesh m;
        m.bitmap = outline->bitmap.get();
        if (outline->round)
            m.rect(ctx, around, {0.0f, 0.0f}, {1.0f, 1.0f}, c);
        else
            m.sliced(ctx, around, *outline, {0.0f, 0.0f}, {1.0f, 1.0f}, c);
        painter.drawTriangles(m.vertices.data(), m.vertices.size(), m.bitmap);
        return;
    }
    const UiRect b = screenBounds(ctx);
    const float p = pad * ctx.canvasScale, t = thickness * ctx.canvasScale;
    const UiRect f{b.x - p, b.y - p, b.width + 2 * p, b.height + 2 * p};
    flatRect(painter, {f.x, f.y, f.width, t}, c);
    flatRect(painter, {f.x, f.yMax() - t, f.width, t}, c);
    flatRect(painter, {f.x, f.y + t, t, f.height - 2 * t}, c);
    flatRect(painter, {f.xMax() - t, f.y + t, t, f.height - 2 * t}, c);
}

void UiSystem::drawCaret(UiPainter& painter) {
    InputField* f = focused_.get();
    Text* t = f ? f->textComponent.get() : nullptr;
    if (!t || !t->gameObject().activeInHierarchy()) return;
    if (Runtime::hasCurrent() && std::fmod(Runtime::current().time().unscaledTime(), 1.0) >= 0.6) return;
    // With nothing typed yet the caret stands a clear gap before the placeholder's first
    // letter, in the placeholder's own frame, so it never covers or touches it at any size.
    Text* hint = f->placeholder.get();
    const bool beforeHint =
        t->text.empty() && hint && hint->isActiveAndEnabled() && hint->preferredSize().y > 0.0f;
    Text* at = beforeHint ? hint : t;
    UiDrawContext ctx;
    if (!RectTransform::contextOf(at->gameObject(), screenW_, screenH_, ctx)) return;
    const UiRect& r = ctx.rect;
    const Vec2 size = at->preferredSize();
    const float h = size.y > 0.0f ? size.y : static_cast<float>(t->fontSize) * 1.2f * Text::scale();
    const int ha = static_cast<int>(at->alignment) % 3, va = static_cast<int>(at->alignment) / 3;
    const float start = ha == 0 ? r.x : ha == 1 ? r.center().x - size.x * 0.5f : r.xMax() - size.x;
    constexpr float kWidth = 2.0f;
    float x = start + size.x + 1.0f;  // just after the last letter typed
    if (beforeHint) x = start - std::max(3.0f, h * 0.18f) - kWidth;
    const float top = va == 0 ? r.yMax() : va == 1 ? r.center().y + h * 0.5f : r.y + h;
    UiMesh caret;
    caret.rect(ctx, {x, top - h, kWidth, h}, {0, 0}, {1, 1}, t->drawColor(ctx.groupAlpha));
    painter.drawTriangles(caret.vertices.data(), caret.vertices.size(), nullptr);
}

// ---- hit testing -----------------------------------------------------------------------

GameObject* UiSystem::hitTest(Vec2 screenPos) const {
    auto canvases = sortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        UiDrawContext root;
        if (!RectTransform::contextOf((*it)->gameObject(), screenW_, screenH_, root)) continue;
        // A nested canvas that sorts on its own still lets pointers through where a group
        // round it does.
        bool passThrough = false;
        for (const GameObject* g = (*it)->gameObject().parent(); g && !passThrough; g = g->parent())
            if (const CanvasGroup* cg = g->GetComponent<CanvasGroup>(); cg && !cg->blocksRaycasts)
                passThrough = true;
        if (passThrough) continue;
        GameObject* hit = nullptr;
        hitNode((*it)->gameObject(), root, true, screenPos, hit);
        if (hit) return hit;
    }
    return nullptr;
}

// Walks in drawing order, so the last graphic under the point is the one drawn on top.
void UiSystem::hitNode(GameObject& obj, const UiDrawContext& parent, bool root, Vec2 pos,
                       GameObject*& hit) const {
    if (!obj.activeInHierarchy()) return;
    if (!root && sortsOnItsOwn(obj)) return;  // hit in its own turn
    UiDrawContext ctx = parent;
    if (!root) childContext(obj, parent, ctx);
    if (const CanvasGroup* cg = obj.GetComponent<CanvasGroup>(); cg && !cg->blocksRaycasts) return;
    if (clipsChildren(obj) && !screenBounds(ctx).contains(pos))
        return;  // nothing below a mask is hit outside it
    if (Graphic* g = obj.GetComponent<Graphic>();
        g && g->isLive() && g->raycastTarget && containsScreenPoint(ctx, pos))
        hit = &obj;
    const auto& kids = obj.transform().children();
    for (size_t i = 0; i < kids.size(); ++i) hitNode(kids[i]->gameObject(), ctx, false, pos, hit);
}

GameObject* UiSystem::pressTarget(GameObject* hit) {
    // Climbs from the graphic to the nearest live control, so a tap on a button's label presses
    // the button. The search ends at the canvas; with no control found, the graphic itself is the
    // target.
    for (GameObject* g = hit; g; g = g->parent()) {
        if (Selectable* s = g->GetComponent<Selectable>(); s && s->isLive()) return g;
        if (g->GetComponent<Canvas>()) break;
    }
    return hit;
}

bool UiSystem::targetInteractable(GameObject* target) {
    if (!target) return false;
    Selectable* s = target->GetComponent<Selectable>();
    // An object without a live Selectable counts as interactable, so its own pointer handlers
    // still run.
    return !(s && s->isLive()) || s->isInteractable();
}

// ---- pointer dispatch ------------------------------------------------------------------

void UiSystem::pointerDown(Vec2 screenPos, int id) {
    dispatchDown(pressTarget(hitTest(screenPos)), id, screenPos);
}

void UiSystem::pointerUp(Vec2 screenPos, int id) {
    dispatchUp(id, screenPos, Release::Normal);
}

void UiSystem::dispatchDown(GameObject* target, int id, Vec2 pos) {
    // Cancel delivers the pointer-up without a click, so the old target is not left held.
    if (pointers_.count(id)) dispatchUp(id, pos, Release::Cancel);  // a down we never saw end
    // A press anywhere but on the focused field ends its editing, including a press on nothing.
    if (InputField* f = focused_.get(); f && (!target || target != &f->gameObject())) f->deactivate();

    PointerState st;
    st.pressPos = st.lastPos = pos;
    if (target) {
        // Checked before the scroll views, so dragging a bar inside a list moves the bar and not
        // the list.
        if (Scrollbar* sb = target->GetComponent<Scrollbar>(); sb && sb->isInteractable())
            st.dragging = target;
        // Otherwise the nearest live scroll view around the target takes the drag, up to and
        // including the canvas object.
        for (GameObject* g = target; g && !st.dragging; g = g->parent()) {
            if (ScrollRect* sr = g->GetComponent<ScrollRect>(); sr && sr->isLive()) st.dragging = g;
            if (g->GetComponent<Canvas>()) break;
        }
    }
    // A control that is not interactable still catches the pointer, but fires nothing.
    bool live = targetInteractable(target);
    // `dragging` is kept even when `pressed` is not, so a list can be scrolled from a disabled
    // button.
    if (live) st.pressed = target;
    // Stored before the handlers run, so one that releases or cancels this pointer finds its
    // state.
    pointers_[id] = st;
    if (!live) return;
    PointerEvent e{id, pos, pos, target, false};
    for (Behaviour* b : liveBehaviours(*target))
        if (b->alive() && b->isLive()) b->OnPointerDown(e);
}

void UiSystem::pointerMove(Vec2 screenPos, int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerState& st = it->second;
    Vec2 delta = screenPos - st.lastPos;
    st.lastPos = screenPos;
    GameObject* drag = st.dragging.get();
    if (!drag || !drag->activeInHierarchy()) {
        // A control that follows the pointer (a handle dragged into place) hears every move.
        GameObject* held = st.pressed.get();
        if (!held || delta == Vec2(0.0f)) return;
        PointerEvent e{id, screenPos, st.pressPos, held, false};
        for (Behaviour* b : liveBehaviours(*held))
            if (b->alive() && b->isLive()) b->OnPointerDrag(e);
        return;
    }
    if (Scrollbar* sb = drag->GetComponent<Scrollbar>(); sb && sb->isInteractable()) {
        st.dragStarted = true;
        sb->dragTo(screenPos);
        return;
    }
    ScrollRect* sr = drag->GetComponent<ScrollRect>();
    if (!sr || !sr->isLive()) return;
    if (!st.dragStarted) {
        if (glm::length(screenPos - st.pressPos) < kDragThreshold) return;
        st.dragStarted = true;  // from here on this pointer scrolls; its press will not click
    }
    Canvas* canvas = sr->gameObject().GetComponentInParent<Canvas>();
    float scale = canvas ? canvas->scaleFactor(screenW_, screenH_) : 1.0f;
    sr->scrollBy(Vec2(delta.x, -delta.y) / scale);
}

void UiSystem::dispatchUp(int id, Vec2 pos, Release how) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copies and erases the state before any handler runs, so a handler can start a new press with
    // the same id and `st` stays valid.
    PointerState st = it->second;
    pointers_.erase(it);
    GameObject* target = st.pressed.get();
    if (!target) return;
    // A normal release clicks if the pointer has not dragged and still lies over the control it
    // pressed. ForceClick skips both tests and Cancel fails them. This is settled before the
    // handlers run, as they may move or cover the target.
    bool eligible = how == Release::ForceClick ||
                    (how == Release::Normal && !st.dragStarted && pressTarget(hitTest(pos)) == target);
    PointerEvent e{id, pos, st.pressPos, target, eligible};
    for (Behaviour* b : liveBehaviours(*target))
        if (b->alive() && b->isLive()) b->OnPointerUp(e);
    // An OnPointerUp handler may have destroyed the target.
    if (!eligible || !target->alive()) return;
    if (Button* b = target->GetComponent<Button>(); b && b->isLive()) b->click();
}

void UiSystem::wheel(Vec2 screenPos, float notches) {
    // The innermost live scroll view around the point takes the whole movement. Unlike
    // pressTarget(), the climb does not end at a canvas.
    for (GameObject* g = hitTest(screenPos); g; g = g->parent())
        if (ScrollRect* sr = g->GetComponent<ScrollRect>(); sr && sr->isLive()) {
            sr->wheel(notches);
            return;
        }
}

// ---- keyboard and text -----------------------------------------------------------------

void UiSystem::keyDown(UiKey key) {
    // Only a field on screen and being typed in takes the keys: one whose page has gone
    // (hidden while it had the focus) must not swallow Enter for the page now shown.
    InputField* field = focused_.get();
    if (field && !(field->isLive() && field->isFocused())) field = nullptr;
    switch (key) {
        case UiKey::Enter:
            if (field) {
                field->deactivate();
                return;
            }
            // Nothing chosen on screen yet: Enter takes the page's first choice.
            if (Selectable* s = selected_.get(); !s || !reachable(*s)) selected_ = firstChoice();
            if (Selectable* s = selected_.get()) pressWithKey(*s);
            return;
        case UiKey::Backspace:
            if (field) field->backspace();
            return;
        case UiKey::Up:
        case UiKey::Down:
        case UiKey::Left:
        case UiKey::Right: {
            // An arrow leaves a field being typed in (it has no caret to move) for the control
            // that way, so that the keys reach past it too.
            if (field) {
                setFocus(nullptr);
                selected_ = field;
            }
            const Vec2 dir = key == UiKey::Up     ? Vec2(0.0f, -1.0f)
                             : key == UiKey::Down ? Vec2(0.0f, 1.0f)
                             : key == UiKey::Left ? Vec2(-1.0f, 0.0f)
                                                  : Vec2(1.0f, 0.0f);
            moveSelection(dir);
            return;
        }
    }
}

void UiSystem::select(Selectable* s) {
    selected_ = s;
}

std::vector<Selectable*> UiSystem::navigable() const {
    // What a finger can press: every live button not under something else, on a canvas whose
    // arrows walk its buttons (the HUD's steer instead), topmost canvas first.
    std::vector<Selectable*> out;
    auto canvases = sortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (!(*it)->keyboardNavigation) continue;
        for (Selectable* b : (*it)->gameObject().GetComponentsInChildren<Selectable>()) {
            const bool pressable = dynamic_cast<Button*>(b) || dynamic_cast<InputField*>(b);
            if (pressable && Canvas::drawnWith(b->gameObject()) == *it && reachable(*b)) out.push_back(b);
        }
    }
    return out;
}

bool UiSystem::reachable(const Selectable& s) const {
    if (!s.isInteractable() || !Canvas::drawnWith(s.gameObject())) return false;
    auto* rt = s.gameObject().GetComponent<RectTransform>();
    return rt && pressTarget(hitTest(rt->screenCenter())) == &s.gameObject();
}

Selectable* UiSystem::firstChoice() const {
    const std::vector<Selectable*> cands = navigable();
    if (cands.empty()) return nullptr;
    // The default of the topmost canvas; while it is still on its way in (a close button
    // that comes late), nothing, so that Enter cannot press what stands in for it.
    Canvas* top = Canvas::drawnWith(cands.front()->gameObject());
    for (Button* b : top->gameObject().GetComponentsInChildren<Button>())
        if (b->isDefault && Canvas::drawnWith(b->gameObject()) == top)
            return std::find(cands.begin(), cands.end(), b) != cands.end() ? b : nullptr;
    for (Selectable* s : cands)
        if (s->isDefault) return s;
    return cands.front();
}

void UiSystem::pressWithKey(Selectable& s) {
    if (auto* f = dynamic_cast<InputField*>(&s)) {
        setFocus(f);  // Enter on a field starts typing in it
        return;
    }
    GameObject* target = &s.gameObject();
    Vec2 c = target->GetComponent<RectTransform>() ? target->GetComponent<RectTransform>()->screenCenter()
                                                   : Vec2(0.0f);
    dispatchDown(target, kKeyboardPointer, c);
    dispatchUp(kKeyboardPointer, c, Release::ForceClick);
}

void UiSystem::moveSelection(Vec2 dir) {
    const std::vector<Selectable*> cands = navigable();
    if (cands.empty()) {
        selected_.reset();
        return;
    }
    Selectable* cur = selected_.get();
    if (!cur || std::find(cands.begin(), cands.end(), cur) == cands.end()) {
        selected_ = firstChoice();
        return;
    }
    auto centre = [this](const Selectable* s) {
        UiDrawContext ctx;
        return RectTransform::contextOf(s->gameObject(), screenW_, screenH_, ctx) ? ctx.screenPoint(ctx.rect.center())
                                                                                 : Vec2(0.0f);
    };
    const Vec2 from = centre(cur);
    Selectable* best = nullptr;
    float bestScore = 1e30f;
    for (Selectable* s : cands) {
        if (s == cur) continue;
        Vec2 d = centre(s) - from;
        float along = glm::dot(d, dir);
        if (along <= 0.5f) continue;
        // Prefer what lies straight ahead over what is nearer but off to the side.
        float side = std::fabs(d.x * dir.y - d.y * dir.x);
        float score = along + 2.0f * side;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (best) selected_ = best;
}

bool UiSystem::answerBackKey() {
    // Topmost first, each canvas from what it draws last: the first live back control, or the
    // first screen that holds the back key, decides.
    struct Search {
        const UiSystem& ui;
        Selectable* control = nullptr;
        bool held = false;
        bool visit(GameObject& g, bool root) {
            if (!g.activeInHierarchy()) return false;
            if (!root && sortsOnItsOwn(g)) return false;
            const auto& kids = g.transform().children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (visit((*it)->gameObject(), false)) return true;
            for (Selectable* s : g.GetComponents<Selectable>())
                if (s->answersBack && ui.reachable(*s)) {
                    control = s;
                    return true;
                }
            if (g.GetComponent<BackStop>()) {
                held = true;
                return true;
            }
            return false;
        }
    } search{*this};
    auto canvases = sortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (search.visit((*it)->gameObject(), true)) break;
    if (search.control) pressWithKey(*search.control);
    return search.control || search.held;
}

bool UiSystem::feedText(std::string_view utf8) {
    InputField* f = focused_.get();
    // False tells the caller that no field took the text.
    if (!f) return false;
    f->feedText(utf8);
    return true;
}

bool UiSystem::typeText(std::string_view text) {
    return feedText(text);
}

bool UiSystem::wantsTextInput() const {
    InputField* f = focused_.get();
    return f && f->isFocused() && f->isLive();
}

void UiSystem::setFocus(InputField* field) {
    InputField* old = focused_.get();
    // The same field again is activated only if it has lost its own focused state.
    if (old == field) {
        if (field && !field->isFocused()) field->activate();
        return;
    }
    // Set before the calls below, so code run by deactivate() already sees the new field, and a
    // nested call for that field takes the early branch above.
    focused_ = field;
    if (old) old->deactivate();
    if (field && !field->isFocused()) field->activate();
}

// ---- automation ------------------------------------------------------------------------

const UiSystem::ButtonIndex& UiSystem::buttonIndex() const {
    if (index_.valid && index_.buttonChanges == Button::liveChanges()) return index_;
    index_.byName.clear();
    index_.byHandler.clear();
    auto canvases = sortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        for (Button* b : (*it)->gameObject().GetComponentsInChildren<Button>()) {
            // A nested canvas that sorts on its own lists its buttons itself.
            if (!b->isLive() || Canvas::drawnWith(b->gameObject()) != *it) continue;
            index_.byName[b->gameObject().name].emplace_back(b);
            for (const std::string& h : b->boundHandlers()) {
                auto& list = index_.byHandler[h];
                if (list.empty() || list.back().get() != b) list.emplace_back(b);  // bound twice: once
            }
        }
    index_.valid = true;
    index_.buttonChanges = Button::liveChanges();
    ++lookupWork_.indexBuilds;
    return index_;
}

void UiSystem::onEndFrame(Runtime&) {
    // Names, parents and canvas orders may have changed during the frame without a button
    // coming or going: the first lookup of the next frame sees them.
    index_.valid = false;
}

Button* UiSystem::findButton(std::string_view name) const {
    return findButton(name, nullptr);
}

Button* UiSystem::findButton(std::string_view name, GameObject** pressedAtCentre) const {
    const ButtonIndex& index = buttonIndex();
    // Several pages may have a button of the same name (every pop-up's "CloseBtn"): the one a
    // finger at its centre would press wins, then the first by name, then by handler.
    auto uncovered = [this, pressedAtCentre](Button* b) {
        auto* rt = b->gameObject().GetComponent<RectTransform>();
        if (!rt) return false;
        GameObject* target = pressTarget(hitTest(rt->screenCenter()));
        if (pressedAtCentre) *pressedAtCentre = target;
        return target == &b->gameObject();
    };
    const std::string key(name);
    for (bool byName : {true, false}) {
        const auto& map = byName ? index.byName : index.byHandler;
        auto found = map.find(key);
        if (found == map.end()) continue;
        Button* first = nullptr;
        for (const Ref<Button>& ref : found->second) {
            ++lookupWork_.buttonsVisited;
            Button* b = ref.get();
            if (!b || !b->isLive()) continue;
            if (byName ? b->gameObject().name != name : !b->hasHandler(name)) continue;
            if (uncovered(b)) return b;
            if (!first) first = b;
        }
        if (pressedAtCentre) *pressedAtCentre = nullptr;  // only told for a button found uncovered
        if (first) return first;
    }
    return nullptr;
}

bool UiSystem::press(std::string_view name) {
    // What a finger at the found button's centre presses, when findButton found it uncovered.
    GameObject* atCentre = nullptr;
    Button* b = findButton(name, &atCentre);
    if (!b) return false;
    std::string key(name);
    if (automated_.count(key)) {
        Log::warning("UI: '" + key + "' is already held");
        return false;
    }
    auto* rt = b->gameObject().GetComponent<RectTransform>();
    Vec2 pos = rt ? rt->screenCenter() : Vec2(0.0f);
    // Found uncovered, the hit test at its centre has just been made; nothing ran since.
    GameObject* target = atCentre == &b->gameObject() ? atCentre : pressTarget(hitTest(pos));
    if (target != &b->gameObject()) {
        Log::warning("UI: cannot press '" + key + "': covered by '" +
                     (target ? target->name : std::string("nothing")) + "'");
        return false;
    }
    int id = nextAutomatedId_++;
    dispatchDown(target, id, pos);
    automated_[key] = id;
    return true;
}

bool UiSystem::release(std::string_view name) {
    // Expects the same string that press() was given, which may be a handler name rather than the
    // button's own.
    auto it = automated_.find(name);
    if (it == automated_.end()) return false;
    int id = it->second;
    // Removed before the dispatch, so a click handler may press the same name again.
    automated_.erase(it);
    auto st = pointers_.find(id);
    // The pointer has already ended some other way; the hold is over, so this counts as released.
    if (st == pointers_.end()) return true;
    // Let go where the press was, unless the button still stands somewhere else now.
    Vec2 pos = st->second.pressPos;
    if (GameObject* g = st->second.pressed.get())
        if (auto* rt = g->GetComponent<RectTransform>(); rt && g->activeInHierarchy())
            pos = rt->screenCenter();
    // A normal release repeats the hit test, so a button covered since the press gets its
    // pointer-up but no click.
    dispatchUp(id, pos, Release::Normal);
    return true;
}

bool UiSystem::click(std::string_view name) {
    // True means that press and release both went through, not that a click handler ran.
    return press(name) && release(name);
}

// ---- platform input --------------------------------------------------------------------

void UiSystem::onInput(Runtime&) {
    pollInput();
}

void UiSystem::pollInput() {
    // The platform turns touches into mouse clicks as well; while fingers are down the
    // mouse is ignored so one tap does not press twice.
    Vec2 m = Input::mousePosition();
    int touches = Input::touchCount();
    if (touches == 0) {
        if (Input::GetMouseButtonDown(0)) pointerDown(m, -1);
        if (pointers_.count(-1)) pointerMove(m, -1);
        if (Input::GetMouseButtonUp(0)) pointerUp(m, -1);
    }
    for (int i = 0; i < touches; ++i) {
        Touch t = Input::GetTouch(i);
        switch (t.phase) {
            case TouchPhase::Began:
                pointerDown(t.position, t.fingerId);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                pointerMove(t.position, t.fingerId);
                break;
            case TouchPhase::Ended:
                pointerMove(t.position, t.fingerId);
                pointerUp(t.position, t.fingerId);
                break;
            case TouchPhase::Canceled:
                dispatchUp(t.fingerId, t.position, Release::Cancel);
                break;
        }
    }
    if (float w = Input::mouseScrollDelta().y; w != 0.0f) wheel(m, w);
    static constexpr UiKey kMoves[] = {UiKey::Up, UiKey::Down, UiKey::Left, UiKey::Right};
    for (size_t i = 0; i < kNavigationKeys.size(); ++i)
        if (Input::GetKeyDown(kNavigationKeys[i])) keyDown(kMoves[i]);
    if (std::string typed = Input::inputString(); !typed.empty()) feedText(typed);
    if (Input::GetKeyDown(KeyCode::Backspace)) keyDown(UiKey::Backspace);
    if (Input::GetKeyDown(kPressKey)) keyDown(UiKey::Enter);
    // The back key closes what is on top; what holds it never lets it through to the pages.
    if (Input::backKeyDown() && answerBackKey()) Input::consumeBackKey();
}

}  // namespace lr

/*
 * Builds menu interface objects from small helpers stacked on each other: a node with a rectangle,
 * then an image or text on it, then buttons, cards and lists made of those. makePage joins a
 * canvas root to a "Content" child, and the shared animator controller fades and scales that child
 * by name. The same fade decides when the page takes presses. Two behaviours work after the
 * frame's updates: one moves listed rectangles when the screen turns, the other scrolls a list to
 * the selected control. Both ask the current UiSystem for the screen size and do nothing without
 * one.
 */
#include "content/MenuUi.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "game/menu/ButtonAnimation.h"

namespace menuui {

using lr::Vec3;
using lr::Vec4;

GameObject* uiNode(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                   Vec2 pivot) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<lr::RectTransform>();
    rt->anchorAt(anchor, size);
    rt->pivot = pivot;
    rt->setAnchoredPosition(position);
    return g;
}

GameObject* fullScreen(GameObject* parent, const std::string& name) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<lr::RectTransform>()->stretch();
    return g;
}

lr::Image* addImage(GameObject* g, const Color& colour, lr::SpriteRef sprite, bool catches) {
    auto* img = g->AddComponent<lr::Image>();
    img->color = colour;
    img->sprite = std::move(sprite);
    // The test reads img->sprite because the parameter has already been moved from. A sprite with
    // any non-zero border is sliced, so its corners keep their shape when stretched; with no
    // sprite the type stays at its default.
    if (img->sprite && img->sprite->border != Vec4(0.0f)) img->type = lr::Image::Type::Sliced;
    img->raycastTarget = catches;
    return img;
}

lr::Text* addText(GameObject* g, const std::string& text, int size, lr::TextAnchor align, const Color& colour,
                  bool bold) {
    auto* t = g->AddComponent<lr::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->alignment = align;
    t->color = colour;
    // Text lets presses through, so a caption covering a button leaves the button's own image to
    // receive them.
    t->raycastTarget = false;
    t->shadow = true;
    t->shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
    return t;
}

lr::Text* label(GameObject* parent, const std::string& name, const std::string& text, int size,
                lr::TextAnchor align, Vec2 anchor, Vec2 position, Vec2 box, const Color& colour, bool bold) {
    return addText(uiNode(parent, name, anchor, position, box), text, size, align, colour, bold);
}

lr::Text* caption(GameObject* parent, const std::string& text, int size, const Color& colour) {
    return addText(fullScreen(parent, "Caption"), text, size, lr::TextAnchor::MiddleCenter, colour, true);
}

lr::Button* button(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                   const Color& colour, const std::string& text, int fontSize, lr::Behaviour* target,
                   const char* operation, const std::string& arg, lr::SpriteRef sprite) {
    GameObject* g = uiNode(parent, name, anchor, position, size);
    // The image goes on the button's own node and keeps the default of catching presses. A null
    // sprite means the rounded rectangle.
    addImage(g, colour, sprite ? std::move(sprite) : lr::Sprites::roundedRect(22.0f));
    auto* b = g->AddComponent<lr::Button>();
    // Nothing is bound unless both target and operation are given; a button without them still
    // gets its press animation.
    if (target && operation) b->bind(lr::UiEvent::Click, target, operation, arg);
    g->AddComponent<ButtonAnimation>();
    if (!text.empty()) caption(g, text, fontSize);
    return b;
}

lr::Button* roundButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, float size,
                        const Color& colour, const std::string& glyph, lr::Behaviour* target,
                        const char* operation) {
    // The empty text makes button() skip its caption, so the glyph below is the only text. Its
    // font size is half the diameter, cut to a whole number: 75 gives 37.
    lr::Button* b = button(parent, name, anchor, position, Vec2(size), colour, {}, 0, target, operation, {},
                           lr::Sprites::circle(192));
    addText(fullScreen(&b->gameObject(), "Glyph"), glyph, static_cast<int>(size * 0.5f),
            lr::TextAnchor::MiddleCenter, kWhite, true);
    return b;
}

std::pair<lr::ScrollRect*, lr::RectTransform*> scrollingList(GameObject* view, const std::string& name,
                                                             float height) {
    auto* scroll = view->AddComponent<lr::ScrollRect>();
    auto* rt = GameObject::Create(name, view)->AddComponent<lr::RectTransform>();
    // The anchors span the view's full width along its top edge, so sizeDelta.x is a difference
    // from that width and 0 means equally wide. With the pivot on the top edge, a larger height
    // extends the content downwards.
    rt->anchorMin = Vec2(0.0f, 1.0f);
    rt->anchorMax = Vec2(1.0f, 1.0f);
    rt->pivot = Vec2(0.5f, 1.0f);
    rt->sizeDelta = Vec2(0.0f, height);
    scroll->content = rt;
    return {scroll, rt};
}

GameObject* card(GameObject* parent, const std::string& name, Vec2 size, Vec2 position) {
    GameObject* g = uiNode(parent, name, Vec2(0.5f), position, size);
    addImage(g, kCard, lr::Sprites::roundedRect(26.0f));
    return g;
}

void hide(GameObject* g) {
    g->SetActive(false);
}

// ---- Pages ----------------------------------------------------------------------------------

std::shared_ptr<const lr::AnimatorController> pageAnimations() {
    // Built on the first call and then shared by the pages, so a change to a clip here changes
    // them all.
    static std::shared_ptr<const lr::AnimatorController> controller = [] {
        auto in = std::make_shared<lr::AnimationClip>("Setin");
        // "Content" must match the name of the child that makePage creates. The fade ends at 0.25
        // s, slightly before the scale at 0.3 s.
        in->alpha("Content", {{0.0f, 0.0f}, {0.25f, 1.0f}});
        in->scale("Content", {{0.0f, Vec3(0.94f, 0.94f, 1.0f)}, {0.3f, Vec3(1.0f)}});
        auto out = std::make_shared<lr::AnimationClip>("Setout");
        out->alpha("Content", {{0.0f, 1.0f}, {0.25f, 0.0f}});
        out->scale("Content", {{0.0f, Vec3(1.0f)}, {0.3f, Vec3(1.04f, 1.04f, 1.0f)}});
        auto c = std::make_shared<lr::AnimatorController>("Page");
        c->addState("Shown", nullptr);
        c->addState("In", in, 1.0f, false);
        c->addState("Out", out, 1.0f, false);
        for (auto [trigger, state] : {std::pair{"Setin", "In"}, std::pair{"Setout", "Out"}}) {
            c->addTrigger(trigger);
            lr::AnimatorTransition t;
            // Starting from any state lets a page be closed while it is still opening, and the
            // other way round; allowing a transition to itself lets the same trigger restart its
            // clip.
            t.from = std::string(lr::AnimatorController::kAnyState);
            t.to = state;
            t.conditions.push_back({lr::AnimatorCondition::Mode::Trigger, trigger});
            t.canTransitionToSelf = true;
            c->addTransition(t);
        }
        return c;
    }();
    return controller;
}

void Uprightplaces::arrange(bool always) {
    lr::UiSystem* ui = lr::UiSystem::current();
    if (!ui) return;
    // A square screen counts as wide: 1280x720 and 720x720 give 0, 720x1280 gives 1. The initial
    // upright_ of -1 equals neither, so the first call that finds a UiSystem always places the
    // parts. Places added after that wait for the next turn or enable.
    const int upright = ui->screenHeight() > ui->screenWidth() ? 1 : 0;
    if (!always && upright == upright_) return;
    upright_ = upright;
    for (const Place& p : places)
        if (lr::RectTransform* rt = p.rect.get()) rt->setAnchoredPosition(upright ? p.upright : p.wide);
}

Page makePage(const std::string& name, int sortingOrder, const Color* backdrop) {
    Page p;
    p.root = GameObject::Create(name);
    p.root->AddComponent<lr::Canvas>()->sortingOrder = sortingOrder;
    p.root->AddComponent<lr::RectTransform>()->stretch();
    p.content = fullScreen(p.root, "Content");
    p.content->AddComponent<lr::CanvasGroup>();
    // The backdrop sits on the content, so it fades and scales with it, and it catches presses
    // that miss the controls. The colour is copied during the call; null leaves the page without a
    // backdrop.
    if (backdrop) addImage(p.content, *backdrop);
    p.anim = p.root->AddComponent<lr::Animator>(pageAnimations());
    p.anim->unscaledTime = true;
    // Passes the clip's alpha to the CanvasGroup and switches input at the halfway mark: at 0.6
    // the page takes presses, at 0.5 or less it neither reacts nor blocks those meant for a page
    // beneath. Objects without a CanvasGroup are left alone.
    p.anim->alphaHook = [](GameObject& g, float a) {
        if (auto* group = g.GetComponent<lr::CanvasGroup>()) {
            group->alpha = a;
            group->interactable = group->blocksRaycasts = a > 0.5f;
        }
    };
    return p;
}

lr::Text* pageTitle(GameObject* content, const std::string& text) {
    // Anchored to the middle of the top edge; with a centred pivot, the 80-unit box spans 30 to
    // 110 units below it.
    return label(content, "Title", text, 54, lr::TextAnchor::MiddleCenter, Vec2(0.5f, 1.0f),
                 Vec2(0.0f, -70.0f), Vec2(900.0f, 80.0f));
}

void Scrolltoselected::LateUpdate() {
    lr::UiSystem* ui = lr::UiSystem::current();
    lr::ScrollRect* s = scroll.get();
    if (!ui || !s || !s->content || !ui->selected()) return;
    GameObject& chosen = ui->selected()->gameObject();
    const GameObject* content = &s->content->gameObject();
    // Walks up from the selected control's parent, so a control at any depth counts, while a
    // selection outside this list ends the walk at null and leaves the scroll position alone.
    const GameObject* up = chosen.parent();
    while (up && up != content) up = up->parent();
    if (!up) return;
    // Without a viewport, the rectangle on the ScrollRect's own object is the visible area, as
    // with lists from scrollingList.
    auto* view = s->viewport ? s->viewport.get() : s->gameObject().GetComponent<lr::RectTransform>();
    auto* rt = chosen.GetComponent<lr::RectTransform>();
    if (!view || !rt) return;
    const lr::UiRect v = view->screenRect(), b = rt->screenRect();
    // Screen rectangles are in pixels but scrolling is in canvas units, hence the division. With
    // the view starting at 100, the button at 80 and a scale of 2, the step is (80 - 100) * -1 / 2
    // = 10. At the far edge, a button ending at 650 in a view ending at 600 gives -25.
    if (b.y < v.y) s->scrollBy(Vec2(0.0f, (b.y - v.y) * -1.0f / pixelsPerUnit(*s)));
    if (b.yMax() > v.yMax()) s->scrollBy(Vec2(0.0f, (b.yMax() - v.yMax()) * -1.0f / pixelsPerUnit(*s)));
}

float Scrolltoselected::pixelsPerUnit(const lr::ScrollRect& s) {
    lr::Canvas* c = s.gameObject().GetComponentInParent<lr::Canvas>();
    lr::UiSystem* ui = lr::UiSystem::current();
    // Falls back to 1, treating pixels as canvas units, when there is no parent canvas or
    // UiSystem.
    return c && ui ? c->scaleFactor(ui->screenWidth(), ui->screenHeight()) : 1.0f;
}

}  // namespace menuui

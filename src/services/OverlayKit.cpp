/*
 * Assembles simple screens out of game objects and UI components in the current Runtime, which
 * must exist before anything is built. screen makes the root canvas with its backdrop; panels,
 * labels and badges are then hung under it or under one another, all positioned through place. A
 * button is a panel with a Button component and a caption label. Panels put directly on a canvas
 * also widen its uprightWidth, so layout calls affect the scale of the whole screen. The root
 * survives scene loads, so a screen stays until close destroys it.
 */
#include "services/OverlayKit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/BackStop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"

namespace lr::services {
namespace {

// Both anchors sit on one point, so sizeDelta is the actual size and not a margin against the
// parent. With the pivot in the middle, the offset runs from that anchor point to the centre of
// the element.
RectTransform* place(GameObject* g, Vec2 size, Vec2 offset, Vec2 anchor) {
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = size;
    rt->setAnchoredPosition(offset);
    return rt;
}

}  // namespace

GameObject* OverlayKit::screen(const std::string& name, int sortingOrder, Vec4 backdrop, bool blocking) {
    Runtime& rt = Runtime::current();
    GameObject* root = rt.createObject(name);
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    GameObject* back = rt.createObject(name + "Backdrop", root);
    back->AddComponent<RectTransform>()->stretch();
    auto* img = back->AddComponent<Image>();
    img->color = backdrop;
    // A non-blocking backdrop is still drawn but lets taps through to what lies beneath.
    img->raycastTarget = blocking;
    // A screen that takes every tap takes the back key too: its own back control answers it.
    if (blocking) root->AddComponent<BackStop>();
    rt.DontDestroyOnLoad(root);
    return root;
}

GameObject* OverlayKit::panel(GameObject* parent, const std::string& name, Vec2 size, Vec2 offset, Vec4 color,
                              Vec2 anchor) {
    GameObject* g = Runtime::current().createObject(name, parent);
    place(g, size, offset, anchor);
    // An upright screen is as wide as what stands on it (and a margin), so it draws larger there.
    if (Canvas* screen = parent ? parent->GetComponent<Canvas>() : nullptr) {
        // A centred panel needs its width plus twice its shift, since the canvas extends equally
        // both ways: 600 wide and shifted by 50 gives 600 + 100 + 48 = 748. With any other
        // horizontal anchor the offset is not measured from the middle, so the full reference
        // width is asked for.
        const float across =
            anchor.x == 0.5f ? size.x + 2.0f * std::abs(offset.x) + 48.0f : screen->referenceResolution.x;
        // The width only grows, so the order in which panels are added does not matter.
        screen->uprightWidth = std::max(screen->uprightWidth, across);
    }
    auto* img = g->AddComponent<Image>();
    img->sprite = Sprites::roundedRect(18.0f);
    img->type = Image::Type::Sliced;
    img->color = color;
    return g;
}

Text* OverlayKit::label(GameObject* parent, const std::string& name, const std::string& text, int fontSize,
                        Vec2 size, Vec2 offset, TextAnchor align, Vec4 color) {
    GameObject* g = Runtime::current().createObject(name, parent);
    place(g, size, offset, {0.5f, 0.5f});
    auto* t = g->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;  // labels never take a tap from the control under them
    t->shadow = true;
    t->shadowColor = {0.0f, 0.0f, 0.0f, 0.35f};
    return t;
}

Button* OverlayKit::button(GameObject* parent, const std::string& name, const std::string& caption, Vec2 size,
                           Vec2 offset, Vec4 color, std::function<void()> onClick) {
    GameObject* g = panel(parent, name, size, offset, color);
    auto* b = g->AddComponent<Button>();
    // An empty function is not added, so such a button has no listener from here.
    if (onClick) b->onClick.add(std::move(onClick));
    Text* t = label(g, name + "Caption", caption, 26, size, {0.0f, 0.0f});
    t->bold = true;
    return b;
}

// Font and text box both derive from the diameter: size 64 gives font size 32 in a 54 by 54 box.
GameObject* OverlayKit::badge(GameObject* parent, const std::string& name, const std::string& text,
                              float size, Vec2 offset, Vec4 color, Vec4 ink) {
    GameObject* g = Runtime::current().createObject(name, parent);
    place(g, {size, size}, offset, {0.5f, 0.5f});
    auto* img = g->AddComponent<Image>();
    img->sprite = Sprites::circle(128);
    img->color = color;
    img->raycastTarget = false;
    // Inside the disc, so larger text stays clear of its rim.
    Text* t = label(g, name + "Text", text, static_cast<int>(size * 0.5f), {size - 10.0f, size - 10.0f},
                    {0.0f, 0.0f}, TextAnchor::MiddleCenter, ink);
    t->bold = true;
    return g;
}

void OverlayKit::close(GameObject* screen) {
    // The tests run in this order so that null, an already destroyed screen, or a call after the
    // Runtime has gone does nothing.
    if (screen && screen->alive() && Runtime::hasCurrent()) Runtime::current().Destroy(screen);
}

}  // namespace lr::services

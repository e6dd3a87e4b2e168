#pragma once
// Small pieces the race HUD's additions are built from: a node placed at an anchor, a plate,
// a line of words.
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Color.h"
#include "engine/ui/Ui.h"

namespace hudparts {

/// Reference units across an upright screen for the race HUD and the engagement layer's panels
/// that stand beside its results (see Canvas::uprightWidth): the top row's readouts, booster
/// gauge and corner buttons side by side, so the HUD draws as large as that row allows.
constexpr float kUprightWidth = 1140.0f;

/// A node of `size` whose `pivot` sits at `anchor` of its parent, moved by `at`.
inline lr::GameObject* node(lr::GameObject* parent, const char* name, lr::Vec2 anchor, lr::Vec2 at,
                            lr::Vec2 size, lr::Vec2 pivot = lr::Vec2(0.5f)) {
    lr::GameObject* g = lr::GameObject::Create(name, parent);
    auto* rt = g->AddComponent<lr::RectTransform>();
    rt->anchorAt(anchor, size);
    rt->pivot = pivot;
    rt->setAnchoredPosition(at);
    return g;
}

/// A rounded plate filling the node; it takes no pointer unless told.
inline lr::Image* plate(lr::GameObject* g, const lr::Color& colour, float corner, bool catches = false) {
    auto* img = g->AddComponent<lr::Image>();
    img->sprite = lr::Sprites::roundedRect(corner);
    img->type = lr::Image::Type::Sliced;
    img->color = colour;
    img->raycastTarget = catches;
    return img;
}

/// Words centred in the node (bold, with a shadow unless told).
inline lr::Text* words(lr::GameObject* g, const std::string& text, int size, const lr::Color& colour,
                       bool bold = true, bool shadow = true) {
    auto* t = g->AddComponent<lr::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->alignment = lr::TextAnchor::MiddleCenter;
    t->color = colour;
    t->raycastTarget = false;
    t->shadow = shadow;
    return t;
}

/// A child filling its parent.
inline lr::GameObject* filling(lr::GameObject* parent, const char* name) {
    lr::GameObject* g = lr::GameObject::Create(name, parent);
    g->AddComponent<lr::RectTransform>()->stretch();
    return g;
}

}  // namespace hudparts

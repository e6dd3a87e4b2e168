#include "content/NearmissHud.h"

#include "engine/core/Engine.h"
#include "engine/render/Color.h"
#include "engine/ui/Ui.h"
#include "game/race/Disableit.h"
#include "game/race/Nearmisses.h"

using lr::Color;
using lr::GameObject;
using lr::Vec2;

namespace {

lr::Text* words(GameObject* parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size, int fontSize,
                const Color& colour) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<lr::RectTransform>();
    rt->anchorAt(anchor, size);
    rt->setAnchoredPosition(at);
    auto* t = g->AddComponent<lr::Text>();
    t->fontSize = fontSize;
    t->bold = true;
    t->alignment = lr::TextAnchor::MiddleCenter;
    t->color = colour;
    t->raycastTarget = false;
    t->shadow = true;
    return t;
}

}  // namespace

void buildNearmissHud(GameObject* hud) {
    auto* near = hud->AddComponent<Nearmisses>();
    // The overtake scores pop up right of the road's middle; near misses left of it, in the
    // same gold and size.
    const Color gold = lr::hexColor(0xffc928);
    near->Nearmisstext =
        words(hud, "Nearmisstext", Vec2(0.5f), Vec2(-250.0f, 40.0f), Vec2(300.0f, 56.0f), 40, gold);
    near->Nearmisstext->gameObject().AddComponent<Disableit>()->Timedelay = 1.0f;
    near->Nearmisstext->gameObject().SetActive(false);

    GameObject* combo = GameObject::Create("Comboobj", hud);
    auto* rt = combo->AddComponent<lr::RectTransform>();
    rt->anchorAt(Vec2(0.5f), Vec2(200.0f, 48.0f));
    rt->setAnchoredPosition(Vec2(-250.0f, -14.0f));
    auto* plate = combo->AddComponent<lr::Image>();
    plate->sprite = lr::Sprites::roundedRect(16.0f);
    plate->type = lr::Image::Type::Sliced;
    plate->color = Color(0.05f, 0.06f, 0.09f, 0.85f);
    plate->raycastTarget = false;
    near->Comboobj = combo;
    near->Combotext = words(combo, "Combotext", Vec2(0.5f), Vec2(0.0f), Vec2(200.0f, 48.0f), 26, Color(1.0f));
    combo->SetActive(false);

    // Under the four figures of the results card, over the line of new bests and the buttons.
    if (lr::Transform* card = hud->transform().find("Levelcompleteset/Resultscard"))
        near->Resultstext = words(&card->gameObject(), "Nearmissresults", Vec2(0.5f), Vec2(0.0f, -110.0f),
                                  Vec2(640.0f, 28.0f), 22, lr::hexColor(0xa9b4c6));
}

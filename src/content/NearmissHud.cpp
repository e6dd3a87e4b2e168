#include "content/NearmissHud.h"

#include "content/HudParts.h"
#include "engine/core/Engine.h"
#include "engine/render/Color.h"
#include "engine/ui/Ui.h"
#include "game/race/Disableit.h"
#include "game/race/Nearmisses.h"

using lr::Color;
using lr::GameObject;
using lr::Vec2;
using namespace hudparts;

void buildNearmissHud(GameObject* hud) {
    auto* near = hud->AddComponent<Nearmisses>();
    // The overtake scores pop up right of the road's middle; near misses left of it, in the
    // same gold and size.
    const Color gold = lr::hexColor(0xffc928);
    // One line however long the chain's count, over the combo's plate rather than on it.
    near->Nearmisstext =
        words(node(hud, "Nearmisstext", Vec2(0.5f), Vec2(-250.0f, 40.0f), Vec2(380.0f, 56.0f)), "", 40, gold);
    near->Nearmisstext->wordWrap = false;
    near->Nearmisstext->gameObject().AddComponent<Disableit>()->Timedelay = 1.0f;
    near->Nearmisstext->gameObject().SetActive(false);

    GameObject* combo = node(hud, "Comboobj", Vec2(0.5f), Vec2(-250.0f, -14.0f), Vec2(200.0f, 48.0f));
    plate(combo, Color(0.05f, 0.06f, 0.09f, 0.85f), 16.0f);
    near->Comboobj = combo;
    near->Combotext = words(filling(combo, "Combotext"), "", 26, Color(1.0f));
    combo->SetActive(false);

    // Under the four figures of the results card, over the line of new bests and the buttons.
    if (lr::Transform* card = hud->transform().find("Levelcompleteset/Resultscard"))
        near->Resultstext = words(node(&card->gameObject(), "Nearmissresults", Vec2(0.5f),
                                       Vec2(0.0f, -110.0f), Vec2(640.0f, 28.0f)),
                                  "", 22, lr::hexColor(0xa9b4c6));
}

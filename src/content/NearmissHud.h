#pragma once

namespace lr {
class GameObject;
}

/// The near misses' part of the race HUD: their pop-up line mirrored across from the overtake
/// scores and in their style, the combo plate under it, and a line on the results card.
void buildNearmissHud(lr::GameObject* hud);

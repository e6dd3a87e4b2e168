#pragma once

#include "engine/core/Component.h"

namespace lr {

/// Marks a screen that holds the back key while it is shown: the key presses the screen's own
/// back control (a Selectable with `answersBack` below it) when one is live, and otherwise
/// does nothing; either way it goes no further, so the page beneath never answers a press
/// meant for what covers it (an advert, a pop-up, a dialog).
class BackStop : public Component {};

}  // namespace lr

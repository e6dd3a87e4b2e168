#include "game/traffic/AIvehilcecontrol.h"

lr::Ref<AIvehilcecontrol> AIvehilcecontrol::Obj;
bool AIvehilcecontrol::Istwoway = false;

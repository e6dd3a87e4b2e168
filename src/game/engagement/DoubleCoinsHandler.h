#pragma once
#include "game/engagement/PreRacePopUp.h"

/// The double-coins pop-up before a race.
class DoubleCoinsHandler : public PreRacePopUp {};

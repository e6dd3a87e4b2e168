#pragma once
#include "game/engagement/PreRacePopUp.h"

/// The booster pop-up before a race.
class BoosterPopUpHandler : public PreRacePopUp {};

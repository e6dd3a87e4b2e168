#include "game/menu/Menupage.h"

lr::Ref<Menupage> Menupage::Obj;
bool Menupage::Isstarted = false;
bool Menupage::Checkistwoway = false;
bool Menupage::Missionmode = false;
bool Menupage::Nightmode = false;
bool Menupage::IsMultiplayer = false;
bool Menupage::IsFromChallengespage = false;
bool Menupage::IsFromDayNightmodepage = false;

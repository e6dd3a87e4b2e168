#include "game/race/UIcontrol.h"

#include "game/shared/GameNames.h"

lr::Ref<UIcontrol> UIcontrol::Obj;
int32_t UIcontrol::Missionnumber = 0;
bool UIcontrol::IsTilt = true;
int32_t UIcontrol::Nooftimesintogame = 0;
const std::string UIcontrol::showHelp = StoredKeys::showHelp;

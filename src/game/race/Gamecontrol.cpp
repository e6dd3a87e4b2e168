#include "game/race/Gamecontrol.h"

float Gamecontrol::Steerinput = 0.0f;
bool Gamecontrol::Leftlean = false;
bool Gamecontrol::Rightlean = false;
bool Gamecontrol::Accel = false;
bool Gamecontrol::Deaccel = false;
bool Gamecontrol::Boosterclicked = false;
bool Gamecontrol::Magnetpower = false;
lr::Ref<Gamecontrol> Gamecontrol::Obj;
bool Gamecontrol::Gamestopnow = false;
bool Gamecontrol::Intronow = true;
int32_t Gamecontrol::Collectedcoins = 0;
float Gamecontrol::Travelleddistance = 0.0f;

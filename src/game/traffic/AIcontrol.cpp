#include "game/traffic/AIcontrol.h"

float AIcontrol::Steerinput = 0.0f;
bool AIcontrol::Leftlean = false;
bool AIcontrol::Rightlean = false;
bool AIcontrol::Accel = false;
bool AIcontrol::Deaccel = false;
bool AIcontrol::Boosterclicked = false;
lr::Ref<AIcontrol> AIcontrol::Obj;
bool AIcontrol::Intronow = false;
int32_t AIcontrol::Collectedcoins = 0;
float AIcontrol::Travelleddistance = 0.0f;

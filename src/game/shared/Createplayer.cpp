/*
 * Builds the chosen bike around Gamecontrol and strips AIcontrol; index 0 gives SportCar1, and a
 * missing resource leaves Gamecontrol::Obj unchanged.
 */
#include "game/shared/Createplayer.h"

#include "game/menu/Upgradepage.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/BikeSpawn.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIcontrol.h"

void Createplayer::Awake() {
    BikeSpawn::Spawn<Gamecontrol, AIcontrol>(Paths::Bike(Upgradepage::Bikeindexvalue), Objects::Player,
                                             transform().position(), Gamecontrol::Obj);
}

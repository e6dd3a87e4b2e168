/*
 * Builds the rival around AIcontrol and strips Gamecontrol; if the resource is missing,
 * AIcontrol::Obj keeps its old value.
 */
#include "game/shared/CreateAIplayer.h"

#include "game/menu/Menupage.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/BikeSpawn.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIcontrol.h"

void CreateAIplayer::Awake() {
    if (!Menupage::IsMultiplayer) return;
    // The upper bound is exclusive, so the + 1 keeps bike 20 in the draw.
    const int number = lr::Random::Range(1, Paths::BikeCount + 1);  // 1..20
    BikeSpawn::Spawn<AIcontrol, Gamecontrol>(Paths::BikePrefix + std::to_string(number), Objects::AIPlayer,
                                             transform().position(), AIcontrol::Obj);
}

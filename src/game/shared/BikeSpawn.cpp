/*
 * Reports the two failures of Spawn: a missing resource yields null, a missing controller still
 * yields the bike.
 */
#include "game/shared/BikeSpawn.h"

lr::GameObject* BikeSpawn::Missing(const std::string& path) {
    lr::Log::error("no bike resource '" + path + "'; nobody rides from here");
    return nullptr;
}

void BikeSpawn::NoController(const std::string& path) {
    lr::Log::error("bike resource '" + path + "' carries no controller for its rider");
}

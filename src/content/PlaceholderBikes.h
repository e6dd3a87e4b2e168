#pragma once

namespace lr {
class Resources;
}

/// Registers "SportCar1" ... "SportCar20" as stand-in bikes: a root object tagged "Player"
/// carrying both controllers, so the spawners have something to build until the real bikes
/// arrive.
void registerPlaceholderBikes(lr::Resources& resources);

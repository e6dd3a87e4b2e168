#include "content/Content.h"

#include "content/Bikes.h"
#include "content/RaceScene.h"
#include "engine/core/Engine.h"

void registerContent(lr::Runtime& runtime) {
    // Build index 0 is where the program starts; an empty stand-in until the hub scene exists.
    runtime.scenes().registerScene("Boot", 0, [] {});
    registerBikes(runtime.resources(), BikeTable::loadDefault());
    registerRaceScene(runtime);
}

/*
 * Passes one runtime through the registration functions in turn. Scenes are registered with the
 * runtime itself, while bikes, vehicles, pickups and checkpoints go into its resource store, the
 * first two from default tables loaded here.
 */
#include "content/Content.h"

#include "content/Bikes.h"
#include "content/Checkpoints.h"
#include "content/FirstScene.h"
#include "content/MenuSampleScene.h"
#include "content/MenuScene.h"
#include "content/MotoLab.h"
#include "content/Pickups.h"
#include "content/RaceScene.h"
#include "content/Vehicles.h"
#include "engine/core/Engine.h"

void registerContent(lr::Runtime& runtime) {
    registerFirstScene(runtime);  // build index 0: where the program starts
    registerBikes(runtime.resources(), BikeTable::loadDefault());
    registerVehicles(runtime.resources(), VehicleTable::loadDefault());
    registerPickups(runtime.resources());
    registerCheckpoints(runtime.resources());
    registerMenuScene(runtime);  // build index 1
    registerRaceScene(runtime);
    registerMenuSampleScene(runtime);
    registerMotoLabScene(runtime);
}

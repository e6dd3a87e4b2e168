/*
 * Gives each bike index below Paths::BikeCount a builder for a bare tagged root with no mesh or
 * collider.
 */
#include "content/PlaceholderBikes.h"

#include "engine/core/Engine.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIcontrol.h"

void registerPlaceholderBikes(lr::Resources& resources) {
    for (int i = 0; i < Paths::BikeCount; ++i) {
        const std::string path = Paths::Bike(i);
        // The path is captured by value, since the loop's own string ends with each pass.
        resources.registerPrefab(path, [path] {
            lr::GameObject* bike = lr::GameObject::Create(path);
            bike->tag = Tags::Player;
            // Every bike carries both riders' controllers; the spawner keeps one.
            bike->AddComponent<Gamecontrol>();
            bike->AddComponent<AIcontrol>();
            return bike;
        });
    }
}

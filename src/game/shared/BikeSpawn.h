#pragma once
#include <string>

#include "engine/core/Engine.h"

/// What both bike spawners do: build a bike resource, name it, and take away the controller
/// it should not have before anything on the bike wakes up.
class BikeSpawn {
  public:
    /// Builds `path` at `position` with no rotation, named `name`; destroys every `Unwanted`
    /// controller before the bike's first creation and activation steps, so only `Kept` ever
    /// runs, and registers `Kept` in `obj` before it wakes. The bike, or null (and an error)
    /// when the resource is missing.
    template <class Kept, class Unwanted>
    static lr::GameObject* Spawn(const std::string& path, const char* name, const lr::Vec3& position,
                                 lr::Ref<Kept>& obj) {
        // Holding the build open keeps the new bike asleep until it is the right bike.
        lr::BuildScope scope;
        lr::GameObject* bike = lr::Instantiate(path, position, lr::Quat(1, 0, 0, 0));
        if (!bike) return Missing(path);
        bike->name = name;
        lr::Log::info(std::string(name) + " rides " + path);
        for (Unwanted* c : bike->GetComponentsInChildren<Unwanted>(true)) lr::Destroy(c);
        obj = bike->GetComponentInChildren<Kept>(true);
        if (!obj) NoController(path);
        return bike;
    }

  private:
    static lr::GameObject* Missing(const std::string& path);
    static void NoController(const std::string& path);
};

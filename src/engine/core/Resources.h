#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Mathf.h"

namespace lr {

class GameObject;

/// Prefabs registered by path ("SportCar3", "Prefabs/Vehicle7", "Coinset"). A prefab is a
/// builder that creates a fresh hierarchy and returns its root.
class Resources {
public:
    using Builder = std::function<GameObject*()>;

    void registerPrefab(std::string path, Builder builder);
    bool has(std::string_view path) const;
    std::vector<std::string> paths() const;
    /// Builds the prefab (Awake and OnEnable of every new active behaviour run before this
    /// returns; Start comes later). Null, with an error, for an unknown path.
    GameObject* Instantiate(std::string_view path, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    GameObject* Instantiate(std::string_view path);

private:
    std::unordered_map<std::string, Builder> prefabs_;
};

/// Creates a prefab instance in the current runtime.
GameObject* Instantiate(std::string_view path, const Vec3& position = Vec3(0.0f),
                        const Quat& rotation = Quat(1, 0, 0, 0), GameObject* parent = nullptr);

}  // namespace lr

/*
 * Keeps prefab builders by path and runs them to create new hierarchies. Instantiate builds inside
 * a BuildScope, so the new objects get their parent and pose before they are activated, and the
 * scope closes before the root is returned. Registering a path again replaces its builder.
 */
#include "engine/core/Resources.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {

void Resources::registerPrefab(std::string path, Builder builder) { prefabs_[std::move(path)] = std::move(builder); }

bool Resources::has(std::string_view path) const { return prefabs_.count(std::string(path)) > 0; }

// The paths come in the hash map's order, which is unspecified.
std::vector<std::string> Resources::paths() const {
    std::vector<std::string> out;
    for (auto& [k, v] : prefabs_) out.push_back(k);
    return out;
}

GameObject* Resources::Instantiate(std::string_view path, const Vec3& position, const Quat& rotation,
                                   GameObject* parent) {
    auto it = prefabs_.find(std::string(path));
    if (it == prefabs_.end()) {
        Log::error("Instantiate: no resource at path '" + std::string(path) + "'");
        return nullptr;
    }
    Runtime& rt = Runtime::current();
    GameObject* root = nullptr;
    {
        BuildScope scope(rt);
        // Without the copy, a builder that registers its own path again would replace the function
        // while it is running.
        Builder b = it->second;  // the builder may register prefabs
        root = b();
        // A builder may return null; that goes back to the caller without an error being logged.
        if (root) {
            if (parent) root->setParent(parent, false);
            root->transform().setPosition(position);
            root->transform().setRotation(rotation);
        }
    }
    return root;
}

GameObject* Resources::Instantiate(std::string_view path) {
    return Instantiate(path, Vec3(0.0f), Quat(1, 0, 0, 0));
}

GameObject* Instantiate(std::string_view path, const Vec3& position, const Quat& rotation, GameObject* parent) {
    return Runtime::current().resources().Instantiate(path, position, rotation, parent);
}

}  // namespace lr

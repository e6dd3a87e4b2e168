#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace lr {

/// A scene as registered: name, build index and the builder that fills it.
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

/// Scenes registered by name and build index. LoadScene replaces every object not marked
/// DontDestroyOnLoad at the end of the frame, then fires the scene-loaded event.
class SceneManager {
public:
    using Builder = std::function<void()>;
    using Listener = std::function<void(const SceneInfo&)>;

    void registerScene(std::string name, int buildIndex, Builder builder);
    bool hasScene(std::string_view name) const;
    /// Requests a load at the end of this frame. False (and an error) when unknown.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    const SceneInfo& activeScene() const { return active_; }
    int sceneCountInBuildSettings() const;
    /// Listener lives as long as `owner` (pass null for always).
    void addSceneLoadedListener(const Object* owner, Listener listener);

    // Runtime side.
    bool hasPendingLoad() const { return pending_ >= 0; }
    /// Unloads is done by the runtime; this builds the pending scene and returns its info.
    const SceneInfo* takePending();
    void build(const SceneInfo& info);
    void fireLoaded(const SceneInfo& info);

private:
    struct Entry {
        SceneInfo info;
        Builder builder;
    };
    struct Sub {
        std::weak_ptr<Lifetime> life;
        bool owned;
        Listener fn;
    };
    std::vector<Entry> scenes_;
    std::vector<Sub> listeners_;
    SceneInfo active_;
    int pending_ = -1;  // index into scenes_
};

/// Scene access for game code.
namespace Scenes {
bool LoadScene(std::string_view name);
bool LoadScene(int buildIndex);
const SceneInfo& GetActiveScene();
}  // namespace Scenes

}  // namespace lr

/*
 * Keeps a list of named scene builders and turns load requests into a two-stage process. LoadScene
 * only records the index of the chosen entry. The runtime side later takes that index with
 * takePending, runs the builder through build, and then tells listeners through fireLoaded.
 * Listeners tied to an owner stop being called once that owner is no longer alive.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {

// A known name is updated in place, so indices, including one held in pending_, keep pointing at
// the same scene.
void SceneManager::registerScene(std::string name, int buildIndex, Builder builder) {
    for (auto& e : scenes_)
        if (e.info.name == name) {
            e.info.buildIndex = buildIndex;
            e.builder = std::move(builder);
            return;
        }
    scenes_.push_back(Entry{SceneInfo{std::move(name), buildIndex}, std::move(builder)});
}

bool SceneManager::hasScene(std::string_view name) const {
    for (auto& e : scenes_)
        if (e.info.name == name) return true;
    return false;
}

int SceneManager::sceneCountInBuildSettings() const {
    int n = 0;
    for (auto& e : scenes_)
        if (e.info.buildIndex >= 0) ++n;
    return n;
}

bool SceneManager::LoadScene(std::string_view name) {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].info.name == name) {
            // Nothing is built here, so the calling code keeps running in the current scene. A
            // second request before the load is taken overwrites the first.
            pending_ = static_cast<int>(i);
            return true;
        }
    Log::error("LoadScene: no scene named '" + std::string(name) + "'");
    return false;
}

bool SceneManager::LoadScene(int buildIndex) {
    // If two scenes share a build index, the one registered first wins.
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].info.buildIndex == buildIndex) {
            pending_ = static_cast<int>(i);
            return true;
        }
    Log::error("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return false;
}

const SceneInfo* SceneManager::takePending() {
    if (pending_ < 0) return nullptr;
    const SceneInfo* info = &scenes_[static_cast<size_t>(pending_)].info;
    // Cleared before building, so a LoadScene made by the builder or a listener stays pending as a
    // new request.
    pending_ = -1;
    return info;
}

void SceneManager::build(const SceneInfo& info) {
    // Set before the builder runs, so code inside it already sees the new scene as active.
    active_ = info;
    for (auto& e : scenes_)
        if (e.info.name == info.name && e.builder) {
            Builder b = e.builder;  // a builder may register scenes
            b();
            return;
        }
}

void SceneManager::addSceneLoadedListener(const Object* owner, Listener listener) {
    Sub s;
    s.owned = owner != nullptr;
    if (owner) s.life = owner->lifetime();
    s.fn = std::move(listener);
    listeners_.push_back(std::move(s));
}

void SceneManager::fireLoaded(const SceneInfo& info) {
    std::erase_if(listeners_, [](const Sub& s) {
        if (!s.owned) return false;
        auto l = s.life.lock();
        return !l || !l->alive;
    });
    // Iterates over a copy because a listener may add others, which then first hear the next load.
    // Liveness is tested again below, since an earlier listener may have destroyed a later one's
    // owner.
    auto copy = listeners_;
    for (auto& s : copy) {
        if (s.owned) {
            auto l = s.life.lock();
            if (!l || !l->alive) continue;
        }
        s.fn(info);
    }
}

namespace Scenes {
bool LoadScene(std::string_view name) { return Runtime::current().scenes().LoadScene(name); }
bool LoadScene(int buildIndex) { return Runtime::current().scenes().LoadScene(buildIndex); }
const SceneInfo& GetActiveScene() { return Runtime::current().scenes().activeScene(); }
}  // namespace Scenes

}  // namespace lr

#pragma once
#include <cstddef>
#include <vector>

namespace lr {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Runtime;

/// The live render components of one runtime; components join while live. Main thread only.
class RenderWorld {
  public:
    /// The world of the current runtime (created on first use).
    static RenderWorld& current();
    static RenderWorld& of(const Runtime& rt);

    std::vector<MeshRenderer*> meshes;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particles;

    template <class T>
    static void join(std::vector<T*>& list, T* item) {
        list.push_back(item);
    }
    template <class T>
    static void leave(std::vector<T*>& list, T* item) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
};

}  // namespace lr

#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/RuntimeSystem.h"

namespace lr {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
class WheelCollider;

/// One line of the collider overlay, world units.
struct DebugLine {
    Vec3 a{0.0f}, b{0.0f};
    Vec3 color{1.0f};
};

/// A ray-cast hit.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;  // from the ray's origin, units
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the hit collider's body, or null when static
    GameObject* gameObject() const;
    Transform* transform() const;
};

namespace Physics {
constexpr int IgnoreRaycastLayer = 2;
/// Every layer but "ignore raycast" (2).
constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
constexpr int AllLayers = ~0;
constexpr float Infinity = std::numeric_limits<float>::infinity();
}  // namespace Physics

/// The rigid-body world of one runtime, on Bullet. Each fixed step (after every FixedUpdate)
/// it picks up what code moved, applies drag and wheel forces, steps once by the fixed step,
/// writes the poses back and then calls OnCollisionEnter / OnTriggerEnter for pairs that
/// started touching. Add it to the runtime before building objects. Main thread only.
class PhysicsWorld : public RuntimeSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The current runtime's physics world, or null.
    static PhysicsWorld* current();

    /// Units/s², applied to bodies with useGravity.
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    /// Whether colliders on layers a and b pass through each other (and never report contacts).
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;

    /// First hit along the ray within maxDistance on a layer in layerMask (bit i = layer i).
    /// Triggers are hit too. A zero direction hits nothing.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                 int layerMask);
    /// Every collider the ray crosses, nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       int layerMask);
    /// Appends to `out` every collider on a layer in layerMask whose bounds meet the world box
    /// from `min` to `max`, triggers too: a quick test, exact for boxes lined up with the
    /// world's axes (a sphere's, capsule's or hull's bounds take in a few centimetres of
    /// margin). Returns how many it appended.
    size_t overlapBounds(const Vec3& min, const Vec3& max, std::vector<Collider*>& out, int layerMask);

    /// Outlines of every collider and wheel, for the renderer's overlay.
    void collectDebugLines(std::vector<DebugLine>& out);

    /// Bodies, standalone colliders and wheels in the world (for tests and tools).
    size_t bodyCount() const;
    size_t colliderCount() const;

    void onInput(Runtime& rt) override;
    void onFixedStep(Runtime& rt, float dt) override;
    void onTween(Runtime& rt, float scaledDt, float unscaledDt) override;

    struct Impl;

  private:
    friend class Rigidbody;
    friend class Collider;
    friend class WheelCollider;
    friend class RayRegion;
    std::unique_ptr<Impl> impl_;
};

/// Many rays cast within one box of the world in one go, as a rider looking down several lines
/// at once does: the colliders on the mask's layers whose boxes reach into the region are
/// gathered once, and each ray then tests only those instead of walking the whole world.
/// Answers are those of PhysicsWorld::raycast; a ray that leaves the region is cast through the
/// whole world. After a step or an object filed or withdrawn it gathers again. A short-lived
/// helper: main thread only, never outliving its world.
class RayRegion {
  public:
    /// min and max are the region's corners in world units.
    RayRegion(PhysicsWorld& world, const Vec3& min, const Vec3& max, int layerMask);

    /// As PhysicsWorld::raycast, with the region's layer mask.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance);

    /// Colliders the rays inside the region test (gathered at the first ray; for tests).
    size_t candidateCount() const { return candidates_.size(); }

  private:
    void gather();
    bool inside(const Vec3& p) const;

    PhysicsWorld* world_;
    Vec3 min_, max_;
    int mask_;
    bool gathered_ = false;
    uint64_t gatheredAt_ = 0;        // the world's change count when gathered
    std::vector<void*> candidates_;  // broadphase proxies
};

namespace Physics {
/// First hit within maxDistance against layerMask; fills `hit`.
bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
             int layerMask = DefaultRaycastLayers);
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
             int layerMask = DefaultRaycastLayers);
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                                   int layerMask = DefaultRaycastLayers);
/// PhysicsWorld::overlapBounds in the current runtime's world; nothing without one.
size_t OverlapBounds(const Vec3& min, const Vec3& max, std::vector<Collider*>& out,
                     int layerMask = DefaultRaycastLayers);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
}  // namespace Physics

}  // namespace lr

#pragma once
// The broadphase of a world laid out along one long road. Only the physics sources include this.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace lr::detail {

/// Pairs of overlapping boxes found by sweeping along the road (z) once a step. Bullet's tree
/// broadphase removes and reinserts a leaf whenever a box leaves its slack, which every vehicle
/// driving at 20 units per second does every step; here a moved box is only written down, and
/// the boxes, nearly in order from one step to the next, are put back in order at the sweep.
/// Pairs go through the pair cache's filter as with Bullet's own broadphases.
class RoadBroadphase : public btBroadphaseInterface {
  public:
    RoadBroadphase();
    ~RoadBroadphase() override;
    RoadBroadphase(const RoadBroadphase&) = delete;
    RoadBroadphase& operator=(const RoadBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs_.get(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_.get(); }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

  private:
    struct Proxy : btBroadphaseProxy {
        using btBroadphaseProxy::btBroadphaseProxy;
        size_t slot = 0;  // in proxies_
    };
    std::unique_ptr<btHashedOverlappingPairCache> pairs_;
    std::vector<std::unique_ptr<Proxy>> proxies_;
    std::vector<Proxy*> order_;  // by the start of their boxes along z, as of the last sweep
    int nextId_ = 1;
};

}  // namespace lr::detail

/*
 * Finds overlapping boxes by keeping them sorted by where they start along z and testing each one
 * against those that start before it ends. One vector owns the proxies and a second holds plain
 * pointers to them in sweep order, so creating or destroying a proxy has to change both. Moving a
 * box only stores its bounds; the pair cache and the order catch up at the next
 * calculateOverlappingPairs. Ray and box queries walk the whole list with the stored bounds, so
 * they do not need the order to be fresh.
 */
#include "engine/physics/RoadBroadphase.h"

#include <algorithm>

namespace lr::detail {

namespace {

// Boxes that merely touch count as meeting, which the sweep's `<=` matches.
bool meet(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax);
}

}  // namespace

RoadBroadphase::RoadBroadphase() : pairs_(std::make_unique<btHashedOverlappingPairCache>()) {}

RoadBroadphase::~RoadBroadphase() = default;

btBroadphaseProxy* RoadBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher*) {
    (void)shapeType;
    auto p = std::make_unique<Proxy>(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    // The hashed cache keys its pairs by these ids, so a destroyed proxy's id is not handed out
    // again.
    p->m_uniqueId = nextId_++;
    p->slot = proxies_.size();
    Proxy* raw = p.get();
    proxies_.push_back(std::move(p));
    order_.push_back(raw);
    return raw;
}

void RoadBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    // The cache holds plain pointers to the proxy, so its pairs must go while it is still alive.
    pairs_->removeOverlappingPairsContainingProxy(p, dispatcher);
    order_.erase(std::find(order_.begin(), order_.end(), p));
    const size_t slot = p->slot;
    if (slot + 1 != proxies_.size()) {
        // This frees the destroyed proxy, so `p` is dead from here on. With 5 proxies, destroying
        // slot 1 moves the one in slot 4 there, and its `slot` becomes 1.
        proxies_[slot] = std::move(proxies_.back());
        proxies_[slot]->slot = slot;
    }
    proxies_.pop_back();
}

void RoadBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher*) {
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
}

void RoadBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void RoadBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    for (Proxy* p : order_) {
        btScalar lambda = rayCallback.m_lambda_max;
        // Growing the target by the cast box turns a box cast into a ray cast: 2..4 on an axis,
        // cast with -1..1, becomes 1..5.
        const btVector3 bounds[2] = {p->m_aabbMin - aabbMax, p->m_aabbMax - aabbMin};
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, lambda, 0.0f,
                       rayCallback.m_lambda_max))
            rayCallback.process(p);
    }
    (void)rayTo;
}

void RoadBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    for (Proxy* p : order_)
        if (TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, aabbMin, aabbMax)) callback.process(p);
}

void RoadBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Pairs whose boxes came apart go first; the cache fills a removed pair's place with its
    // last one, so the same place is looked at again.
    btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        btBroadphasePair& pair = pairs[i];
        if (meet(pair.m_pProxy0, pair.m_pProxy1)) {
            ++i;
            continue;
        }
        pairs_->removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    }
    // Back in order along the road: from one step to the next only a few boxes pass another.
    for (size_t i = 1; i < order_.size(); ++i) {
        Proxy* p = order_[i];
        const float z = p->m_aabbMin.z();
        size_t j = i;
        for (; j > 0 && order_[j - 1]->m_aabbMin.z() > z; --j) order_[j] = order_[j - 1];
        order_[j] = p;
    }
    // Each box against those starting before it ends along the road.
    for (size_t i = 0; i < order_.size(); ++i) {
        Proxy* a = order_[i];
        const float end = a->m_aabbMax.z();
        // A box over z 0..4 is tested against one starting at 3; one starting at 5 ends the scan,
        // since those after it start no earlier.
        for (size_t j = i + 1; j < order_.size() && order_[j]->m_aabbMin.z() <= end; ++j) {
            Proxy* b = order_[j];
            if (meet(a, b) && !pairs_->findPair(a, b)) pairs_->addOverlappingPair(a, b);
        }
    }
}

void RoadBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin.setValue(0, 0, 0);
    aabbMax.setValue(0, 0, 0);
    for (size_t i = 0; i < order_.size(); ++i) {
        if (i == 0) {
            // Starting from the first box keeps the origin out of the result; with no boxes it
            // stays zero.
            aabbMin = order_[i]->m_aabbMin;
            aabbMax = order_[i]->m_aabbMax;
        }
        aabbMin.setMin(order_[i]->m_aabbMin);
        aabbMax.setMax(order_[i]->m_aabbMax);
    }
}

}  // namespace lr::detail

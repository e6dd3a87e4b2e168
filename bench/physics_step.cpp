// One fixed physics step of a busy road: n boxes driving in lanes on a floor (their speed
// written every step, as traffic does), 100 trigger zones they drive through and 50 probe
// rays, run through our physics layer and through Bullet used directly for the same work,
// side by side in one run. Counters: our time and Bullet's per step, their ratio (goal: our
// layer within 1.3x; the step and the rays also apart) and the growth from 30 boxes against
// n log n (goal: at most 1).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace {

// At 20 units a second, a step of 0.02 s moves a box 0.4 units, a tenth of the spacing between
// rows.
constexpr float kDt = 0.02f;
constexpr int kTriggers = 100;
constexpr int kRays = 50;
constexpr float kSpeed = 20.0f;
constexpr float kSpacing = 4.0f;
constexpr float kLaneWidth = 3.0f;

// Where everything goes, shared by both sides so they do the same work.
struct Layout {
    int lanes = 0;
    float length = 0;  // of a lane; boxes wrap round at its end
    std::vector<lr::Vec3> boxes, triggers, rayFrom;

    explicit Layout(int n) {
        // The road is kept roughly square in boxes. For n = 30, sqrt is 5.48, so 6 lanes of 5
        // boxes and a length of 20; n = 300 gives 18 lanes of 17 and a length of 68. The lower
        // bound of 1 keeps the next line from dividing by zero when n is 0.
        lanes = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
        int perLane = (n + lanes - 1) / lanes;
        length = static_cast<float>(perLane) * kSpacing;
        // A fixed seed gives each run the same road. The three loops below draw from one random
        // sequence, so changing their order or adding a draw moves everything after it.
        lr::Random::seed(7);
        // Box i stands in lane i % lanes and row i / lanes: with 6 lanes, box 7 is at x = 3 and z
        // between 4 and 5. The offset of at most 1 leaves neighbours in a lane at least 3 apart,
        // so the one-unit boxes start clear of each other.
        for (int i = 0; i < n; ++i)
            boxes.push_back({static_cast<float>(i % lanes) * kLaneWidth, 0.5f,
                             static_cast<float>(i / lanes) * kSpacing + lr::Random::Range(0.0f, 1.0f)});
        // Zones are 2 wide and lanes 3 apart, so a zone is entered by the boxes of its own lane
        // only.
        for (int i = 0; i < kTriggers; ++i)
            triggers.push_back({static_cast<float>(lr::Random::Range(0, lanes)) * kLaneWidth, 1.0f,
                                lr::Random::Range(0.0f, length)});
        for (int i = 0; i < kRays; ++i)
            rayFrom.push_back({static_cast<float>(lr::Random::Range(0, lanes)) * kLaneWidth, 0.5f,
                               lr::Random::Range(0.0f, length)});
    }
    // Even lanes drive towards +z and odd ones towards -z. The index has to be the box's place in
    // `boxes`, so both sides keep their bodies in that order; with 6 lanes, body 7 is in lane 1
    // and gets -1.
    float direction(size_t i) const { return (i % static_cast<size_t>(lanes)) % 2 ? -1.0f : 1.0f; }
    // Back to the other end of the lane once past it.
    bool wrap(lr::Vec3& p) const {
        if (p.z > length) {
            // Subtracting the length, not setting zero, keeps the overshoot and with it the gaps
            // in the lane: on a lane of 20, z = 20.3 becomes 0.3. One subtraction is enough
            // because a step is far shorter than a lane.
            p.z -= length;
            return true;
        }
        if (p.z < 0.0f) {
            p.z += length;
            return true;
        }
        return false;
    }
};

// The road built from engine objects. The layout is held by reference and must outlive this
// object; `world` is owned by `rt`, which received it through addSystem.
struct Ours {
    lr::Runtime rt;
    lr::PhysicsWorld* world = nullptr;
    std::vector<lr::Rigidbody*> bodies;
    const Layout& layout;
    int hits = 0;

    explicit Ours(const Layout& l) : layout(l) {
        world = rt.addSystem(std::make_unique<lr::PhysicsWorld>());
        lr::GameObject* floor = lr::GameObject::Create("Floor");
        // The floor is 1 thick and centred at -0.5, so its top is at y = 0 and boxes centred at
        // 0.5 rest on it. It reaches 10 past the road on each side and 20 past each end, the same
        // as the floor in Raw.
        floor->transform().setPosition({l.lanes * kLaneWidth * 0.5f, -0.5f, l.length * 0.5f});
        floor->AddComponent<lr::BoxCollider>()->size = {l.lanes * kLaneWidth + 20, 1, l.length + 40};
        for (const lr::Vec3& p : l.triggers) {
            lr::GameObject* g = lr::GameObject::Create("Zone");
            g->transform().setPosition(p);
            auto* c = g->AddComponent<lr::BoxCollider>();
            c->size = {2, 2, 1};
            c->isTrigger = true;
        }
        for (const lr::Vec3& p : l.boxes) {
            lr::GameObject* g = lr::GameObject::Create("Car");
            g->transform().setPosition(p);
            // The size is left at its default, so the comparison holds only while that is the unit
            // cube Raw uses.
            g->AddComponent<lr::BoxCollider>();
            auto* rb = g->AddComponent<lr::Rigidbody>();
            rb->setConstraints(lr::RigidbodyConstraints::FreezeRotation);
            bodies.push_back(rb);
        }
        // A few steps ahead of the timing let the first contacts and pairs form outside the
        // measurement.
        for (int i = 0; i < 5; ++i) step();
    }
    void step() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            lr::Transform& t = bodies[i]->transform();
            lr::Vec3 p = t.position();
            if (layout.wrap(p)) t.setPosition(p);
            // The vertical speed is passed through so that gravity and the floor contact keep
            // acting; only the driving speed is forced.
            bodies[i]->setVelocity({0, bodies[i]->velocity().y, kSpeed * layout.direction(i)});
        }
        // The physics system is stepped directly, not through a runtime tick, so nothing else in
        // the engine enters the measured time.
        world->onFixedStep(rt, kDt);
    }
    void rays() {
        for (const lr::Vec3& o : layout.rayFrom)
            if (lr::Physics::Raycast(o, {0, 0, 1}, 30.0f)) ++hits;
    }
};

// The same road built on Bullet alone. Shapes, masses, filters and the order of the bodies must
// follow Ours, or the ratio compares different work.
struct Raw {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet takes half extents: 0.5 on each axis is a unit cube, and (1, 1, 0.5) is the 2 x 2 x 1
    // zone of the other side.
    btBoxShape floorShape, boxShape{btVector3(0.5f, 0.5f, 0.5f)}, zoneShape{btVector3(1, 1, 0.5f)};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btCollisionObject>> zones;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Pairs in contact after the last step and after the current one, both sorted. They are
    // members so their storage is reused from step to step.
    std::vector<std::pair<const void*, const void*>> touching, next;
    const Layout& layout;
    int hits = 0, entered = 0;

    explicit Raw(const Layout& l)
        : floorShape(btVector3(l.lanes * kLaneWidth * 0.5f + 10, 0.5f, l.length * 0.5f + 20)), layout(l) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // By default Bullet refreshes the bounds of every object in each step. Turning that off
        // spares the floor and the zones, which don't move.
        world.setForceUpdateAllAabbs(false);
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                            btVector3(l.lanes * kLaneWidth * 0.5f, -0.5f, l.length * 0.5f)));
        // Static objects are filtered against each other, so the floor and the zones make no pairs
        // among themselves.
        world.addCollisionObject(&floor, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        for (const lr::Vec3& p : l.triggers) {
            auto z = std::make_unique<btCollisionObject>();
            z->setCollisionShape(&zoneShape);
            // Contacts with a zone are still found, which is what the pair search in step() needs,
            // but they don't push the boxes.
            z->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            z->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(z.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            zones.push_back(std::move(z));
        }
        btVector3 inertia;
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (const lr::Vec3& p : l.boxes) {
            btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, &boxShape, inertia);
            ci.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            // No speed is below a threshold of zero, so a box can't fall asleep and drop out of
            // the work.
            ci.m_linearSleepingThreshold = ci.m_angularSleepingThreshold = 0;
            auto b = std::make_unique<btRigidBody>(ci);
            b->setAngularFactor(btVector3(0, 0, 0));
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
        for (int i = 0; i < 5; ++i) step();
    }
    void step() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            btRigidBody& b = *bodies[i];
            btTransform t = b.getWorldTransform();
            lr::Vec3 p(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z());
            if (layout.wrap(p)) {
                t.setOrigin(btVector3(p.x, p.y, p.z));
                b.setCenterOfMassTransform(t);
            }
            b.setLinearVelocity(btVector3(0, b.getLinearVelocity().y(), kSpeed * layout.direction(i)));
        }
        // With zero substeps allowed, Bullet takes a single step of exactly the time given, with
        // no accumulator or interpolation.
        world.stepSimulation(kDt, 0, kDt);
        // New touching pairs, found the plain way: every manifold, sorted, against last step's.
        next.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold can exist for two objects whose bounds overlap without touching; without
            // contact points it is no contact.
            if (m->getNumContacts() == 0) continue;
            const void* a = m->getBody0();
            const void* b = m->getBody1();
            // Ordering the two addresses gives a pair the same key whichever body Bullet lists
            // first.
            next.emplace_back(std::min(a, b), std::max(a, b));
        }
        // The order serves the next step: after the swap below, this list is the one searched by
        // binary_search.
        std::sort(next.begin(), next.end());
        for (auto& p : next)
            if (!std::binary_search(touching.begin(), touching.end(), p)) ++entered;
        touching.swap(next);
    }
    void rays() {
        for (const lr::Vec3& o : layout.rayFrom) {
            btVector3 from(o.x, o.y, o.z), to(o.x, o.y, o.z + 30.0f);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            if (cb.hasHit()) ++hits;
        }
    }
};

// Kept across benchmark runs so that the larger sizes can be compared with the run of 30 boxes.
std::map<int, double>& oursPerStep() {
    static std::map<int, double> m;
    return m;
}

void BM_PhysicsStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Layout layout(n);
    auto ours = std::make_unique<Ours>(layout);
    auto raw = std::make_unique<Raw>(layout);
    using Clock = std::chrono::steady_clock;
    auto secs = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    double oursStep = 0, oursRays = 0, rawStep = 0, rawRays = 0;
    // Both sides run within the same iteration, so a change in the machine's speed during the run
    // touches both and largely cancels in the ratio.
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours->step();
        auto t1 = Clock::now();
        ours->rays();
        auto t2 = Clock::now();
        raw->step();
        auto t3 = Clock::now();
        raw->rays();
        auto t4 = Clock::now();
        oursStep += secs(t0, t1);
        oursRays += secs(t1, t2);
        rawStep += secs(t2, t3);
        rawRays += secs(t3, t4);
        benchmark::ClobberMemory();
    }
    double steps = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    double ours1 = (oursStep + oursRays) / steps, raw1 = (rawStep + rawRays) / steps;
    state.counters["ours_us"] = ours1 * 1e6;
    state.counters["bullet_us"] = raw1 * 1e6;
    state.counters["ratio"] = raw1 > 0 ? ours1 / raw1 : 0;
    // The step alone (bodies, contacts, triggers), without the rays, where our ray test differs.
    state.counters["step_ratio"] = rawStep > 0 ? oursStep / rawStep : 0;
    state.counters["rays_ratio"] = rawRays > 0 ? oursRays / rawRays : 0;
    // Stored before the lookup, so the run of 30 finds itself and reports a growth of 1. When 30
    // was not run, the growth counter is left out.
    oursPerStep()[n] = ours1;
    auto base = oursPerStep().find(30);
    if (base != oursPerStep().end() && base->second > 0) {
        auto nlogn = [](double x) { return x * std::log2(x); };
        // From 30 to 300 boxes, n log n grows about 16.8 times (2469 / 147), so a step that takes
        // 16.8 times as long scores 1 and a quicker one less.
        state.counters["growth_vs_nlogn"] = (ours1 / base->second) / (nlogn(n) / nlogn(30));
    }
}

}  // namespace

// 30 comes first because the other two sizes are measured against it.
BENCHMARK(BM_PhysicsStep)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

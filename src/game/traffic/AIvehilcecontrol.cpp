#include "game/traffic/AIvehilcecontrol.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/menu/Menupage.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/GameNames.h"
#include "game/shared/KeyBindings.h"
#include "game/traffic/Coinset.h"
#include "game/traffic/MovingAICar.h"

using lr::Vec3;
namespace math = lr::math;

lr::Ref<AIvehilcecontrol> AIvehilcecontrol::Obj;
bool AIvehilcecontrol::Istwoway = false;

namespace {

constexpr int kInitialVehicles = 10;
constexpr float kInitialDelay = 0.15f;
constexpr float kCoinsetAhead = 250.0f;
constexpr float kBehindPlayer = 50.0f;  // groups further behind than this are free again
constexpr float kBoosterHeight = 1.0f;

// The vehicle object sits under its template's root, so callers go from root to vehicle here. A
// null or childless root gives null.
lr::GameObject* firstChild(lr::GameObject* root) {
    if (!root || root->transform().childCount() == 0) return nullptr;
    return &root->transform().child(0)->gameObject();
}

// The road a vehicle takes up: the box, across (x) and along (z), around its solid colliders
// (body and ramp; the overtaking zones are not in the way of anything).
struct Footprint {
    float x0 = 0.0f, x1 = 0.0f, z0 = 0.0f, z1 = 0.0f;
};

// Returns false when the vehicle has no solid collider, and f is then left as it was.
bool footprintOf(const lr::GameObject& vehicle, Footprint& f) {
    bool any = false;
    for (const lr::Collider* c : vehicle.GetComponentsInChildren<lr::Collider>()) {
        if (c->isTrigger) continue;
        const lr::Bounds b = c->bounds();
        const Vec3 lo = b.min(), hi = b.max();
        // The first box replaces the zeros in f. Merged with them instead, a box from z 700 to 705
        // would stretch back to 0.
        if (!any) f = {lo.x, hi.x, lo.z, hi.z};
        f = {std::min(f.x0, lo.x), std::max(f.x1, hi.x), std::min(f.z0, lo.z), std::max(f.z1, hi.z)};
        any = true;
    }
    return any;
}

}  // namespace

void AIvehilcecontrol::Awake() {
    Obj = this;
    // Copied here because Start already picks its timing and lanes by this flag.
    Istwoway = Menupage::Checkistwoway;
    // Every zone beside every vehicle, and every coin, would otherwise be tested each step
    // against the vehicles and edges it overlaps, for contacts nobody listens to.
    for (int a : {kZoneLayer, kPickupLayer})
        for (int b : {Layers::TrafficBodies, Layers::RoadEdges, kZoneLayer, kPickupLayer})
            lr::Physics::IgnoreLayerCollision(a, b);
}

void AIvehilcecontrol::Start() {
    AIgeneratetime = Istwoway ? 0.8f : 1.0f;
    if (Gamecontrol* bike = Gamecontrol::Obj.get()) Playerobj = &bike->gameObject();
    if (lr::GameObject* p = Playerobj.get()) Playerrigidbody = p->GetComponent<lr::Rigidbody>();

    // Moretraffic also fires one second in, so the gap and interval tighten once almost at the
    // start and then every 60 s.
    InvokeRepeating("CheckPlayerspeed", 1.0f, AIgeneratetime);
    InvokeRepeating("CheckBoosters", 1.0f, 5.0f);
    InvokeRepeating("Moretraffic", 1.0f, 60.0f);

    CreateInitialAIplayers();
    if (Istwoway) {
        randomgap = 50.0f;
        reducetimenow = 0.05f;
    }
}

void AIvehilcecontrol::Update() {
    if (KeyBindings::pressed(KeyBindings::Action::MoreTraffic)) Moretraffic();
}

void AIvehilcecontrol::OnDestroy() {
    // What the race's traffic cost: the long-ride tools read this line.
    lr::Log::info("traffic: " + std::to_string(Allvehilces.size()) + " vehicles made for " +
                  std::to_string(placed_) + " placed, " + std::to_string(Poolvehicles.size()) +
                  " waiting in the pool");
}

float AIvehilcecontrol::playerZ() const {
    const lr::GameObject* p = Playerobj.get();
    return p ? p->transform().position().z : 0.0f;
}

// Two-way roads pick one of five fixed lanes, indices 0 to 4, as the integer range leaves out its
// upper end. Otherwise x is any value across the road.
float AIvehilcecontrol::lateralPosition() {
    if (Istwoway) return playerposxrandomvalues[static_cast<size_t>(lr::Random::Range(0, 5))];
    return lr::Random::Range(-Playerposx, Playerposx);
}

void AIvehilcecontrol::CreateInitialAIplayers() {
    for (int i = 0; i < kInitialVehicles; ++i) StartCoroutine(Delaycreate(i));
    // 700 ahead is where the last of the ten starting vehicles goes (9 * 50 + 50 + 200), so later
    // ones begin randomgap beyond that row.
    offsetvalue = playerZ() + 500.0f + 200.0f;
}

lr::Coroutine AIvehilcecontrol::Delaycreate(int indexvalue) {
    co_await lr::WaitForSeconds{kInitialDelay};
    lr::Random::Use traffic(lr::Random::Stream::Traffic);
    pos.z = playerZ() + (static_cast<float>(indexvalue) * 50.0f + 50.0f) + 200.0f;
    pos.x = lateralPosition();
    pos.y = 0.0f;
    createVehicleAt(pos, GetNumber());
}

void AIvehilcecontrol::CheckPlayerspeed() {
    lr::Rigidbody* body = Playerrigidbody.get();
    if (!body || glm::length(body->velocity()) <= kSpawnSpeed) return;
    // Each from its own stream when a road must come out the same however it is ridden.
    {
        lr::Random::Use traffic(lr::Random::Stream::Traffic);
        CreatePlayernow();
    }
    lr::Random::Use coins(lr::Random::Stream::Coins);
    Createcoins();
}

void AIvehilcecontrol::CreatePlayernow() {
    pos.z = playerZ() + randomgap + offsetvalue;
    pos.x = lateralPosition();
    pos.y = 0.0f;
    if (Sameroad) {
        placeOnSameRoad();
        return;
    }

    if (static_cast<int>(Poolvehicles.size()) > kPoolReuse) {
        for (auto it = Poolvehicles.begin(); it != Poolvehicles.end(); ++it) {
            lr::GameObject* vehicle = it->get();
            if (!vehicle || vehicle->activeSelf()) continue;
            if (Istwoway && pos.x < 0.0f) {
                if (MovingAICar* car = vehicle->GetComponent<MovingAICar>()) {
                    car->Istwoway = true;
                    // A ramp is always ridden forwards, on the forward side of the road.
                    if (car->Rampobj) {
                        car->Istwoway = false;
                        pos.x = lr::Random::Range(0.0f, Playerposx);
                    }
                }
            }
            pos.y = vehicle->transform().position().y;
            vehicle->transform().setPosition(pos);
            vehicle->SetActive(true);
            Poolvehicles.erase(it);
            ++placed_;
            keepClear(vehicle, vehicle->transform());
            return;
        }
    }
    createVehicleAt(pos, GetNumber());
}

void AIvehilcecontrol::placeOnSameRoad() {
    // The template is drawn before the pool is looked at, so what comes next never depends on
    // which vehicles the rider has passed, nor on when they went back to the pool.
    const int32_t n = GetNumber();
    lr::GameObject* vehicle = nullptr;
    if (static_cast<int>(Poolvehicles.size()) > kPoolReuse)
        for (auto it = Poolvehicles.begin(); it != Poolvehicles.end(); ++it) {
            lr::GameObject* pooled = it->get();
            if (!pooled || pooled->activeSelf()) continue;
            const auto known = templateOf_.find(pooled);
            if (known == templateOf_.end() || known->second != n) continue;
            vehicle = pooled;
            Poolvehicles.erase(it);
            break;
        }
    if (!vehicle) {
        createVehicleAt(pos, n);
        return;
    }
    // The same draws in the same order as for a new vehicle: its paint as it is switched on,
    // then, for a ramp drawn on the oncoming side, its place on the forward side.
    MovingAICar* car = vehicle->GetComponent<MovingAICar>();
    const bool oncoming = car && Istwoway && pos.x < 0.0f;
    if (oncoming) car->Istwoway = true;
    pos.y = vehicle->transform().position().y;
    vehicle->transform().setPosition(pos);
    vehicle->SetActive(true);
    ++placed_;
    if (oncoming && car->Rampobj) {
        // A ramp is always ridden forwards, on the forward side of the road; switched on with
        // the mark it turned backwards, and its ramp turned it round again.
        car->Istwoway = false;
        pos.x = lr::Random::Range(0.0f, Playerposx);
        vehicle->transform().setPosition(pos);
    }
    keepClear(vehicle, vehicle->transform());
}

void AIvehilcecontrol::createVehicleAt(const Vec3& at, int32_t templateNumber) {
    pos = at;
    number = templateNumber;
    lr::GameObject* root = lr::Instantiate(Paths::Vehicle(number), pos, lr::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!root) return;  // the resources already said which template is missing
    Allvehilces.push_back(root);
    ++placed_;
    lr::GameObject* vehicle = firstChild(root);
    if (!vehicle) {
        lr::Log::error("vehicle template " + Paths::Vehicle(number) + " has no vehicle under its root");
        return;
    }
    Allvehiclesrigidbodies.push_back(vehicle->GetComponent<lr::Rigidbody>());
    templateOf_[vehicle] = number;
    if (Istwoway && pos.x < 0.0f) {
        if (MovingAICar* car = vehicle->GetComponent<MovingAICar>()) {
            car->Istwoway = true;
            if (car->Rampobj) {
                car->Istwoway = false;
                pos.x = lr::Random::Range(0.0f, Playerposx);
                root->transform().setPosition(pos);
            }
        }
    }
    keepClear(vehicle, root->transform());
}

// The second argument is the transform to move: the vehicle's own for a pooled one, the root for a
// new one.
void AIvehilcecontrol::keepClear(lr::GameObject* vehicle, lr::Transform& placed) {
    // Each tick places its vehicle the same distance ahead of the player. A player only just
    // faster than 30 has gained only a few units on the traffic since the last tick, so the
    // new vehicle can land on top of the last one on its line, and the two then shove each
    // other along the road. A vehicle that would overlap one already there (or stand within
    // a probe's reach of it) goes on ahead of it instead.
    Footprint mine;
    if (!footprintOf(*vehicle, mine)) return;
    // A push can land the vehicle on the next one ahead, so the search repeats. The pass limit
    // guarantees an end.
    for (size_t pass = 0; pass <= Allvehilces.size(); ++pass) {
        float push = 0.0f;
        for (const auto& root : Allvehilces) {
            lr::GameObject* other = firstChild(root.get());
            if (!other || other == vehicle || !other->activeInHierarchy()) continue;
            Footprint theirs;
            if (!footprintOf(*other, theirs)) continue;
            if (theirs.x1 <= mine.x0 || mine.x1 <= theirs.x0) continue;  // beside it
            if (theirs.z1 + kSpawnClearance <= mine.z0 || mine.z1 + kSpawnClearance <= theirs.z0) continue;
            // With mine starting at 700 and theirs ending at 705, the push is 5 plus
            // kSpawnClearance; the largest one found wins.
            push = std::max(push, theirs.z1 + kSpawnClearance - mine.z0);
        }
        if (push <= 0.0f) return;
        push += 1e-3f;  // clear of rounding
        placed.setPosition(placed.position() + Vec3(0.0f, 0.0f, push));
        // The shared position and the footprint move along, so the next pass compares the new
        // place without reading the colliders again.
        pos.z += push;
        mine.z0 += push;
        mine.z1 += push;
    }
}

int32_t AIvehilcecontrol::GetNumber() {
    const int top = totalVehiclesInResources + 1;
    int32_t n = lr::Random::Range(1, top);
    // With 8 templates this covers the first 9 draws. The second draw is not checked, so a repeat
    // remains possible.
    if (static_cast<int>(Vehicleindex.size()) <= totalVehiclesInResources) {
        // Early on a template already on the road gets one more chance to be something else.
        for (int32_t used : Vehicleindex)
            if (used == n) {
                n = lr::Random::Range(1, top);
                break;
            }
    }
    Vehicleindex.push_back(n);
    return n;
}

void AIvehilcecontrol::Moretraffic() {
    // From 50 the gap reaches its floor of 15 after seven calls.
    randomgap = math::clamp(randomgap - 5.0f, 15.0f, 50.0f);
    AIgeneratetime = math::clamp(AIgeneratetime - reducetimenow, 0.45f, 1.0f);
    // The old timer has to go first, or both would spawn. The next vehicle tick then comes a full
    // second later.
    CancelInvoke("CheckPlayerspeed");
    InvokeRepeating("CheckPlayerspeed", 1.0f, AIgeneratetime);
}

lr::GameObject* AIvehilcecontrol::coinsetBehind() const {
    const float behind = playerZ() - kBehindPlayer;
    for (const auto& ref : Coinsets)
        if (lr::GameObject* group = ref.get(); group && group->transform().position().z < behind)
            return group;
    return nullptr;
}

void AIvehilcecontrol::Createcoins() {
    lr::GameObject* free = Stopcreatingcoins ? coinsetBehind() : nullptr;
    if (Sameroad && Stopcreatingcoins && !free) return;  // the next row waits for a group
    coinpos = Vec3(lr::Random::Range(-Playerposx, Playerposx), 0.0f, playerZ() + kCoinsetAhead);
    if (!Stopcreatingcoins) {
        if (lr::GameObject* group =
                lr::Instantiate(Paths::Coinset, coinpos, lr::Quat(1.0f, 0.0f, 0.0f, 0.0f)))
            Coinsets.push_back(group);
        if (static_cast<int>(Coinsets.size()) >= kMaxCoinsets) Stopcreatingcoins = true;
        return;
    }
    if (!free) return;
    free->transform().setPosition(coinpos);
    if (Coinset* c = free->GetComponent<Coinset>()) c->Resetelements();
}

void AIvehilcecontrol::CheckBoosters() {
    lr::Rigidbody* body = Playerrigidbody.get();
    lr::Random::Use pickups(lr::Random::Stream::Pickups);
    if (body && glm::length(body->velocity()) > kSpawnSpeed) CreateBoosters();
}

lr::GameObject* AIvehilcecontrol::idleBooster() const {
    for (const auto& ref : Boosters)
        if (lr::GameObject* pickup = ref.get(); pickup && !pickup->activeSelf()) return pickup;
    return nullptr;
}

void AIvehilcecontrol::CreateBoosters() {
    lr::GameObject* idle = Stopcreatingboosters ? idleBooster() : nullptr;
    if (Sameroad && Stopcreatingboosters && !idle) return;  // the next pickup waits for one
    Boosterpos.z = playerZ() + Boosteraddeddistance;
    Boosteraddeddistance = static_cast<float>(lr::Random::Range(1000, 1500));
    Boosterpos.x = lr::Random::Range(-Playerposx, Playerposx);
    Boosterpos.y = kBoosterHeight;
    if (!Stopcreatingboosters) {
        if (lr::GameObject* pickup =
                lr::Instantiate(Paths::Booster, Boosterpos, lr::Quat(1.0f, 0.0f, 0.0f, 0.0f)))
            Boosters.push_back(pickup);
        if (static_cast<int>(Boosters.size()) >= kMaxBoosters) Stopcreatingboosters = true;
        return;
    }
    if (!idle) return;
    idle->transform().setPosition(Boosterpos);
    idle->SetActive(true);
}

void AIvehilcecontrol::MuteallvehiclesSound() {
    auto mute = [](lr::GameObject* vehicle) {
        if (MovingAICar* car = vehicle ? vehicle->GetComponent<MovingAICar>() : nullptr) car->Muteallsounds();
    };
    for (auto& root : Allvehilces) mute(firstChild(root.get()));
    // Pool entries are the vehicles themselves, so they need no firstChild step.
    for (auto& vehicle : Poolvehicles) mute(vehicle.get());
}

const lr::OpTable* AIvehilcecontrol::operations() const {
    static const lr::OpTable table = lr::OpTable::of<AIvehilcecontrol>({
        {"CheckPlayerspeed", &AIvehilcecontrol::CheckPlayerspeed},
        {"CheckBoosters", &AIvehilcecontrol::CheckBoosters},
        {"Moretraffic", &AIvehilcecontrol::Moretraffic},
        {"CreateInitialAIplayers", &AIvehilcecontrol::CreateInitialAIplayers},
        {"CreatePlayernow", &AIvehilcecontrol::CreatePlayernow},
        {"Createcoins", &AIvehilcecontrol::Createcoins},
        {"CreateBoosters", &AIvehilcecontrol::CreateBoosters},
        {"MuteallvehiclesSound", &AIvehilcecontrol::MuteallvehiclesSound},
    });
    return &table;
}

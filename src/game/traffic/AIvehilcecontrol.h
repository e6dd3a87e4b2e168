#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"

namespace lr {
class Rigidbody;
}

/// The race scene's spawner of traffic and pickups. Ten vehicles at the start, then while
/// the player rides faster than 30 units per second one vehicle and one coin group per tick
/// and a pickup every 5 s, far ahead; the tick shortens every minute. Vehicles that fall
/// behind come back through Poolvehicles and are reused once more than 20 wait there; the
/// five coin groups and five pickups are reused as they fall behind or are collected.
/// Distances in world units along +z; times in scaled game seconds. Main thread only.
class AIvehilcecontrol : public lr::Behaviour {
  public:
    static lr::Ref<AIvehilcecontrol> Obj;
    static bool Istwoway;  // copied from Menupage::Checkistwoway when the spawner is created

    static constexpr float kSpawnSpeed = 30.0f;  // the player must be faster than this
    static constexpr int kPoolReuse = 20;        // reuse only when more vehicles than this wait
    static constexpr int kMaxCoinsets = 5;
    static constexpr int kMaxBoosters = 5;
    /// Least gap, in units, between a new vehicle and one already on its line: past the reach
    /// of the probe behind, so nobody brakes for a vehicle that has just appeared.
    static constexpr float kSpawnClearance = 6.0f;
    /// Layers of the overtaking zones and of the coins and pickups. Only a bike has any use for
    /// meeting them, so the spawner keeps them out of the pair tests against the traffic's
    /// bodies, the road edges and one another.
    static constexpr int kZoneLayer = 15;
    static constexpr int kPickupLayer = 16;

    std::vector<lr::Ref<lr::GameObject>> Allvehilces;  // root of every vehicle, in creation order
    std::vector<lr::Ref<lr::GameObject>> Coinsets;
    std::vector<lr::Ref<lr::GameObject>> Boosters;
    std::vector<lr::Ref<lr::GameObject>> Poolvehicles;  // vehicles proper (first children), inactive
    std::vector<int32_t> Vehicleindex;                  // every template number drawn
    std::vector<lr::Ref<lr::Rigidbody>> Allvehiclesrigidbodies;
    lr::Ref<lr::GameObject> Playerobj;  // replaced by Gamecontrol::Obj's object when set
    lr::Ref<lr::Rigidbody> Playerrigidbody;
    float Playerposx = 4.0f;  // half-width of the one-way traffic, coin and pickup band
    std::array<float, 5> playerposxrandomvalues{-4.0f, -2.0f, 0.0f, 2.0f, 4.0f};  // two-way lines
    float AIgeneratetime = 1.0f;  // spawn tick period, 0.45..1 s
    lr::Vec3 pos{0.0f};
    float offsetvalue = 0.0f;  // player's z at the start + 700
    float randomgap = 40.0f;   // 15..50
    float reducetimenow = 0.15f;
    lr::Vec3 coinpos{0.0f};
    lr::Vec3 Boosterpos{0.0f};
    float Boosteraddeddistance = 800.0f;
    bool Stopcreatingcoins = false;
    bool Stopcreatingboosters = false;
    int32_t totalVehiclesInResources = 15;
    int32_t number = 0;  // last template number drawn
    /// The road must come out the same however it is ridden (the daily highway): every
    /// placement draws its template and its line, whether or not it brings a vehicle back
    /// from the pool; a pooled vehicle comes back only as the template drawn (else a new one
    /// is made); a coin row or pickup with no free group or pickup to take it waits for the
    /// next placement instead of being drawn and lost. Set as the race scene is built.
    bool Sameroad = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Tells every vehicle, driving or pooled, to fall silent (the results page is up).
    void MuteallvehiclesSound();
    /// The spawn tick: a vehicle and a coin group ahead when the player is fast enough.
    void CheckPlayerspeed();
    /// Every 5 s: a pickup ahead when the player is fast enough.
    void CheckBoosters();
    /// Denser traffic: a shorter gap and a shorter tick, rescheduled 1 s from now.
    void Moretraffic();

    void CreateInitialAIplayers();
    lr::Coroutine Delaycreate(int indexvalue);
    void CreatePlayernow();
    void Createcoins();
    void CreateBoosters();
    /// The next template number, 1..totalVehiclesInResources.
    int32_t GetNumber();

    const lr::OpTable* operations() const override;

  private:
    float playerZ() const;
    float lateralPosition();
    void createVehicleAt(const lr::Vec3& at, int32_t templateNumber);
    /// CreatePlayernow's placement on a road that must not depend on the ride.
    void placeOnSameRoad();
    void keepClear(lr::GameObject* vehicle, lr::Transform& placed);
    lr::GameObject* coinsetBehind() const;
    lr::GameObject* idleBooster() const;

    int placed_ = 0;  // vehicles put on the road, new or from the pool
    std::unordered_map<const lr::GameObject*, int32_t> templateOf_;  // vehicle proper -> its template
};

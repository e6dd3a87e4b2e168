#pragma once
#include <vector>

#include "engine/core/Engine.h"

namespace lr {
class Animator;
class Rigidbody;
}  // namespace lr

class Coinpool;
class Gamecontrol;

/// A row of coins the spawner places ahead of the player. Each placement shows a random
/// number of its coins (always the first two), drifts forwards at 25 units per second once
/// it has been seen far ahead, and hands coins to the magnet as they pass 20 to 30 units
/// ahead of the bike. Main thread only.
class Coinset : public lr::Behaviour {
  public:
    static constexpr float kDriftSpeed = 25.0f;    // units per second along +z
    static constexpr float kDriftAhead = 100.0f;   // drifts once seen further ahead than this
    static constexpr float kRetireBehind = 50.0f;  // stops once this far behind the player
    static constexpr float kMagnetNear = 20.0f;    // the magnet takes coins between these
    static constexpr float kMagnetFar = 30.0f;

    std::vector<lr::Ref<lr::GameObject>> Allcoins;    // in order; each a trigger tagged "Coin"
    float Scalefactor = 1.0f;                         // scale of a shown coin
    std::vector<lr::Ref<lr::Animator>> Allanimators;  // one per coin, same order
    lr::Ref<lr::GameObject> Playerobj;
    lr::Ref<lr::Rigidbody> _Coinsetrigidbody;  // all coins move with it
    bool Movenow = false;
    lr::Ref<Gamecontrol> _gamecontrolref;
    lr::Ref<Coinpool> _Coinpoolref;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    /// Deals the coins again and restarts the distance checks.
    void Resetelements();
    /// Coins' animations off, the group frozen and not drifting.
    void Disableanimators();
    /// Every 2 s: retire once behind the player, drift once seen far ahead.
    void CheckPlayerDistance();

    const lr::OpTable* operations() const override;

  private:
    void showCoin(size_t i);
};

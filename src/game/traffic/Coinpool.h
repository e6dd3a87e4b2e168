#pragma once
#include <vector>

#include "engine/core/Engine.h"

/// Ten loose coins that fly from a coin group to the bike while the magnet is on. Each is
/// tagged "Dummycoin": touching the bike hides it and shows the pickup effect, but the coin
/// was already counted when the magnet took it from its group. Main thread only.
class Coinpool : public lr::Behaviour {
  public:
    static lr::Ref<Coinpool> Obj;
    static constexpr int kCoins = 10;
    static constexpr float kFlyRate = 10.0f;  // share of the way to the bike per second
    static constexpr float kFlyingScale = 1.5f;

    lr::Ref<lr::GameObject> Playerobj;  // replaced by Gamecontrol::Obj's object when set
    std::vector<lr::Ref<lr::GameObject>> Allcoins;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    /// Sends the first idle loose coin from `pos` towards the bike; none when all ten fly.
    void Enablecoinnow(const lr::Vec3& pos);
};

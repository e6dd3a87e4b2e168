/*
 * Keeps up to ten inactive coins and lends them out: Enablecoinnow wakes an idle one at a given
 * place, and the late update pulls the active ones towards the player until something else
 * deactivates them.
 */
#include "game/traffic/Coinpool.h"

#include "game/race/Gamecontrol.h"
#include "game/shared/GameNames.h"

using lr::Vec3;

lr::Ref<Coinpool> Coinpool::Obj;

void Coinpool::Awake() {
    Obj = this;
}

void Coinpool::Start() {
    if (Gamecontrol* bike = Gamecontrol::Obj.get()) Playerobj = &bike->gameObject();
    for (int i = 0; i < kCoins; ++i) {
        lr::GameObject* coin = lr::Instantiate(Paths::Coinobj);
        if (!coin) break;  // the resources already named the missing path
        coin->SetActive(false);
        Allcoins.push_back(coin);
    }
}

void Coinpool::LateUpdate() {
    const lr::GameObject* player = Playerobj.get();
    if (!player) return;
    const Vec3 target = player->transform().position();
    const float t = lr::Runtime::current().time().deltaTime() * kFlyRate;
    for (auto& ref : Allcoins) {
        lr::GameObject* coin = ref.get();
        if (!coin || !coin->activeSelf()) continue;
        // A share of the remaining gap, not a fixed speed: at 0.02 s per frame t is 0.2, so a gap
        // of 10 units shrinks to 8, then to 6.4 if the bike stands still.
        coin->transform().setPosition(lr::math::lerp(coin->transform().position(), target, t));
    }
}

void Coinpool::Enablecoinnow(const Vec3& pos) {
    for (auto& ref : Allcoins) {
        lr::GameObject* coin = ref.get();
        if (!coin || coin->activeSelf()) continue;
        coin->SetActive(true);
        coin->transform().setPosition(pos);
        coin->transform().setLocalScale(Vec3(kFlyingScale));
        return;
    }
}

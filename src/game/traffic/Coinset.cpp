/*
 * Deals a row of coins, carries it along the road and gives coins up to the magnet. Each
 * activation goes through Resetelements, which hides the row, shows a random run from its front
 * and restarts the timer for CheckPlayerDistance. That check sets Movenow once the row is seen far
 * ahead. LateUpdate then drives the shared body and, while the magnet is on, swaps coins in range
 * for loose ones from the Coinpool.
 */
#include "game/traffic/Coinset.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/Gamecontrol.h"
#include "game/traffic/AIvehilcecontrol.h"
#include "game/traffic/Coinpool.h"

using lr::Vec3;

void Coinset::Awake() {
    for (auto& ref : Allcoins)
        if (lr::GameObject* coin = ref.get()) coin->layer = AIvehilcecontrol::kPickupLayer;
}

void Coinset::OnEnable() {
    Resetelements();
}

void Coinset::Start() {
    if (Gamecontrol* bike = Gamecontrol::Obj.get()) {
        Playerobj = &bike->gameObject();
        _gamecontrolref = bike;
    }
    if (Coinpool::Obj) _Coinpoolref = Coinpool::Obj;
}

void Coinset::Resetelements() {
    for (auto& ref : Allcoins)
        if (lr::GameObject* coin = ref.get()) {
            coin->transform().setLocalScale(Vec3(0.0f));
            coin->SetActive(false);
        }
    // A fresh draw before every coin: each further coin needs a draw above its own index,
    // so long rows are rarely shown whole, and the first two always are.
    const int count = static_cast<int>(Allcoins.size());
    // A draw of 4 lets coin 3 through but ends the row at coin 4; the coins after it stay hidden
    // by the loop above.
    for (int i = 0; i < count; ++i) {
        if (i >= lr::Random::Range(2, count)) break;
        showCoin(static_cast<size_t>(i));
    }
    Movenow = false;
    if (lr::Rigidbody* body = _Coinsetrigidbody.get()) body->setKinematic(false);
    // Cancelled first, so dealing again while the checks still run leaves one timer, not two.
    CancelInvoke("CheckPlayerDistance");
    InvokeRepeating("CheckPlayerDistance", 1.0f, 2.0f);
}

void Coinset::showCoin(size_t i) {
    lr::GameObject* coin = Allcoins[i].get();
    if (!coin) return;
    coin->transform().setLocalScale(Vec3(Scalefactor));
    if (i < Allanimators.size())
        if (lr::Animator* anim = Allanimators[i].get()) {
            anim->setEnabled(true);
            anim->rebind();
        }
    coin->SetActive(true);
}

void Coinset::Disableanimators() {
    for (auto& ref : Allanimators)
        if (lr::Animator* anim = ref.get()) anim->setEnabled(false);
    if (lr::Rigidbody* body = _Coinsetrigidbody.get()) body->setKinematic(true);
    Movenow = false;
}

void Coinset::CheckPlayerDistance() {
    const lr::GameObject* player = Playerobj.get();
    if (!player) return;
    const float ahead = transform().position().z - player->transform().position().z;
    if (ahead < -kRetireBehind) {
        CancelInvoke("CheckPlayerDistance");
        Disableanimators();
    }
    // Movenow latches: coming closer than 100 again does not clear it, only retiring or a new deal
    // does.
    if (ahead > kDriftAhead) Movenow = true;
}

void Coinset::LateUpdate() {
    lr::Rigidbody* body = _Coinsetrigidbody.get();
    if (Gamecontrol::Gamestopnow) {
        // Coins freeze with the bike; the traffic only a second later.
        if (body) body->setKinematic(true);
        return;
    }
    if (body) body->setKinematic(false);
    // The magnet code sits below this return, so a row that has not started drifting gives it no
    // coins.
    if (!Movenow) return;
    if (body) body->setVelocity(Vec3(0.0f, 0.0f, kDriftSpeed));
    if (!Gamecontrol::Magnetpower) return;

    const lr::GameObject* player = Playerobj.get();
    if (!player) return;
    // The simulated bike, not the blended pose it is drawn at between physics steps.
    const lr::Rigidbody* playerBody = player->GetComponent<lr::Rigidbody>();
    const float playerZ = (playerBody ? playerBody->simulatedPosition() : player->transform().position()).z;
    for (auto& ref : Allcoins) {
        lr::GameObject* coin = ref.get();
        if (!coin || !coin->activeSelf()) continue;
        // A coin the bike already touched stays active at scale zero; it was counted then.
        if (coin->transform().localScale() == Vec3(0.0f)) continue;
        const Vec3 at = coin->transform().position();
        const float ahead = at.z - playerZ;
        // Both limits are excluded: with the bike at z 100, coins between 120 and 130 are taken.
        if (ahead <= kMagnetNear || ahead >= kMagnetFar) continue;
        // The coin is counted even when the pool has no idle coin to send. Hiding it makes the
        // activeSelf test skip it next frame, so it counts once.
        if (Coinpool* pool = _Coinpoolref.get()) pool->Enablecoinnow(at);
        coin->SetActive(false);
        if (Gamecontrol* bike = _gamecontrolref.get()) bike->CheckCoincollectfunc();
    }
}

const lr::OpTable* Coinset::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Coinset>({
        {"Resetelements", &Coinset::Resetelements},
        {"Disableanimators", &Coinset::Disableanimators},
        {"CheckPlayerDistance", &Coinset::CheckPlayerDistance},
    });
    return &table;
}

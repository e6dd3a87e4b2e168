/*
 * Carries a reusable pickup from activation to retirement. Each activation redraws its kind and
 * restarts a 2 s distance check; that check either raises the drift flag or deactivates the
 * object, and the late update turns the flag into velocity. While the game is stopped the body is
 * kinematic instead.
 */
#include "game/traffic/Checkbooster.h"

#include "engine/physics/Rigidbody.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIvehilcecontrol.h"

using lr::Vec3;

void Checkbooster::Awake() {
    gameObject().layer = AIvehilcecontrol::kPickupLayer;
}

void Checkbooster::OnEnable() {
    Movenow = false;
    CancelInvoke("CheckPlayerDistance");
    InvokeRepeating("CheckPlayerDistance", 1.0f, 2.0f);
    const bool magnet = lr::Random::Range(1, 10) > 4;  // 5..9 of 1..9: a magnet five times in nine
    if (lr::GameObject* m = Magnetobj.get()) m->SetActive(magnet);
    if (lr::GameObject* b = Boosterobj.get()) b->SetActive(!magnet);
    gameObject().tag = magnet ? Tags::Magnet : Tags::Booster;
}

void Checkbooster::Start() {
    if (Gamecontrol* bike = Gamecontrol::Obj.get()) Playerobj = &bike->gameObject();
}

void Checkbooster::LateUpdate() {
    lr::Rigidbody* body = _Currentboosterrigidbody.get();
    if (Gamecontrol::Gamestopnow) {
        if (body) body->setKinematic(true);
        return;
    }
    if (!body) return;
    body->setKinematic(false);
    // Nothing here lowers the flag before the next activation, so the pickup keeps drifting as the
    // player closes in.
    if (Movenow) body->setVelocity(Vec3(0.0f, 0.0f, kDriftSpeed));
}

void Checkbooster::CheckPlayerDistance() {
    const lr::GameObject* player = Playerobj.get();
    if (!player) return;
    const float ahead = transform().position().z - player->transform().position().z;
    // With the player at z 1000 a pickup at 949 is hidden, while one at 950 waits for a later
    // check.
    if (ahead < -kRetireBehind) {
        CancelInvoke("CheckPlayerDistance");
        gameObject().SetActive(false);
    }
    if (ahead > kDriftAhead) Movenow = true;
}

const lr::OpTable* Checkbooster::operations() const {
    static const lr::OpTable table =
        lr::OpTable::of<Checkbooster>({{"CheckPlayerDistance", &Checkbooster::CheckPlayerDistance}});
    return &table;
}

#include "game/race/Autothrottle.h"

#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"

void Autothrottle::Update() {
    UIcontrol* hud = UIcontrol::Obj.get();
    if (!hud) return;
    const bool riding = hud->Ingamecontrols && hud->Ingamecontrols->activeInHierarchy() &&
                        !Gamecontrol::Gamestopnow && !Gamecontrol::Intronow;
    if (!riding) {
        holding_ = false;
        return;
    }
    if (Gamecontrol::Deaccel) {
        // The brake's handler leaves the throttle alone, and throttle and brake together
        // cancel out: the brake must have the bike to itself.
        if (holding_ && Gamecontrol::Accel) Gamecontrol::Accel = false;
        holding_ = false;
        return;
    }
    if (!Gamecontrol::Accel) {
        hud->Accelnow();
        holding_ = true;
    }
}

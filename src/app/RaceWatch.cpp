#include "app/RaceWatch.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/menu/Menupage.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"
#include "game/records/Dailyhighway.h"
#include "game/traffic/AIvehilcecontrol.h"

namespace lr {

void RaceWatch::onEndFrame(Runtime& rt) {
    UIcontrol* hud = UIcontrol::Obj.get();
    if (hud && Gamecontrol::Obj && !Gamecontrol::Gamestopnow && !Gamecontrol::Intronow)
        ridden_ += rt.time().deltaTime();
    if (hud_.get() != hud) {
        // One line per race scene, so the long-run tools can count races of each kind.
        hud_ = hud;
        if (hud) Log::info("race: " + kind());
    }
    if (!hud) {
        resultsShown_ = false;
        return;
    }
    // A crash shows the cracked glass shortly after it halts the race; the home button never does.
    const bool glass = hud->Glasseffectimage && hud->Glasseffectimage->gameObject().activeInHierarchy();
    if (glass && !glass_) {
        ++crashes_;
        crashedLast_ = true;
    }
    glass_ = glass;
    if (!Gamecontrol::Gamestopnow && !glass) crashedLast_ = false;

    const bool results = hud->Levelcompleteset && hud->Levelcompleteset->activeInHierarchy();
    if (results && !resultsShown_) {
        if (Menupage::Missionmode || Menupage::IsMultiplayer)
            result_ = hud->Challengefailed ? "lost" : "won";
        else
            result_ = crashedLast_ ? "lost" : "quit";
        Log::info("race result: " + result_);
    }
    resultsShown_ = results;
}

std::string RaceWatch::kind() {
    if (Menupage::IsMultiplayer) return "multiplayer";
    if (Menupage::Missionmode) return "challenge " + std::to_string(UIcontrol::Missionnumber + 1);
    if (Dailyhighway::racing()) return "daily " + Dailyhighway::roadDate();
    return std::string("free ") + (Menupage::Nightmode ? "night" : "day") +
           (AIvehilcecontrol::Istwoway || Menupage::Checkistwoway ? " two-way" : " one-way");
}

}  // namespace lr

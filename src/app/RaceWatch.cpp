#include "app/RaceWatch.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/menu/Menupage.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"

namespace lr {

void RaceWatch::onEndFrame(Runtime&) {
    UIcontrol* hud = UIcontrol::Obj.get();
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
    }
    resultsShown_ = results;
}

}  // namespace lr

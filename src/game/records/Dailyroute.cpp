/*
 * Ends the daily choice when its page is enabled, or reopens mode selection at a menu start after
 * a daily ride.
 */
#include "game/records/Dailyroute.h"

#include "game/menu/Menupage.h"
#include "game/menu/Modeselectionpage.h"
#include "game/menu/Pageprotocol.h"
#include "game/records/Dailyhighway.h"

bool Dailyroute::Ridden = false;

void Dailyroute::OnEnable() {
    if (Endsdaily) Dailyhighway::Isdaily = false;
}

void Dailyroute::Start() {
    if (!Reopens || !Ridden || !Menupage::Isstarted) return;
    // Cleared first, so one ride reopens the page once.
    Ridden = false;
    if (Menupage* menu = Menupage::Obj.get()) menu->MenupageDown();
    Pageprotocol::Openlater(Modeselectionpage::Obj, "Modeselectionup");
}

/*
 * Leads from the mode page to the next one: a button starts this page's slide-out and schedules
 * the target page's opening operation by name, both through Pageprotocol. The mode travels in
 * static flags on Menupage, so nothing is handed to the next page directly. Modeselectionup resets
 * the mode flags on opening, which means a choice has to be written after that, as
 * Multiplayerbuttonclick does.
 */
#include "game/menu/Modeselectionpage.h"

#include "game/menu/Daynightmodeselection.h"
#include "game/menu/Menupage.h"
#include "game/menu/Missionselectionpage.h"
#include "game/menu/Pageprotocol.h"
#include "game/menu/Upgradepage.h"

lr::Ref<Modeselectionpage> Modeselectionpage::Obj;

void Modeselectionpage::Awake() {
    // Set before the page goes inactive, so that it can be found through Obj while hidden and its
    // opening scheduled.
    Obj = this;
    gameObject().SetActive(false);
}

void Modeselectionpage::Modeselectionup() {
    Pageprotocol::Open(*this, Setanim);
    Menupage::IsFromChallengespage = false;
    Menupage::IsFromDayNightmodepage = false;
    Menupage::Missionmode = false;
    Menupage::IsMultiplayer = false;
}

void Modeselectionpage::ModeselectionDown() {
    Pageprotocol::Slideout(Setanim);
    Closepopup();
}

void Modeselectionpage::Closepopup() {
    Pageprotocol::Closepopup(*this);
}

void Modeselectionpage::Disablenow() {
    gameObject().SetActive(false);
}

void Modeselectionpage::ShowDayNightmodeselection() {
    ModeselectionDown();
    Pageprotocol::Openlater(Daynightmodeselection::Obj, "Daynightpopup");
}

void Modeselectionpage::ShowChallengeselection() {
    ModeselectionDown();
    Pageprotocol::Openlater(Missionselectionpage::Obj, "Missionselectionup");
}

void Modeselectionpage::Multiplayerbuttonclick() {
    // Modeselectionup leaves these two alone, so a value from an earlier race is cleared here; the
    // draws below can only switch them on.
    Menupage::Checkistwoway = false;
    Menupage::Nightmode = false;
    // Night 59 times in 99, two-way traffic 5 times in 9, drawn apart.
    const int a = lr::Random::Range(1, 100);
    const int b = lr::Random::Range(1, 10);
    if (a >= 41) Menupage::Nightmode = true;
    if (b >= 5) Menupage::Checkistwoway = true;
    Menupage::IsMultiplayer = true;
    Pageprotocol::Openlater(Upgradepage::Obj, "Upgradeup");
    ModeselectionDown();
}

void Modeselectionpage::ShowMenunow() {
    ModeselectionDown();
    Pageprotocol::Openlater(Menupage::Obj, "Menupageup");
}

// "Disablenow" must keep this exact spelling, because Pageprotocol schedules and cancels the close
// by that name.
const lr::OpTable* Modeselectionpage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Modeselectionpage>({
        {"Modeselectionup", &Modeselectionpage::Modeselectionup},
        {"ModeselectionDown", &Modeselectionpage::ModeselectionDown},
        {"Closepopup", &Modeselectionpage::Closepopup},
        {"Disablenow", &Modeselectionpage::Disablenow},
        {"ShowDayNightmodeselection", &Modeselectionpage::ShowDayNightmodeselection},
        {"ShowChallengeselection", &Modeselectionpage::ShowChallengeselection},
        {"Multiplayerbuttonclick", &Modeselectionpage::Multiplayerbuttonclick},
        {"ShowMenunow", &Modeselectionpage::ShowMenunow},
    });
    return &table;
}

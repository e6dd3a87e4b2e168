/*
 * Turns one of four choices into the race flags held by Menupage, then closes this pop-up and has
 * the garage page opened. Button bindings arrive as text, are parsed to a bool and go through the
 * same two click methods, which meet in Showupgradenow. Other pages reach the pop-up through Obj
 * and open it by operation name.
 */
#include "game/menu/Daynightmodeselection.h"

#include "game/menu/Menupage.h"
#include "game/menu/Modeselectionpage.h"
#include "game/menu/Pageprotocol.h"
#include "game/menu/Upgradepage.h"

lr::Ref<Daynightmodeselection> Daynightmodeselection::Obj;

namespace {
// Any other text, "TRUE" and the empty string included, counts as false, which selects a day ride.
bool boolArgument(const std::string& s) {
    return s == "true" || s == "True" || s == "1";
}
}  // namespace

void Daynightmodeselection::Awake() {
    // Registered before hiding, because other pages need Obj to open the pop-up while it is
    // inactive.
    Obj = this;
    gameObject().SetActive(false);
}

void Daynightmodeselection::Daynightpopup() {
    Pageprotocol::Open(*this, Setanim);
    for (const auto* choice : {&Daymodeoneway, &Daymodetwoway, &Nightmodeoneway, &Nightmodetwoway})
        if (lr::GameObject* g = choice->get()) g->SetActive(true);
}

void Daynightmodeselection::DaynightpopDown() {
    Pageprotocol::Slideout(Setanim);
    Closepopup();
}

void Daynightmodeselection::Closepopup() {
    Pageprotocol::Closepopup(*this);
}

void Daynightmodeselection::Disablenow() {
    gameObject().SetActive(false);
}

void Daynightmodeselection::Onewayclicked(bool status) {
    Menupage::Nightmode = status;
    // Both flags are written before the garage is requested. For example, the text "true" on this
    // route gives Nightmode true and Checkistwoway false: a one-way night ride.
    Menupage::Checkistwoway = false;
    Showupgradenow();
}

void Daynightmodeselection::Twowayclicked(bool status) {
    Menupage::Nightmode = status;
    Menupage::Checkistwoway = true;
    Showupgradenow();
}

void Daynightmodeselection::Showupgradenow() {
    // A choice here is a free ride, also when the main menu's shortcut skipped the mode page
    // that clears what the last race was.
    Menupage::Missionmode = false;
    Menupage::IsMultiplayer = false;
    Menupage::IsFromChallengespage = false;
    // Makes the next menu start reopen this pop-up; the challenge flag is cleared above so that
    // the challenge page does not reopen as well.
    Menupage::IsFromDayNightmodepage = true;
    DaynightpopDown();
    Pageprotocol::Openlater(Upgradepage::Obj, "Upgradeup");
}

void Daynightmodeselection::Showmodespage() {
    DaynightpopDown();
    Pageprotocol::Openlater(Modeselectionpage::Obj, "Modeselectionup");
}

void Daynightmodeselection::Onewaybinding(const std::string& status) {
    Onewayclicked(boolArgument(status));
}

void Daynightmodeselection::Twowaybinding(const std::string& status) {
    Twowayclicked(boolArgument(status));
}

const lr::OpTable* Daynightmodeselection::operations() const {
    // The names are looked up as text, so renaming "Daynightpopup" here would break Menupage,
    // which opens the pop-up by it. The two click names map to the text-taking bindings, not to
    // the bool methods.
    static const lr::OpTable table = lr::OpTable::of<Daynightmodeselection>({
        {"Daynightpopup", &Daynightmodeselection::Daynightpopup},
        {"DaynightpopDown", &Daynightmodeselection::DaynightpopDown},
        {"Closepopup", &Daynightmodeselection::Closepopup},
        {"Disablenow", &Daynightmodeselection::Disablenow},
        {"Onewayclicked", &Daynightmodeselection::Onewaybinding},
        {"Twowayclicked", &Daynightmodeselection::Twowaybinding},
        {"Showupgradenow", &Daynightmodeselection::Showupgradenow},
        {"Showmodespage", &Daynightmodeselection::Showmodespage},
    });
    return &table;
}

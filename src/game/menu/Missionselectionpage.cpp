#include "game/menu/Missionselectionpage.h"

#include "engine/store/Store.h"
#include "engine/ui/Scrollbar.h"
#include "game/engagement/AdManager.h"
#include "game/menu/Menupage.h"
#include "game/menu/Modeselectionpage.h"
#include "game/menu/Pageprotocol.h"
#include "game/menu/Upgradepage.h"
#include "game/race/UIcontrol.h"

lr::Ref<Missionselectionpage> Missionselectionpage::Obj;

namespace {
// Open challenges, counted from challenge 0; the menu creates the key with 1.
int openChallenges() {
    return lr::PlayerPrefs::GetInt(Upgradepage::Totalchallengesunlocked, 1);
}
}  // namespace

void Missionselectionpage::Awake() {
    Obj = this;
    gameObject().SetActive(false);
}

void Missionselectionpage::Missionselectionup() {
    Pageprotocol::Open(*this, Setanim);
    CheckAllLevels();
    // Past the last challenge the count runs over 15; the bar clamps it to its end.
    if (lr::Scrollbar* bar = _scrollrectref.get())
        bar->setValue(static_cast<float>(openChallenges()) / static_cast<float>(Challengecount));
    if (AdManager* hub = AdManager::instance.get())
        hub->RunActions(AdManager::PageType::LvlSelection, UIcontrol::Missionnumber, 0);
}

void Missionselectionpage::MissionselectionDown() {
    Pageprotocol::Slideout(Setanim);
    Closepopup();
}

void Missionselectionpage::Closepopup() {
    Pageprotocol::Closepopup(*this);
}

void Missionselectionpage::Disablenow() {
    gameObject().SetActive(false);
}

void Missionselectionpage::CheckAllLevels() {
    // Only lifts locks: the overlays of closed challenges keep what the scene gave them.
    const int open = openChallenges();
    for (size_t i = 0; i < Totallocks.size(); ++i)
        if (static_cast<int>(i) < open)
            if (lr::GameObject* lock = Totallocks[i].get()) lock->SetActive(false);
}

void Missionselectionpage::Challengeclicked(int Number) {
    if (Number < 0 || Number >= Challengecount) {
        lr::Log::error("Challengeclicked: there is no challenge " + std::to_string(Number));
        return;
    }
    if (Number >= openChallenges()) return;  // locked
    // A challenge, also when the main menu's shortcut skipped the mode page that clears what
    // the last race was.
    Menupage::Missionmode = true;
    Menupage::IsMultiplayer = false;
    UIcontrol::Missionnumber = Number;
    Menupage::IsFromChallengespage = true;
    Menupage::IsFromDayNightmodepage = false;
    ShowUpgradepage();
    // Challenges are ridden by day; from challenge 5 on with two-way traffic.
    Menupage::Checkistwoway = false;
    Menupage::Nightmode = false;
    if (Number >= 5) Menupage::Checkistwoway = true;
}

void Missionselectionpage::ShowUpgradepage() {
    MissionselectionDown();
    Pageprotocol::Openlater(Upgradepage::Obj, "Upgradeup");
}

void Missionselectionpage::ShowMenunow() {
    MissionselectionDown();
    Pageprotocol::Openlater(Menupage::Obj, "Menupageup");
}

void Missionselectionpage::Showmodenow() {
    MissionselectionDown();
    Pageprotocol::Openlater(Modeselectionpage::Obj, "Modeselectionup");
}

const lr::OpTable* Missionselectionpage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Missionselectionpage>({
        {"Missionselectionup", &Missionselectionpage::Missionselectionup},
        {"MissionselectionDown", &Missionselectionpage::MissionselectionDown},
        {"Closepopup", &Missionselectionpage::Closepopup},
        {"Disablenow", &Missionselectionpage::Disablenow},
        {"CheckAllLevels", &Missionselectionpage::CheckAllLevels},
        {"Challengeclicked", &Missionselectionpage::Challengeclicked},
        {"ShowUpgradepage", &Missionselectionpage::ShowUpgradepage},
        {"ShowMenunow", &Missionselectionpage::ShowMenunow},
        {"Showmodenow", &Missionselectionpage::Showmodenow},
    });
    return &table;
}

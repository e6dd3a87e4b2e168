/*
 * Runs the main menu page and owns the static race flags that the menu pages write. Because the
 * flags are static they outlast a scene load, so Start can tell a first launch from a return and
 * send the player back to the page last used. Navigation follows one pattern: slide this page out,
 * close it, then ask Pageprotocol to open the target by operation name. The settings page is the
 * exception and opens over this one.
 */
#include "game/menu/Menupage.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "game/engagement/AdManager.h"
#include "game/menu/Daynightmodeselection.h"
#include "game/menu/Missionselectionpage.h"
#include "game/menu/Modeselectionpage.h"
#include "game/menu/Pageprotocol.h"
#include "game/menu/Settingspage.h"
#include "game/menu/Upgradepage.h"
#include "game/race/UIcontrol.h"

lr::Ref<Menupage> Menupage::Obj;
bool Menupage::Isstarted = false;
bool Menupage::Checkistwoway = false;
bool Menupage::Missionmode = false;
bool Menupage::Nightmode = false;
bool Menupage::IsMultiplayer = false;
bool Menupage::IsFromChallengespage = false;
bool Menupage::IsFromDayNightmodepage = false;

void Menupage::Showfadeobj() {
    // Static, so any page can call it; without a registered menu page or an overlay it does
    // nothing.
    if (Menupage* m = Obj.get())
        if (lr::GameObject* fade = m->Fadeobj.get()) fade->SetActive(true);
}

void Menupage::Awake() {
    // Replaces the reference from an earlier menu scene, so callers of Obj reach the page that is
    // loaded now.
    Obj = this;
    // Done in Awake so that the garage's data is set up before this page's Start can request the
    // garage.
    Upgradepage::Initializedata();
}

void Menupage::Start() {
    if (Isstarted) {
        // Back from a race: reopen where the player came from. Each flag on its own, in this
        // order, as the pages that set them expect.
        if (lr::Image* bg = Bgimage.get(); bg && Blurimg) bg->sprite = Blurimg;
        // The challenge and day/night pages each set their own flag and clear the other two tested
        // here. After a free ride, for example, only IsFromDayNightmodepage is true and just that
        // pop-up is requested. Leaving two set would close this page twice and request two pages.
        if (IsFromChallengespage) ShowChallengespage();
        if (IsFromDayNightmodepage) ShowDayNightmodepage();
        if (IsMultiplayer) ShowUpgradenow();
    } else {
        // Only the first start in a process selects tilt, so a steering choice made later survives
        // the return from a race.
        UIcontrol::IsTilt = true;
        Isstarted = true;
    }
    if (lr::GameObject* music = AudiosourceMenu.get())
        if (auto* source = music->GetComponent<lr::AudioSource>()) source->Play();
    if (lr::GameObject* loading = Loadingset.get()) loading->SetActive(false);
    // Reached on first starts and returns alike, after any page has been requested.
    if (AdManager* hub = AdManager::instance.get()) hub->RunActions(AdManager::PageType::Menu, 1, 0);
}

void Menupage::Menupageup() {
    Pageprotocol::Open(*this, Setanim);
}

void Menupage::MenupageDown() {
    Pageprotocol::Slideout(Setanim);
    Closepopup();
}

void Menupage::Closepopup() {
    Pageprotocol::Closepopup(*this);
}

void Menupage::Disablenow() {
    gameObject().SetActive(false);
}

void Menupage::ShowModesNow() {
    // The blurred picture is set before leaving, and nothing in this class sets the earlier one
    // again.
    if (lr::Image* bg = Bgimage.get(); bg && Blurimg) bg->sprite = Blurimg;
    MenupageDown();
    Pageprotocol::Openlater(Modeselectionpage::Obj, "Modeselectionup");
}

void Menupage::ShowChallengespage() {
    MenupageDown();
    Pageprotocol::Openlater(Missionselectionpage::Obj, "Missionselectionup");
}

void Menupage::ShowDayNightmodepage() {
    MenupageDown();
    Pageprotocol::Openlater(Daynightmodeselection::Obj, "Daynightpopup");
}

void Menupage::ShowUpgradenow() {
    MenupageDown();
    Pageprotocol::Openlater(Upgradepage::Obj, "Upgradeup");
}

void Menupage::ShowSettingsnow() {
    // The main menu stays up under the settings page; an open mode page goes (next frame).
    Pageprotocol::Openlater(Settingspage::Obj, "Settingsup");
    // Called by name with no delay, and skipped when no mode page is registered.
    if (Modeselectionpage* mode = Modeselectionpage::Obj.get()) mode->Invoke("ModeselectionDown", 0.0f);
}

void Menupage::Showachievements() {
    if (AdManager* hub = AdManager::instance.get()) hub->ShowAchievements();
}

void Menupage::Showleaderboard() {
    if (AdManager* hub = AdManager::instance.get()) hub->ShowLeaderBoards();
}

const lr::OpTable* Menupage::operations() const {
    // Other pages pass these names as text: Missionselectionpage, for one, returns here through
    // "Menupageup". A renamed entry must be changed at those callers too, since the compiler
    // cannot notice a mismatch.
    static const lr::OpTable table = lr::OpTable::of<Menupage>({
        {"Menupageup", &Menupage::Menupageup},
        {"MenupageDown", &Menupage::MenupageDown},
        {"Closepopup", &Menupage::Closepopup},
        {"Disablenow", &Menupage::Disablenow},
        {"ShowModesNow", &Menupage::ShowModesNow},
        {"ShowChallengespage", &Menupage::ShowChallengespage},
        {"ShowDayNightmodepage", &Menupage::ShowDayNightmodepage},
        {"ShowUpgradenow", &Menupage::ShowUpgradenow},
        {"ShowSettingsnow", &Menupage::ShowSettingsnow},
        {"Showachievements", &Menupage::Showachievements},
        {"Showleaderboard", &Menupage::Showleaderboard},
    });
    return &table;
}

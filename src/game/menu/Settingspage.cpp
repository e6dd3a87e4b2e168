/*
 * Drives the settings popup and its mute switch. The state lives in the static IsMute, so it
 * outlasts the page object; the buttons change it together with the listener volume, and
 * CheckSoundStatus redraws the switch from it. Opening and closing go through Pageprotocol.
 */
#include "game/menu/Settingspage.h"

#include "engine/audio/AudioListener.h"
#include "game/menu/Menupage.h"
#include "game/menu/Pageprotocol.h"

lr::Ref<Settingspage> Settingspage::Obj;
bool Settingspage::IsMute = false;

void Settingspage::Awake() {
    Obj = this;
    gameObject().SetActive(false);
}

void Settingspage::Settingsup() {
    // The switch is redrawn at each opening, because the objects in the scene know nothing of an
    // IsMute set earlier.
    Pageprotocol::Open(*this, Setanim);
    CheckSoundStatus();
}

void Settingspage::SettingsDown() {
    Pageprotocol::Slideout(Setanim);
    Closepopup();
}

void Settingspage::Closepopup() {
    Pageprotocol::Closepopup(*this);
}

// Hides the page at once, without the slide-out of SettingsDown.
void Settingspage::Disablenow() {
    gameObject().SetActive(false);
}

void Settingspage::Soundonfunc() {
    IsMute = false;
    CheckSoundStatus();
    // Goes to full volume, not to a level remembered from before muting.
    lr::AudioListener::setVolume(1.0f);
}

void Settingspage::Soundofffunc() {
    IsMute = true;
    lr::AudioListener::setVolume(0.0f);
    CheckSoundStatus();
}

// Both buttons go off first, so that one at most is left showing. The one shown offers the
// opposite of the present state: with IsMute true it is Soundon.
void Settingspage::CheckSoundStatus() {
    if (lr::GameObject* on = Soundon.get()) on->SetActive(false);
    if (lr::GameObject* off = Soundoff.get()) off->SetActive(false);
    if (lr::GameObject* shown = (IsMute ? Soundon : Soundoff).get()) shown->SetActive(true);
}

void Settingspage::ShowMenunow() {
    SettingsDown();
    Pageprotocol::Openlater(Menupage::Obj, "Menupageup");
}

const lr::OpTable* Settingspage::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Settingspage>({
        {"Settingsup", &Settingspage::Settingsup},
        {"SettingsDown", &Settingspage::SettingsDown},
        {"Closepopup", &Settingspage::Closepopup},
        {"Disablenow", &Settingspage::Disablenow},
        {"Soundonfunc", &Settingspage::Soundonfunc},
        {"Soundofffunc", &Settingspage::Soundofffunc},
        {"CheckSoundStatus", &Settingspage::CheckSoundStatus},
        {"ShowMenunow", &Settingspage::ShowMenunow},
    });
    return &table;
}

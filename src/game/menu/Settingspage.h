#pragma once
#include "engine/core/Engine.h"

namespace lr {
class Animator;
}

/// Switches the sound on and off through the master volume. The switch is not stored: every
/// start of the app begins with sound on. Opened over the main menu, which stays up beneath.
/// Main thread only.
class Settingspage : public lr::Behaviour {
  public:
    static lr::Ref<Settingspage> Obj;
    static bool IsMute;  // sound switched off in this process

    lr::Ref<lr::Animator> Setanim;
    lr::Ref<lr::GameObject> Soundon;   // turns the sound on; shown while it is off
    lr::Ref<lr::GameObject> Soundoff;  // turns it off; shown while it is on

    void Awake() override;

    void Settingsup();
    void SettingsDown();
    void Closepopup();
    void Disablenow();

    // Buttons.
    void Soundonfunc();
    void Soundofffunc();
    void CheckSoundStatus();
    void ShowMenunow();

    const lr::OpTable* operations() const override;
};

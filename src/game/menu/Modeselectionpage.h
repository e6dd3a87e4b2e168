#pragma once
#include "engine/core/Engine.h"

namespace lr {
class Animator;
}

/// Chooses the kind of race: free ride (on to the day/night page), a challenge, or a
/// multiplayer race with night and two-way traffic drawn at random. Opening it clears the
/// mode and origin flags, so at most one mode is set when a race starts. Main thread only.
class Modeselectionpage : public lr::Behaviour {
  public:
    static lr::Ref<Modeselectionpage> Obj;

    lr::Ref<lr::Animator> Setanim;

    void Awake() override;

    void Modeselectionup();
    void ModeselectionDown();
    void Closepopup();
    void Disablenow();

    // Buttons.
    void ShowDayNightmodeselection();
    void ShowChallengeselection();
    void Multiplayerbuttonclick();
    void ShowMenunow();

    const lr::OpTable* operations() const override;
};

#pragma once
#include <vector>

#include "engine/core/Engine.h"

namespace lr {
class Animator;
class Scrollbar;
}  // namespace lr

/// The fifteen numbered challenges, opened one after another: the stored count of open ones
/// decides which buttons start a race and which lock overlays are lifted. Main thread only.
class Missionselectionpage : public lr::Behaviour {
  public:
    static constexpr int Challengecount = 15;

    static lr::Ref<Missionselectionpage> Obj;

    lr::Ref<lr::Animator> Setanim;
    std::vector<lr::Ref<lr::GameObject>> Totallocks;  // lock overlay i covers challenge i
    lr::Ref<lr::Scrollbar> _scrollrectref;            // scroll bar of the challenge list

    void Awake() override;

    void Missionselectionup();
    void MissionselectionDown();
    void Closepopup();
    void Disablenow();
    void CheckAllLevels();

    // Buttons.
    void Challengeclicked(int Number);
    void ShowUpgradepage();
    void ShowMenunow();
    void Showmodenow();

    const lr::OpTable* operations() const override;
};

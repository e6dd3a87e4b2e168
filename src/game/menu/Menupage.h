#pragma once
#include "engine/core/Engine.h"

/// The menu scene's main page. Its class-level fields are the race flags: written by the menu
/// pages, read by the race; they live for the whole process and are never stored.
class Menupage : public lr::Behaviour {
  public:
    static lr::Ref<Menupage> Obj;  // the menu page of the loaded menu scene
    static bool Isstarted;         // the menu scene has started once in this process
    static bool Checkistwoway;     // two-way traffic; copied into AIvehilcecontrol::Istwoway
    static bool Missionmode;       // a numbered challenge (UIcontrol::Missionnumber)
    static bool Nightmode;
    static bool IsMultiplayer;           // a race against one AI rider to a checkpoint
    static bool IsFromChallengespage;    // next menu start reopens the challenge page
    static bool IsFromDayNightmodepage;  // next menu start reopens the day/night page
};

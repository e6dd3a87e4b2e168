#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Sprite.h"

namespace lr {
class Animator;
class Image;
}  // namespace lr

/// The menu scene's main page, the first one visible. Its class-level fields are the race
/// flags: written by the menu pages, read by the race; they live for the whole process and are
/// never stored. At its first start in a process it selects tilt steering; at later starts
/// (back from a race) it reopens the page the player came from. Main thread only.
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

    // Set with the scene.
    lr::Ref<lr::Animator> Setanim;
    lr::Ref<lr::GameObject> Fadeobj;          // transition overlay; hides itself
    lr::Ref<lr::GameObject> AudiosourceMenu;  // carries the menu music's source
    lr::Ref<lr::Image> Bgimage;               // the menu background
    lr::SpriteRef Blurimg;                    // the blurred background picture
    lr::Ref<lr::GameObject> Loadingset;       // hidden when the menu starts

    /// Shows the transition overlay of the registered main menu page (every page close).
    static void Showfadeobj();

    void Awake() override;
    void Start() override;

    void Menupageup();
    void MenupageDown();
    void Closepopup();
    void Disablenow();

    // Buttons.
    void ShowModesNow();
    void ShowChallengespage();
    void ShowDayNightmodepage();
    void ShowUpgradenow();
    void ShowSettingsnow();
    void Showachievements();
    void Showleaderboard();

    const lr::OpTable* operations() const override;
};

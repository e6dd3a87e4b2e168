#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/shared/KeyBindings.h"

namespace lr {
class Animator;
class Text;
}  // namespace lr

/// The page where the race's controls move to keys and controller buttons of the player's
/// own: a press on a control's key (or button) asks for the new one, the next key (or
/// button) pressed takes its place, and every hint shows it from then on. Opened from the
/// settings page, and back to it. Main thread only.
class Controlspage : public lr::Behaviour {
  public:
    static lr::Ref<Controlspage> Obj;

    /// What shows one control's key and button.
    struct Row {
        KeyBindings::Remappable what = KeyBindings::Remappable::Count;
        lr::Ref<lr::Text> key;
        lr::Ref<lr::Text> pad;  // empty for a control without a button of its own
    };

    // Set with the scene.
    lr::Ref<lr::Animator> Setanim;
    std::vector<Row> Rows;
    lr::Ref<lr::Text> Statustext;  // what the page waits for, or why a key was not taken
    lr::Ref<lr::Text> Hinttext;    // the hints, as the game shows them

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Controlsup();
    void ControlsDown();
    void Closepopup();
    void Disablenow();

    // Buttons. The argument is the control's stored name ("boost").
    void Waitforkey(const std::string& control);
    void Waitforpad(const std::string& control);
    void Resetcontrols();
    void Backtosettings();

    /// Every caption and the hints as the keys are now.
    void Refresh();

    const lr::OpTable* operations() const override;

  private:
    enum class Waiting { None, Key, Pad };
    void wait(const std::string& control, Waiting what);
    Waiting waiting_ = Waiting::None;
    KeyBindings::Remappable control_ = KeyBindings::Remappable::Count;
    uint64_t shown_ = ~uint64_t(0);  // the key table's change count last written out
};

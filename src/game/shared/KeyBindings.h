#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/PadButton.h"

/// Every key the game answers to, in one table: the keyboard handling asks it which keys do
/// what, and every control hint on screen is written from it, so a binding moved here is a
/// hint moved. Steering, riding and braking are the input's two axes, picking and pressing on
/// pages is the UI's own navigation, the back key is the device's, the test track's handbrake
/// is the "Jump" button: those rows take their keys from there and cannot drift either.
/// Main thread only.
namespace KeyBindings {

enum class Action {
    // pages
    Pick,
    Press,
    Back,
    // a race
    Steer,
    Ride,
    Brake,
    Boost,
    Horn,
    Camera,
    Pause,
    // development shortcuts of a race
    FillBooster,
    DriftLeft,
    DriftRight,
    Magnet,
    MoreTraffic,
    // the test track
    Handbrake,
    PowerShift,
    Outlines,
    Reset,
    Crash,
};

struct Binding {
    Action action;
    const char* does;  // what the key does, as a hint says it after the key: "boosts"
    std::vector<lr::KeyCode> keys;
    /// The input layer's own keys (an axis, the page navigation, the back key, a named
    /// button): read from there, not rebound here.
    bool fixed = false;
};

/// The whole table, in the order of the enumeration.
const std::vector<Binding>& table();
const Binding& binding(Action action);
const std::vector<lr::KeyCode>& keys(Action action);
/// One of the action's keys is held now.
bool held(Action action);
/// One of the action's keys went down in this frame.
bool pressed(Action action);

/// Moves an action to other keys; fixed rows stay as they are (a warning says so).
void rebind(Action action, std::vector<lr::KeyCode> keys);
/// Every binding as the game ships it.
void restoreDefaults();

// ---- The player's own keys -------------------------------------------------------------------
// A rider may move the race's controls to keys and controller buttons of their own. Each has
// one key of its own to move; the arrow keys and Esc stay where they are, as the page
// navigation and the back key, so a rider can never lose the way back. Moved keys are kept in
// the store ("lr.keys.<name>", "lr.pad.<name>") and read again at every start.

enum class Remappable { SteerLeft, SteerRight, Ride, Brake, Boost, Horn, Camera, Pause, Count };
struct Remap {
    Remappable what;
    const char* title;   // as the page names it: "STEER LEFT"
    const char* stored;  // its part of the stored key's name: "steerleft"
    Action action;
    bool pad;  // a controller button of its own can be chosen for it
};
/// Every remappable control, in the order of the enumeration.
const std::vector<Remap>& remaps();
lr::KeyCode remappedKey(Remappable what);
/// The game keeps these for itself: the arrows, Enter, Esc, Tab, F11 and the race's
/// development shortcuts.
bool keptKey(lr::KeyCode key);
/// Moves a control to `key`, stored at once; a control already on that key takes this one's
/// old key in exchange. False, and nothing moved, for a kept key.
bool remapKey(Remappable what, lr::KeyCode key);
/// The controller button of a control that has one (PadButton::Count otherwise).
lr::PadButton remappedPad(Remappable what);
/// The game keeps B (back), Start (press), Guide and the d-pad (which steers and walks pages).
bool keptPad(lr::PadButton button);
/// Moves a control to a controller button, stored at once; whatever that button did goes to
/// the control's old button. False, and nothing moved, for a kept button or a control that
/// has no button of its own.
bool remapPad(Remappable what, lr::PadButton button);
/// Every control back to the keys and buttons the game ships with, and forgotten in the store.
void resetRemapping();
/// Reads the stored keys (a missing, unknown or kept one leaves its control as it is) and
/// puts the table's keys and buttons in force on the input.
void loadRemapping();
/// Puts the table's axis keys and controller map on the current input.
void applyToInput();
/// Counts every change of a key, so what shows the keys can tell when to write them again.
uint64_t changes();

/// A key as a hint names it: "Left Shift", "Space", "Esc", "Enter", "Up", "H".
std::string keyName(lr::KeyCode key);
/// The action's keys as a hint names them: "P or Esc", "Left/Right or A/D", "Arrows", "Shift".
std::string keysText(Action action);

/// One control in a hint, with words of its own where the table's would not fit there.
struct HintPart {
    Action action;
    const char* does = nullptr;  // null: the table's
};
/// "keys does" for each part, joined by ", ": "Left Shift boosts, H horn". Within a part the
/// words are joined by no-break spaces.
std::string hint(std::initializer_list<HintPart> parts);
inline constexpr const char* kNoBreakSpace = "\u00A0";

/// The hints the game shows.
std::string pagesHint();
std::string raceHint();
std::string testTrackHint();

}  // namespace KeyBindings

#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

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

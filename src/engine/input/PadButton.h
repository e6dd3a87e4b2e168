#pragma once
#include <string_view>

namespace lr {

/// The buttons of a game controller, in the layout's usual names (numbered as SDL numbers
/// them). Each presses a keyboard key (Input's controller map), which the game may change.
enum class PadButton : int {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

/// "A", "B", "X", "Y", "Back", "Guide", "Start", "LS", "RS", "LB", "RB", "Up", "Down",
/// "Left", "Right"; "None" outside the range.
std::string_view padButtonName(PadButton button);
/// The button of a name as padButtonName gives it (any letter case); Count when unknown.
PadButton padButtonFromName(std::string_view name);

}  // namespace lr

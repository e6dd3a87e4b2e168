#pragma once
#include <string_view>

namespace lr {

/// Keys of a hardware keyboard, named by what is printed on them (layout-aware).
/// The Android back key arrives as Escape.
// clang-format off
enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Return, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    LeftControl, RightControl, LeftShift, RightShift, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash,
    Count
};
// clang-format on

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

/// The enumerator's name ("Space", "LeftControl", "Q", "Alpha1"); "None" for unknown values.
std::string_view keyCodeName(KeyCode key);
/// Parses a key name as scripts write it: enumerator names in any letter case, plus the
/// aliases Left/Right/Up/Down, Enter, Esc, Ctrl, Shift and the digits 0..9.
/// Returns KeyCode::None when the name is unknown.
KeyCode keyCodeFromName(std::string_view name);

}  // namespace lr

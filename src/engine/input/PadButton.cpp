/*
 * Maps controller buttons to short names and back through one table, so a name given out here is
 * found again in any letter case.
 */
#include "engine/input/PadButton.h"

#include <array>
#include <cctype>

namespace lr {
namespace {

// The index is the button's enumerator value, so the order must follow PadButton: DpadUp is 11 and
// finds "Up".
constexpr std::array<std::string_view, kPadButtonCount> kNames = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LS", "RS", "LB", "RB", "Up", "Down", "Left", "Right",
};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view padButtonName(PadButton button) {
    const int i = static_cast<int>(button);
    return i >= 0 && i < kPadButtonCount ? kNames[static_cast<size_t>(i)] : std::string_view("None");
}

PadButton padButtonFromName(std::string_view name) {
    for (int i = 0; i < kPadButtonCount; ++i)
        if (sameName(kNames[static_cast<size_t>(i)], name)) return static_cast<PadButton>(i);
    return PadButton::Count;
}

}  // namespace lr

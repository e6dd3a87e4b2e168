/*
 * Translates between KeyCode values and their names in both directions. Both lookups share one
 * name table indexed by the enumerator's integer value; parsing also takes bare digits and a short
 * alias list. The functions keep no state, so they can be called in any order.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace lr {
namespace {

// Entry i names the enumerator whose value is i, so a key inserted into KeyCode needs its name at
// the same place here. The array size is fixed by kKeyCodeCount: a name left out still compiles
// and leaves an empty entry at the end.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",      "A",          "B",         "C",         "D",           "E",
    "F",         "G",          "H",         "I",         "J",           "K",
    "L",         "M",          "N",         "O",         "P",           "Q",
    "R",         "S",          "T",         "U",         "V",           "W",
    "X",         "Y",          "Z",         "Alpha0",    "Alpha1",      "Alpha2",
    "Alpha3",    "Alpha4",     "Alpha5",    "Alpha6",    "Alpha7",      "Alpha8",
    "Alpha9",    "UpArrow",    "DownArrow", "LeftArrow", "RightArrow",  "Space",
    "Escape",    "Return",     "Backspace", "Tab",       "Delete",      "Insert",
    "Home",      "End",        "PageUp",    "PageDown",  "LeftControl", "RightControl",
    "LeftShift", "RightShift", "LeftAlt",   "RightAlt",  "F1",          "F2",
    "F3",        "F4",         "F5",        "F6",        "F7",          "F8",
    "F9",        "F10",        "F11",       "F12",       "Minus",       "Equals",
    "Comma",     "Period",     "Slash",
};

struct Alias {
    std::string_view name;
    KeyCode key;
};
// Must be written in lower case: the parser lowers its input but compares these as they stand.
constexpr Alias kAliases[] = {
    {"left", KeyCode::LeftArrow},   {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},   {"enter", KeyCode::Return},     {"esc", KeyCode::Escape},
    {"ctrl", KeyCode::LeftControl}, {"shift", KeyCode::LeftShift},  {"alt", KeyCode::LeftAlt},
};

std::string lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string_view keyCodeName(KeyCode key) {
    int i = static_cast<int>(key);
    return (i > 0 && i < kKeyCodeCount) ? kNames[static_cast<size_t>(i)] : kNames[0];
}

KeyCode keyCodeFromName(std::string_view name) {
    std::string n = lower(name);
    if (n.empty()) return KeyCode::None;
    // Relies on Alpha0 to Alpha9 being consecutive: "7" gives Alpha0 + 7, which is Alpha7.
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (lower(kNames[static_cast<size_t>(i)]) == n) return static_cast<KeyCode>(i);
    for (const Alias& a : kAliases)
        if (a.name == n) return a.key;
    return KeyCode::None;
}

}  // namespace lr

/*
 * Keeps one table of actions and their keys, which answers both whether an action is held and what
 * the key hints say, so the two agree. The State beside it holds the keys of the two axes and the
 * key each controller button presses. A remapping changes State or a table row, copies axis keys
 * into their rows, writes the choice to the store and hands axes and buttons to the input.
 * loadRemapping replays the stored names over the keys in force.
 */
#include "game/shared/KeyBindings.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"

namespace KeyBindings {
namespace {

using lr::Input;
using lr::KeyCode;

std::vector<KeyCode> both(const Input::AxisKeys& axis) {
    std::vector<KeyCode> out = axis.negative;
    out.insert(out.end(), axis.positive.begin(), axis.positive.end());
    return out;
}

// The keys of the two axes as this table has them (the input is told when they move).
struct State {
    // Each half of an axis needs at least two keys, an arrow and a letter: axisSlot reaches the
    // second with at(), which throws when it is missing.
    Input::AxisKeys across = Input::defaultAxisKeys("Horizontal");
    Input::AxisKeys along = Input::defaultAxisKeys("Vertical");
    std::array<lr::KeyCode, lr::kPadButtonCount> pad{};
    uint64_t changes = 0;
    State() {
        for (int b = 0; b < lr::kPadButtonCount; ++b)
            pad[static_cast<size_t>(b)] = lr::InputSystem::defaultPadButtonKey(static_cast<lr::PadButton>(b));
    }
};
State& state() {
    static State s;
    return s;
}

std::vector<Binding> defaults() {
    // The axes are read from state(), remapped or not, so these rows are the shipped ones only
    // while state() is; restoreDefaults therefore replaces state() first.
    const Input::AxisKeys& across = state().across;
    const Input::AxisKeys& along = state().along;
    const auto& nav = lr::UiSystem::kNavigationKeys;
    // In the order of the enumeration; binding() relies on it.
    return {
        {Action::Pick, "pick", {nav.begin(), nav.end()}, true},
        {Action::Press, "presses", {lr::UiSystem::kPressKey}, true},
        {Action::Back, "asks to leave", {Input::kBackKey}, true},
        {Action::Steer, "steer", both(across), true},
        {Action::Ride, "rides", along.positive, true},
        {Action::Brake, "brakes", along.negative, true},
        // The booster keeps off the development shortcuts below.
        {Action::Boost, "boosts", {KeyCode::LeftShift}},
        {Action::Horn, "horn", {KeyCode::H}},
        {Action::Camera, "camera", {KeyCode::C}},
        {Action::Pause, "pause", {KeyCode::P, Input::kBackKey}},
        {Action::FillBooster, "fills the booster", {KeyCode::LeftControl}},
        {Action::DriftLeft, "drifts left", {KeyCode::Q}},
        {Action::DriftRight, "drifts right", {KeyCode::E}},
        {Action::Magnet, "starts a magnet", {KeyCode::F}},
        {Action::MoreTraffic, "thickens the traffic", {KeyCode::Space}},
        {Action::Handbrake, "handbrake", {Input::buttonKey("Jump")}, true},
        {Action::PowerShift, "power shift", {KeyCode::LeftShift, KeyCode::RightShift}},
        {Action::Outlines, "outlines", {KeyCode::C}},
        {Action::Reset, "reset", {KeyCode::R}},
        {Action::Crash, "crash", {KeyCode::K}},
    };
}

std::vector<Binding>& current() {
    static std::vector<Binding> rows = defaults();
    return rows;
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? between : "") + parts[i];
    return out;
}

}  // namespace

const std::vector<Binding>& table() {
    return current();
}

// The action is used as an index without a check. The reference must not be kept across
// restoreDefaults, which replaces the rows.
const Binding& binding(Action action) {
    return current()[static_cast<size_t>(action)];
}

const std::vector<lr::KeyCode>& keys(Action action) {
    return binding(action).keys;
}

bool held(Action action) {
    const auto& ks = keys(action);
    return std::any_of(ks.begin(), ks.end(), [](KeyCode k) { return Input::GetKey(k); });
}

bool pressed(Action action) {
    const auto& ks = keys(action);
    return std::any_of(ks.begin(), ks.end(), [](KeyCode k) { return Input::GetKeyDown(k); });
}

void rebind(Action action, std::vector<lr::KeyCode> keys) {
    Binding& b = current()[static_cast<size_t>(action)];
    // A fixed row only mirrors keys that the input uses by itself, so changing it here would leave
    // the table and the input saying different things. The axis rows change through setKey
    // instead.
    if (b.fixed) {
        lr::Log::warning("Keys: '" + std::string(b.does) + "' keeps the input's own keys");
        return;
    }
    b.keys = std::move(keys);
    ++state().changes;
}

void restoreDefaults() {
    // Neither the store nor the input is told: the player's stored keys remain, and applyToInput
    // has to be called for the axes and buttons.
    state() = State();
    current() = defaults();
    ++state().changes;
}

std::string keyName(lr::KeyCode key) {
    const int k = static_cast<int>(key);
    // Relies on the letters, and below them the digits, having consecutive codes: D is three after
    // A, so 'A' + 3 gives 'D'.
    if (key >= KeyCode::A && key <= KeyCode::Z)
        return std::string(1, static_cast<char>('A' + (k - static_cast<int>(KeyCode::A))));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
    switch (key) {
        case KeyCode::UpArrow:
            return "Up";
        case KeyCode::DownArrow:
            return "Down";
        case KeyCode::LeftArrow:
            return "Left";
        case KeyCode::RightArrow:
            return "Right";
        case KeyCode::Escape:
            return "Esc";
        case KeyCode::Return:
            return "Enter";
        case KeyCode::PageUp:
            return "Page Up";
        case KeyCode::PageDown:
            return "Page Down";
        case KeyCode::LeftControl:
            return "Left Ctrl";
        case KeyCode::RightControl:
            return "Right Ctrl";
        case KeyCode::LeftShift:
            return "Left Shift";
        case KeyCode::RightShift:
            return "Right Shift";
        case KeyCode::LeftAlt:
            return "Left Alt";
        case KeyCode::RightAlt:
            return "Right Alt";
        default:
            return std::string(lr::keyCodeName(key));
    }
}

std::string keysText(Action action) {
    const Binding& b = binding(action);
    if (action == Action::Steer) {
        // Pairs, the way the keys sit under the hands: "Left/Right or A/D".
        const Input::AxisKeys& across = state().across;
        std::vector<std::string> pairs;
        for (size_t i = 0; i < across.negative.size() && i < across.positive.size(); ++i)
            pairs.push_back(keyName(across.negative[i]) + "/" + keyName(across.positive[i]));
        return joined(pairs, " or ");
    }
    std::vector<KeyCode> sorted = b.keys, arrows = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                                                    KeyCode::RightArrow};
    // Sorted so the order of the row's keys does not matter; the lists compared with must stand in
    // the enumeration's order themselves. The names below come from the unsorted row, so the pause
    // reads "P or Esc".
    std::sort(sorted.begin(), sorted.end());
    if (sorted == arrows) return "Arrows";
    if (sorted == std::vector<KeyCode>{KeyCode::LeftShift, KeyCode::RightShift}) return "Shift";
    std::vector<std::string> names;
    for (KeyCode k : b.keys) names.push_back(keyName(k));
    return joined(names, " or ");
}

std::string hint(std::initializer_list<HintPart> parts) {
    // A part's words are held together by no-break spaces, so a hint that wraps breaks
    // between controls, never between a key and what it does.
    std::vector<std::string> out;
    for (const HintPart& p : parts) {
        std::string part = keysText(p.action) + " " + (p.does ? p.does : binding(p.action).does);
        std::string kept;
        for (char c : part) kept += c == ' ' ? std::string(kNoBreakSpace) : std::string(1, c);
        out.push_back(std::move(kept));
    }
    return joined(out, ", ");
}

std::string pagesHint() {
    return hint({{Action::Pick}, {Action::Press}, {Action::Back}}) + ".";
}

std::string raceHint() {
    return "In a race: " +
           hint({{Action::Steer, "steer (or tilt)"},
                 {Action::Ride},
                 {Action::Brake},
                 {Action::Boost},
                 {Action::Horn},
                 {Action::Camera},
                 {Action::Pause}}) +
           ".";
}

std::string testTrackHint() {
    return hint({{Action::Steer}, {Action::Ride}, {Action::Brake}}) + "\n" +
           hint({{Action::Handbrake},
                 {Action::PowerShift},
                 {Action::Outlines},
                 {Action::Reset},
                 {Action::Crash}});
}

// ---- The player's own keys -------------------------------------------------------------------

namespace {

constexpr size_t kSecond = 1;  // the letter key of an axis half, after its arrow

// Points into state() for the four axis controls; null means the control has its key in a table
// row of its own. Whoever writes through it must call refreshAxisRows afterwards, or the hints and
// held() keep the old key.
lr::KeyCode* axisSlot(Remappable what) {
    State& st = state();
    switch (what) {
        case Remappable::SteerLeft:
            return &st.across.negative.at(kSecond);
        case Remappable::SteerRight:
            return &st.across.positive.at(kSecond);
        case Remappable::Ride:
            return &st.along.positive.at(kSecond);
        case Remappable::Brake:
            return &st.along.negative.at(kSecond);
        default:
            return nullptr;
    }
}

const Remap& remapOf(Remappable what) {
    return remaps()[static_cast<size_t>(what)];
}

// The axis rows of the table follow the axes' keys.
void refreshAxisRows() {
    std::vector<Binding>& rows = current();
    const State& st = state();
    rows[static_cast<size_t>(Action::Steer)].keys = both(st.across);
    rows[static_cast<size_t>(Action::Ride)].keys = st.along.positive;
    rows[static_cast<size_t>(Action::Brake)].keys = st.along.negative;
}

// Checks for no clash and does not count the change: moveKey and resetRemapping see to that.
void setKey(Remappable what, lr::KeyCode key) {
    if (lr::KeyCode* slot = axisSlot(what)) {
        *slot = key;
        refreshAxisRows();
        return;
    }
    // The control's own key goes first; a fixed second key (Esc for the pause) stays.
    std::vector<lr::KeyCode>& ks = current()[static_cast<size_t>(remapOf(what).action)].keys;
    if (ks.empty())
        ks.push_back(key);
    else
        ks.front() = key;
}

// The horn's key is kept under "lr.keys.horn" and its button under "lr.pad.horn".
std::string storedKey(const char* kind, Remappable what) {
    return std::string("lr.") + kind + "." + remapOf(what).stored;
}

// Moves a control to a key; what it moved (the control, and one it swapped with), empty when
// the key is kept or already the control's.
std::vector<Remappable> moveKey(Remappable what, lr::KeyCode key) {
    if (keptKey(key) || key == lr::KeyCode::None) return {};
    // Read before any setKey, which overwrites it. With horn on H and camera on C, moving the horn
    // to C gives the camera H and then the horn C, and returns both. Without the swap two controls
    // would answer to one key.
    const lr::KeyCode old = remappedKey(what);
    if (old == key) return {};
    std::vector<Remappable> moved = {what};
    for (const Remap& other : remaps())
        if (other.what != what && remappedKey(other.what) == key) {
            setKey(other.what, old);
            moved.push_back(other.what);
        }
    setKey(what, key);
    // The controller's buttons press keys: those that pressed a moved key press its new one.
    for (lr::KeyCode& k : state().pad) {
        // The else matters: a second plain test would turn a key just changed from old back again.
        // Each button so stays with its control through a swap.
        if (k == old)
            k = key;
        else if (k == key)
            k = old;
    }
    ++state().changes;
    return moved;
}

bool movePad(Remappable what, lr::PadButton button) {
    const Remap& r = remapOf(what);
    if (!r.pad || keptPad(button) || button == lr::PadButton::Count) return false;
    const lr::PadButton old = remappedPad(what);
    if (old == button) return true;
    auto& pad = state().pad;
    const lr::KeyCode mine = remappedKey(what);
    // The old button takes over what the new one pressed, which must happen before the new one is
    // written. If boost is on A and horn on X, moving boost to X leaves A pressing the horn's key.
    // A control that had no button gives nothing back.
    if (old != lr::PadButton::Count) {
        pad[static_cast<size_t>(old)] = pad[static_cast<size_t>(button)];
    }
    pad[static_cast<size_t>(button)] = mine;
    ++state().changes;
    return true;
}

}  // namespace

// remapOf uses Remappable as an index, so the rows must stand in the enumeration's order. The
// stored names are part of the keys in the store: renaming one loses the player's choice. The last
// column says whether the control's controller button can be moved.
const std::vector<Remap>& remaps() {
    static const std::vector<Remap> list = {
        {Remappable::SteerLeft, "STEER LEFT", "steerleft", Action::Steer, false},
        {Remappable::SteerRight, "STEER RIGHT", "steerright", Action::Steer, false},
        {Remappable::Ride, "RIDE", "ride", Action::Ride, false},
        {Remappable::Brake, "BRAKE", "brake", Action::Brake, false},
        {Remappable::Boost, "BOOST", "boost", Action::Boost, true},
        {Remappable::Horn, "HORN", "horn", Action::Horn, true},
        {Remappable::Camera, "CAMERA", "camera", Action::Camera, true},
        {Remappable::Pause, "PAUSE", "pause", Action::Pause, true},
    };
    return list;
}

lr::KeyCode remappedKey(Remappable what) {
    if (const lr::KeyCode* slot = axisSlot(what)) return *slot;
    // Only the front key counts: for the pause that is P, and its Esc stays out of remapping.
    const auto& ks = keys(remapOf(what).action);
    return ks.empty() ? lr::KeyCode::None : ks.front();
}

// Looks at the table as it is now. A key that one of these actions answers to is refused to the
// player's controls; Tab and F11 stand in no shipped row, so they are named here.
bool keptKey(lr::KeyCode key) {
    for (Action a : {Action::Pick, Action::Press, Action::Back, Action::FillBooster, Action::DriftLeft,
                     Action::DriftRight, Action::Magnet, Action::MoreTraffic})
        for (lr::KeyCode k : keys(a))
            if (k == key) return true;
    return key == lr::KeyCode::Tab || key == lr::KeyCode::F11;
}

lr::PadButton remappedPad(Remappable what) {
    if (!remapOf(what).pad) return lr::PadButton::Count;
    const lr::KeyCode mine = remappedKey(what);
    // The face buttons and shoulders first: a stick's press that boosts too is a second way.
    using P = lr::PadButton;
    // The button is found by the key it presses, not remembered, so the first in this list wins.
    // The list is what keptPad leaves free; a kept button pressing the same key is not reported.
    for (P b : {P::A, P::X, P::Y, P::LeftShoulder, P::RightShoulder, P::Back, P::RightStick, P::LeftStick})
        if (state().pad[static_cast<size_t>(b)] == mine) return b;
    return lr::PadButton::Count;
}

bool keptPad(lr::PadButton button) {
    switch (button) {
        case lr::PadButton::B:
        case lr::PadButton::Start:
        case lr::PadButton::Guide:
        case lr::PadButton::DpadUp:
        case lr::PadButton::DpadDown:
        case lr::PadButton::DpadLeft:
        case lr::PadButton::DpadRight:
            return true;
        default:
            return false;
    }
}

bool remapKey(Remappable what, lr::KeyCode key) {
    // Settled here because moveKey returns an empty list both for a key already held and for one
    // refused.
    if (remappedKey(what) == key) return true;
    const std::vector<Remappable> moved = moveKey(what, key);
    if (moved.empty()) return false;
    // The buttons need no write: they are stored by control, and moveKey has made them follow.
    lr::StoreGroup group;
    for (Remappable m : moved)
        lr::PlayerPrefs::SetString(storedKey("keys", m), lr::keyCodeName(remappedKey(m)));
    applyToInput();
    return true;
}

bool remapPad(Remappable what, lr::PadButton button) {
    if (!movePad(what, button)) return false;
    // Every control's button is stored: a move can take another's button away.
    lr::StoreGroup group;
    for (const Remap& r : remaps())
        if (r.pad && remappedPad(r.what) != lr::PadButton::Count)
            lr::PlayerPrefs::SetString(storedKey("pad", r.what), lr::padButtonName(remappedPad(r.what)));
    applyToInput();
    return true;
}

void resetRemapping() {
    // The counter goes on from here by one for the whole reset, so a reader comparing it with an
    // earlier value sees a change.
    const uint64_t seen = state().changes;
    lr::StoreGroup group;
    for (const Remap& r : remaps()) {
        lr::PlayerPrefs::DeleteKey(storedKey("keys", r.what));
        lr::PlayerPrefs::DeleteKey(storedKey("pad", r.what));
    }
    // Only the remappable keys go back; the rest of the table is the game's.
    const State fresh;
    for (const Remap& r : remaps()) {
        const lr::KeyCode* was = nullptr;
        switch (r.what) {
            case Remappable::SteerLeft:
                was = &fresh.across.negative.at(kSecond);
                break;
            case Remappable::SteerRight:
                was = &fresh.across.positive.at(kSecond);
                break;
            case Remappable::Ride:
                was = &fresh.along.positive.at(kSecond);
                break;
            case Remappable::Brake:
                was = &fresh.along.negative.at(kSecond);
                break;
            default:
                break;
        }
        if (was) setKey(r.what, *was);
    }
    // Whole rows are copied, so a second key such as the pause's Esc comes back with the first.
    // The axis rows are passed over, as setKey has already refreshed them.
    const std::vector<Binding> shipped = defaults();
    for (const Remap& r : remaps())
        if (!axisSlot(r.what))
            current()[static_cast<size_t>(r.action)].keys = shipped[static_cast<size_t>(r.action)].keys;
    state().pad = fresh.pad;
    state().changes = seen + 1;
    applyToInput();
}

void loadRemapping() {
    // A swap saved as horn on C and camera on H loads in this order: the horn takes C and the
    // camera gets H, then the camera's own entry finds nothing to do. A second load moves neither.
    // A refused or missing name leaves the control where it is.
    for (const Remap& r : remaps()) {
        const std::string name = lr::PlayerPrefs::GetString(storedKey("keys", r.what));
        if (!name.empty()) (void)moveKey(r.what, lr::keyCodeFromName(name));
    }
    // The buttons come second, so each is given the key its control has by now.
    for (const Remap& r : remaps()) {
        if (!r.pad) continue;
        const std::string name = lr::PlayerPrefs::GetString(storedKey("pad", r.what));
        if (!name.empty()) movePad(r.what, lr::padButtonFromName(name));
    }
    applyToInput();
}

// Hands over everything, changed or not. Keys of rows such as the horn's are not sent, because
// held and pressed ask the input for them by key; a controller button reaches them by pressing
// that key.
void applyToInput() {
    lr::Input::setAxisKeys("Horizontal", state().across);
    lr::Input::setAxisKeys("Vertical", state().along);
    for (int b = 0; b < lr::kPadButtonCount; ++b)
        lr::Input::setPadButtonKey(static_cast<lr::PadButton>(b), state().pad[static_cast<size_t>(b)]);
}

uint64_t changes() {
    return state().changes;
}

}  // namespace KeyBindings

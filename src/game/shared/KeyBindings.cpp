#include "game/shared/KeyBindings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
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

std::vector<Binding> defaults() {
    const Input::AxisKeys& across = Input::axisKeys("Horizontal");
    const Input::AxisKeys& along = Input::axisKeys("Vertical");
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
    if (b.fixed) {
        lr::Log::warning("Keys: '" + std::string(b.does) + "' keeps the input's own keys");
        return;
    }
    b.keys = std::move(keys);
}

void restoreDefaults() {
    current() = defaults();
}

std::string keyName(lr::KeyCode key) {
    const int k = static_cast<int>(key);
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
        const Input::AxisKeys& across = Input::axisKeys("Horizontal");
        std::vector<std::string> pairs;
        for (size_t i = 0; i < across.negative.size() && i < across.positive.size(); ++i)
            pairs.push_back(keyName(across.negative[i]) + "/" + keyName(across.positive[i]));
        return joined(pairs, " or ");
    }
    std::vector<KeyCode> sorted = b.keys, arrows = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                                                    KeyCode::RightArrow};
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

}  // namespace KeyBindings

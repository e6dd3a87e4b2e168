/*
 * Reads and writes the player's tilt, text and comfort settings. Nothing is cached here: the
 * getters ask the store on each call and replace damaged values as they read. The tilt and text
 * setters also hand the new value to the engine, while Apply does so for what was stored before
 * and writes nothing.
 */
#include "game/shared/Controlsettings.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/shared/KeyBindings.h"
#include "game/shared/StoredBool.h"

using lr::PlayerPrefs;

namespace {

// A stored float, or `def` when it is missing, of another type or not a number.
float storedFloat(const char* key, float def) {
    const float v = PlayerPrefs::GetFloat(key, def);
    return std::isfinite(v) ? v : def;
}

}  // namespace

lr::TiltTuning Controlsettings::Tilttuning() {
    const lr::TiltTuning d;
    lr::TiltTuning t;
    t.neutralDegrees = storedFloat(TiltNeutralKey, d.neutralDegrees);
    t.sensitivity = storedFloat(TiltSensitivityKey, d.sensitivity);
    t.deadZoneDegrees = storedFloat(TiltDeadzoneKey, d.deadZoneDegrees);
    t.invert = StoredBool::Get(TiltInvertKey, d.invert);
    return t.sane();
}

// Both sides of each comparison have been through sane(), so a value that is clamped back to the
// present one writes nothing, and a key the player never touched stays missing and follows its
// default.
void Controlsettings::SetTilttuning(const lr::TiltTuning& tuning) {
    const lr::TiltTuning t = tuning.sane();
    const lr::TiltTuning now = Tilttuning();
    lr::StoreGroup group;
    if (t.neutralDegrees != now.neutralDegrees) PlayerPrefs::SetFloat(TiltNeutralKey, t.neutralDegrees);
    if (t.sensitivity != now.sensitivity) PlayerPrefs::SetFloat(TiltSensitivityKey, t.sensitivity);
    if (t.deadZoneDegrees != now.deadZoneDegrees) PlayerPrefs::SetFloat(TiltDeadzoneKey, t.deadZoneDegrees);
    if (t.invert != now.invert) StoredBool::Set(TiltInvertKey, t.invert);
    lr::Input::setTiltTuning(t);
}

void Controlsettings::Calibrate() {
    lr::TiltTuning t = Tilttuning();
    // The raw reading is used so the neutral angle now in force has no part in the new one.
    t.neutralDegrees = lr::TiltTuning::leanDegrees(lr::Input::rawAcceleration());
    lr::StoreGroup group;
    PlayerPrefs::SetFloat(TiltNeutralKey, t.sane().neutralDegrees);
    StoredBool::Set(TiltCalibratedKey, true);
    lr::Input::setTiltTuning(t);
}

bool Controlsettings::Tiltcalibrated() {
    return StoredBool::Get(TiltCalibratedKey, false);
}

bool Controlsettings::Reducemotion() {
    return StoredBool::Get(ReduceMotionKey, false);
}

bool Controlsettings::Safecolours() {
    return StoredBool::Get(SafeColoursKey, false);
}

float Controlsettings::Textscale() {
    // Only the scales the page offers; anything else is taken for a damaged value.
    const float v = storedFloat(TextScaleKey, 1.0f);
    // Returns the table's own number, since NextTextscale compares with ==: a stored 1.255 gives
    // 1.25, and 1.3 gives 1.
    for (float s : TextScales)
        if (std::fabs(v - s) < 0.01f) return s;
    return 1.0f;
}

bool Controlsettings::Highcontrast() {
    return StoredBool::Get(HighContrastKey, false);
}

bool Controlsettings::Autoaccelerate() {
    return StoredBool::Get(AutoAccelerateKey, false);
}

bool Controlsettings::Soundcues() {
    return StoredBool::Get(SoundCuesKey, false);
}

void Controlsettings::SetFlag(const char* key, bool on) {
    StoredBool::Set(key, on);
}

void Controlsettings::NextTextscale() {
    const float now = Textscale();
    // This is the wrap-around case: the loop stops short of the last scale, so 1.5 finds no match
    // and goes to 1.
    float next = TextScales[0];
    for (size_t i = 0; i + 1 < std::size(TextScales); ++i)
        if (now == TextScales[i]) next = TextScales[i + 1];
    PlayerPrefs::SetFloat(TextScaleKey, next);
    lr::Text::setScale(next);
}

void Controlsettings::Apply() {
    lr::Input::setTiltTuning(Tilttuning());
    lr::Text::setScale(Textscale());
    KeyBindings::loadRemapping();
}

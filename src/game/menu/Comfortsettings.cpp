/*
 * Turns presses on the settings rows into stored values and redraws the rows from storage. The
 * tilt handlers read the whole TiltTuning, change one field and write it all back, so the other
 * fields survive. Handlers that change a setting finish with Refresh(), which reads everything
 * again; the component keeps no copy of a setting that could go stale. The two page buttons close
 * the settings page first and then ask for the next one.
 */
#include "game/menu/Comfortsettings.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/Controlspage.h"
#include "game/menu/Hudlayoutpage.h"
#include "game/menu/Pageprotocol.h"
#include "game/menu/Settingspage.h"
#include "game/shared/Controlsettings.h"
#include "game/shared/StoredBool.h"

namespace {

const lr::Vec4 kOn{0.184f, 0.702f, 0.353f, 1.0f};   // the page's green
const lr::Vec4 kOff{0.231f, 0.263f, 0.337f, 1.0f};  // and grey

void setText(const lr::Ref<lr::Text>& t, const std::string& s) {
    if (lr::Text* text = t.get()) text->text = s;
}

// The format must take exactly one double: "%.2fx" with 1.25 gives "1.25x". Text beyond 31
// characters is cut by the buffer.
std::string number(const char* format, float v) {
    char line[32];
    std::snprintf(line, sizeof line, format, static_cast<double>(v));
    return line;
}

}  // namespace

void Comfortsettings::OnEnable() {
    Refresh();
}

void Comfortsettings::Calibratetilt() {
    Controlsettings::Calibrate();
    Refresh();
}

void Comfortsettings::Moresensitive() {
    lr::TiltTuning t = Controlsettings::Tilttuning();
    // A step that would pass the maximum lands exactly on it, so further presses change nothing.
    t.sensitivity =
        std::min(lr::TiltTuning::kMaxSensitivity, t.sensitivity + Controlsettings::SensitivityStep);
    Controlsettings::SetTilttuning(t);
    Refresh();
}

void Comfortsettings::Lesssensitive() {
    lr::TiltTuning t = Controlsettings::Tilttuning();
    // The floor is two steps, not zero, since a sensitivity of zero would leave tilt without
    // effect. With a step of 0.1, 0.25 would go to 0.2 and stay there.
    t.sensitivity =
        std::max(Controlsettings::SensitivityStep * 2.0f, t.sensitivity - Controlsettings::SensitivityStep);
    Controlsettings::SetTilttuning(t);
    Refresh();
}

void Comfortsettings::Widerdeadzone() {
    lr::TiltTuning t = Controlsettings::Tilttuning();
    t.deadZoneDegrees =
        std::min(Controlsettings::MaxDeadzone, t.deadZoneDegrees + Controlsettings::DeadzoneStep);
    Controlsettings::SetTilttuning(t);
    Refresh();
}

void Comfortsettings::Narrowerdeadzone() {
    lr::TiltTuning t = Controlsettings::Tilttuning();
    // Zero is a valid dead zone, but a negative one is not, so the last step may be a short one.
    t.deadZoneDegrees = std::max(0.0f, t.deadZoneDegrees - Controlsettings::DeadzoneStep);
    Controlsettings::SetTilttuning(t);
    Refresh();
}

void Comfortsettings::Switchsetting(const std::string& key) {
    // Inversion is a field of the tilt tuning, so it is written through SetTilttuning; other keys
    // are plain flags. A flag not stored yet reads as false, so its first press turns it on.
    if (key == Controlsettings::TiltInvertKey) {
        lr::TiltTuning t = Controlsettings::Tilttuning();
        t.invert = !t.invert;
        Controlsettings::SetTilttuning(t);
    } else {
        Controlsettings::SetFlag(key.c_str(), !StoredBool::Get(key, false));
    }
    Refresh();
}

void Comfortsettings::Switchtextsize() {
    Controlsettings::NextTextscale();
    Refresh();
}

void Comfortsettings::ShowHudlayoutnow() {
    if (Settingspage* page = Settingspage::Obj.get()) page->SettingsDown();
    // The name passed here is the one Hudlayoutpage lists in its operations table, so a rename has
    // to reach both.
    Pageprotocol::Openlater(Hudlayoutpage::Obj, "Layoutup");
}

void Comfortsettings::ShowControlsnow() {
    if (Settingspage* page = Settingspage::Obj.get()) page->SettingsDown();
    Pageprotocol::Openlater(Controlspage::Obj, "Controlsup");
}

void Comfortsettings::Refresh() {
    const lr::TiltTuning t = Controlsettings::Tilttuning();
    setText(Sensitivitytext, number("%.2fx", t.sensitivity));
    setText(Deadzonetext, number("%.0f\u00B0", t.deadZoneDegrees));
    // The text scale is a factor, shown as a percentage: 1.25 becomes "125%".
    setText(Textsizetext, number("%.0f%%", Controlsettings::Textscale() * 100.0f));
    setText(Calibratedtext, Controlsettings::Tiltcalibrated()
                                ? "Straight at " + number("%.0f\u00B0", t.neutralDegrees)
                                : std::string("Hold as you ride, tap"));
    for (Switchview& s : Switches) {
        // Reads from the same two places that Switchsetting() writes to; a key moved in one must
        // move in the other, or the switch shows the wrong state.
        const bool on = s.key == Controlsettings::TiltInvertKey ? t.invert : StoredBool::Get(s.key, false);
        setText(s.caption, on ? "ON" : "OFF");
        if (lr::Image* face = s.face.get()) face->color = on ? kOn : kOff;
    }
}

const lr::OpTable* Comfortsettings::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Comfortsettings>({
        {"Calibratetilt", &Comfortsettings::Calibratetilt},
        {"Moresensitive", &Comfortsettings::Moresensitive},
        {"Lesssensitive", &Comfortsettings::Lesssensitive},
        {"Widerdeadzone", &Comfortsettings::Widerdeadzone},
        {"Narrowerdeadzone", &Comfortsettings::Narrowerdeadzone},
        {"Switchsetting", &Comfortsettings::Switchsetting},
        {"Switchtextsize", &Comfortsettings::Switchtextsize},
        {"ShowControlsnow", &Comfortsettings::ShowControlsnow},
        {"ShowHudlayoutnow", &Comfortsettings::ShowHudlayoutnow},
        {"Refresh", &Comfortsettings::Refresh},
    });
    return &table;
}

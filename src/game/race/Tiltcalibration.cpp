#include "game/race/Tiltcalibration.h"

#include "engine/input/Input.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"
#include "game/shared/Controlsettings.h"

bool Tiltcalibration::Wanted() {
    const lr::TiltSource source = lr::Input::tiltSource();
    return UIcontrol::IsTilt && !Controlsettings::Tiltcalibrated() &&
           (source == lr::TiltSource::Sensor || source == lr::TiltSource::Script);
}

void Tiltcalibration::Start() {
    if (lr::GameObject* p = Panel.get()) p->SetActive(Wanted());
}

void Tiltcalibration::Update() {
    lr::GameObject* p = Panel.get();
    if (p && p->activeSelf() && !Gamecontrol::Intronow) p->SetActive(false);
}

void Tiltcalibration::Calibratenow() {
    Controlsettings::Calibrate();
    if (lr::GameObject* p = Panel.get()) p->SetActive(false);
}

const lr::OpTable* Tiltcalibration::operations() const {
    static const lr::OpTable table =
        lr::OpTable::of<Tiltcalibration>({{"Calibratenow", &Tiltcalibration::Calibratenow}});
    return &table;
}

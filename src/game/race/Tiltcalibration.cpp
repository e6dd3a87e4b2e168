#include "game/race/Tiltcalibration.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"
#include "game/shared/Controlsettings.h"
#include "game/shared/Hudlayouts.h"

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
    if (!p) return;
    // Asked while the intro runs; a device whose sensor wakes late (a browser asks the player
    // first) is asked as soon as it does.
    const bool ask = Gamecontrol::Intronow && Wanted();
    if (p->activeSelf() != ask) p->SetActive(ask);
    // Its button a finger tall even on a small or dense screen.
    lr::UiSystem* ui = lr::UiSystem::current();
    lr::Canvas* canvas = lr::Canvas::drawnWith(*p);
    if (ask && ui && canvas) {
        const float scale = canvas->scaleFactor(ui->screenWidth(), ui->screenHeight());
        const float grow =
            std::clamp(Hudlayouts::minimumPixels(lr::Screen::dpi()) / (Buttonheight * scale), 1.0f, 2.0f);
        p->transform().setLocalScale(lr::Vec3(grow, grow, 1.0f));
    }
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

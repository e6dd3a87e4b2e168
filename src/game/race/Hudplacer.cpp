/*
 * Keeps the riding buttons at the player's stored places. Start records the built places and calls
 * Place, which LateUpdate repeats when the screen size differs from the one last placed for.
 */
#include "game/race/Hudplacer.h"

#include "engine/ui/UiSystem.h"

void Hudplacer::Start() {
    lr::GameObject* controls = Controls.get();
    if (!controls) return;
    built_.take(*controls);
    Place();
}

void Hudplacer::LateUpdate() {
    lr::UiSystem* ui = lr::UiSystem::current();
    if (ui && (ui->screenWidth() != w_ || ui->screenHeight() != h_)) Place();
}

Hudlayouts::Screen Hudplacer::Screennow() const {
    return Hudlayouts::screenNow(gameObject(), Keepoff);
}

void Hudplacer::Place() {
    lr::UiSystem* ui = lr::UiSystem::current();
    lr::GameObject* controls = Controls.get();
    if (!ui || !controls) return;
    w_ = ui->screenWidth();
    h_ = ui->screenHeight();
    shape_ = Hudlayouts::shapeOf(w_, h_);
    // Going back to the built places first lets a button with no stored entry be captured there,
    // not where the previous shape's layout left it.
    built_.restore();
    Hudlayouts::Layout stored;
    if (!Hudlayouts::load(shape_, stored)) return;
    const Hudlayouts::Screen s = Screennow();
    Hudlayouts::Layout layout = Hudlayouts::capture(*controls, s);
    for (const auto& [id, place] : stored) layout[id] = place;
    Hudlayouts::fit(layout, s);
    Hudlayouts::apply(*controls, layout);
}

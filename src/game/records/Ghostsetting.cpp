/*
 * Shows and flips the stored free-ghost switch, rereading the store for the caption after each
 * flip and each enable.
 */
#include "game/records/Ghostsetting.h"

#include "engine/ui/Text.h"
#include "game/records/Ghostrider.h"

void Ghostsetting::OnEnable() {
    show();
}

void Ghostsetting::Switchfreeghost() {
    Ghostrider::setFreeGhost(!Ghostrider::freeGhostOn());
    show();
}

void Ghostsetting::show() {
    if (lr::Text* t = caption.get()) t->text = Ghostrider::freeGhostOn() ? "ON" : "OFF";
}

const lr::OpTable* Ghostsetting::operations() const {
    // Static, so the returned pointer stays valid after the call.
    static const lr::OpTable table =
        lr::OpTable::of<Ghostsetting>({{"Switchfreeghost", &Ghostsetting::Switchfreeghost}});
    return &table;
}

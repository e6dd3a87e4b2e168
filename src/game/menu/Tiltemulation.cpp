/*
 * The stored word is the single source of truth: mouse() reads it, and both Awake and Switchtilt
 * end in apply(), which sets the engine's tilt source and the caption from it.
 */
#include "game/menu/Tiltemulation.h"

#include "engine/input/Input.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"

bool Tiltemulation::mouse() {
    return lr::PlayerPrefs::GetString(kKey, "keys") == "mouse";
}

void Tiltemulation::Awake() {
    apply();
}

void Tiltemulation::Switchtilt() {
    lr::PlayerPrefs::SetString(kKey, mouse() ? "keys" : "mouse");
    apply();
}

void Tiltemulation::apply() {
    // The caption below follows the stored choice even when a scripted source stays.
    if (lr::Input::tiltSource() != lr::TiltSource::Script)
        lr::Input::setTiltSource(mouse() ? lr::TiltSource::Mouse : lr::TiltSource::Auto);
    if (lr::Text* t = caption.get()) t->text = mouse() ? "MOUSE" : "KEYS";
}

const lr::OpTable* Tiltemulation::operations() const {
    static const lr::OpTable table =
        lr::OpTable::of<Tiltemulation>({{"Switchtilt", &Tiltemulation::Switchtilt}});
    return &table;
}

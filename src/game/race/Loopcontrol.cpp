/*
 * Lays the theme's pieces end to end: `Start` places a random one at the origin, and each
 * `Addtracknow` puts the next in the cycle one length further along z.
 */
#include "game/race/Loopcontrol.h"

#include "game/race/ThemeManager.h"
#include "game/race/Trackpiece.h"

lr::Ref<Loopcontrol> Loopcontrol::Obj;

void Loopcontrol::Start() {
    if (ThemeManager* themes = ThemeManager::_instance.get()) Alltracks = themes->activeThemePieces;
    Obj = this;
    if (Alltracks.empty()) {
        lr::Log::error("Loopcontrol: no track pieces to ride on");
        return;
    }
    Currenttracknumber = lr::Random::Range(0, static_cast<int>(Alltracks.size()));
    Trackpiece* first = Alltracks[static_cast<size_t>(Currenttracknumber)].get();
    if (!first) return;
    first->gameObject().SetActive(true);
    first->transform().setPosition(lr::Vec3(0.0f));
    Trackpos = first->transform().position();
}

void Loopcontrol::Addtracknow() {
    if (Alltracks.empty()) return;
    Currenttracknumber += 1;
    // With three pieces, index 2 steps to 3 and wraps to 0.
    if (Currenttracknumber >= static_cast<int>(Alltracks.size())) Currenttracknumber = 0;
    // At the default length, successive calls place pieces at z 2000, 4000, 6000.
    Trackpos.z += static_cast<float>(Addeddistance);
    Trackpos.y = 0.0f;
    Trackpiece* piece = Alltracks[static_cast<size_t>(Currenttracknumber)].get();
    // Index and position have already advanced, so a missing piece leaves its stretch empty and
    // the next call continues beyond it.
    if (!piece) {
        lr::Log::warning("Loopcontrol: track piece " + std::to_string(Currenttracknumber) + " is gone");
        return;
    }
    piece->gameObject().SetActive(true);
    piece->transform().setPosition(Trackpos);
    if (lr::GameObject* marker = piece->Triggerobj.get()) marker->SetActive(true);
}

const lr::OpTable* Loopcontrol::operations() const {
    static const lr::OpTable table =
        lr::OpTable::of<Loopcontrol>({{"Addtracknow", &Loopcontrol::Addtracknow}});
    return &table;
}

/*
 * Turns sounds behind the bike into markers along the bottom of the screen. Cuesnow rebuilds the
 * list from the traffic and the rival on each call, nearest first, and LateUpdate gives the cues
 * to the markers in that order. Nothing is kept between frames, so a marker may show a different
 * source from one frame to the next.
 */
#include "game/race/Soundcues.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menu/Menupage.h"
#include "game/race/Gamecontrol.h"
#include "game/traffic/AIcontrol.h"
#include "game/traffic/AIvehilcecontrol.h"
#include "game/traffic/MovingAICar.h"

namespace {

// Offsets are divided by four times this, so a source 5 units to the left gives 0.25, and 10 units
// or more to either side reaches the end of the range.
constexpr float kRoadHalf = 5.0f;

void consider(std::vector<Soundcues::Cue>& out, lr::Vec3 bike, lr::Vec3 source, const char* what) {
    const float behind = bike.z - source.z;
    if (behind < Soundcues::Behind || behind > Soundcues::Reach) return;
    Soundcues::Cue c;
    // Across the road from the bike's point of view, so a siren on the left shows on the left.
    c.across = lr::math::clamp01(0.5f + (source.x - bike.x) / (4.0f * kRoadHalf));
    // Falls evenly with distance: 15 units behind gives 0.75, and the full reach gives 0.
    c.nearness = 1.0f - behind / Soundcues::Reach;
    c.what = what;
    out.push_back(c);
}

}  // namespace

std::vector<Soundcues::Cue> Soundcues::Cuesnow() {
    std::vector<Cue> out;
    Gamecontrol* bike = Gamecontrol::Obj.get();
    if (!bike || Gamecontrol::Intronow) return out;
    const lr::Vec3 at = bike->transform().position();
    if (AIvehilcecontrol* traffic = AIvehilcecontrol::Obj.get())
        for (const auto& body : traffic->Allvehiclesrigidbodies) {
            lr::Rigidbody* b = body.get();
            if (!b || !b->gameObject().activeInHierarchy()) continue;
            auto* car = b->gameObject().GetComponent<MovingAICar>();
            lr::AudioSource* siren = car ? car->Siresound.get() : nullptr;
            if (siren && siren->isPlaying() && !siren->mute)
                consider(out, at, b->transform().position(), "SIREN");
        }
    if (Menupage::IsMultiplayer)
        if (AIcontrol* rival = AIcontrol::Obj.get())
            consider(out, at, rival->transform().position(), "RIVAL");
    // The nearest first: they take the markers there are.
    std::sort(out.begin(), out.end(), [](const Cue& a, const Cue& b) { return a.nearness > b.nearness; });
    return out;
}

void Soundcues::LateUpdate() {
    const std::vector<Cue> cues = Cuesnow();
    for (size_t i = 0; i < Markers.size(); ++i) {
        lr::RectTransform* rt = Markers[i].rect.get();
        if (!rt) continue;
        // Cues beyond the number of markers are dropped, and markers without a cue are hidden.
        const bool on = i < cues.size();
        if (rt->gameObject().activeSelf() != on) rt->gameObject().SetActive(on);
        if (!on) continue;
        // Keeps markers between 0.08 and 0.92 of the width, so an across of 0.25 lands at 0.29.
        rt->anchorMin = rt->anchorMax = lr::Vec2(0.08f + 0.84f * cues[i].across, 0.0f);
        const float s = 0.75f + 0.25f * cues[i].nearness;
        rt->transform().setLocalScale(lr::Vec3(s, s, 1.0f));
        if (lr::Text* t = Markers[i].words.get()) t->text = "\u25BC " + cues[i].what;
    }
}

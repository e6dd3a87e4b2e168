/*
 * Plays a recorded ride back next to the live one and measures the gap between them. Start takes a
 * name from the kind of race and loads its track; after that LateUpdate reads the ride clock, sets
 * the copied bike at the track's pose for that time and writes the gap to the readout. An empty
 * track ends LateUpdate at its first check, so a race without a ghost makes no copy and leaves
 * Lastgap reset.
 */
#include "game/records/Ghostrider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Material.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/race/Gamecontrol.h"
#include "game/records/Dailyhighway.h"
#include "game/records/Ghoststore.h"
#include "game/records/RecordBook.h"
#include "game/records/Ridelog.h"
#include "game/records/Visualcopy.h"
#include "game/shared/StoredBool.h"

lr::Ref<Ghostrider> Ghostrider::Obj;
bool Ghostrider::Forced = false;
std::optional<float> Ghostrider::Lastgap;

namespace {
constexpr float kDistanceUnit = 4.0f;  // world units in a distance unit
const lr::Color kAhead = lr::hexColor(0x5fe08a);
const lr::Color kBehind = lr::hexColor(0xff7a6b);
}  // namespace

bool Ghostrider::freeGhostOn() {
    return StoredBool::Get(kFreeGhostKey, false);
}

void Ghostrider::setFreeGhost(bool on) {
    StoredBool::Set(kFreeGhostKey, on);
}

// A free ride yields a name only when forced or when the setting is on; challenges and multiplayer
// yield an empty one, which Start takes as nothing to load.
std::string Ghostrider::ghostName() {
    const std::string race = RecordBook::currentRace();
    if (race == "daily") return Ghoststore::dailyName(Dailyhighway::roadDate());
    if (race.rfind("free.", 0) == 0 && (Forced || freeGhostOn())) return Ghoststore::freeName(race);
    return {};
}

std::shared_ptr<lr::Material> Ghostrider::ghostMaterial(const std::shared_ptr<lr::Material>& original) {
    auto m = original ? original->clone() : lr::Material::create(lr::Color(1.0f));
    const lr::Vec3 tint(0.55f, 0.9f, 1.0f);
    // Six tenths of the way to the tint: a red channel of 1.0 becomes 0.73. The alpha is 0.45
    // whatever the original had.
    m->color = lr::Color(glm::mix(lr::Vec3(m->color), tint, 0.6f), 0.45f);
    m->emission = lr::Color(tint * 0.45f, 1.0f);
    m->transparent = true;
    return m;
}

void Ghostrider::Awake() {
    Obj = this;
    Lastgap.reset();
}

void Ghostrider::OnDestroy() {
    // Cleared only while it still points here, so an instance that has since registered itself
    // stays registered.
    if (Obj.get() == this) Obj.reset();
    if (!track_.empty())
        lr::Log::info("ghost: " + std::to_string((track_.bytes() + 1023) / 1024) + " KB (" +
                      std::to_string(track_.size()) + " poses)");
}

void Ghostrider::Start() {
    const std::string name = ghostName();
    // A failed load leaves track_ as it was, so a track handed over earlier stays in use.
    if (!name.empty() && Ghoststore::load(name, track_))
        lr::Log::info("ghost: racing " + name + " (" + std::to_string(track_.distance) + ")");
    if (lr::GameObject* g = Gapobj.get()) g->SetActive(false);
}

float Ghostrider::gapSeconds(float t, float z) const {
    // If the ghost reached z at 62.0 s and the player is there at 60.6 s, the gap is +1.4.
    return track_.timeAt(z) - t;
}

std::string Ghostrider::gapText(float t, float z) const {
    const float ahead = gapSeconds(t, z);
    char buf[32];
    // Level to the tenth of a second reads as level, not as a hair behind.
    if (ahead > -0.05f) {
        std::snprintf(buf, sizeof buf, "+%.1f s", static_cast<double>(std::max(0.0f, ahead)));
        return buf;
    }
    // 88 world units behind prints as 22 m. zAt stands still after the track's last pose, so a
    // player beyond that point but slower than the projected pace gets a metre count below 1 and
    // the seconds form.
    const float metres = (track_.zAt(t) - z) / kDistanceUnit;
    if (metres >= 1.0f)
        std::snprintf(buf, sizeof buf, "\u2212%d m", static_cast<int>(std::lround(metres)));
    else
        std::snprintf(buf, sizeof buf, "\u2212%.1f s", static_cast<double>(-ahead));
    return buf;
}

void Ghostrider::LateUpdate() {
    if (track_.empty()) return;
    Gamecontrol* bike = Gamecontrol::Obj.get();
    Ridelog* log = Ridelog::Obj.get();
    if (!bike || !log) return;
    lr::Transform* body = Ridelog::bodyOf(*bike);
    if (!ghost_) {
        ghost_ = copyVisuals(body->gameObject(), "Ghostbike", &Ghostrider::ghostMaterial);
    }
    // Where the ghost was at the moment the frame shows the bike: between steps, as the bike.
    const float t = log->shownTime();
    const Bikepose p = track_.at(t);
    lr::GameObject* g = ghost_.get();
    // Once its ride is over the ghost is gone from the road.
    const bool onRoad = t <= track_.duration() + 1e-3f;
    // The millisecond of slack keeps float rounding from hiding the ghost on its last pose.
    if (g->activeSelf() != onRoad) g->SetActive(onRoad);
    g->transform().setPositionAndRotation(p.position, p.rotation);

    // During the intro the ghost is already placed, but the readout and Lastgap stay untouched.
    if (Gamecontrol::Intronow) return;
    const float z = body->position().z;
    Lastgap = std::round(gapSeconds(t, z) * 100.0f) / 100.0f;
    if (lr::GameObject* plate = Gapobj.get(); plate && !plate->activeSelf()) plate->SetActive(true);
    if (lr::Text* text = Gaptext.get()) {
        text->text = gapText(t, z);
        text->color = *Lastgap >= 0.0f ? kAhead : kBehind;
    }
}

/*
 * Counts the traffic vehicles the bike passes closely and chains them into combos. Each physics
 * step compares every active vehicle's lead along z with its lead one step earlier; a change from
 * ahead to level or behind is a pass, and the sideways gap then decides whether it counts. The
 * physics step writes the counters, while the frame update ends chains that have run out and
 * refreshes the texts.
 */
#include "game/race/Nearmisses.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "game/race/Disableit.h"
#include "game/race/Gamecontrol.h"
#include "game/traffic/AIvehilcecontrol.h"
#include "game/traffic/MovingAICar.h"

int32_t Nearmisses::Count = 0;
int32_t Nearmisses::Combo = 0;
int32_t Nearmisses::Bestcombo = 0;

using lr::Vec3;

namespace {

// Half the width of what an object's box colliders take up across the road, and the middle.
bool across(const lr::GameObject& g, float& middle, float& half) {
    // The inverted start values survive only when no solid box is found, which the check after the
    // loop reports as failure.
    float lo = 1e9f, hi = -1e9f;
    for (const lr::BoxCollider* b : g.GetComponents<lr::BoxCollider>()) {
        if (b->isTrigger) continue;
        const float x = g.transform().position().x + b->center.x;
        lo = std::min(lo, x - b->size.x * 0.5f);
        hi = std::max(hi, x + b->size.x * 0.5f);
    }
    if (lo > hi) return false;
    middle = (lo + hi) * 0.5f;
    half = (hi - lo) * 0.5f;
    return true;
}

void setText(const lr::Ref<lr::Text>& t, const std::string& s) {
    if (lr::Text* text = t.get()) text->text = s;
}

}  // namespace

void Nearmisses::Start() {
    Count = Combo = Bestcombo = 0;
    if (lr::Text* t = Nearmisstext.get()) t->gameObject().SetActive(false);
    if (lr::GameObject* c = Comboobj.get()) c->SetActive(false);
}

void Nearmisses::FixedUpdate() {
    Gamecontrol* bike = Gamecontrol::Obj.get();
    AIvehilcecontrol* traffic = AIvehilcecontrol::Obj.get();
    if (!bike || !traffic || Gamecontrol::Intronow) return;
    // Emptying the map makes every vehicle fresh after a resume, so a lead from before the halt
    // can't produce a pass.
    if (Gamecontrol::Gamestopnow) {
        Combo = 0;
        ahead_.clear();
        return;
    }
    // A negative half width means the bike is not measured yet; while it has no solid box, the
    // step ends here and the next one tries again.
    if (bikeHalf_ < 0.0f) {
        float middle = 0.0f;
        if (!across(bike->gameObject(), middle, bikeHalf_)) return;
        bikeOffset_ = middle - bike->transform().position().x;
    }
    const Vec3 at = bike->transform().position();
    const float bikeX = at.x + bikeOffset_;
    for (const auto& body : traffic->Allvehiclesrigidbodies) {
        lr::Rigidbody* rb = body.get();
        if (!rb) continue;
        const lr::GameObject* vehicle = &rb->gameObject();
        if (!vehicle->activeInHierarchy()) {
            ahead_.erase(vehicle);
            continue;
        }
        // A vehicle seen for the first time has no earlier lead, so this step only records one.
        auto [it, fresh] = ahead_.try_emplace(vehicle);
        Tracked& t = it->second;
        if (!t.measured) {
            auto* car = vehicle->GetComponent<MovingAICar>();
            lr::GameObject* hull = car ? car->Bodyobj.get() : nullptr;
            float middle = 0.0f;
            if (!hull || !across(*hull, middle, t.half)) {
                // Dropping the entry keeps an unmeasured vehicle out of the pass test and has it
                // tried again next step.
                ahead_.erase(it);
                continue;
            }
            t.offset = middle - vehicle->transform().position().x;
            t.measured = true;
        }
        const Vec3 v = vehicle->transform().position();
        const float lead = v.z - at.z;
        // A lead going from 0.4 to -0.2 is a pass. A vehicle coming up from behind goes the other
        // way and doesn't count.
        const bool passed = !fresh && t.lead > 0.0f && lead <= 0.0f;
        t.lead = lead;
        if (!passed || bike->speed < Minspeed) continue;
        // Distance between the facing sides: middles 2 apart with half widths of 1 and 0.4 leave
        // 0.6, which counts. A negative gap means the two overlap across the road and is rejected.
        const float gap = std::fabs(bikeX - (v.x + t.offset)) - t.half - bikeHalf_;
        if (gap >= 0.0f && gap <= Gap) count();
    }
}

void Nearmisses::count() {
    const double now = lr::Runtime::current().time().time();
    Count += 1;
    // Near misses at 10, 12 and 16 seconds give combos of 1, 2 and 1, because the last gap of 4
    // exceeds the window.
    Combo = (Combo > 0 && now - last_ <= Combowindow) ? Combo + 1 : 1;
    Bestcombo = std::max(Bestcombo, Combo);
    last_ = now;
    if (lr::Text* t = Nearmisstext.get()) {
        t->text = Combo > 1 ? "NEAR MISS x" + std::to_string(Combo) : std::string("NEAR MISS");
        // Shown again from the start: its timed hide counts from this showing.
        if (auto* hide = t->gameObject().GetComponent<Disableit>()) hide->CancelInvoke("Disableitnow");
        t->gameObject().SetActive(false);
        t->gameObject().SetActive(true);
    }
}

void Nearmisses::LateUpdate() {
    const double now = lr::Runtime::current().time().time();
    // Uses the same strict limit as count(), so a near miss exactly at the window's end still
    // extends the chain.
    if (Combo > 0 && now - last_ > Combowindow) Combo = 0;
    if (lr::GameObject* c = Comboobj.get()) {
        const bool on = Combo > 1;
        if (c->activeSelf() != on) c->SetActive(on);
        if (on) setText(Combotext, "COMBO x" + std::to_string(Combo));
    }
    setText(Resultstext,
            "NEAR MISSES " + std::to_string(Count) + "   BEST COMBO x" + std::to_string(Bestcombo));
}

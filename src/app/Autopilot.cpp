#include "app/Autopilot.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiSystem.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"
#include "game/shared/GameNames.h"

namespace lr {
namespace {

constexpr int kTrafficMask = 1 << Layers::TrafficBodies;

// Free road ahead of a point, up to `range`: a ray at wheel height and one at roof height,
// so a low car and a high lorry both count.
float clearAhead(const Vec3& from, float range) {
    float free = range;
    for (float h : {0.5f, 1.6f}) {
        RaycastHit hit;
        if (Physics::Raycast(from + Vec3(0.0f, h, 0.0f), Vec3(0.0f, 0.0f, 1.0f), hit, range, kTrafficMask))
            free = std::min(free, hit.distance);
    }
    return free;
}

// Whether sliding sideways from `from` to x is open: nothing beside the bike on the way.
bool sideOpen(const Vec3& from, float x) {
    const float dx = x - from.x;
    if (std::fabs(dx) < 0.01f) return true;
    const Vec3 dir(dx > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    for (float z : {-1.2f, 0.0f, 1.5f, 3.0f})
        if (Physics::Raycast(from + Vec3(0.0f, 0.7f, z), dir, std::fabs(dx) + 0.6f, kTrafficMask))
            return false;
    return true;
}

bool live(const Ref<GameObject>& g) {
    return g && g->activeInHierarchy();
}

}  // namespace

void Autopilot::hold(const std::string& handler, bool on) {
    UiSystem* ui = UiSystem::current();
    if (!ui) return;
    const bool holding = held_.count(handler) > 0;
    if (on && !holding) {
        if (ui->press(handler)) held_.insert(handler);
    } else if (!on && holding) {
        ui->release(handler);
        held_.erase(handler);
    }
}

void Autopilot::releaseAll() {
    std::vector<std::string> names(held_.begin(), held_.end());
    for (const std::string& n : names) hold(n, false);
}

void Autopilot::onInput(Runtime&) {
    UIcontrol* hud = UIcontrol::Obj.get();
    Gamecontrol* bike = Gamecontrol::Obj.get();
    UiSystem* ui = UiSystem::current();
    if (!hud || !bike || !ui || !live(hud->Ingamecontrols) || Gamecontrol::Gamestopnow) {
        // Countdown, crash, results or another scene: hands off the buttons.
        if (!held_.empty()) releaseAll();
        return;
    }
    if (UIcontrol::IsTilt) {
        // Buttons steer more precisely than a phone held by no one.
        ui->click("ShowTitlcontrol");
        return;
    }
    if (live(hud->helpObj)) ui->click("HideHelp");  // read it, got it

    const Vec3 at = bike->transform().position();
    const float range = std::max(40.0f, bike->speed * 2.0f);
    const Vec3 nose = at + Vec3(0.0f, 0.0f, 1.2f);

    // The lane clear furthest ahead wins; among equals the nearest one, so it does not weave.
    float bestX = at.x, bestFree = -1.0f;
    for (float lane : kLanes) {
        if (!sideOpen(at, lane)) continue;
        const float free = clearAhead(Vec3(lane, at.y, nose.z), range);
        const float score = free - std::fabs(lane - at.x) * 0.5f;
        if (score > bestFree) {
            bestFree = score;
            bestX = lane;
        }
    }
    const float here = clearAhead(nose, range);
    const bool boxedIn = here < 25.0f && bestFree < 25.0f;

    // Steering: hold the arrow towards the chosen lane, let go near it.
    const float dx = bestX - at.x;
    const bool left = dx<-0.25f, right = dx> 0.25f;
    if (held_.count("Leftmove") && !left) hold("Leftmove", false);
    if (held_.count("Rightmove") && !right) hold("Rightmove", false);
    if (left) hold("Leftmove", true);
    if (right) hold("Rightmove", true);

    // Pedals: any pedal let go lets go of all three, so change them together.
    const bool boost = bike->Boostercount > 0.0f && here >= range && !boxedIn &&
                       (held_.count("BoosterClicked") || bike->Boostercount >= 30.0f);
    const bool brake = boxedIn && bike->speed > 20.0f;
    const bool accel = !brake;
    const bool pedalsChange = held_.count("Accelnow") != static_cast<size_t>(accel) ||
                              held_.count("Deaccel") != static_cast<size_t>(brake) ||
                              held_.count("BoosterClicked") != static_cast<size_t>(boost);
    if (pedalsChange) {
        for (const char* p : {"Accelnow", "Deaccel", "BoosterClicked"}) hold(p, false);
        if (accel) hold("Accelnow", true);
        if (brake) hold("Deaccel", true);
        if (boost) hold("BoosterClicked", true);
    }
}

}  // namespace lr

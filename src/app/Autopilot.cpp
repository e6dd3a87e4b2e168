#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIvehilcecontrol.h"
#include "game/traffic/Checkbooster.h"
#include "game/traffic/Coinset.h"

namespace lr {
namespace {

constexpr int kTrafficMask = 1 << Layers::TrafficBodies;
// Sideways the bike covers 0.15 units a step at full lean, and a full lean takes 20 steps.
constexpr float kSidewaysSpeed = 7.5f;
constexpr float kLeanTime = 0.4f;
constexpr float kHalfWidth = 0.55f;       // the bike's half-width and a little room
constexpr float kRayHeight = 0.5f;        // knee height: through every vehicle's body
constexpr float kPrizeBonus = 30.0f;      // a reachable coin beats a lane this much clearer
constexpr float kPrizeClearance = 60.0f;  // and only with this much open road in its line
constexpr float kTrafficSpeed = 20.0f;    // every vehicle drives at this speed
constexpr float kPathMargin = 8.0f;       // a bike length and some room
constexpr float kDropBackSpeed = 12.0f;   // hemmed in, it lets the traffic alongside go by
// Braking and coasting together take 18 units per second off; below 8 a touch of a vehicle does
// no harm, and above 5 the bike still moves sideways.
constexpr float kStopping = 18.0f;
constexpr float kContactSpeedSafe = 8.0f;
constexpr float kCrawl = 6.5f;
constexpr float kDangerMargin = 6.0f;
constexpr float kSlowTraffic = 15.0f;  // slower than this, a vehicle ahead is standing or braking hard
constexpr double kDangerHold = 0.5;  // seconds it stays at a crawl after the danger is gone
constexpr double kTrailPatience = 3.0, kRestlessTime = 2.0;  // seconds
constexpr float kRestlessPenalty = 40.0f;

// How far the bike still slides sideways once the arrows are let go: the lean unwinds by a
// twentieth a step and each step moves it by the lean's share of 0.15 units.
constexpr float kLeanStep = 0.05f, kSlideStep = 0.15f;
float slideAfterRelease(float lean) {
    float slide = 0.0f;
    for (float l = std::fabs(lean) - kLeanStep; l > 0.0f; l -= kLeanStep) slide += l * kSlideStep;
    return slide;
}

// Free road ahead of a point, up to `range`: rays at knee height, which crosses every
// vehicle's body (the lowest sports car and the low transporter bed included), down the
// middle and both sides of the bike's width, since one-way traffic keeps no lanes and a car
// half a lane over is in the way too. Cast within `region` when there is one: the frame's many
// rays then test only the traffic around the bike.
// With `drift`, also how fast the nearest vehicle seen moves along the road (what a rider
// reads off a car ahead: driving on, braking, standing or coming at it).
float clearAhead(const Vec3& from, float range, RayRegion* region, float* drift = nullptr) {
    float free = range;
    for (float side : {-kHalfWidth, 0.0f, kHalfWidth}) {
        RaycastHit hit;
        const Vec3 origin = from + Vec3(side, kRayHeight, 0.0f), ahead(0.0f, 0.0f, 1.0f);
        if ((region ? region->raycast(origin, ahead, &hit, range)
                    : Physics::Raycast(origin, ahead, hit, range, kTrafficMask)) &&
            hit.distance < free) {
            free = hit.distance;
            if (drift) *drift = hit.rigidbody ? hit.rigidbody->velocity().z : 0.0f;
        }
    }
    return free;
}

// Room beside the bike towards one side (-1 left, +1 right) before the nearest vehicle
// level with it: a slide sideways must stay short of it.
constexpr float kAcross = 11.0f;  // the whole road
constexpr float kSideHeight = 0.7f;
constexpr float kSideBehind = -1.2f, kSideAhead = 3.0f;
float sideRoom(const Vec3& from, float side, RayRegion* region) {
    float room = kAcross;
    for (float z : {kSideBehind, 0.0f, 1.5f, kSideAhead}) {
        RaycastHit hit;
        const Vec3 origin = from + Vec3(0.0f, kSideHeight, z), across(side, 0.0f, 0.0f);
        if (region ? region->raycast(origin, across, &hit, kAcross)
                   : Physics::Raycast(origin, across, hit, kAcross, kTrafficMask))
            room = std::min(room, hit.distance);
    }
    return room;
}

bool live(const Ref<GameObject>& g) {
    return g && g->activeInHierarchy();
}

/// The nearest coin or pickup ahead that the bike can still reach: near enough sideways
/// for the time left before it gets there. Its x, or NaN when there is none.
float reachablePrize(const Vec3& at, float speed, float range) {
    const AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get();
    if (!spawner) return std::nanf("");
    float bestX = std::nanf(""), bestDz = range;
    auto consider = [&](const Vec3& p, float drift) {
        const float dz = p.z - at.z, closing = speed - drift;
        if (dz < 2.0f || dz > bestDz || closing < 1.0f) return;
        const float reach = kSidewaysSpeed * std::max(0.0f, dz / closing - kLeanTime);
        if (std::fabs(p.x - at.x) > reach || std::fabs(p.x) > 4.8f) return;
        bestDz = dz;
        bestX = p.x;
    };
    for (const auto& group : spawner->Coinsets) {
        const Coinset* set = group ? group->GetComponent<Coinset>() : nullptr;
        if (!set) continue;
        for (const auto& coin : set->Allcoins)
            if (coin && coin->activeInHierarchy() && coin->transform().localScale().x > 0.0f)
                consider(coin->transform().position(), set->Movenow ? Coinset::kDriftSpeed : 0.0f);
    }
    for (const auto& pickup : spawner->Boosters)
        if (pickup && pickup->activeInHierarchy()) {
            const Checkbooster* b = pickup->GetComponent<Checkbooster>();
            consider(pickup->transform().position(), b && b->Movenow ? Checkbooster::kDriftSpeed : 0.0f);
        }
    return bestX;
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

void Autopilot::afterCrash(UIcontrol& hud, UiSystem& ui) {
    if (!videoAsked_) {
        if (live(hud.Resumpageset) && ui.click("watchvideobuttonclicked")) videoAsked_ = true;
        return;
    }
    // The video plays to its end; then its button reads "Close" instead of offering to skip.
    const Button* close = ui.findButton("AdClose");
    const Text* caption = close ? close->gameObject().GetComponentInChildren<Text>() : nullptr;
    if (caption && caption->text == "Close") ui.click("AdClose");
}

void Autopilot::onInput(Runtime& rt) {
    UIcontrol* hud = UIcontrol::Obj.get();
    Gamecontrol* bike = Gamecontrol::Obj.get();
    UiSystem* ui = UiSystem::current();
    if (!hud || !bike || !ui || !live(hud->Ingamecontrols) || Gamecontrol::Gamestopnow) {
        // Countdown, crash, results or another scene: hands off the riding buttons.
        if (!held_.empty()) releaseAll();
        if (hud && ui && Gamecontrol::Gamestopnow && !Gamecontrol::Intronow) afterCrash(*hud, *ui);
        if (!hud) videoAsked_ = false;
        return;
    }
    videoAsked_ = false;
    const double before = riding_;
    riding_ += rt.time().deltaTime();
    if (pace_ == Pace::Stopstart &&
        std::floor(riding_ / kStopstartCycle) > std::floor(before / kStopstartCycle))
        easing_ = true;
    if (UIcontrol::IsTilt) {
        // Buttons steer more precisely than a phone held by no one.
        ui->click("ShowTitlcontrol");
        return;
    }
    if (live(hud->helpObj)) ui->click("HideHelp");  // read it, got it

    const Vec3 at = bike->transform().position();
    // Boxed in means unable to brake down to the traffic's speed in the road it sees (coasting
    // and the brake together take 18 units per second off), so on a fast bike it looks at least
    // that far ahead: a shorter look would read every road, even an empty one, as boxed in.
    const float closing = std::max(0.0f, bike->speed - kTrafficSpeed);
    const float stopping = std::max(25.0f, closing * closing / 36.0f + 12.0f);
    const float range = std::max({40.0f, bike->speed * 2.0f, stopping + kPathMargin});
    // The look ahead starts from just behind the bike's middle, not its nose: pressed against a
    // vehicle's tail, rays from the nose would start inside that vehicle, miss it and read the
    // road as open, and the bike would push on into it for good.
    const Vec3 eye = at + Vec3(0.0f, 0.0f, -0.5f);
    // Every ray of this frame but the booster's long look stays in one box round the bike:
    // across the road and as far ahead as the oncoming side's doubled look.
    std::optional<RayRegion> region;
    if (PhysicsWorld* world = PhysicsWorld::current()) {
        const float across = std::max(kAcross, std::fabs(at.x) + kAcross);
        region.emplace(*world, Vec3(at.x - across, at.y + kRayHeight, at.z + kSideBehind),
                       Vec3(at.x + across, at.y + kSideHeight, eye.z + range * 2.0f), kTrafficMask);
    }
    RayRegion* rays = region ? &*region : nullptr;
    const float roomLeft = sideRoom(at, -1.0f, rays), roomRight = sideRoom(at, 1.0f, rays);
    auto sideOpen = [&](float x) {
        const float dx = x - at.x;
        return std::fabs(dx) < 0.01f || std::fabs(dx) + 0.6f < (dx > 0.0f ? roomRight : roomLeft);
    };

    // Free road ahead of each line the bike could use or cross, measured once this frame.
    // Oncoming traffic closes at the bike's speed plus its own, so on its side the bike looks
    // twice as far and counts the road it sees as that much shorter.
    auto oncoming = [](float x) { return AIvehilcecontrol::Istwoway && x < 0.0f; };
    struct Look {
        float free, drift;  // free road, and the speed along the road of what ends it
    };
    std::map<int, Look> freeByLine;  // keyed by x in tenths
    auto lookAt = [&](float x) {
        const int key = static_cast<int>(std::lround(x * 10.0f));
        auto it = freeByLine.find(key);
        if (it == freeByLine.end()) {
            const float look = oncoming(x) ? range * 2.0f : range;
            Look l{0.0f, oncoming(x) ? -kTrafficSpeed : kTrafficSpeed};
            l.free = clearAhead(Vec3(x, at.y, eye.z), look, rays, &l.drift);
            it = freeByLine.emplace(key, l).first;
        }
        return it->second;
    };
    auto freeAt = [&](float x) { return lookAt(x).free; };
    const float ownClosing = std::max(5.0f, bike->speed - kTrafficSpeed);
    auto worthAt = [&](float x) {
        const float free = freeAt(x);
        return oncoming(x) ? std::min(range, free * ownClosing / (bike->speed + kTrafficSpeed)) : free;
    };
    // On the way over, every line crossed must stay open until the bike is past it: traffic
    // there closes at the bike's speed less its own (plus its own when it is oncoming).
    auto pathOpen = [&](float x) {
        if (!sideOpen(x)) return false;
        const float dx = x - at.x;
        const int steps = static_cast<int>(std::ceil(std::fabs(dx)));
        for (int i = 1; i <= steps; ++i) {
            const float xi = i == steps ? x : at.x + (dx > 0.0f ? 1.0f : -1.0f) * static_cast<float>(i);
            const float closing = bike->speed + (oncoming(xi) ? kTrafficSpeed : -kTrafficSpeed);
            const float t = std::fabs(xi - at.x) / kSidewaysSpeed + kLeanTime;
            if (freeAt(xi) < std::min(range, std::max(0.0f, closing) * t + kPathMargin)) return false;
        }
        return true;
    };

    // The line clear furthest ahead wins; among equals the nearest one, so it does not weave.
    // A coin or pickup it can reach wins over the lanes when the road to it and past it is
    // clear: never into traffic for a coin.
    float bestX = at.x, bestFree = -1.0f;
    auto weigh = [&](float x, float bonus, float needed) {
        const float free = worthAt(x);
        if (free < needed || !pathOpen(x)) return;
        float score = free - std::fabs(x - at.x) * 0.5f + bonus;
        // Restless on a vehicle's tail: any other open line will do, and the traffic round the
        // bike meets it somewhere else.
        if (restless_ > 0.0 && std::fabs(x - at.x) < 0.25f) score -= kRestlessPenalty;
        if (score > bestFree) {
            bestFree = score;
            bestX = x;
        }
    };
    for (float lane : kLanes) weigh(lane, 0.0f, 0.0f);
    const float prize = reachablePrize(at, bike->speed, range);
    if (!std::isnan(prize)) weigh(prize, kPrizeBonus, std::min(range, kPrizeClearance));
    const float here = worthAt(at.x);
    if (bestFree < 0.0f) {
        // Nowhere better to go. On the oncoming side that is no place to wait: back to the
        // nearest line of forward traffic that is open beside the bike.
        bestFree = here;
        if (oncoming(at.x))
            for (float lane : kLanes)
                if (lane >= 0.0f && sideOpen(lane)) {
                    bestX = lane;
                    break;
                }
    }
    // Boxed in: brake while there is still room to match the traffic's speed.
    const bool boxedIn = here < stopping && bestFree < stopping;
    // Closing on something on its own line that it cannot match by braking to the traffic's
    // speed (a vehicle standing, braking hard or coming the other way): brake down to a crawl,
    // where a touch does no harm and the bike can still steer out of its way.
    const Look ahead = lookAt(at.x);
    const float closingAhead = bike->speed - ahead.drift;
    const float crawlFrom = std::max(0.0f, bike->speed - kCrawl);
    const float toCrawl = crawlFrom / kStopping;  // seconds
    const float meets = ahead.drift < kContactSpeedSafe
                            ? (bike->speed + kCrawl) * 0.5f * toCrawl - ahead.drift * toCrawl
                            : closingAhead * closingAhead / (2.0f * kStopping);
    const bool danger = ahead.drift < kSlowTraffic && closingAhead > 0.0f && ahead.free < meets + kDangerMargin;
    const bool crawling = danger || dangerHold_ > 0.0;
    dangerHold_ = danger ? kDangerHold : std::max(0.0, dangerHold_ - rt.time().deltaTime());

    // Steering: hold the arrow towards the chosen lane and let go once the lean left would carry
    // the bike the rest of the way, so it comes to rest on the line instead of sliding past it
    // into the next one. Leaning away from the line, it steers back at once.
    const float dx = bestX - at.x;
    const float lean = Gamecontrol::Steerinput;
    const float slide = slideAfterRelease(lean);
    // Over to the oncoming side of a two-way road and back, a slide past the chosen lane runs
    // into the traffic of the next; elsewhere a nudge towards the line does.
    const bool precise = AIvehilcecontrol::Istwoway && (at.x < -0.25f || bestX < 0.0f);
    const bool towards = lean * dx > 0.0f;
    constexpr float kOnLine = 0.1f;
    const bool go = !precise  ? std::fabs(dx) > 0.25f
                    : towards ? std::fabs(dx) > slide + kLeanStep * kSlideStep + kOnLine * 0.5f
                              : std::fabs(dx) > kOnLine;
    const bool left = go && dx < 0.0f, right = go && dx > 0.0f;
    if (held_.count("Leftmove") && !left) hold("Leftmove", false);
    if (held_.count("Rightmove") && !right) hold("Rightmove", false);
    if (left) hold("Leftmove", true);
    if (right) hold("Rightmove", true);

    // Pedals: any pedal let go lets go of all three, so change them together.
    // A boost starts at no less than the top speed, however slow the bike is, so the road must
    // be open for braking from there: on a fast bike from a crawl that is far past `range`.
    auto boostClear = [&] {
        if (held_.count("BoosterClicked")) return true;  // already going: the look above covers it
        const float boosted = std::min(std::max(bike->speed + 20.0f, bike->Maxspeed), bike->Maxspeed + 20.0f);
        const float gain = std::max(0.0f, boosted - kTrafficSpeed);
        const float need = std::max(range, gain * gain / 36.0f + 12.0f + kPathMargin);
        return need <= range || clearAhead(Vec3(at.x, at.y, eye.z), need, nullptr) >= need;
    };
    const bool wary = pace_ == Pace::Stopstart;
    if (easing_ && bike->speed < kStopstartCrawl) easing_ = false;
    const bool easing = easing_;
    const bool boost = !wary && !crawling && bike->Boostercount > 0.0f && here >= range && !boxedIn &&
                       (held_.count("BoosterClicked") || bike->Boostercount >= 30.0f) && boostClear();
    // With no other line to take, traffic level with the bike hems it in for as long as it
    // rides at their speed: dropping back below it lets them go by and opens a line.
    const bool hemmedIn = boxedIn && std::fabs(bestX - at.x) < 0.25f;
    // Riding on a vehicle's tail at the traffic's own speed with no line to take, the traffic
    // round the bike keeps its places for good: after a while it drops back and lets the pack
    // go on, as a patient rider does, and looks for its gap again.
    const double dt = rt.time().deltaTime();
    const bool trailing = !easing && !crawling && std::fabs(bestX - at.x) < 0.25f && here < range &&
                          bike->speed < kTrafficSpeed + 10.0f;
    trailing_ = trailing ? trailing_ + dt : std::max(0.0, trailing_ - dt);
    if (trailing_ > kTrailPatience) {
        trailing_ = 0.0;
        restless_ = kRestlessTime;
    }
    restless_ = std::max(0.0, restless_ - dt);
    // Restless and still no other line: the traffic alongside holds it there; dropping back
    // lets it go by.
    const bool dropBack = restless_ > 0.0 && std::fabs(bestX - at.x) < 0.25f && !crawling;
    const bool brake = easing || (crawling && bike->speed > kCrawl) ||
                       (dropBack && bike->speed > kDropBackSpeed) ||
                       (boxedIn && bike->speed > (hemmedIn ? kDropBackSpeed : kTrafficSpeed));
    const bool accel = !brake && !(crawling && bike->speed >= kCrawl - 0.5f) &&
                       !(dropBack && bike->speed >= kDropBackSpeed - 1.0f);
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

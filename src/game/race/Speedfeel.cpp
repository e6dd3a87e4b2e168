#include "game/race/Speedfeel.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/race/Camfollow.h"
#include "game/race/Gamecontrol.h"

namespace math = lr::math;
using lr::Vec3;

bool Speedfeel::reduceMotion = false;

namespace {

float smoothstep(float from, float to, float v) {
    const float t = math::inverseLerp(from, to, v);
    return t * t * (3.0f - 2.0f * t);
}

// How quickly the cues follow the bike: the speed and the kick come on fast and die away
// more slowly, so a boost lands as a jolt and its end as a glide.
constexpr float kSpeedRate = 5.0f;
constexpr float kKickIn = 9.0f, kKickOut = 1.6f;
// The tremble near the top speed: a few hundredths of a unit and a fraction of a degree,
// made of a handful of waves that never line up.
constexpr float kTrembleMove = 0.028f, kTrembleRoll = 0.35f;
// The streaks: how strongly they show at full speed and with the kick, and how fast they
// rush out along the view compared with the road.
constexpr float kStreaksAtSpeed = 0.55f, kStreaksAtKick = 0.45f, kStreakRush = 0.5f;
// The wind: silent at a walk, loud at the top.
constexpr float kWindVolume = 0.55f;

}  // namespace

void Speedfeel::Start() {
    bike_ = Gamecontrol::Obj;
}

float Speedfeel::widening(float speed, float kick) {
    if (reduceMotion) return 0.0f;
    return kWiden * smoothstep(kCalm, kFast, speed) + kKick * math::clamp01(kick);
}

void Speedfeel::LateUpdate() {
    const float dt = lr::Runtime::current().time().deltaTime();
    clock_ += dt;
    Gamecontrol* bike = bike_.get();
    const bool riding = bike && !Gamecontrol::Intronow && !Gamecontrol::Gamestopnow;
    const float target = riding ? bike->speed : 0.0f;
    speed_ += (target - speed_) * math::clamp01(kSpeedRate * dt);
    const bool boosting = riding && bike->IsBooster;
    kick_ = math::moveTowards(kick_, boosting ? 1.0f : 0.0f, (boosting ? kKickIn : kKickOut) * dt);

    // The view: its own field of view, widened.
    Camfollow* r = rig.get();
    if (lr::Camera* cam = lens.get(); cam && r)
        cam->fieldOfView = static_cast<float>(r->Fieldofview) + widening(speed_, kick_);

    // The tremble: from nine tenths of the top speed, and in full on the booster.
    const float top = bike ? std::max(bike->Maxspeed, 1.0f) : 50.0f;
    trembling_ =
        reduceMotion ? 0.0f : math::clamp01(smoothstep(0.9f * top, top, speed_) * 0.6f + kick_ * 0.4f);
    if (lr::GameObject* t = tremble.get()) {
        const float c = clock_;
        const float a = trembling_;
        const Vec3 move(std::sin(c * 31.0f) * 0.6f + std::sin(c * 47.3f + 1.3f) * 0.4f,
                        std::sin(c * 37.7f + 0.7f) * 0.6f + std::sin(c * 53.1f + 2.1f) * 0.4f, 0.0f);
        t->transform().setLocalPosition(move * (kTrembleMove * a));
        t->transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, std::sin(c * 29.3f + 0.4f) * kTrembleRoll * a));
    }

    // The streaks: each group rushes out from the middle of the view towards its edge and
    // fades in and out on the way, the groups in turn.
    const float strength = reduceMotion
                               ? 0.0f
                               : math::clamp01(kStreaksAtSpeed * smoothstep(0.5f * kFast, kFast, speed_) +
                                               kStreaksAtKick * kick_);
    const float length = std::max(streakLength, 1.0f);
    travel_ = math::repeat(travel_ + dt * speed_ * kStreakRush / length, 1.0f);
    const size_t groups = std::min(streaks.size(), streakLooks.size());
    for (size_t i = 0; i < groups; ++i) {
        lr::GameObject* g = streaks[i].get();
        if (!g) continue;
        const float f = math::repeat(travel_ + static_cast<float>(i) / static_cast<float>(groups), 1.0f);
        const float alpha = strength * std::sin(math::kPi * f);
        g->SetActive(alpha > 0.01f);
        if (alpha <= 0.01f) continue;
        g->transform().setLocalPosition(Vec3(0.0f, 0.0f, -f * length));
        streakLooks[i]->color.a = alpha;
    }

    // The wind: louder and higher with the speed.
    if (lr::AudioSource* w = wind.get()) {
        const float k = smoothstep(0.0f, kFast * 1.2f, speed_);
        w->volume = kWindVolume * k;
        w->pitch = 0.75f + 0.6f * k + 0.15f * kick_;
    }
}

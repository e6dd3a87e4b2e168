// The race camera: a rig the camera code moves and turns, a shake layer the animator jolts
// on crashes and landings, and the camera itself, which only slides back and forth inside.
#include "content/CameraRig.h"

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenPath.h"
#include "game/race/Camfollow.h"
#include "game/race/Speedfeel.h"
#include "game/shared/Controlsettings.h"
#include "game/shared/GameNames.h"

using lr::Color;
using lr::GameObject;
using lr::Vec3;

namespace {

// The intro swoops in from high behind the start line, weaving a little over the road (clear
// of buildings, trees, lamps and overhead signs), and ends where the first chase view sits
// (3 up, 9 behind the bike at the origin), so the race begins without a jump. It never
// passes the look point: by 4 s, when the look turns down the road, it is already looking
// almost that way, so the chase view starts out level with the road.
const std::vector<Vec3> kIntroPath = {
    {-5.0f, 42.0f, -150.0f},
    {-3.0f, 18.0f, -70.0f},
    {2.5f, 7.0f, -30.0f},
    {0.0f, 3.02f, -9.0f},
};
const Vec3 kLookPoint{0.8f, 0.9f, 1.0f};  // between the two start places

/// Shakes are short clips on the shake layer's own pose; at rest it holds still, so the
/// camera's pull-back inside it is left alone. For a player who asked for less motion the
/// clips are there and play as ever, but hold the layer still.
std::shared_ptr<const lr::AnimatorController> shakeController(bool still) {
    static std::shared_ptr<const lr::AnimatorController> controllers[2];
    auto build = [still] {
        auto shake = [still](const char* name, float amount, float length) {
            auto clip = std::make_shared<lr::AnimationClip>(name);
            const float a = still ? 0.0f : amount;
            // It settles a little before the end, so the frame before the machine goes back
            // to rest is already at rest.
            clip->position("", {{0.0f, Vec3(0.0f)},
                                {length * 0.12f, Vec3(a * 0.5f, -a * 0.35f, 0.0f)},
                                {length * 0.3f, Vec3(-a * 0.4f, a * 0.3f, 0.0f)},
                                {length * 0.55f, Vec3(a * 0.2f, -a * 0.15f, 0.0f)},
                                {length * 0.85f, Vec3(0.0f)},
                                {length, Vec3(0.0f)}});
            clip->rotation("", {{0.0f, Vec3(0.0f)},
                                {length * 0.12f, Vec3(a * 6.0f, 0.0f, -a * 8.0f)},
                                {length * 0.35f, Vec3(-a * 4.0f, 0.0f, a * 5.0f)},
                                {length * 0.85f, Vec3(0.0f)},
                                {length, Vec3(0.0f)}});
            return clip;
        };
        auto c = std::make_shared<lr::AnimatorController>("Camerashake");
        c->addState("Still", nullptr);
        c->addState("Shakenow", shake("Shakenow", 0.32f, 0.55f), 1.0f, false);
        c->addState("Shakeslight", shake("Shakeslight", 0.09f, 0.3f), 1.0f, false);
        for (const char* t : {"Shakenow", "Shakeslight"}) {
            c->addTrigger(t);
            lr::AnimatorTransition any;
            any.from = std::string(lr::AnimatorController::kAnyState);
            any.to = t;
            any.conditions.push_back({lr::AnimatorCondition::Mode::Trigger, t});
            any.canTransitionToSelf = true;  // a second knock starts the shake again
            c->addTransition(any);
            c->onExit(t, "Still");
        }
        return c;
    };
    std::shared_ptr<const lr::AnimatorController>& controller = controllers[still ? 1 : 0];
    if (!controller) controller = build();
    return controller;
}

/// Streaks round the edge of the view and a spray of sparks rushing past: the booster's
/// screen effect, a child of the camera.
GameObject* boosterEffect(GameObject* camera) {
    GameObject* effect = GameObject::Create("Boostereffect", camera);

    // Streaks along rays from the middle of the view out towards its edges, like the road
    // rushing past at the corners of the eye; the sparks below give them motion.
    GameObject* streaks = GameObject::Create("Speedlines", effect);
    lr::Mesh lines;
    uint32_t h = 0x51ed270bu;
    auto next = [&h]() {
        h = h * 1664525u + 1013904223u;
        return static_cast<float>(h >> 8) / 16777216.0f;
    };
    const float tanHalf = std::tan(20.0f * lr::math::kDeg2Rad), aspect = 16.0f / 9.0f;
    for (int i = 0; i < 44; ++i) {
        const float a = (static_cast<float>(i) + next() * 0.7f) / 44.0f * 2.0f * lr::math::kPi;
        const float k = 0.72f + next() * 0.3f;  // of the way from the middle to the edge
        const Vec3 ray(std::cos(a) * k * tanHalf * aspect, std::sin(a) * k * tanHalf, 1.0f);
        const float d0 = 2.5f + next() * 6.0f, d1 = d0 + 1.5f + next() * 4.0f;
        const Vec3 p0 = ray * d0, p1 = ray * d1;
        const float w = 0.01f + next() * 0.014f;
        lr::MeshBuilder::append(lines, lr::MeshBuilder::box(Vec3(w, w, glm::length(p1 - p0)), Color(1.0f)),
                                glm::translate(lr::Mat4(1.0f), (p0 + p1) * 0.5f) *
                                    glm::mat4_cast(lr::math::lookRotation(p1 - p0)));
    }
    auto glow = lr::Material::create(Color(0.78f, 0.92f, 1.0f, 0.4f), "Speedlines");
    glow->unlit = true;
    glow->transparent = true;
    streaks->AddComponent<lr::MeshRenderer>(lr::MeshBuilder::share(std::move(lines)), glow);

    GameObject* sparks = GameObject::Create("Boostersparks", effect);
    sparks->transform().setLocalPosition(Vec3(0.0f, 0.0f, 28.0f));
    sparks->transform().setLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    auto* p = sparks->AddComponent<lr::ParticleSystem>();
    p->emissionRate = 140.0f;
    p->lifetime = 0.45f;
    p->lifetimeVariation = 0.3f;
    p->startSpeed = 55.0f;
    p->startSpeedVariation = 0.25f;
    p->startSize = 0.07f;
    p->startColor = Color(0.7f, 0.88f, 1.0f, 1.0f);
    p->coneAngle = 28.0f;
    p->shapeRadius = 7.0f;
    p->blend = lr::ParticleBlend::Additive;
    p->maxParticles = 200;
    effect->SetActive(false);
    return effect;
}

/// Streaks at the edges of the view that rush outwards as the bike goes faster: a few groups
/// of thin lines along rays from the middle, each group travelling and fading in its turn
/// (Speedfeel moves them). Cheap: a few dozen thin boxes, only near the edges.
void speedStreaks(GameObject* camera, Speedfeel* feel) {
    const float tanHalf = std::tan(20.0f * lr::math::kDeg2Rad), aspect = 16.0f / 9.0f;
    uint32_t h = 0x7a11c0deu;
    auto next = [&h]() {
        h = h * 1664525u + 1013904223u;
        return static_cast<float>(h >> 8) / 16777216.0f;
    };
    constexpr int kGroups = 3, kPerGroup = 14;
    for (int g = 0; g < kGroups; ++g) {
        GameObject* group = GameObject::Create("Speedstreaks", camera);
        lr::Mesh lines;
        for (int i = 0; i < kPerGroup; ++i) {
            const float a = (static_cast<float>(i) + next()) / kPerGroup * 2.0f * lr::math::kPi;
            const float k = 0.78f + next() * 0.3f;  // of the way from the middle to the edge
            const Vec3 ray(std::cos(a) * k * tanHalf * aspect, std::sin(a) * k * tanHalf, 1.0f);
            const float d0 = 6.0f + next() * 6.0f, d1 = d0 + 3.0f + next() * 4.0f;
            const Vec3 p0 = ray * d0, p1 = ray * d1;
            const float w = 0.012f + next() * 0.012f;
            lr::MeshBuilder::append(lines,
                                    lr::MeshBuilder::box(Vec3(w, w, glm::length(p1 - p0)), Color(1.0f)),
                                    glm::translate(lr::Mat4(1.0f), (p0 + p1) * 0.5f) *
                                        glm::mat4_cast(lr::math::lookRotation(p1 - p0)));
        }
        auto look = lr::Material::create(Color(0.92f, 0.97f, 1.0f, 0.0f), "Speedstreaks");
        look->unlit = true;
        look->transparent = true;
        group->AddComponent<lr::MeshRenderer>(lr::MeshBuilder::share(std::move(lines)), look);
        group->SetActive(false);
        feel->streaks.push_back(group);
        feel->streakLooks.push_back(look);
    }
    feel->streakLength = 8.0f;
}

}  // namespace

Camfollow* buildCameraRig() {
    GameObject* path = GameObject::Create(Objects::IntroPath);
    auto* introPath = path->AddComponent<lr::TweenPath>();
    introPath->name = Objects::IntroPath;
    introPath->nodes = kIntroPath;

    GameObject* look = GameObject::Create("Lookobj");
    look->transform().setPosition(kLookPoint);

    GameObject* rig = GameObject::Create("Camerarig");
    rig->transform().setPosition(kIntroPath.front());
    rig->transform().setRotation(lr::math::lookRotation(kLookPoint - kIntroPath.front()));
    auto* follow = rig->AddComponent<Camfollow>();

    GameObject* shake = GameObject::Create("Camshake", rig);
    follow->Cameranim = shake->AddComponent<lr::Animator>(shakeController(Controlsettings::Reducemotion()));

    // The speed's tremble rides between the shakes and the lens, so neither disturbs the other.
    GameObject* tremble = GameObject::Create("Tremble", shake);
    GameObject* camObj = GameObject::Create("Main Camera", tremble);
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<lr::Camera>();
    cam->fieldOfView = 40.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 900.0f;
    camObj->AddComponent<lr::AudioListener>();
    follow->_Camobj = cam;

    follow->Boostereffect = boosterEffect(camObj);

    auto* feel = rig->AddComponent<Speedfeel>();
    feel->rig = follow;
    feel->lens = cam;
    feel->tremble = tremble;
    speedStreaks(camObj, feel);
    auto* wind = camObj->AddComponent<lr::AudioSource>();
    wind->clip = lr::SoundBank::get(lr::SoundBank::kWind);
    wind->loop = true;
    wind->volume = 0.0f;
    wind->playOnAwake = true;
    feel->wind = wind;
    follow->Lookobj = look;
    return follow;
}

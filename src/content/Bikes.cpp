// The twenty bikes: their table in data/bikes.json and the resources built from it. Every
// complaint about the table names the file and the field, so a typo is found in a second
// rather than by riding every bike.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "content/Bikes.h"

#include "content/BikeModels.h"
#include "content/Glows.h"
#include "content/Rider.h"
#include "content/RivalBike.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/DataFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonTable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/menu/Menupage.h"
#include "game/race/Disableit.h"
#include "game/race/Gamecontrol.h"
#include "game/race/RotateScript.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIcontrol.h"

namespace {

using nlohmann::json;

bool colour(lr::JsonTable& r, const json& obj, const std::string& path, const char* key, lr::Vec3& out) {
    uint32_t rgb = 0;
    if (!r.colour(obj, path, key, rgb)) return false;
    out = lr::Vec3(lr::hexColor(rgb));
    return true;
}

bool parseBuild(lr::JsonTable& r, const json& looks, const std::string& path, std::string& out) {
    std::string s;
    if (!r.text(looks, path, "build", s)) return false;
    const std::vector<std::string>& names = bikeBuildNames();
    if (std::find(names.begin(), names.end(), s) != names.end()) {
        out = s;
        return true;
    }
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    return r.fail(path + ".build", "expected one of " + list + ", found \"" + s + "\"");
}

}  // namespace

bool BikeTable::parse(const std::string& textIn, const std::string& fileName, BikeTable& out,
                      std::string& error) {
    lr::JsonTable r{fileName, error};
    json doc;
    if (!r.parse(textIn, doc)) return false;
    if (!doc.is_object()) return r.fail("(top)", "expected an object with a \"bikes\" list");
    const json* it = nullptr;
    if (!r.list(doc, "", "bikes", it)) return false;
    if (it->size() != static_cast<size_t>(kCount))
        return r.fail("bikes",
                      "expected " + std::to_string(kCount) + " bikes, found " + std::to_string(it->size()));

    BikeTable table;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& b = (*it)[i];
        std::string path = "bikes[" + std::to_string(i) + "]";
        if (!b.is_object()) return r.fail(path, "expected an object, found " + b.dump());
        BikeSpec spec;
        const json* bars = nullptr;
        const json* looks = nullptr;
        if (!r.text(b, path, "name", spec.name)) return false;
        // Below 5 the bike could not move at all: the motion clamps the speed to 5 first.
        if (!r.number(b, path, "maxspeed", 5.0f, 500.0f, spec.maxspeed)) return false;
        if (!r.integer(b, path, "price", 0, 100000000, spec.price)) return false;
        if (!r.object(b, path, "bars", bars)) return false;
        std::string bp = path + ".bars";
        if (!r.number(*bars, bp, "speed", 0.0f, 1.0f, spec.speed)) return false;
        if (!r.number(*bars, bp, "suspension", 0.0f, 1.0f, spec.suspension)) return false;
        if (!r.number(*bars, bp, "power", 0.0f, 1.0f, spec.power)) return false;
        if (!r.object(b, path, "looks", looks)) return false;
        std::string lp = path + ".looks";
        if (!parseBuild(r, *looks, lp, spec.looks.build)) return false;
        if (!colour(r, *looks, lp, "body", spec.looks.body)) return false;
        if (!colour(r, *looks, lp, "accent", spec.looks.accent)) return false;
        if (!colour(r, *looks, lp, "rider", spec.looks.rider)) return false;
        table.bikes.push_back(std::move(spec));
    }
    if (table.bikes[0].price != 0)
        return r.fail("bikes[0].price", "the first bike is owned from the start and must cost 0");
    out = std::move(table);
    return true;
}

bool BikeTable::load(const std::string& path, BikeTable& out, std::string& error) {
    return lr::loadTable(path, out, error);
}

BikeTable BikeTable::loadDefault() {
    return lr::loadDataTable<BikeTable>("bikes.json", "riding plain bikes instead");
}

BikeTable BikeTable::fallback() {
    BikeTable t;
    for (int i = 0; i < kCount; ++i) {
        BikeSpec b;
        b.name = "Bike " + std::to_string(i + 1);
        b.price = i * 1000;
        const std::vector<std::string>& builds = bikeBuildNames();
        b.looks.build = builds[static_cast<size_t>(i) % builds.size()];
        t.bikes.push_back(b);
    }
    return t;
}

// ---- The bike resources ---------------------------------------------------------------------
// Every bike is the same rig with its own build and paint: a root body that the controller
// drives, a rolling body with the rider, a steered front with the headlight, spinning wheels,
// and the effects and sound sources the controller switches.

namespace {

using lr::Color;
using lr::GameObject;
using lr::Mat4;
using lr::MeshBuilder;
using lr::Vec2;
using lr::Vec3;

// Materials are shared by all bikes: the colours live in the vertices.
std::shared_ptr<lr::Material> paintMaterial() {
    static auto m = lr::Material::create(Color(1.0f), "BikePaint");
    return m;
}
std::shared_ptr<lr::Material> lampMaterial(const Color& glow) {
    auto m = lr::Material::create(glow, "Lamp");
    m->emission = glow;
    m->unlit = true;
    return m;
}
std::shared_ptr<lr::Material> glassMaterial(const Color& tint) {
    auto m = lr::Material::create(tint, "Glass");
    m->transparent = true;
    m->emission = Color(Vec3(tint) * 0.4f, 1.0f);
    m->doubleSided = true;
    return m;
}

GameObject* child(GameObject* parent, const char* name, const Vec3& localPos = Vec3(0.0f)) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(localPos);
    return g;
}

void addMesh(GameObject* g, lr::Mesh mesh, std::shared_ptr<lr::Material> material) {
    mesh.name = g->name;
    g->AddComponent<lr::MeshRenderer>(MeshBuilder::share(std::move(mesh)), std::move(material));
}

/// Sparks and bits of fairing thrown up where the bike meets a vehicle: a crash halts the race
/// on the spot, and this burst is what shows it hit. Only a crash that takes the last of the
/// bike's health bursts; the home button and the clock running out halt it quietly.
class Crashburst : public lr::Behaviour {
  public:
    lr::Ref<lr::ParticleSystem> sparks, debris;

    void LateUpdate() override {
        if (!bike_) bike_ = gameObject().GetComponent<Gamecontrol>();
        const Gamecontrol* bike = bike_.get();
        const bool crashed = bike && Gamecontrol::Gamestopnow && bike->Health <= 0.0f;
        if (crashed && !crashed_) {
            if (lr::ParticleSystem* p = sparks.get()) p->emit(kSparks);
            if (lr::ParticleSystem* p = debris.get()) p->emit(kDebris);
        }
        crashed_ = crashed;
    }
    static constexpr int kSparks = 48;
    static constexpr int kDebris = 14;

  private:
    lr::Ref<Gamecontrol> bike_;
    bool crashed_ = false;
};

/// The engine's note climbs with the speed, as a motor revs: a low idle at the start, near
/// twice as high at a top speed of 50, higher again on the booster. Player and rival alike.
class Enginenote : public lr::Behaviour {
  public:
    lr::Ref<lr::AudioSource> engine;

    void Start() override {
        player_ = gameObject().GetComponent<Gamecontrol>();
        rival_ = gameObject().GetComponent<AIcontrol>();
    }
    void LateUpdate() override {
        lr::AudioSource* s = engine.get();
        if (!s) return;
        const float v = player_ ? player_->speed : rival_ ? rival_->speed : 0.0f;
        s->pitch = pitchAt(v);
    }
    static float pitchAt(float speed) { return lr::math::clamp(0.75f + speed / 60.0f, 0.75f, 2.2f); }

  private:
    lr::Ref<Gamecontrol> player_;
    lr::Ref<AIcontrol> rival_;
};

/// Lamps that only glow in a night race, shown when the bike takes the road.
class Nightlights : public lr::Behaviour {
  public:
    std::vector<lr::Ref<GameObject>> lights;
    void Start() override {
        for (auto& l : lights)
            if (GameObject* g = l.get()) g->SetActive(Menupage::Nightmode);
    }
};

/// The booster's flame is never still: its cones stretch and shrink a little, many times a
/// second, each on its own beat.
class Flameflicker : public lr::Behaviour {
  public:
    std::vector<lr::Ref<GameObject>> cones;

    void LateUpdate() override {
        clock_ += lr::Runtime::current().time().deltaTime();
        for (size_t i = 0; i < cones.size(); ++i) {
            GameObject* c = cones[i].get();
            if (!c) continue;
            const float k = static_cast<float>(i);
            const float stretch = 1.0f + 0.14f * std::sin(clock_ * (41.0f + 7.0f * k) + k) +
                                  0.08f * std::sin(clock_ * (67.0f - 5.0f * k) + 2.0f * k);
            const float girth = 1.0f + 0.06f * std::sin(clock_ * (53.0f + 3.0f * k) + 0.5f * k);
            // The cones stand along y before they are turned to point back: y is their length.
            c->transform().setLocalScale(Vec3(girth, stretch, girth));
        }
    }

  private:
    float clock_ = 0.0f;
};

lr::ParticleSystem* addParticles(GameObject* g, const Color& colour, float rate, float life, float speed,
                                 float size, lr::ParticleBlend blend) {
    auto* p = g->AddComponent<lr::ParticleSystem>();
    p->startColor = colour;
    p->emissionRate = rate;
    p->lifetime = life;
    p->lifetimeVariation = 0.3f;
    p->startSpeed = speed;
    p->startSpeedVariation = 0.3f;
    p->startSize = size;
    p->blend = blend;
    p->maxParticles = 120;
    return p;
}

lr::AudioSource* addSource(GameObject* g, std::string_view clip, bool loop, float volume) {
    auto* s = g->AddComponent<lr::AudioSource>();
    if (!clip.empty()) s->clip = lr::SoundBank::get(clip);
    s->loop = loop;
    s->volume = volume;
    s->spatialBlend = 1.0f;
    s->minDistance = 4.0f;
    s->maxDistance = 120.0f;
    return s;
}

// Body moves for show: a nose-up jump and a wiggle either way, back to rest at the end.
std::shared_ptr<const lr::AnimatorController> bodyAnimations() {
    static std::shared_ptr<const lr::AnimatorController> controller = [] {
        auto jump = std::make_shared<lr::AnimationClip>("Jump");
        jump->rotation("Pose", {{0.0f, Vec3(0.0f)}, {0.25f, Vec3(-18.0f, 0.0f, 0.0f)}, {0.9f, Vec3(0.0f)}});
        auto left = std::make_shared<lr::AnimationClip>("Leftdrift");
        left->rotation("Pose", {{0.0f, Vec3(0.0f)}, {0.3f, Vec3(0.0f, -22.0f, 0.0f)}, {0.8f, Vec3(0.0f)}});
        auto right = std::make_shared<lr::AnimationClip>("Rightdrift");
        right->rotation("Pose", {{0.0f, Vec3(0.0f)}, {0.3f, Vec3(0.0f, 22.0f, 0.0f)}, {0.8f, Vec3(0.0f)}});
        auto c = std::make_shared<lr::AnimatorController>("BikeBody");
        c->addState("Ride", nullptr);
        c->addState("Jump", jump, 1.0f, false);
        c->addState("Leftdrift", left, 1.0f, false);
        c->addState("Rightdrift", right, 1.0f, false);
        for (const char* t : {"Jump", "Leftdrift", "Rightdrift"}) {
            c->addTrigger(t);
            lr::AnimatorTransition any;
            any.from = std::string(lr::AnimatorController::kAnyState);
            any.to = t;
            any.conditions.push_back({lr::AnimatorCondition::Mode::Trigger, t});
            c->addTransition(any);
            c->onExit(t, "Ride");
        }
        return c;
    }();
    return controller;
}

/// What dress() hung on a bike: the parts the race's controller drives.
struct Dressed {
    BikeModel model;
    GameObject* front = nullptr;
    GameObject* rearWheel = nullptr;
    GameObject* frontWheel = nullptr;
    GameObject* tail = nullptr;
    RiderParts rider;
};

/// The bike's build on `pose`: the frame, the rear wheel, the steered front with its wheel and
/// head lamp, the tail lamp, and the rider with the handlebar. The same in the race and in the
/// garage.
Dressed dress(GameObject* pose, const BikeSpec& spec) {
    const BikeLooks& k = spec.looks;
    Dressed d;
    d.model = bikeModel(k.build, k.body, k.accent);
    const BikeModel& m = d.model;
    addMesh(child(pose, "Frame"), m.body, paintMaterial());
    d.rearWheel = child(pose, "Rearwheel", m.rearAxle);
    addMesh(d.rearWheel, m.rearWheel, paintMaterial());
    d.front = child(pose, "Chasisobj", Vec3(0.0f, 0.0f, m.pivotZ));
    addMesh(child(d.front, "Fork"), m.front, paintMaterial());
    d.frontWheel = child(d.front, "Frontwheel", m.frontAxle);
    addMesh(d.frontWheel, m.frontWheel, paintMaterial());
    // A lamp in a fairing on the frame stands still as the bars turn.
    GameObject* lamp = m.lampSteers ? child(d.front, "Headlamp") : child(pose, "Headlamp", Vec3(0.0f, 0.0f, m.pivotZ));
    addMesh(lamp, m.headlamp, lampMaterial(Color(1.0f, 0.97f, 0.85f, 1.0f)));
    d.tail = child(pose, "Taillight", m.tail);
    addMesh(d.tail, m.taillamp, lampMaterial(Color(1.0f, 0.12f, 0.08f, 1.0f)));
    RiderFit fit = m.fit;
    fit.suit = k.rider;
    fit.helmet = k.body;
    fit.accent = k.accent;
    d.rider = buildRider(pose, d.front, fit);
    return d;
}

GameObject* buildBike(const std::string& path, const BikeSpec& spec) {
    const BikeLooks& k = spec.looks;

    GameObject* bike = GameObject::Create(path);
    bike->tag = Tags::Player;

    // The body the controller drives. It stands frozen until the race starts.
    auto* rb = bike->AddComponent<lr::Rigidbody>();
    rb->mass = 200.0f;
    rb->angularDrag = 0.5f;
    rb->setConstraints(lr::RigidbodyConstraints::FreezeAll);
    // Drawn between physics steps where it really is (the camera and the rider with it).
    rb->interpolate = true;
    auto* box = bike->AddComponent<lr::BoxCollider>();
    // Reaching a little below the tyres, so the bike rests just above the controller's
    // lowest allowed height and never has to be lifted back onto the road.
    box->size = Vec3(0.62f, 1.3f, 2.0f);
    box->center = Vec3(0.0f, 0.63f, 0.0f);

    auto* control = bike->AddComponent<Gamecontrol>();
    bike->AddComponent<AIcontrol>();
    control->Maxspeed = spec.maxspeed;

    control->Bikesound = addSource(bike, lr::SoundBank::kEngine, true, 0.55f);
    bike->AddComponent<Enginenote>()->engine = control->Bikesound;
    control->Crashsound = addSource(bike, {}, false, 1.0f);
    control->Crashsounds = {lr::SoundBank::get(lr::SoundBank::kCrash)};
    control->Landsoundsource = addSource(bike, {}, false, 0.9f);
    control->Carlandclips = {lr::SoundBank::get(lr::SoundBank::kLanding)};
    control->Playervoicesource = addSource(bike, {}, false, 1.0f);

    GameObject* carbody = child(bike, "Carbody");
    control->Carbody = carbody;
    auto* anim = carbody->AddComponent<lr::Animator>(bodyAnimations());
    control->Carjumpanim = anim;
    GameObject* pose = child(carbody, "Pose");
    const Dressed d = dress(pose, spec);
    const BikeModel& m = d.model;
    GameObject* tail = d.tail;
    GameObject* tailHalo = child(tail, "Tailhalo", Vec3(0.0f, 0.0f, -0.04f));
    addMesh(tailHalo, glows::halo(0.32f), glows::glow(Color(1.0f, 0.12f, 0.06f, 0.8f), "Tailglow"));
    tailHalo->SetActive(false);
    bike->AddComponent<Nightlights>()->lights.push_back(tailHalo);

    GameObject* front = d.front;
    control->Chasisobj = front;
    const RiderParts& rider = d.rider;
    control->Handsobj = rider.hands;
    GameObject* beam = child(front, "Sportlightobj", m.lamp + Vec3(0.0f, 0.03f, 0.09f));
    beam->transform().setLocalEulerAngles(Vec3(8.0f, 0.0f, 0.0f));
    auto* light = beam->AddComponent<lr::Light>(lr::LightType::Spot);
    light->color = Color(1.0f, 0.95f, 0.8f, 1.0f);
    light->intensity = 2.5f;
    light->range = 45.0f;
    light->spotAngle = 50.0f;
    control->Sportlightobj = light;
    // The headlight's cone on the road, lit with it: it turns with the bars. Laid flat at the
    // road, whatever the lamp's own tilt (the bike is built standing at the origin).
    GameObject* cone = child(beam, "Headbeam");
    cone->transform().setPosition(Vec3(0.0f, 0.03f, front->transform().position().z + 0.5f));
    cone->transform().setRotation(lr::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    addMesh(cone, glows::beam(34.0f, 1.2f, 11.0f), glows::glow(Color(1.0f, 0.94f, 0.78f, 0.42f), "Headbeam"));
    control->Allwheels = {d.rearWheel, d.frontWheel};

    control->Fpsviewobj = rider.fpsMount;

    // Booster flame at the exhaust, with its roar: the flame lights with a whoomph, and both
    // the sound and the flame start whenever it shows. A white-hot core in an orange sheath in
    // a long blue jet, all of it light added onto the picture, a glow on the road under it and
    // embers trailing: the booster cannot be missed, by day or by night.
    GameObject* nitro = child(bike, "Nitroeffect", m.exhaust);
    nitro->transform().setLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    auto* flicker = nitro->AddComponent<Flameflicker>();
    // The white-hot core is solid; the orange sheath is laid over it, see-through, and the jet,
    // longer than both, adds its light last, with a halo round the nozzle.
    auto core = lr::Material::create(Color(1.0f, 0.9f, 0.55f, 1.0f), "Flamecore");
    core->unlit = true;
    auto sheath = lr::Material::create(Color(1.0f, 0.34f, 0.03f, 0.72f), "Flame");
    sheath->unlit = true;
    sheath->transparent = true;
    for (auto [radius, length, look] :
         {std::tuple{0.36f, 3.6f, glows::glow(Color(1.0f, 0.55f, 0.12f, 0.55f), "Flamejet")},
          std::tuple{0.24f, 2.2f, sheath}, std::tuple{0.11f, 1.3f, core}}) {
        GameObject* cone = child(nitro, "Flamecone", Vec3(0.0f, 0.0f, length * 0.5f));
        cone->transform().setLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
        addMesh(cone, MeshBuilder::cone(radius, length, 10), look);
        flicker->cones.push_back(cone);
    }
    GameObject* halo = child(nitro, "Flamehalo", Vec3(0.0f, 0.0f, 0.15f));
    // The halo faces back down the road, where the chase camera looks from.
    halo->transform().setLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    addMesh(halo, glows::halo(0.75f), glows::glow(Color(1.0f, 0.6f, 0.2f, 0.85f), "Flamehalo"));
    GameObject* roadGlow = child(nitro, "Flameglow", Vec3(0.0f, 0.02f - m.exhaust.y, 0.9f));
    addMesh(roadGlow, glows::pool(1.6f), glows::glow(Color(1.0f, 0.55f, 0.2f, 0.55f), "Flameglow"));
    auto* flame = addParticles(nitro, Color(1.0f, 0.75f, 0.35f, 1.0f), 260.0f, 0.22f, 7.0f, 0.2f,
                               lr::ParticleBlend::Additive);
    flame->coneAngle = 9.0f;
    flame->colorOverLifeEnd = Color(1.0f, 0.25f, 0.05f, 0.0f);
    flame->sizeOverLife = Vec2(1.0f, 0.35f);
    auto* roar = addSource(nitro, lr::SoundBank::kBooster, true, 1.0f);
    roar->playOnAwake = true;
    addSource(nitro, lr::SoundBank::kIgnite, false, 1.0f)->playOnAwake = true;
    nitro->SetActive(false);
    control->Nitroeffect = nitro;
    control->Nitrosound = roar;

    GameObject* magnet = child(bike, "Magneteffect", Vec3(0.0f, 0.7f, 0.0f));
    addMesh(magnet, MeshBuilder::torus(1.25f, 0.05f, 20, 6), glassMaterial(Color(0.3f, 0.55f, 1.0f, 0.6f)));
    magnet->AddComponent<RotateScript>();
    auto* sparks = addParticles(magnet, Color(0.5f, 0.75f, 1.0f, 1.0f), 25.0f, 0.6f, 1.5f, 0.12f,
                                lr::ParticleBlend::Additive);
    sparks->shapeRadius = 1.2f;
    sparks->coneAngle = 90.0f;
    magnet->SetActive(false);
    control->Magneteffect = magnet;

    GameObject* shield = child(bike, "Shieldobj", Vec3(0.0f, 0.75f, 0.0f));
    addMesh(shield, MeshBuilder::sphere(1.45f, 14, 8), glassMaterial(Color(0.35f, 0.95f, 1.0f, 0.25f)));
    shield->SetActive(false);
    control->Shieldobj = shield;

    // Pickup bursts: a small pool, each one hides itself soon after it shows.
    for (int i = 0; i < 4; ++i) {
        GameObject* fx = child(bike, "Coineffect", Vec3(0.0f, 0.9f, 0.6f));
        fx->transform().setLocalEulerAngles(Vec3(-90.0f, 0.0f, 0.0f));
        auto* p = addParticles(fx, Color(1.0f, 0.82f, 0.2f, 1.0f), 70.0f, 0.45f, 3.5f, 0.16f,
                               lr::ParticleBlend::Additive);
        p->coneAngle = 55.0f;
        p->gravityModifier = 0.6f;
        fx->AddComponent<Disableit>()->Timedelay = 0.6f;
        // Each burst rings the coin's chime as it shows.
        addSource(fx, lr::SoundBank::kCoin, false, 0.7f)->playOnAwake = true;
        fx->SetActive(false);
        control->Coineffect.push_back(fx);
    }
    // Tyre smoke for the drift shortcuts.
    for (float z : {m.rearAxle.z, m.pivotZ + m.frontAxle.z}) {
        GameObject* smoke = child(bike, "Wheelsmoke", Vec3(0.0f, 0.1f, z));
        smoke->transform().setLocalEulerAngles(Vec3(-30.0f, 180.0f, 0.0f));
        auto* p = addParticles(smoke, Color(0.85f, 0.85f, 0.85f, 0.7f), 40.0f, 0.9f, 1.5f, 0.5f,
                               lr::ParticleBlend::Alpha);
        p->sizeOverLife = Vec2(0.6f, 2.2f);
        smoke->AddComponent<Disableit>()->Timedelay = 1.2f;
        smoke->SetActive(false);
        control->Allwheelparticles.push_back(smoke);
    }
    // The crash: bursts only, nothing streams.
    GameObject* crash = child(bike, "Crashburst", Vec3(0.0f, 0.7f, 1.0f));
    crash->transform().setLocalEulerAngles(Vec3(-60.0f, 0.0f, 0.0f));
    auto* crashSparks = addParticles(crash, Color(1.0f, 0.7f, 0.25f, 1.0f), 0.0f, 0.5f, 8.0f, 0.1f,
                                     lr::ParticleBlend::Additive);
    crashSparks->coneAngle = 70.0f;
    crashSparks->gravityModifier = 1.2f;
    crashSparks->colorOverLifeEnd = Color(1.0f, 0.25f, 0.05f, 0.0f);
    GameObject* bits = child(crash, "Crashdebris");
    auto* debris = addParticles(bits, Color(k.body, 1.0f), 0.0f, 1.0f, 4.5f, 0.16f, lr::ParticleBlend::Alpha);
    debris->coneAngle = 60.0f;
    debris->gravityModifier = 2.0f;
    debris->colorOverLifeEnd = Color(0.6f, 0.6f, 0.6f, 0.0f);
    auto* burst = bike->AddComponent<Crashburst>();
    burst->sparks = crashSparks;
    burst->debris = debris;

    // The same bike carries the computer rider in a race against it.
    equipRival(*bike, *control);
    return bike;
}

}  // namespace

void registerBikes(lr::Resources& resources, const BikeTable& table) {
    for (int i = 0; i < Paths::BikeCount && i < static_cast<int>(table.bikes.size()); ++i) {
        const std::string path = Paths::Bike(i);
        const BikeSpec spec = table.bikes[static_cast<size_t>(i)];
        resources.registerPrefab(path, [path, spec] { return buildBike(path, spec); });
    }
}

// ---- Garage display models ------------------------------------------------------------------
// The same bike as in the race, rider and all, for looking at only: no body, no sound, no effects.

lr::GameObject* buildBikeDisplayModel(int index) {
    static const BikeTable table = BikeTable::loadDefault();
    if (index < 0 || index >= static_cast<int>(table.bikes.size())) {
        lr::Log::error("buildBikeDisplayModel: there is no bike " + std::to_string(index));
        return nullptr;
    }
    GameObject* bike = GameObject::Create("Bikedisplay" + std::to_string(index + 1));
    dress(bike, table.bikes[static_cast<size_t>(index)]);
    return bike;
}

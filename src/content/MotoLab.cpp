/*
 * Builds a motorcycle test scene from meshes and tyre sounds made in code, then runs it with a
 * follow camera, a readout and touch controls. registerMotoLabScene only hands buildMotoLab to the
 * scene list. When that runs it makes sure physics, UI and audio exist, registers the dust prefab,
 * lays the course, and builds the bike before the camera, director and UI that refer to it. From
 * then on control passes through AIControl's public fields: the touch buttons and the director
 * write them, and the director's LateUpdate turns them into text. The constants at the top tie the
 * course together, with the riding surface at y = 0.
 */
#include "content/MotoLab.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "game/motolab/WheelColliderBike.h"
#include "game/shared/KeyBindings.h"

namespace {

using namespace lr;

// The course: two straights of kStraight joined by half circles of radius kBend, the first
// straight along +z at x = 0 from the start line, the second back along -z at x = 2 kBend.
constexpr float kStraight = 240.0f;
constexpr float kBend = 50.0f;
constexpr float kRoadWidth = 12.0f;
// Middle of the ramp, which is 9 long and so covers z 75.5 to 84.5. That leaves 55.5 of level road
// before the sand begins at 140.
constexpr float kRampZ = 80.0f;
const Vec3 kRampSize(6.0f, 1.1f, 9.0f);
// The sand is 30 wide against a road of 12, so a bike that is a little off line still crosses it.
// The cones stand at x = ±7.5, inside the patch.
constexpr float kSandStart = 140.0f, kSandEnd = 190.0f, kSandHalfWidth = 15.0f;
// The paved pad under it all, walled in.
constexpr float kPadMinX = -30.0f, kPadMaxX = 130.0f, kPadMinZ = -80.0f, kPadMaxZ = 320.0f;
// The slabs hang this far below y = 0, so changing it does not move the riding surface.
constexpr float kPadDepth = 1.0f;
// Shared by buildBike, ResetBike and the camera's first position. The small height lets the bike
// settle onto the pad instead of starting inside it.
const Vec3 kStart(0.0f, 0.05f, 6.0f);

// The key under which buildMotoLab registers wheelDust, and which buildBike gives the bike as its
// brake particle prefab.
constexpr const char* kDustPrefab = "MotoLab/WheelDust";

// One white material for every mesh here, made on first use. The colours are baked into the meshes
// by MeshBuilder, so a tint put on this material would show on the bike, the course and the
// scenery alike.
std::shared_ptr<Material> vertexColoured() {
    static std::shared_ptr<Material> m = Material::create(Color(1.0f), "MotoLabVertexColour");
    return m;
}

// Gives an object a renderer and nothing else. What the bike can hit needs a collider added by the
// caller; the road paint, kerbs, cones, trees and hills get none, so the bike passes through them.
GameObject* meshObject(const char* name, Mesh mesh, GameObject* parent = nullptr,
                       const Vec3& pos = Vec3(0.0f)) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(pos);
    g->AddComponent<MeshRenderer>(MeshBuilder::share(std::move(mesh)), vertexColoured());
    return g;
}

GameObject* child(const char* name, GameObject* parent, const Vec3& pos, const Vec3& eulerDeg = Vec3(0.0f)) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(pos);
    g->transform().setLocalEulerAngles(eulerDeg);
    return g;
}

// ---------------------------------------------------------------------------------------------
// Sounds for the tyres, made here: seamless noise loops, from our own generator so the game's
// random draws stay untouched.

AudioClipPtr noiseLoop(const char* name, float seconds, float smoothing, float toneHz, float toneLevel,
                       uint32_t seed) {
    // At this rate a loop of 1 second starts as 22050 samples and the cross-fade below uses up 441
    // of them, leaving 21609, or 0.98 seconds.
    const int rate = 22050;
    const int n = static_cast<int>(seconds * rate);
    std::vector<float> s(static_cast<size_t>(n));
    uint32_t x = seed;
    // The peak starts just above zero so that the division at the end stays finite even if the
    // samples were silent.
    float low = 0.0f, peak = 1e-6f;
    for (int i = 0; i < n; ++i) {
        // The unsigned multiply and add wrap at 32 bits, which gives a repeatable sequence: the
        // same seed yields the same clip each run. The top 24 bits are used below because the low
        // bits of such a generator repeat quickly.
        x = x * 1664525u + 1013904223u;
        float white = static_cast<float>(x >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        // A one-pole low-pass filter. Small smoothing follows the noise slowly and sounds dull, as
        // with 0.03 for the street roll; values near 1 let the hiss through, as with 0.6 for the
        // sand skid.
        low += (white - low) * smoothing;
        float t = static_cast<float>(i) / rate;
        float wobble = 1.0f + 0.04f * std::sin(2.0f * math::kPi * 7.0f * t);
        float v = low + toneLevel * std::sin(2.0f * math::kPi * toneHz * wobble * t);
        s[static_cast<size_t>(i)] = v;
        peak = std::max(peak, std::fabs(v));
    }
    // Cross-fade the ends so the loop has no click.
    const int fade = rate / 50;
    for (int i = 0; i < fade && i < n / 2; ++i) {
        float k = static_cast<float>(i) / fade;
        size_t a = static_cast<size_t>(i), b = static_cast<size_t>(n - fade + i);
        // Sample 0 takes the full value of sample n - fade, which is the one that follows the last
        // sample kept, so the jump from end to start continues the original wave. The weight then
        // moves to the head's own samples over 20 ms.
        s[a] = s[a] * k + s[b] * (1.0f - k);
    }
    // The tail has been blended into the head, so it must go; keeping it would play that stretch
    // twice. The max keeps at least one sample for a very short clip.
    s.resize(static_cast<size_t>(std::max(1, n - fade)));
    // Sets the loudest sample to at most 0.6. The peak was taken before the cross-fade, which
    // still holds, because a weighted mean of two samples cannot exceed the larger of them.
    for (float& v : s) v *= 0.6f / peak;
    return AudioClip::create(name, std::move(s), rate);
}

struct TyreSounds {
    AudioClipPtr streetRoll = noiseLoop("labStreetRoll", 1.0f, 0.03f, 0.0f, 0.0f, 11u);
    AudioClipPtr screech = noiseLoop("labScreech", 0.8f, 0.5f, 1850.0f, 0.35f, 23u);
    AudioClipPtr sandRoll = noiseLoop("labSandRoll", 1.0f, 0.25f, 0.0f, 0.0f, 37u);
    AudioClipPtr sandSkid = noiseLoop("labSandSkid", 0.8f, 0.6f, 0.0f, 0.0f, 41u);
};

// Synthesised once on the first call and then kept for the life of the program, so building the
// scene again reuses the same clips.
const TyreSounds& tyreSounds() {
    static TyreSounds s;
    return s;
}

// ---------------------------------------------------------------------------------------------
// The bike.

Mesh bodyMesh() {
    const Color paint = hexColor(0x1F8FE0), dark = hexColor(0x25282E), chrome = hexColor(0xC9CED6),
                seat = hexColor(0x2A2320), suit = hexColor(0xE8462B), skin = hexColor(0x2B2D33),
                lamp = hexColor(0xFF3B30);
    Mesh m;
    MeshBuilder::append(m, MeshBuilder::box({0.3f, 0.36f, 0.7f}), math::trs({0, 0.62f, 0.02f}, {-8, 0, 0}),
                        dark);
    MeshBuilder::append(m, MeshBuilder::box({0.12f, 0.1f, 1.2f}), math::trs({0, 0.86f, 0.0f}, {-10, 0, 0}),
                        dark);
    MeshBuilder::append(m, MeshBuilder::box({0.42f, 0.3f, 0.62f}), math::trs({0, 0.98f, 0.22f}, {-6, 0, 0}),
                        paint);
    MeshBuilder::append(m, MeshBuilder::wedge({0.36f, 0.26f, 0.44f}), math::trs({0, 1.0f, 0.62f}), paint);
    MeshBuilder::append(m, MeshBuilder::box({0.3f, 0.1f, 0.56f}), math::trs({0, 0.98f, -0.34f}), seat);
    MeshBuilder::append(m, MeshBuilder::wedge({0.3f, 0.18f, 0.46f}),
                        math::trs({0, 0.96f, -0.74f}, {0, 180, 0}), paint);
    MeshBuilder::append(m, MeshBuilder::box({0.16f, 0.06f, 0.04f}), math::trs({0, 0.98f, -0.97f}), lamp);
    MeshBuilder::append(m, MeshBuilder::cylinder(0.06f, 0.7f, 8),
                        math::trs({0.19f, 0.5f, -0.5f}, {100, 0, 0}), chrome);
    // The rider, tucked in.
    MeshBuilder::append(m, MeshBuilder::box({0.36f, 0.52f, 0.26f}),
                        math::trs({0, 1.32f, -0.16f}, {-35, 0, 0}), suit);
    MeshBuilder::append(m, MeshBuilder::sphere(0.17f, 10, 6), math::trs({0, 1.66f, 0.08f}), paint);
    MeshBuilder::append(m, MeshBuilder::box({0.22f, 0.08f, 0.1f}), math::trs({0, 1.66f, 0.22f}), skin);
    for (float side : {-1.0f, 1.0f}) {
        MeshBuilder::append(m, MeshBuilder::box({0.1f, 0.1f, 0.5f}),
                            math::trs({side * 0.2f, 1.3f, 0.22f}, {25, 0, 0}),
                            suit);  // arms
        MeshBuilder::append(m, MeshBuilder::box({0.13f, 0.13f, 0.5f}),
                            math::trs({side * 0.2f, 1.0f, -0.1f}, {-20, 0, 0}),
                            skin);  // thighs
        MeshBuilder::append(m, MeshBuilder::box({0.11f, 0.42f, 0.12f}),
                            math::trs({side * 0.22f, 0.78f, 0.12f}, {20, 0, 0}),
                            skin);  // shins
    }
    return m;
}

// Modelled in the steering head's own frame, with y running along the fork. The legs are 0.78 long
// and centred at -0.38, so they end at -0.77, just past the front axle that buildBike hangs at
// -0.75.
Mesh barsMesh() {
    const Color chrome = hexColor(0xC9CED6), dark = hexColor(0x25282E), glass = hexColor(0xFFF3C4);
    Mesh m;
    for (float side : {-1.0f, 1.0f})
        MeshBuilder::append(m, MeshBuilder::cylinder(0.035f, 0.78f, 6), math::trs({side * 0.09f, -0.38f, 0}),
                            chrome);
    MeshBuilder::append(m, MeshBuilder::cylinder(0.03f, 0.66f, 6), math::trs({0, 0.02f, -0.02f}, {0, 0, 90}),
                        dark);
    MeshBuilder::append(m, MeshBuilder::cylinder(0.09f, 0.08f, 10), math::trs({0, -0.08f, 0.14f}, {90, 0, 0}),
                        glass);
    return m;
}

// Tyre and hub are turned 90 degrees about z so that their axis lies along x, the axle. The spokes
// turn about that same x; three bars through the centre, 60 degrees apart, look like six spokes.
Mesh wheelMesh() {
    Mesh m;
    MeshBuilder::append(m, MeshBuilder::torus(0.235f, 0.07f, 16, 6), math::trs(Vec3(0.0f), {0, 0, 90}),
                        hexColor(0x1A1A1C));
    MeshBuilder::append(m, MeshBuilder::cylinder(0.11f, 0.12f, 8), math::trs(Vec3(0.0f), {0, 0, 90}),
                        hexColor(0xC9CED6));
    // Spokes, so the spin shows.
    for (int i = 0; i < 3; ++i)
        MeshBuilder::append(m, MeshBuilder::box({0.03f, 0.44f, 0.04f}),
                            math::trs(Vec3(0.0f), {60.0f * i, 0, 0}), hexColor(0x8E949C));
    return m;
}

GameObject* wheelModel(const char* name, GameObject* axle) {
    GameObject* g = meshObject(name, wheelMesh(), axle);
    auto* sc = g->AddComponent<SphereCollider>();
    sc->radius = 0.3f;
    sc->setEnabled(false);  // the bike rolls on these only once it has crashed
    return g;
}

// Gives each sound its own child object. Sources that play on awake with volume 0 run silently, so
// they can be heard as soon as the volume rises, without a start call.
AudioSource* source(GameObject* parent, const char* name, AudioClipPtr clip, bool loop, float volume,
                    bool playOnAwake) {
    GameObject* g = GameObject::Create(name, parent);
    auto* s = g->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    s->volume = volume;
    s->playOnAwake = playOnAwake;
    return s;
}

// Faces backward through the 180 degree yaw. A rate of 0 means no flame until something else
// raises it; the bike receives the pointer for that.
ParticleSystem* exhaust(GameObject* parent, const char* name, float x) {
    GameObject* g = child(name, parent, {x, 0.47f, -0.86f}, {0, 180, 0});
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->emissionRate = 0.0f;
    ps->lifetime = 0.25f;
    ps->startSpeed = 4.0f;
    ps->startSize = 0.16f;
    ps->coneAngle = 8.0f;
    ps->startColor = hexColor(0x7FC8FF);
    ps->colorOverLifeEnd = Color(1.0f, 0.45f, 0.15f, 0.0f);
    ps->sizeOverLife = {1.0f, 0.4f};
    ps->blend = ParticleBlend::Additive;
    return ps;
}

// Assembles the bike as a chain: root, MainBody, Handlebar, AxleFront, WheelFront, with AxleBack
// and WheelBack on MainBody. Position and heading belong to the root, which carries the Rigidbody,
// while lean and steering turn the children. The AIControl is added after the parts exist and is
// then given pointers to them.
AIControl* buildBike() {
    GameObject* root = GameObject::Create("MotoBike");
    root->transform().setPosition(kStart);
    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = 200.0f;
    auto* box = root->AddComponent<BoxCollider>();
    // Deep enough that a hard landing puts the body on the ground before the suspension's
    // tops (at the wheel centres) go under it.
    box->size = Vec3(0.42f, 0.8f, 1.3f);
    // Spans y from 0.22 to 1.02, so its underside is about 0.1 below the wheel centres at 0.322.
    box->center = Vec3(0.0f, 0.62f, 0.0f);

    // The body leans about the tyres' contact line; the wheels lean with it.
    GameObject* mainBody = meshObject("MainBody", bodyMesh(), root);
    // The handlebar turns about the raked steering head, the front wheel with it.
    GameObject* bars = meshObject("Handlebar", barsMesh(), mainBody, {0.0f, 1.05f, 0.56f});
    // The rake also places the front wheel. Turning (0, -0.75, 0) by -14 degrees gives y -0.728
    // and z +0.181, which puts the axle at y 0.322 and z 0.741 in the body. That matches the back
    // axle's height, so a change to the angle, the bar position or the fork length must keep the
    // two level.
    bars->transform().setLocalEulerAngles({-14.0f, 0.0f, 0.0f});
    GameObject* axleFront = child("AxleFront", bars, {0.0f, -0.75f, 0.0f});
    GameObject* axleBack = child("AxleBack", mainBody, {0.0f, 0.322f, -0.72f});
    meshObject(
        "Swingarm",
        [] {
            Mesh m;
            // Set 0.12 to the side so that the arm clears the tyre, whose half width is 0.07. It
            // reaches forward from the axle, about 0.6 along z.
            MeshBuilder::append(m, MeshBuilder::box({0.06f, 0.08f, 0.62f}),
                                math::trs({0.12f, 0.04f, 0.3f}, {-8, 0, 0}), hexColor(0x4A4E55));
            return m;
        }(),
        axleBack);
    GameObject* front = wheelModel("WheelFront", axleFront);
    GameObject* back = wheelModel("WheelBack", axleBack);

    GameObject* tail = child("BrakeLight", mainBody, {0.0f, 1.0f, -1.05f});
    auto* brakeLight = tail->AddComponent<Light>(LightType::Point);
    brakeLight->color = hexColor(0xFF2A1F);
    brakeLight->range = 1.2f;
    // Dark at the start; the bike gets this light in its brakeLights list and can raise the
    // intensity.
    brakeLight->intensity = 0.0f;

    GameObject* sounds = child("Sounds", root, Vec3(0.0f));
    AudioClipPtr engine = SoundBank::get(SoundBank::kEngine);

    auto* bike = root->AddComponent<AIControl>();
    bike->activeControl = true;
    bike->controlMode = AIControl::ControlMode::simple;
    // The order matters: the two wheel models first, front then back, followed by their axles in
    // the same order.
    bike->bikeWheels.wheels = {front, back, axleFront, axleBack};
    bike->bikeWheels.setting.Weight = 40.0f;  // light wheels: the torque goes into the ride, not the spin-up
    bike->bikeSetting.stiffness = 2.0f;       // sticky tyres for the lab's tight bends
    bike->bikeLights.brakeLights = {brakeLight};
    AIControl::BikeSounds& s = bike->bikeSounds;
    // The three engine layers loop the same clip and start together, with volumes 1, 0.5 and 0, so
    // a mix between them needs only volume and pitch changes.
    s.IdleEngine = source(sounds, "IdleEngine", engine, true, 1.0f, true);
    s.LowEngine = source(sounds, "LowEngine", engine, true, 0.5f, true);
    s.HighEngine = source(sounds, "HighEngine", engine, true, 0.0f, true);
    s.nitro = source(sounds, "Nitro", SoundBank::get(SoundBank::kBooster), true, 0.0f, false);
    s.lowCrash = source(sounds, "LowCrash", SoundBank::get(SoundBank::kCrash), false, 0.8f, false);
    s.switchGear = source(sounds, "SwitchGear", SoundBank::get(SoundBank::kLanding), false, 0.5f, false);
    bike->bikeParticles.brakeParticlePrefab = kDustPrefab;
    bike->bikeParticles.shiftParticle1 = exhaust(mainBody, "Exhaust1", 0.19f);
    bike->bikeParticles.shiftParticle2 = exhaust(mainBody, "Exhaust2", -0.19f);

    const TyreSounds& tyres = tyreSounds();
    AIControl::HitGround street;
    street.brakeSound = tyres.screech;
    street.groundSound = tyres.streetRoll;
    street.brakeColor = Color(0.86f, 0.86f, 0.88f, 0.7f);  // tyre smoke
    AIControl::HitGround sand;
    // The same string that buildCourse puts on the sand slab; rename both together. The street
    // entry sets no tag of its own and comes first in the list.
    sand.tag = "sand";
    sand.grounded = true;
    sand.brakeSound = tyres.sandSkid;
    sand.groundSound = tyres.sandRoll;
    sand.brakeColor = Color(0.86f, 0.72f, 0.46f, 0.85f);
    bike->bikeSetting.hitGround = {street, sand};
    bike->bikeSetting.MainBody = mainBody;
    bike->bikeSetting.bikeSteer = bars;
    return bike;
}

// Factory for the prefab, called through the resource registry. The emitter sits on a tilted
// child, so the root can be placed and turned freely without losing the upward and backward spray.
GameObject* wheelDust() {
    GameObject* root = GameObject::Create("WheelDust");
    // Thrown up and back from the tyre.
    GameObject* puff = child("Puff", root, Vec3(0.0f), {-35.0f, 180.0f, 0.0f});
    auto* ps = puff->AddComponent<ParticleSystem>();
    // Starts switched off, so a fresh copy at a wheel makes no dust until its emission is enabled.
    // The rate below is already set for that moment.
    ps->emissionEnabled = false;
    ps->emissionRate = 45.0f;
    ps->lifetime = 0.9f;
    ps->lifetimeVariation = 0.3f;
    ps->startSpeed = 2.2f;
    ps->startSpeedVariation = 0.4f;
    ps->startSize = 0.35f;
    ps->sizeOverLife = {0.6f, 2.2f};
    ps->coneAngle = 30.0f;
    ps->shapeRadius = 0.12f;
    ps->gravityModifier = -0.05f;
    return root;
}

// ---------------------------------------------------------------------------------------------
// The pad and the course.

GameObject* slab(const char* name, const char* tag, float x0, float x1, float z0, float z1,
                 const Color& colour) {
    Vec3 size(x1 - x0, kPadDepth, z1 - z0);
    Vec3 centre((x0 + x1) * 0.5f, -kPadDepth * 0.5f, (z0 + z1) * 0.5f);
    GameObject* g = meshObject(name, MeshBuilder::box(size, colour), nullptr, centre);
    g->tag = tag;
    g->AddComponent<BoxCollider>()->size = size;
    return g;
}

// One straight piece of painted course from a to b (on the ground), with edge lines.
void paintStraight(Mesh& road, Mesh& lines, Vec3 a, Vec3 b, bool dashes) {
    Vec3 d = b - a;
    float len = glm::length(d);
    // Angle from +z towards +x, because the boxes are long in z. The second straight runs from z
    // 240 to 0, so d is (0, 0, -240) and the yaw is 180 degrees.
    float yaw = std::atan2(d.x, d.z) * math::kRad2Deg;
    Vec3 mid = (a + b) * 0.5f;
    const Color tarmac = hexColor(0x50545B), white = hexColor(0xF2F2F2);
    // The extra 0.05 of length makes neighbouring pieces overlap slightly, which hides seams.
    MeshBuilder::append(road, MeshBuilder::box({kRoadWidth, 0.02f, len + 0.05f}),
                        math::trs(mid + Vec3(0, 0.01f, 0), {0, yaw, 0}), tarmac);
    for (float side : {-1.0f, 1.0f}) {
        // The sideways offset is turned by the yaw so that it stays square to the piece: 5.7 to
        // each side, 0.3 in from the road's edge.
        Vec3 off = math::euler(0.0f, yaw, 0.0f) * Vec3(side * (kRoadWidth * 0.5f - 0.3f), 0.025f, 0.0f);
        MeshBuilder::append(lines, MeshBuilder::box({0.2f, 0.01f, len + 0.05f}),
                            math::trs(mid + off, {0, yaw, 0}), white);
    }
    // Adds a single centre bar half as long as the piece. For the first stretch of 140 it is 70
    // long, from z 35 to 105.
    if (dashes)
        MeshBuilder::append(lines, MeshBuilder::box({0.18f, 0.01f, len * 0.5f}),
                            math::trs(mid + Vec3(0, 0.025f, 0), {0, yaw, 0}), white);
}

void buildCourse() {
    const Color pad = hexColor(0x34373C), sandColour = hexColor(0xD9B878);
    // The pad in five slabs, so the sand patch is its own surface at the same height.
    slab("Pad", "street", kPadMinX, kPadMaxX, kPadMinZ, kSandStart, pad);
    slab("Pad", "street", kPadMinX, -kSandHalfWidth, kSandStart, kSandEnd, pad);
    slab("Sand", "sand", -kSandHalfWidth, kSandHalfWidth, kSandStart, kSandEnd, sandColour);
    slab("Pad", "street", kSandHalfWidth, kPadMaxX, kSandStart, kSandEnd, pad);
    slab("Pad", "street", kPadMinX, kPadMaxX, kSandEnd, kPadMaxZ, pad);

    Mesh road, lines, kerbs;
    // First straight, broken by the sand patch (no paint on sand).
    paintStraight(road, lines, {0, 0, 0}, {0, 0, kSandStart}, true);
    paintStraight(road, lines, {0, 0, kSandEnd}, {0, 0, kStraight}, true);
    paintStraight(road, lines, {2 * kBend, 0, kStraight}, {2 * kBend, 0, 0}, true);
    // The two bends, in short straight pieces with red and white kerbs on the outside.
    constexpr int kPieces = 28;
    for (int bend = 0; bend < 2; ++bend) {
        // Bend 0 joins the far ends: its angle falls from 180 to 0 degrees, from (0, 240) through
        // (50, 290) to (100, 240). Bend 1 goes on from 0 to -180, from (100, 0) through (50, -50)
        // back to (0, 0).
        Vec3 centre(kBend, 0.0f, bend == 0 ? kStraight : 0.0f);
        float from = bend == 0 ? 180.0f : 0.0f;  // degrees from +x, turning clockwise seen from above
        for (int i = 0; i < kPieces; ++i) {
            auto point = [&](float k, float r) {
                float rad = (from - 180.0f * k) * math::kDeg2Rad;
                return centre + Vec3(std::cos(rad) * r, 0.0f, std::sin(rad) * r);
            };
            // Each piece covers 180 / 28, about 6.4 degrees, and is about 5.6 long at the road's
            // middle. The end of one is computed as the start of the next, so the chain stays
            // closed.
            float k0 = float(i) / kPieces, k1 = float(i + 1) / kPieces;
            paintStraight(road, lines, point(k0, kBend), point(k1, kBend), false);
            // The kerb is 0.8 wide and centred 0.4 outside the road, so its inner edge starts at
            // 56, where the tarmac ends. It is drawn as straight chords, like the road.
            Vec3 a = point(k0, kBend + kRoadWidth * 0.5f + 0.4f),
                 b = point(k1, kBend + kRoadWidth * 0.5f + 0.4f);
            Vec3 d = b - a;
            MeshBuilder::append(
                kerbs, MeshBuilder::box({0.8f, 0.08f, glm::length(d)}),
                math::trs((a + b) * 0.5f + Vec3(0, 0.04f, 0), {0, std::atan2(d.x, d.z) * math::kRad2Deg, 0}),
                i % 2 ? hexColor(0xE53935) : hexColor(0xF5F5F5));
        }
    }
    // Start line: a chequered strip.
    for (int i = 0; i < 12; ++i)
        for (int row = 0; row < 2; ++row)
            MeshBuilder::append(lines, MeshBuilder::box({1.0f, 0.01f, 0.8f}),
                                math::trs({-5.5f + i, 0.03f, 2.0f + row * 0.8f}),
                                (i + row) % 2 ? hexColor(0x111111) : hexColor(0xF2F2F2));
    // The meshes are moved out here, so any more paint must be appended before this point.
    meshObject("Course", std::move(road));
    meshObject("Lines", std::move(lines));
    meshObject("Kerbs", std::move(kerbs));

    // The ramp, striped, with its slope as the collider.
    Mesh ramp = MeshBuilder::wedge(kRampSize, hexColor(0xF2A93B));
    for (int i = 0; i < 3; ++i)
        MeshBuilder::append(ramp, MeshBuilder::box({kRampSize.x + 0.02f, 0.05f, 0.5f}),
                            math::trs({0, -0.15f + i * 0.33f, -2.5f + i * 3.0f},
                                      {-std::atan2(kRampSize.y, kRampSize.z) * math::kRad2Deg, 0, 0}),
                            hexColor(0x2B2D33));
    GameObject* rampObj = meshObject("Ramp", std::move(ramp), nullptr, {0.0f, kRampSize.y * 0.5f, kRampZ});
    rampObj->tag = "street";
    auto* hull = rampObj->AddComponent<ConvexHullCollider>();
    Vec3 h = kRampSize * 0.5f;
    // Six corners only: the upper two lie at +z, so the hull rises in the riding direction from
    // ground level to 1.1 over a length of 9, about 7 degrees, and drops straight down at the far
    // end. It must keep the shape of the visible wedge.
    hull->points = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z},
                    {h.x, -h.y, h.z},   {-h.x, h.y, h.z},  {h.x, h.y, h.z}};

    // Low walls round the pad keep the bike on it.
    const Color concrete = hexColor(0xB9BDC4);
    auto wall = [&](Vec3 centre, Vec3 size) {
        GameObject* g = meshObject("Wall", MeshBuilder::box(size, concrete), nullptr, centre);
        g->tag = "street";
        g->AddComponent<BoxCollider>()->size = size;
    };
    const float w = kPadMaxX - kPadMinX, l = kPadMaxZ - kPadMinZ, cx = (kPadMinX + kPadMaxX) * 0.5f,
                cz = (kPadMinZ + kPadMaxZ) * 0.5f;
    // Thick enough that the bike at full speed cannot pass through in one step.
    constexpr float t = 4.0f, high = 2.0f;
    // The end walls are longer by one wall thickness on each side, which closes the corners with
    // the side walls. All inner faces lie on the pad's limits; this one is centred at z -82 and
    // faces the pad at -80.
    wall({cx, high * 0.5f, kPadMinZ - t * 0.5f}, {w + 2.0f * t, high, t});
    wall({cx, high * 0.5f, kPadMaxZ + t * 0.5f}, {w + 2.0f * t, high, t});
    wall({kPadMinX - t * 0.5f, high * 0.5f, cz}, {t, high, l});
    wall({kPadMaxX + t * 0.5f, high * 0.5f, cz}, {t, high, l});

    // Cones along the sand patch and grass, trees and hills beyond the walls.
    Mesh cones;
    for (int i = 0; i <= 5; ++i)
        for (float side : {-1.0f, 1.0f}) {
            Vec3 p(side * (kRoadWidth * 0.5f + 1.5f), 0.0f, kSandStart + i * (kSandEnd - kSandStart) / 5.0f);
            MeshBuilder::append(cones, MeshBuilder::cone(0.25f, 0.7f, 8), math::trs(p + Vec3(0, 0.35f, 0)),
                                hexColor(0xFF7A1A));
            MeshBuilder::append(cones, MeshBuilder::cylinder(0.2f, 0.06f, 8),
                                math::trs(p + Vec3(0, 0.38f, 0)), hexColor(0xF5F5F5));
        }
    meshObject("Cones", std::move(cones));
    // Grass all round; it catches a bike that jumps the wall.
    GameObject* grass = meshObject("Grass", MeshBuilder::plane({1400.0f, 1400.0f}, 1, 1, hexColor(0x78AD55)),
                                   nullptr, {cx, -0.05f, cz});
    grass->tag = "grass";
    auto* grassBox = grass->AddComponent<BoxCollider>();
    // The collider's top is at the plane's own height, y -0.05. That is a little under the pad, so
    // the slabs are touched first wherever both lie below the bike.
    grassBox->size = Vec3(1400.0f, 1.0f, 1400.0f);
    grassBox->center = Vec3(0.0f, -0.5f, 0.0f);
    Mesh trees;
    for (int i = 0; i < 36; ++i) {
        float z = kPadMinZ + 10.0f + i * (l - 20.0f) / 35.0f;
        // Offsets and sizes come from remainders of the index, so the rows look uneven but are the
        // same each time and use no random numbers. The left row varies by 0 to 4, the right one
        // by 0 or 3.
        for (float x : {kPadMinX - 9.0f - float(i * 7 % 5), kPadMaxX + 9.0f + float(i * 3 % 6)}) {
            float s = 0.8f + 0.1f * float(i * 5 % 4);
            MeshBuilder::append(trees, MeshBuilder::cylinder(0.2f, 1.4f, 6),
                                math::trs({x, 0.7f * s, z}, {}, Vec3(s)), hexColor(0x6B4A2E));
            MeshBuilder::append(trees, MeshBuilder::cone(1.3f, 2.8f, 7),
                                math::trs({x, 2.6f * s, z}, {}, Vec3(s)), hexColor(0x2F8F4E));
        }
    }
    meshObject("Trees", std::move(trees));
    Mesh hills;
    // Each entry holds x, z, horizontal scale and height for a unit cone. The 0.5 subtracted below
    // sinks the base under the grass, so no edge shows.
    const Vec4 hillSpots[] = {{-160, 420, 90, 40}, {40, 470, 120, 55}, {230, 430, 100, 45},
                              {260, 120, 80, 35},  {-170, 60, 70, 30}, {60, -260, 110, 40}};
    for (const Vec4& p : hillSpots)
        MeshBuilder::append(hills, MeshBuilder::cone(1.0f, 1.0f, 7),
                            math::trs({p.x, p.w * 0.5f - 0.5f, p.y}, {}, {p.z, p.w, p.z}),
                            hexColor(0x6E8F7A));
    meshObject("Hills", std::move(hills));
}

// ---------------------------------------------------------------------------------------------
// Camera, readout and controls.

/// Follows the bike from behind and above, turning with its heading.
class LabCamera : public Behaviour {
  public:
    Ref<GameObject> target;

    void LateUpdate() override {
        GameObject* t = target.get();
        if (!t) return;
        // Unscaled time keeps the follow speed the same when the game clock is slowed or stopped.
        float dt = Runtime::current().time().unscaledDeltaTime();
        Vec3 fwd = t->transform().forward();
        fwd.y = 0.0f;
        // Flattening keeps the camera level in wheelies and jumps. When the bike points straight
        // up or down nothing is left to normalise, so +z stands in and a division by zero is
        // avoided.
        fwd = glm::dot(fwd, fwd) > 1e-6f ? glm::normalize(fwd) : Vec3(0, 0, 1);
        Vec3 p = t->transform().position();
        Vec3 want = p - fwd * 7.0f + Vec3(0.0f, 3.0f, 0.0f);
        Transform& me = transform();
        // The exponential makes the follow independent of the frame rate. At 60 frames a second
        // the step is 1 - e^-0.1, about 9.5 percent of the remaining distance, and two half-length
        // steps close the same share. Only the position is eased; the aim is exact each frame.
        me.setPosition(math::lerp(me.position(), want, 1.0f - std::exp(-6.0f * dt)));
        me.lookAt(p + fwd * 2.5f + Vec3(0.0f, 0.9f, 0.0f));
    }
};

// Fills the parent's rectangle, so the parent needs a size of its own. Raycasts are off so that a
// caption does not take the press meant for the button under it.
Text* label(GameObject* parent, const char* name, const std::string& s, int size, TextAnchor align,
            bool bold) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<RectTransform>()->stretch();
    auto* t = g->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->bold = bold;
    t->raycastTarget = false;
    t->shadow = true;
    t->shadowColor = Color(0.0f, 0.0f, 0.0f, 0.45f);
    return t;
}

GameObject* panel(const char* name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pivot, Vec2 pos,
                  const Color& colour) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorAt(anchor, size);
    rt->pivot = pivot;
    rt->setAnchoredPosition(pos);
    auto* img = g->AddComponent<Image>();
    img->sprite = Sprites::roundedRect(18);
    img->type = Image::Type::Sliced;
    img->color = colour;
    return g;
}

Button* button(const char* name, const char* text, GameObject* canvas, Vec2 anchor, Vec2 size, Vec2 pivot,
               Vec2 pos, const Color& colour) {
    GameObject* g = panel(name, canvas, anchor, size, pivot, pos, colour);
    auto* b = g->AddComponent<Button>();
    label(g, "Label", text, size.y > 100 ? 34 : 24, TextAnchor::MiddleCenter, true);
    return b;
}

/// Runs the lab: the readout, the touch buttons, the outline overlay, resets.
class MotoLabDirector : public Behaviour {
  public:
    // Held as a Ref and fetched on each use, so the methods simply return when the bike is gone.
    Ref<AIControl> bike;
    // Filled in by buildUi. LateUpdate tests each one, so the director also runs without a
    // readout.
    Ref<Text> gear, engine, speed, power;
    Ref<Text> status;
    bool outlines = false;

    void Update() override {
        AIControl* b = bike.get();
        if (!b) return;
        using KeyBindings::pressed;
        using Keys = KeyBindings::Action;
        // Any riding key hands the bike back to the keyboard.
        const bool riding = pressed(Keys::Steer) || pressed(Keys::Ride) || pressed(Keys::Brake) ||
                            pressed(Keys::Handbrake) || pressed(Keys::PowerShift);
        if (riding && b->controlMode != AIControl::ControlMode::simple) {
            b->controlMode = AIControl::ControlMode::simple;
            // Clears what a touch button may have left behind. Otherwise a finger still on GAS
            // would leave accelFwd at 1 after the switch to the keys.
            b->accelFwd = b->accelBack = b->steerAmount = 0.0f;
        }
        if (pressed(Keys::Outlines)) ToggleOutlines();
        if (pressed(Keys::Reset)) ResetBike();
        if (pressed(Keys::Crash)) ToggleCrash();
    }

    void LateUpdate() override {
        AIControl* b = bike.get();
        if (!b) return;
        if (Text* t = gear.get()) t->text = gearName(*b);
        // Adding 0.5 before the cast rounds a positive value to the nearest whole number: 59.6
        // shows as 60, where the cast alone would give 59.
        if (Text* t = engine.get()) t->text = std::to_string(static_cast<int>(b->motorRPM + 0.5f));
        if (Text* t = speed.get()) t->text = std::to_string(static_cast<int>(b->speed + 0.5f));
        if (Text* t = power.get()) t->text = std::to_string(static_cast<int>(b->powerShift + 0.5f)) + "%";
        if (Text* t = status.get())
            t->text = std::string(b->controlMode == AIControl::ControlMode::touch ? "TOUCH" : "KEYS") +
                      (b->crash ? "   CRASHED" : "") + (outlines ? "   OUTLINES" : "");
        if (outlines) drawOutlines();
    }

    // Gear 0 covers both neutral and reverse, so it needs the further tests; other gears show
    // their number. With a manual box, gear 0 without NeutralGear reads R even at a standstill.
    static std::string gearName(const AIControl& b) {
        if (b.currentGear != 0) return std::to_string(b.currentGear);
        if (b.NeutralGear) return "N";
        // The automatic box stands in its lowest gear, which only reverses once the brake is
        // held at a standstill: R while the bike rolls in it, N while it stands.
        return b.bikeSetting.automaticGear && b.speed < 1.0f ? "N" : "R";
    }

    void ToggleOutlines() {
        outlines = !outlines;
        // Once outlines are off, LateUpdate sends no more lines, so an empty list has to replace
        // the last set. Switching on needs nothing here, as LateUpdate fills the list in the same
        // frame.
        if (!outlines)
            if (auto* r = Runtime::current().system<Renderer>()) r->setDebugLines({});
    }

    void ResetBike() {
        AIControl* b = bike.get();
        if (!b) return;
        // Cleared even if there is no body to move, so a reset ends the crash state in either
        // case.
        b->crash = false;
        if (Rigidbody* rb = b->myRigidbody.get()) {
            // Both velocities are zeroed along with the move; otherwise the bike would arrive at
            // the start still sliding or tumbling. The quaternion is given w first and is the
            // identity, which faces the bike along +z, down the first straight.
            rb->setVelocity(Vec3(0.0f));
            rb->setAngularVelocity(Vec3(0.0f));
            rb->movePosition(kStart);
            rb->moveRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }

    void ToggleCrash() {
        if (AIControl* b = bike.get()) b->crash = !b->crash;
    }

    // Maps names to methods so that buttons can call them. The strings must match those passed to
    // bind in buildUi.
    const OpTable* operations() const override {
        static const OpTable table = OpTable::of<MotoLabDirector>({
            {"ToggleOutlines", &MotoLabDirector::ToggleOutlines},
            {"ResetBike", &MotoLabDirector::ResetBike},
            {"ToggleCrash", &MotoLabDirector::ToggleCrash},
        });
        return &table;
    }

  private:
    void drawOutlines() {
        auto* renderer = Runtime::current().system<Renderer>();
        auto* physics = Runtime::current().system<PhysicsWorld>();
        if (!renderer || !physics) return;
        // A member rather than a local, so its storage is reused from frame to frame while
        // outlines are on. The converted list is new each time because it is moved to the
        // renderer.
        lines_.clear();
        physics->collectDebugLines(lines_);
        std::vector<RenderLine> out;
        out.reserve(lines_.size());
        for (const DebugLine& l : lines_) out.push_back({l.a, l.b, Color(l.color, 1.0f)});
        renderer->setDebugLines(std::move(out));
    }

    std::vector<DebugLine> lines_;
};

// A touch button that holds one of the bike's input fields while pressed.
void holdButton(Button* b, const Ref<AIControl>& bike, float AIControl::*field, float value) {
    b->onPointerDown.add([bike, field, value] {
        if (AIControl* c = bike.get()) {
            c->controlMode = AIControl::ControlMode::touch;
            c->*field = value;
        }
    });
    b->onPointerUp.add([bike, field, value] {
        if (AIControl* c = bike.get())
            if (c->*field == value) c->*field = 0.0f;
    });
}

void buildUi(MotoLabDirector& director, const Ref<AIControl>& bike) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->keyboardNavigation = false;  // the arrows ride the bike

    GameObject* top = panel("ReadoutPanel", canvas, {0.0f, 1.0f}, {700, 128}, {0.0f, 1.0f}, {24, -20},
                            Color(0.06f, 0.08f, 0.11f, 0.66f));
    // Touches pass through the readout, as they do through the help panel below.
    top->GetComponent<Image>()->raycastTarget = false;
    GameObject* inner = GameObject::Create("Inner", top);
    auto* innerRt = inner->AddComponent<RectTransform>();
    innerRt->stretch();
    innerRt->sizeDelta = {-36, -18};
    label(inner, "Name", "MOTOLAB", 18, TextAnchor::UpperLeft, true)->color = hexColor(0x7FC8FF);
    director.status = label(inner, "Status", "KEYS", 18, TextAnchor::UpperRight, true);
    director.status->color = hexColor(0xFFD166);
    // Four cells: a caption above a big figure.
    const char* captions[] = {"GEAR", "ENGINE RPM", "SPEED", "POWER SHIFT"};
    const float widths[] = {110, 190, 150, 180};
    // Runs parallel to captions and widths, so a new cell needs an entry in all three and a higher
    // loop limit.
    Ref<Text>* values[] = {&director.gear, &director.engine, &director.speed, &director.power};
    float x = 18;
    for (int i = 0; i < 4; ++i) {
        GameObject* cell = GameObject::Create(captions[i], top);
        auto* rt = cell->AddComponent<RectTransform>();
        rt->anchorAt({0.0f, 0.0f}, {widths[i], 78});
        rt->pivot = {0.0f, 0.0f};
        rt->setAnchoredPosition({x, 8});
        // Cells start at x 18, 140, 342 and 504, and the last ends at 684, inside the panel's 700.
        // A wider cell needs a wider panel.
        x += widths[i] + 12;
        label(cell, "Caption", captions[i], 16, TextAnchor::UpperLeft, true)->color =
            Color(1.0f, 1.0f, 1.0f, 0.7f);
        *values[i] = label(cell, "Value", "0", 42, TextAnchor::LowerLeft, true);
    }

    GameObject* help = panel("Help", canvas, {0.5f, 0.0f}, {560, 62}, {0.5f, 0.0f}, {0, 16},
                             Color(0.06f, 0.08f, 0.11f, 0.62f));
    help->GetComponent<Image>()->raycastTarget = false;
    label(help, "Text", KeyBindings::testTrackHint(), 17, TextAnchor::MiddleCenter, false)->color =
        Color(1.0f, 1.0f, 1.0f, 0.9f);

    const Color pedal = hexColor(0x2E9E5B, 0.85f), brakeCol = hexColor(0xD9453B, 0.85f),
                steerCol = hexColor(0x2F6FD6, 0.85f), tool = hexColor(0x3A3F48, 0.85f);
    holdButton(button("Left", "<", canvas, {0, 0}, {130, 130}, {0, 0}, {28, 28}, steerCol), bike,
               &AIControl::steerAmount, -1.0f);
    holdButton(button("Right", ">", canvas, {0, 0}, {130, 130}, {0, 0}, {176, 28}, steerCol), bike,
               &AIControl::steerAmount, 1.0f);
    // Brake is negative and has its own field, so it can be held together with GAS and neither
    // release disturbs the other.
    holdButton(button("Brake", "BRAKE", canvas, {1, 0}, {150, 130}, {1, 0}, {-196, 28}, brakeCol), bike,
               &AIControl::accelBack, -1.0f);
    holdButton(button("Throttle", "GAS", canvas, {1, 0}, {150, 130}, {1, 0}, {-28, 28}, pedal), bike,
               &AIControl::accelFwd, 1.0f);
    button("Outlines", "OUTLINES", canvas, {1, 1}, {170, 56}, {1, 1}, {-24, -20}, tool)
        ->bind(UiEvent::Click, &director, "ToggleOutlines");
    button("Reset", "RESET", canvas, {1, 1}, {170, 56}, {1, 1}, {-24, -86}, tool)
        ->bind(UiEvent::Click, &director, "ResetBike");
    button("Crash", "CRASH", canvas, {1, 1}, {170, 56}, {1, 1}, {-24, -152}, tool)
        ->bind(UiEvent::Click, &director, "ToggleCrash");
}

// Adds only what is absent, so systems already running keep their state when this scene is built.
void ensureSystems() {
    Runtime& rt = Runtime::current();
    if (!rt.system<PhysicsWorld>()) rt.addSystem(std::make_unique<PhysicsWorld>());
    if (!rt.system<UiSystem>()) rt.addSystem(std::make_unique<UiSystem>());
    if (!rt.system<AudioSystem>()) {
        // Heard only where something is drawn: headless runs and tests stay silent.
        auto* renderer = rt.system<Renderer>();
        // No renderer counts as headless, so the null device is chosen in that case as well.
        bool sound = renderer && !renderer->isHeadless();
        rt.addSystem(std::make_unique<AudioSystem>(sound ? AudioDevice::Default : AudioDevice::Null));
    }
}

void buildMotoLab() {
    ensureSystems();
    Runtime& rt = Runtime::current();
    // Registered before the bike, which refers to it by name. The check avoids a second
    // registration when the scene is built again.
    if (!rt.resources().has(kDustPrefab)) rt.resources().registerPrefab(kDustPrefab, wheelDust);

    // The settings are shared statics, so they are reset first; values left by another scene would
    // otherwise remain in the fields not set below.
    RenderSettings::reset();
    RenderSettings::skyTop = hexColor(0x3C7BD9);
    RenderSettings::skyHorizon = hexColor(0xDDE8F0);
    RenderSettings::skyBottom = hexColor(0x8A9A7A);
    RenderSettings::fog = true;
    // Same colour as the sky's horizon, so distant ground fades into the sky instead of ending at
    // a visible edge.
    RenderSettings::fogColor = hexColor(0xDDE8F0);
    RenderSettings::fogStartDistance = 120.0f;
    RenderSettings::fogEndDistance = 650.0f;
    RenderSettings::ambientLight = Color(0.46f, 0.48f, 0.56f, 1.0f);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform().setEulerAngles({48.0f, -30.0f, 0.0f});
    auto* light = sun->AddComponent<Light>();
    light->color = hexColor(0xFFF1DC);
    light->intensity = 0.95f;

    buildCourse();
    AIControl* bike = buildBike();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    // The same 7 behind and 3 above that LabCamera aims for, with the same look point, so the view
    // does not swing on the first frame.
    cam->transform().setPosition(kStart + Vec3(0.0f, 3.0f, -7.0f));
    cam->transform().lookAt(kStart + Vec3(0.0f, 0.9f, 2.5f));
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 58.0f;
    camera->farClipPlane = 1500.0f;
    cam->AddComponent<AudioListener>();
    // AIControl sits on the root object, so the camera follows position and heading but not the
    // lean, which belongs to MainBody.
    cam->AddComponent<LabCamera>()->target = &bike->gameObject();

    GameObject* lab = GameObject::Create("MotoLab");
    auto* director = lab->AddComponent<MotoLabDirector>();
    director->bike = bike;
    buildUi(*director, bike);
}

}  // namespace

// Builds nothing by itself; the builder is stored and called when the scene is loaded.
void registerMotoLabScene(lr::Runtime& runtime) {
    runtime.scenes().registerScene("MotoLab", -1, buildMotoLab);
}

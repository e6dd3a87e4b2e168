// The twenty bikes: their table in data/bikes.json and the resources built from it. Every
// complaint about the table names the file and the field, so a typo is found in a second
// rather than by riding every bike.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "content/Bikes.h"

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

bool parseShape(lr::JsonTable& r, const json& looks, const std::string& path, BikeShape& out) {
    std::string s;
    if (!r.text(looks, path, "shape", s)) return false;
    if (s == "naked")
        out = BikeShape::Naked;
    else if (s == "sport")
        out = BikeShape::Sport;
    else if (s == "dirt")
        out = BikeShape::Dirt;
    else if (s == "cruiser")
        out = BikeShape::Cruiser;
    else
        return r.fail(path + ".shape", "expected one of naked, sport, dirt, cruiser, found \"" + s + "\"");
    return true;
}

}  // namespace

int bikeStyleCount(BikeShape shape) {
    switch (shape) {
        case BikeShape::Naked:
            return 3;
        case BikeShape::Dirt:
            return 2;
        case BikeShape::Sport:
            return 4;
        case BikeShape::Cruiser:
            return 3;
    }
    return 1;
}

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
        if (!parseShape(r, *looks, lp, spec.looks.shape)) return false;
        if (!colour(r, *looks, lp, "body", spec.looks.body)) return false;
        if (!colour(r, *looks, lp, "accent", spec.looks.accent)) return false;
        if (!colour(r, *looks, lp, "rider", spec.looks.rider)) return false;
        if (!r.integer(*looks, lp, "exhausts", 1, 2, spec.looks.exhausts)) return false;
        if (!r.number(*looks, lp, "wheel", 0.2f, 0.6f, spec.looks.wheelRadius)) return false;
        // Optional: older tables name only the shape, and get its first build.
        if (looks->contains("style") &&
            !r.integer(*looks, lp, "style", 0, bikeStyleCount(spec.looks.shape) - 1, spec.looks.style))
            return false;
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
        t.bikes.push_back(b);
    }
    return t;
}

// ---- The bike resources ---------------------------------------------------------------------
// Every bike is the same rig with its own paint and shape: a root body that the controller
// drives, a rolling body with the rider, a steered front with the headlight, spinning wheels,
// and the effects and sound sources the controller switches.

namespace {

using lr::Color;
using lr::GameObject;
using lr::Mat4;
using lr::MeshBuilder;
using lr::Vec2;
using lr::Vec3;

Mat4 place(const Vec3& p, const Vec3& eulerDeg = Vec3(0.0f), const Vec3& scale = Vec3(1.0f)) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(lr::math::euler(eulerDeg)) *
           glm::scale(Mat4(1.0f), scale);
}

Color opaque(const Vec3& c) {
    return Color(c, 1.0f);
}

// Where the wheels and the steered front sit along the bike, and how wide a tyre is.
constexpr float kRearWheelZ = -0.68f;
constexpr float kFrontZ = 0.62f;      // the steered front's pivot
constexpr float kFrontWheelZ = 0.1f;  // the front wheel, from that pivot
constexpr float kTyreWidth = 0.15f;
constexpr float kBeside = 0.15f;  // fork legs and swingarm arms, either side of the tyre

float seatHeight(const BikeLooks& k) {
    return k.shape == BikeShape::Cruiser ? 0.76f : (k.shape == BikeShape::Dirt ? 0.98f : 0.86f);
}

const Color kTyre{0.08f, 0.08f, 0.09f, 1.0f};
const Color kMetal{0.55f, 0.57f, 0.6f, 1.0f};
const Color kChrome{0.82f, 0.84f, 0.88f, 1.0f};
const Color kDark{0.13f, 0.13f, 0.15f, 1.0f};
const Color kSkin{0.86f, 0.68f, 0.55f, 1.0f};
const Color kVisor{0.1f, 0.14f, 0.2f, 1.0f};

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

lr::Mesh wheelMesh(float r, const Color& rim) {
    lr::Mesh m;
    const Vec3 sideways(0.0f, 0.0f, 90.0f);  // cylinders stand on y; wheels turn about x
    MeshBuilder::append(m, MeshBuilder::cylinder(r, kTyreWidth, 14, kTyre), place(Vec3(0.0f), sideways));
    MeshBuilder::append(m, MeshBuilder::cylinder(r * 0.68f, 0.16f, 14, rim), place(Vec3(0.0f), sideways));
    MeshBuilder::append(m, MeshBuilder::cylinder(r * 0.18f, 0.2f, 8, kChrome), place(Vec3(0.0f), sideways));
    // Two spokes across the rim, so the spin shows.
    MeshBuilder::append(m, MeshBuilder::box(Vec3(0.17f, r * 1.3f, 0.05f), kDark));
    MeshBuilder::append(m, MeshBuilder::box(Vec3(0.17f, 0.05f, r * 1.3f), kDark));
    return m;
}

// Every piece a model is made of goes through here: into the mesh, and, when the pieces are
// asked for, as the box it fills in the bike's frame (`frame` takes the mesh's frame there).
struct Assembly {
    lr::Mesh mesh;
    std::vector<BikePieces::Piece>* pieces = nullptr;
    Mat4 frame{1.0f};

    void add(const lr::Mesh& part, const Mat4& at) {
        MeshBuilder::append(mesh, part, at);
        if (!pieces || part.vertices.empty()) return;
        Vec3 lo(1e9f), hi(-1e9f);
        for (const lr::MeshVertex& v : part.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        pieces->push_back({frame * at * glm::translate(Mat4(1.0f), (lo + hi) * 0.5f), (hi - lo) * 0.5f});
    }
    /// What holds a wheel (its axle) and so passes through it by design: drawn, not a piece.
    void mount(const lr::Mesh& part, const Mat4& at) { MeshBuilder::append(mesh, part, at); }
};

// The rolling body: frame, engine, tank, seat, tail and exhausts; shape and colours by model.
lr::Mesh bodyMesh(const BikeSpec& spec, std::vector<BikePieces::Piece>* pieces = nullptr) {
    const BikeLooks& k = spec.looks;
    const float r = k.wheelRadius;
    const Color body = opaque(k.body), accent = opaque(k.accent);
    Assembly a;
    a.pieces = pieces;
    auto add = [&a](const lr::Mesh& part, const Mat4& at) { a.add(part, at); };

    const float seatY = seatHeight(k);
    // Over the rear wheel everything clears its tyre by a hand's breadth.
    const float overRear = 2.0f * r + 0.05f;
    // Frame rails from the swingarm pivot up to the steering head.
    add(MeshBuilder::box(Vec3(0.08f, 0.08f, 0.95f), kMetal),
        place(Vec3(0.0f, 0.68f, 0.2f), Vec3(-22.0f, 0.0f, 0.0f)));
    // The swingarm: two arms from the pivot back to the axle, either side of the tyre.
    for (float side : {-1.0f, 1.0f})
        add(MeshBuilder::box(Vec3(0.05f, 0.07f, 0.7f), kMetal),
            place(Vec3(side * kBeside, r + 0.03f, (kRearWheelZ + 0.02f) * 0.5f), Vec3(3.0f, 0.0f, 0.0f)));
    // Engine block and cylinder head.
    add(MeshBuilder::box(Vec3(0.34f, 0.3f, 0.44f), kDark), place(Vec3(0.0f, r + 0.12f, 0.05f)));
    add(MeshBuilder::box(Vec3(0.3f, 0.16f, 0.26f), kMetal),
        place(Vec3(0.0f, r + 0.34f, 0.14f), Vec3(-15.0f, 0.0f, 0.0f)));
    // Tank.
    const Vec3 tankSize = k.shape == BikeShape::Cruiser ? Vec3(0.4f, 0.24f, 0.56f) : Vec3(0.36f, 0.22f, 0.5f);
    add(MeshBuilder::box(tankSize, body), place(Vec3(0.0f, seatY + 0.08f, 0.22f), Vec3(-6.0f, 0.0f, 0.0f)));
    add(MeshBuilder::box(Vec3(0.06f, tankSize.y + 0.01f, tankSize.z * 0.9f), accent),
        place(Vec3(0.0f, seatY + 0.085f, 0.22f), Vec3(-6.0f, 0.0f, 0.0f)));
    // Seat and tail.
    // A cruiser's low seat sits forward, in the dip between the tank and the rear tyre.
    add(MeshBuilder::box(Vec3(0.3f, 0.09f, 0.56f), kDark),
        place(Vec3(0.0f, seatY, k.shape == BikeShape::Cruiser ? -0.18f : -0.26f)));
    const float tailY = std::max(seatY - 0.02f, overRear + 0.08f);
    add(MeshBuilder::wedge(Vec3(0.26f, 0.16f, 0.42f), body),
        place(Vec3(0.0f, tailY, -0.74f), Vec3(0.0f, 180.0f, 0.0f)));
    // Number plate and tail lamp holder, hung off the tail behind the tyre.
    add(MeshBuilder::box(Vec3(0.2f, 0.14f, 0.02f), Color(0.95f, 0.92f, 0.3f, 1.0f)),
        place(Vec3(0.0f, std::max(seatY - 0.12f, overRear + 0.04f), kRearWheelZ - r - 0.1f),
              Vec3(20.0f, 0.0f, 0.0f)));

    const int style = k.style;
    bool lowPipes = true;
    switch (k.shape) {
        case BikeShape::Sport:
            if (style == 3) {
                // Streetfighter: the fairing gone, a radiator shroud and a stubby belly can.
                for (float side : {-1.0f, 1.0f})
                    add(MeshBuilder::box(Vec3(0.04f, 0.24f, 0.26f), accent),
                        place(Vec3(side * 0.2f, r + 0.34f, 0.36f), Vec3(-12.0f, side * 10.0f, 0.0f)));
                add(MeshBuilder::box(Vec3(0.2f, 0.12f, 0.3f), kDark), place(Vec3(0.0f, r - 0.04f, -0.04f)));
                add(MeshBuilder::box(Vec3(0.14f, 0.08f, 0.04f), kChrome),
                    place(Vec3(0.0f, r - 0.04f, -0.2f)));
                lowPipes = false;
                break;
            }
            // Full fairing down the sides and a wedge nose, ending where the front tyre begins.
            add(MeshBuilder::box(Vec3(0.42f, 0.34f, 0.46f), body),
                place(Vec3(0.0f, r + 0.3f, 0.44f - r), Vec3(-8.0f, 0.0f, 0.0f)));
            add(MeshBuilder::box(Vec3(0.43f, 0.06f, 0.44f), accent),
                place(Vec3(0.0f, r + 0.2f, 0.44f - r), Vec3(-8.0f, 0.0f, 0.0f)));
            if (style == 1) {
                // Race replica: a belly pan, a humped solo tail, number discs and winglets.
                add(MeshBuilder::box(Vec3(0.38f, 0.1f, 0.46f), body), place(Vec3(0.0f, r - 0.05f, 0.02f)));
                add(MeshBuilder::box(Vec3(0.28f, 0.16f, 0.3f), body),
                    place(Vec3(0.0f, std::max(seatY + 0.09f, overRear + 0.08f), -0.54f)));
                add(MeshBuilder::box(Vec3(0.29f, 0.04f, 0.3f), accent),
                    place(Vec3(0.0f, std::max(seatY + 0.15f, overRear + 0.14f), -0.54f)));
                for (float side : {-1.0f, 1.0f}) {
                    add(MeshBuilder::cylinder(0.11f, 0.02f, 12, Color(0.97f, 0.97f, 0.97f, 1.0f)),
                        place(Vec3(side * 0.22f, r + 0.34f, 0.3f), Vec3(0.0f, 0.0f, 90.0f)));
                    add(MeshBuilder::box(Vec3(0.14f, 0.02f, 0.16f), accent),
                        place(Vec3(side * 0.28f, r + 0.42f, 0.5f), Vec3(0.0f, 0.0f, side * -12.0f)));
                }
            } else if (style == 2) {
                // Tourer: hard cases either side of the tail and a top box.
                for (float side : {-1.0f, 1.0f}) {
                    add(MeshBuilder::box(Vec3(0.18f, 0.3f, 0.46f), body),
                        place(Vec3(side * 0.31f, r + 0.24f, -0.6f)));
                    add(MeshBuilder::box(Vec3(0.19f, 0.04f, 0.47f), accent),
                        place(Vec3(side * 0.31f, r + 0.3f, -0.6f)));
                }
                add(MeshBuilder::box(Vec3(0.4f, 0.26f, 0.32f), body),
                    place(Vec3(0.0f, std::max(seatY + 0.17f, overRear + 0.14f), -0.84f)));
                add(MeshBuilder::box(Vec3(0.41f, 0.04f, 0.33f), kDark),
                    place(Vec3(0.0f, std::max(seatY + 0.28f, overRear + 0.25f), -0.84f)));
            }
            break;
        case BikeShape::Dirt:
            // Side plates and a high rear mudguard.
            add(MeshBuilder::box(Vec3(0.34f, 0.2f, 0.3f), accent),
                place(Vec3(0.0f, std::max(seatY - 0.12f, overRear + 0.1f), -0.4f)));
            add(MeshBuilder::box(Vec3(0.16f, 0.03f, 0.5f), body),
                place(Vec3(0.0f, std::max(seatY - 0.02f, overRear + 0.12f), -0.95f),
                      Vec3(-12.0f, 0.0f, 0.0f)));
            if (style == 1) {
                // Supermoto: the silencer swept up under the tail, a flat seat to the tank.
                add(MeshBuilder::cylinder(0.07f, 0.5f, 8, kChrome),
                    place(Vec3(0.2f, seatY - 0.16f, -0.62f), Vec3(-62.0f, 0.0f, 0.0f)));
                add(MeshBuilder::box(Vec3(0.3f, 0.06f, 0.4f), kDark),
                    place(Vec3(0.0f, seatY + 0.04f, 0.02f)));
                lowPipes = false;
            }
            break;
        case BikeShape::Cruiser:
            // Wide fenders and crash bars.
            add(MeshBuilder::box(Vec3(0.3f, 0.05f, 0.6f), body),
                place(Vec3(0.0f, overRear + 0.03f, kRearWheelZ)));
            add(MeshBuilder::cylinder(0.03f, 0.56f, 6, kChrome),
                place(Vec3(0.0f, r + 0.28f, 0.36f), Vec3(0.0f, 0.0f, 90.0f)));
            if (style == 1) {
                // Bagger: saddlebags with chrome lids.
                for (float side : {-1.0f, 1.0f}) {
                    add(MeshBuilder::box(Vec3(0.2f, 0.3f, 0.5f), body),
                        place(Vec3(side * 0.3f, r + 0.18f, -0.6f)));
                    add(MeshBuilder::box(Vec3(0.21f, 0.04f, 0.51f), kChrome),
                        place(Vec3(side * 0.3f, r + 0.33f, -0.6f)));
                }
            } else if (style == 2) {
                // Chopper: a tall sissy bar, a teardrop on the tank, a solo seat with a pad.
                for (float side : {-1.0f, 1.0f})
                    add(MeshBuilder::cylinder(0.025f, 0.62f, 6, kChrome),
                        place(Vec3(side * 0.1f, std::max(seatY + 0.3f, overRear + 0.36f), -0.66f),
                              Vec3(-10.0f, 0.0f, 0.0f)));
                add(MeshBuilder::cylinder(0.025f, 0.22f, 6, kChrome),
                    place(Vec3(0.0f, seatY + 0.6f, -0.71f), Vec3(0.0f, 0.0f, 90.0f)));
                add(MeshBuilder::box(Vec3(0.18f, 0.2f, 0.06f), kDark),
                    place(Vec3(0.0f, seatY + 0.3f, -0.62f), Vec3(-10.0f, 0.0f, 0.0f)));
                add(MeshBuilder::box(Vec3(0.26f, 0.1f, 0.3f), body),
                    place(Vec3(0.0f, seatY + 0.22f, 0.3f), Vec3(-12.0f, 0.0f, 0.0f)));
                add(MeshBuilder::box(Vec3(0.06f, 0.11f, 0.3f), accent),
                    place(Vec3(0.0f, seatY + 0.225f, 0.3f), Vec3(-12.0f, 0.0f, 0.0f)));
            }
            break;
        case BikeShape::Naked:
            add(MeshBuilder::box(Vec3(0.3f, 0.12f, 0.2f), accent), place(Vec3(0.0f, seatY - 0.1f, -0.08f)));
            if (style == 1) {
                // Cafe racer: a knee band round the tank and a humped seat cowl.
                add(MeshBuilder::box(Vec3(0.38f, 0.24f, 0.07f), accent),
                    place(Vec3(0.0f, seatY + 0.08f, 0.2f), Vec3(-6.0f, 0.0f, 0.0f)));
                add(MeshBuilder::wedge(Vec3(0.3f, 0.2f, 0.26f), body),
                    place(Vec3(0.0f, seatY + 0.04f, -0.52f)));
                add(MeshBuilder::box(Vec3(0.31f, 0.05f, 0.05f), accent),
                    place(Vec3(0.0f, seatY + 0.08f, -0.64f)));
            } else if (style == 2) {
                // Scrambler: a long bench seat and the pipe run high along the right with its
                // heat shield.
                add(MeshBuilder::box(Vec3(0.3f, 0.08f, 0.78f), kDark),
                    place(Vec3(0.0f, seatY + 0.02f, -0.38f)));
                add(MeshBuilder::cylinder(0.055f, 0.9f, 8, kChrome),
                    place(Vec3(0.22f, seatY - 0.2f, -0.3f), Vec3(96.0f, 0.0f, 0.0f)));
                add(MeshBuilder::box(Vec3(0.03f, 0.1f, 0.36f), kDark),
                    place(Vec3(0.28f, seatY - 0.19f, -0.34f)));
                lowPipes = false;
            }
            break;
    }
    // Exhausts: one on the right, a second on the left when the model has two. A header from
    // under the engine, then the silencer swept up beside the rear wheel, its tip above the
    // axle: clear of the tyre and plainly beside it.
    for (int i = 0; i < (lowPipes ? k.exhausts : 0); ++i) {
        const float x = i == 0 ? 0.24f : -0.24f;
        add(MeshBuilder::cylinder(0.035f, 0.42f, 8, kChrome),
            place(Vec3(x * 0.8f, r - 0.02f, -0.16f), Vec3(-95.0f, 0.0f, 0.0f)));
        add(MeshBuilder::cylinder(0.065f, 0.5f, 8, kChrome),
            place(Vec3(x, r + 0.16f, -0.58f), Vec3(-68.0f, 0.0f, 0.0f)));
        add(MeshBuilder::cylinder(0.045f, 0.05f, 8, kDark),
            place(Vec3(x, r + 0.26f, -0.82f), Vec3(-68.0f, 0.0f, 0.0f)));
    }
    return a.mesh;
}

// Steered front: fork legs, triple clamp, bars, headlight shell and mudguard. On the race
// bikes the rider brings a handlebar that turns on its own, so the fork comes without one.
lr::Mesh frontMesh(const BikeSpec& spec, float forkTop, bool withBars = true,
                   std::vector<BikePieces::Piece>* pieces = nullptr, const Mat4& frame = Mat4(1.0f)) {
    const float r = spec.looks.wheelRadius;
    const Color body = opaque(spec.looks.body);
    Assembly a;
    a.pieces = pieces;
    a.frame = frame;
    auto add = [&a](const lr::Mesh& part, const Mat4& at) { a.add(part, at); };
    const float length = forkTop - r;
    for (float side : {-1.0f, 1.0f})
        add(MeshBuilder::cylinder(0.035f, length, 8, kChrome),
            place(Vec3(side * kBeside, r + length * 0.5f, 0.1f - length * 0.12f), Vec3(-14.0f, 0.0f, 0.0f)));
    // The axle the legs hold, through the hub.
    a.mount(MeshBuilder::cylinder(0.03f, 2.0f * kBeside + 0.04f, 8, kMetal),
            place(Vec3(0.0f, r, kFrontWheelZ), Vec3(0.0f, 0.0f, 90.0f)));
    add(MeshBuilder::box(Vec3(2.0f * kBeside + 0.08f, 0.06f, 0.12f), kMetal),
        place(Vec3(0.0f, forkTop, -0.02f)));
    const float barWidth = spec.looks.shape == BikeShape::Cruiser ? 0.84f : 0.66f;
    if (withBars)
        add(MeshBuilder::cylinder(0.022f, barWidth, 6, kDark),
            place(Vec3(0.0f, forkTop + 0.1f, -0.06f), Vec3(0.0f, 0.0f, 90.0f)));
    add(MeshBuilder::cylinder(0.1f, 0.12f, 10, spec.looks.shape == BikeShape::Sport ? body : kDark),
        place(Vec3(0.0f, forkTop - 0.08f, 0.14f), Vec3(90.0f, 0.0f, 0.0f)));
    add(MeshBuilder::box(Vec3(0.18f, 0.04f, 0.46f), body),
        place(Vec3(0.0f, r * 2.0f + 0.08f, 0.12f), Vec3(-8.0f, 0.0f, 0.0f)));
    const BikeShape shape = spec.looks.shape;
    const int style = spec.looks.style;
    const Color accent = opaque(spec.looks.accent);
    const Color screen{0.16f, 0.2f, 0.26f, 1.0f};
    if (shape == BikeShape::Sport && style != 3) {
        add(MeshBuilder::wedge(Vec3(0.4f, 0.26f, 0.3f), body),
            place(Vec3(0.0f, std::max(forkTop - 0.2f, 2.0f * r + 0.2f), 0.16f), Vec3(-20.0f, 0.0f, 0.0f)));
        // A tinted screen over the nose: a low bubble on the racer, a tall one on the tourer.
        const float tall = style == 2 ? 0.34f : (style == 1 ? 0.2f : 0.14f);
        add(MeshBuilder::box(Vec3(style == 2 ? 0.42f : 0.32f, tall, 0.03f), screen),
            place(Vec3(0.0f, forkTop + tall * 0.35f, 0.14f), Vec3(-50.0f, 0.0f, 0.0f)));
    } else if (shape == BikeShape::Sport) {
        // The streetfighter's bare lamp under a small fly screen.
        add(MeshBuilder::box(Vec3(0.24f, 0.12f, 0.04f), body),
            place(Vec3(0.0f, forkTop + 0.02f, 0.16f), Vec3(-30.0f, 0.0f, 0.0f)));
    } else if (shape == BikeShape::Dirt && style == 1) {
        // The supermoto's number board over the lamp.
        add(MeshBuilder::box(Vec3(0.28f, 0.24f, 0.03f), accent),
            place(Vec3(0.0f, forkTop - 0.04f, 0.18f), Vec3(-18.0f, 0.0f, 0.0f)));
    } else if (shape == BikeShape::Naked && style == 1) {
        add(MeshBuilder::box(Vec3(0.22f, 0.14f, 0.03f), screen),
            place(Vec3(0.0f, forkTop + 0.02f, 0.16f), Vec3(-35.0f, 0.0f, 0.0f)));
    } else if (shape == BikeShape::Naked && style == 2) {
        // Fork gaiters and a grille over the lamp.
        for (float side : {-1.0f, 1.0f})
            add(MeshBuilder::cylinder(0.055f, 0.24f, 8, kDark),
                place(Vec3(side * (kBeside + 0.02f), r + 0.3f, 0.07f), Vec3(-14.0f, 0.0f, 0.0f)));
        add(MeshBuilder::box(Vec3(0.2f, 0.025f, 0.02f), kDark), place(Vec3(0.0f, forkTop - 0.08f, 0.235f)));
        add(MeshBuilder::box(Vec3(0.025f, 0.2f, 0.02f), kDark), place(Vec3(0.0f, forkTop - 0.08f, 0.235f)));
    } else if (shape == BikeShape::Cruiser && style == 1) {
        // The bagger's batwing fairing, with its screen, round the bars.
        add(MeshBuilder::box(Vec3(0.76f, 0.3f, 0.14f), body),
            place(Vec3(0.0f, std::max(forkTop - 0.04f, 2.0f * r + 0.22f), 0.09f)));
        add(MeshBuilder::box(Vec3(0.6f, 0.16f, 0.03f), screen),
            place(Vec3(0.0f, forkTop + 0.16f, 0.08f), Vec3(-20.0f, 0.0f, 0.0f)));
    }
    return a.mesh;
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

// Where the rider sits on this model and how the bars lie: the seat and lean of the shape.
RiderFit riderFit(const BikeSpec& spec, float forkTop, float barWidth) {
    const BikeShape shape = spec.looks.shape;
    RiderFit fit;
    fit.suit = spec.looks.rider;
    fit.helmet = spec.looks.body;
    fit.accent = spec.looks.accent;
    fit.seatY = seatHeight(spec.looks);
    fit.lean = shape == BikeShape::Sport ? 48.0f : (shape == BikeShape::Cruiser ? 10.0f : 28.0f);
    fit.barY = forkTop + 0.1f;
    fit.barZ = -0.06f;
    fit.barWidth = barWidth;
    return fit;
}

GameObject* buildBike(const std::string& path, const BikeSpec& spec) {
    const BikeLooks& k = spec.looks;
    const float r = k.wheelRadius;
    const float forkTop = k.shape == BikeShape::Dirt ? 1.08f : (k.shape == BikeShape::Cruiser ? 0.96f : 1.0f);
    const float barWidth = k.shape == BikeShape::Cruiser ? 0.84f : 0.66f;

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
    GameObject* frame = child(pose, "Frame");
    addMesh(frame, bodyMesh(spec), paintMaterial());
    GameObject* tail =
        child(pose, "Taillight", Vec3(0.0f, std::max(seatHeight(k) - 0.02f, 2.0f * r + 0.13f), -0.96f));
    addMesh(tail, MeshBuilder::box(Vec3(0.16f, 0.05f, 0.03f)), lampMaterial(Color(1.0f, 0.12f, 0.08f, 1.0f)));
    GameObject* tailHalo = child(tail, "Tailhalo", Vec3(0.0f, 0.0f, -0.04f));
    addMesh(tailHalo, glows::halo(0.32f), glows::glow(Color(1.0f, 0.12f, 0.06f, 0.8f), "Tailglow"));
    tailHalo->SetActive(false);
    bike->AddComponent<Nightlights>()->lights.push_back(tailHalo);

    GameObject* rear = child(pose, "Rearwheel", Vec3(0.0f, r, kRearWheelZ));
    addMesh(rear, wheelMesh(r, kMetal), paintMaterial());

    GameObject* front = child(pose, "Chasisobj", Vec3(0.0f, 0.0f, kFrontZ));
    control->Chasisobj = front;
    addMesh(child(front, "Fork"), frontMesh(spec, forkTop, false), paintMaterial());
    GameObject* frontWheel = child(front, "Frontwheel", Vec3(0.0f, r, kFrontWheelZ));
    addMesh(frontWheel, wheelMesh(r, kMetal), paintMaterial());
    const RiderParts rider = buildRider(pose, front, riderFit(spec, forkTop, barWidth));
    control->Handsobj = rider.hands;
    GameObject* lamp = child(front, "Headlamp", Vec3(0.0f, forkTop - 0.08f, 0.21f));
    addMesh(lamp, MeshBuilder::cylinder(0.085f, 0.02f, 10), lampMaterial(Color(1.0f, 0.97f, 0.85f, 1.0f)));
    lamp->transform().setLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    GameObject* beam = child(front, "Sportlightobj", Vec3(0.0f, forkTop - 0.05f, 0.3f));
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
    control->Allwheels = {rear, frontWheel};

    control->Fpsviewobj = rider.fpsMount;

    // Booster flame at the exhaust, with its roar: the flame lights with a whoomph, and both
    // the sound and the flame start whenever it shows. A white-hot core in an orange sheath in
    // a long blue jet, all of it light added onto the picture, a glow on the road under it and
    // embers trailing: the booster cannot be missed, by day or by night.
    GameObject* nitro = child(bike, "Nitroeffect", Vec3(0.2f, r + 0.2f, -0.9f));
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
    GameObject* roadGlow = child(nitro, "Flameglow", Vec3(0.0f, -(r + 0.18f), 0.9f));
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
    for (float z : {-0.68f, 0.72f}) {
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

BikePieces bikePieces(const BikeSpec& spec) {
    const BikeLooks& k = spec.looks;
    const float r = k.wheelRadius;
    const float forkTop = k.shape == BikeShape::Dirt ? 1.08f : (k.shape == BikeShape::Cruiser ? 0.96f : 1.0f);
    BikePieces out;
    bodyMesh(spec, &out.pieces);
    frontMesh(spec, forkTop, true, &out.pieces, glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, kFrontZ)));
    out.rearWheel = Vec3(0.0f, r, kRearWheelZ);
    out.frontWheel = Vec3(0.0f, r, kFrontZ + kFrontWheelZ);
    out.wheelRadius = r;
    out.tyreHalfWidth = kTyreWidth * 0.5f;
    return out;
}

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
    const BikeSpec& spec = table.bikes[static_cast<size_t>(index)];
    const BikeLooks& k = spec.looks;
    const float r = k.wheelRadius;
    const float forkTop = k.shape == BikeShape::Dirt ? 1.08f : (k.shape == BikeShape::Cruiser ? 0.96f : 1.0f);
    const float barWidth = k.shape == BikeShape::Cruiser ? 0.84f : 0.66f;

    GameObject* bike = GameObject::Create("Bikedisplay" + std::to_string(index + 1));
    addMesh(child(bike, "Frame"), bodyMesh(spec), paintMaterial());
    addMesh(child(bike, "Rearwheel", Vec3(0.0f, r, kRearWheelZ)), wheelMesh(r, kMetal), paintMaterial());
    GameObject* front = child(bike, "Chasisobj", Vec3(0.0f, 0.0f, kFrontZ));
    // The rider sits on it as in a race, and brings the handlebar.
    addMesh(child(front, "Fork"), frontMesh(spec, forkTop, false), paintMaterial());
    addMesh(child(front, "Frontwheel", Vec3(0.0f, r, kFrontWheelZ)), wheelMesh(r, kMetal), paintMaterial());
    buildRider(bike, front, riderFit(spec, forkTop, barWidth));
    GameObject* lamp = child(front, "Headlamp", Vec3(0.0f, forkTop - 0.08f, 0.21f));
    addMesh(lamp, MeshBuilder::cylinder(0.085f, 0.02f, 10), lampMaterial(Color(1.0f, 0.97f, 0.85f, 1.0f)));
    lamp->transform().setLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    GameObject* tail =
        child(bike, "Taillight", Vec3(0.0f, std::max(seatHeight(k) - 0.02f, 2.0f * r + 0.13f), -0.96f));
    addMesh(tail, MeshBuilder::box(Vec3(0.16f, 0.05f, 0.03f)), lampMaterial(Color(1.0f, 0.12f, 0.08f, 1.0f)));
    return bike;
}

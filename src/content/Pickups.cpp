// Coins, the loose coins of the magnet, and the booster/magnet pickup. Bright, simple
// shapes that read at speed: gold discs, an orange canister, a red horseshoe.
#include "content/Pickups.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "content/Safepalette.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/race/RotateScript.h"
#include "game/shared/Controlsettings.h"
#include "game/shared/GameNames.h"
#include "game/traffic/Checkbooster.h"
#include "game/traffic/Coinset.h"

namespace {

using lr::Color;
using lr::GameObject;
using lr::Mat4;
using lr::MeshBuilder;
using lr::Vec3;

// The height is used twice: as each coin's local height within a row and as a loose coin's
// starting height. The radius sizes the coin mesh and is the base for both trigger sizes below.
constexpr float kCoinHeight = 1.0f;  // where a riding bike's body is
constexpr float kCoinRadius = 0.5f;

// The turn is applied first, about the part's own origin, and the move second, so `p` is not swung
// round by `eulerDeg`. To orbit a part round the centre instead, multiply two of these, as the
// booster's fins do.
Mat4 place(const Vec3& p, const Vec3& eulerDeg = Vec3(0.0f)) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(lr::math::euler(eulerDeg));
}

std::shared_ptr<lr::Material> glowing(const Color& c, const char* name, float glow) {
    auto m = lr::Material::create(c, name);
    m->emission = Color(Vec3(c) * glow, 1.0f);
    return m;
}

// A disc standing across the road so the rider sees its face, with a raised rim.
std::shared_ptr<lr::Mesh> coinMesh() {
    // Built on the first call and kept for the whole run, so the coins of a row and the loose
    // coins draw the same mesh. Changing it through one coin would change them all.
    static std::shared_ptr<lr::Mesh> mesh = [] {
        lr::Mesh m;
        const Vec3 upright(90.0f, 0.0f, 0.0f);
        MeshBuilder::append(m, MeshBuilder::cylinder(kCoinRadius, 0.1f, 14, lr::hexColor(0xffc107)),
                            place(Vec3(0.0f), upright));
        // Narrower than the first disc (radius 0.31 against 0.5) but thicker (0.13 against 0.1),
        // so it stands 0.015 proud of both faces. At equal thickness the two faces would lie in
        // one plane and flicker.
        MeshBuilder::append(m, MeshBuilder::cylinder(kCoinRadius * 0.62f, 0.13f, 14, lr::hexColor(0xffe082)),
                            place(Vec3(0.0f), upright));
        m.name = "Coin";
        return MeshBuilder::share(std::move(m));
    }();
    return mesh;
}

std::shared_ptr<lr::Material> coinMaterial() {
    // White, because the two golds are already in the mesh's own colours.
    static auto m = glowing(Color(1.0f), "Coin", 0.35f);
    return m;
}

// The idle animation of every coin: one turn a second about its upright axis.
std::shared_ptr<const lr::AnimatorController> coinSpin() {
    static std::shared_ptr<const lr::AnimatorController> controller = [] {
        auto spin = std::make_shared<lr::AnimationClip>("Spin", 1.0f, true);
        // The last key is the same orientation as the first, so the clip restarts without a
        // visible jump. The key at 180 degrees is what spells out the turn between two ends that
        // look alike.
        spin->rotation(
            "", {{0.0f, Vec3(0.0f)}, {0.5f, Vec3(0.0f, 180.0f, 0.0f)}, {1.0f, Vec3(0.0f, 360.0f, 0.0f)}});
        auto c = std::make_shared<lr::AnimatorController>("Coin");
        c->addState("Spin", spin, 1.0f, true);
        return c;
    }();
    return controller;
}

// One body on the root carries the whole row; the coins are children with triggers and no bodies
// of their own, so they move together.
GameObject* buildCoinset() {
    GameObject* root = GameObject::Create(Paths::Coinset);
    auto* body = root->AddComponent<lr::Rigidbody>();
    body->useGravity = false;
    body->mass = 10.0f;
    // With gravity off and these axes frozen, the row keeps its height and its line along z, while
    // x and z stay free for whatever drives it.
    body->setConstraints(lr::RigidbodyConstraints::FreezeRotation |
                         lr::RigidbodyConstraints::FreezePositionY);
    auto* set = root->AddComponent<Coinset>();
    set->_Coinsetrigidbody = body;
    for (int i = 0; i < kCoinsPerSet; ++i) {
        GameObject* coin = GameObject::Create("Coin", root);
        coin->tag = Tags::Coin;
        // The root sits at the first coin, not the middle: with eight coins 3 apart, the last one
        // is at z = 21.
        coin->transform().setLocalPosition(Vec3(0.0f, kCoinHeight, static_cast<float>(i) * kCoinSpacing));
        coin->AddComponent<lr::MeshRenderer>(coinMesh(), coinMaterial());
        auto* zone = coin->AddComponent<lr::SphereCollider>();
        // The trigger is 0.7 in radius round a coin drawn at 0.5, so a near pass still collects
        // it. A loose coin gets no such margin.
        zone->radius = kCoinRadius + 0.2f;
        zone->isTrigger = true;
        // Both lists are filled in the same pass, so index i means the same coin in each. Keep
        // them in step if a coin is ever added elsewhere.
        set->Allcoins.push_back(coin);
        set->Allanimators.push_back(coin->AddComponent<lr::Animator>(coinSpin()));
    }
    return root;
}

// Unlike a coin of a row, this one has no body, carries its own tag and is turned by a
// RotateScript rather than by an Animator.
GameObject* buildLooseCoin() {
    GameObject* coin = GameObject::Create(Paths::Coinobj);
    coin->tag = Tags::Dummycoin;
    coin->transform().setPosition(Vec3(0.0f, kCoinHeight, 0.0f));
    coin->AddComponent<lr::MeshRenderer>(coinMesh(), coinMaterial());
    auto* zone = coin->AddComponent<lr::SphereCollider>();
    zone->radius = kCoinRadius;
    zone->isTrigger = true;
    coin->AddComponent<RotateScript>();
    return coin;
}

std::shared_ptr<lr::Mesh> boosterMesh() {
    static std::shared_ptr<lr::Mesh> mesh = [] {
        lr::Mesh m;
        MeshBuilder::append(m, MeshBuilder::cylinder(0.32f, 0.9f, 12, lr::hexColor(0xff6d00)));
        // A radius of 0.34 against the canister's 0.32 keeps the dark band outside the body, where
        // it can be seen.
        MeshBuilder::append(m, MeshBuilder::cylinder(0.34f, 0.12f, 12, lr::hexColor(0x263238)),
                            place(Vec3(0.0f, 0.3f, 0.0f)));
        MeshBuilder::append(m, MeshBuilder::cone(0.22f, 0.3f, 10, lr::hexColor(0xcfd8dc)),
                            place(Vec3(0.0f, 0.6f, 0.0f)));
        // Flame-coloured fins so it reads as "go faster".
        for (float a : {0.0f, 120.0f, 240.0f})
            MeshBuilder::append(m, MeshBuilder::wedge(Vec3(0.06f, 0.3f, 0.26f), lr::hexColor(0xffd600)),
                                place(Vec3(0.0f), Vec3(0.0f, a, 0.0f)) *
                                    place(Vec3(0.0f, -0.35f, 0.36f), Vec3(-90.0f, 0.0f, 0.0f)));
        m.name = "Booster";
        return MeshBuilder::share(std::move(m));
    }();
    return mesh;
}

// In the colour-blind-safe palette the magnet is blue, far from the booster's orange.
std::shared_ptr<lr::Mesh> magnetMesh(bool safe) {
    // One slot for each palette. A single static mesh would hold on to the colours of whichever
    // palette was asked for first, even after the setting changed.
    static std::shared_ptr<lr::Mesh> meshes[2];
    auto build = [safe] {
        lr::Mesh m;
        const Color red = lr::hexColor(safe ? Safepalette::Magnet : 0xe53935), steel = lr::hexColor(0xeceff1);
        // A horseshoe: the upper half of a ring standing across the road, with steel tips.
        const int n = 9;
        // The loop includes n, so it lays ten boxes, at 0, 20 and so on to 180 degrees. Neighbours
        // on the 0.4 arc are about 0.14 apart and each box is 0.2 wide, so they overlap into a
        // closed curve; each is also turned by its own angle to follow it.
        for (int i = 0; i <= n; ++i) {
            const float a = lr::math::kPi * static_cast<float>(i) / n;
            MeshBuilder::append(m, MeshBuilder::box(Vec3(0.2f, 0.2f, 0.2f), red),
                                place(Vec3(std::cos(a) * 0.4f, std::sin(a) * 0.4f, 0.0f),
                                      Vec3(0.0f, 0.0f, a * lr::math::kRad2Deg)));
        }
        // The legs continue the arc's ends at x = -0.4 and 0.4: red from y = 0 down to -0.3, then
        // steel from -0.3 to -0.46. The steel is 0.01 wider, so its sides stand just clear of the
        // red.
        for (float x : {-0.4f, 0.4f}) {
            MeshBuilder::append(m, MeshBuilder::box(Vec3(0.2f, 0.3f, 0.2f), red),
                                place(Vec3(x, -0.15f, 0.0f)));
            MeshBuilder::append(m, MeshBuilder::box(Vec3(0.21f, 0.16f, 0.21f), steel),
                                place(Vec3(x, -0.38f, 0.0f)));
        }
        m.name = "Magnet";
        return MeshBuilder::share(std::move(m));
    };
    std::shared_ptr<lr::Mesh>& mesh = meshes[safe ? 1 : 0];
    if (!mesh) mesh = build();
    return mesh;
}

// The body and the trigger belong to the root, so both looks share one pickup zone. Both children
// are built active and handed to Checkbooster.
GameObject* buildBooster() {
    GameObject* root = GameObject::Create(Paths::Booster);
    auto* body = root->AddComponent<lr::Rigidbody>();
    body->useGravity = false;
    body->mass = 5.0f;
    body->setConstraints(lr::RigidbodyConstraints::FreezeRotation |
                         lr::RigidbodyConstraints::FreezePositionY);
    auto* zone = root->AddComponent<lr::SphereCollider>();
    zone->radius = 0.85f;  // clear of the road it floats over
    zone->isTrigger = true;
    auto* pickup = root->AddComponent<Checkbooster>();
    pickup->_Currentboosterrigidbody = body;

    GameObject* booster = GameObject::Create("Boosterobj", root);
    booster->AddComponent<lr::MeshRenderer>(boosterMesh(), glowing(Color(1.0f), "Booster", 0.3f));
    booster->AddComponent<RotateScript>();
    pickup->Boosterobj = booster;
    GameObject* magnet = GameObject::Create("Magnetobj", root);
    // The palette is read while the pickup is being built; nothing here recolours one that already
    // exists.
    magnet->AddComponent<lr::MeshRenderer>(magnetMesh(Controlsettings::Safecolours()),
                                           glowing(Color(1.0f), "Magnet", 0.3f));
    magnet->AddComponent<RotateScript>();
    pickup->Magnetobj = magnet;
    return root;
}

}  // namespace

// Each prefab is registered under the same Paths constant that its builder gives the root as a
// name, so the two stay equal when a path changes.
void registerPickups(lr::Resources& resources) {
    resources.registerPrefab(Paths::Coinset, buildCoinset);
    resources.registerPrefab(Paths::Coinobj, buildLooseCoin);
    resources.registerPrefab(Paths::Booster, buildBooster);
}

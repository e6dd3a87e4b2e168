// The challenge checkpoint and the multiplayer finish: gates across the road that read from
// far away, in the flat, bright style of the rest of the road.
#include "content/Checkpoints.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/shared/GameNames.h"

namespace {

using lr::Color;
using lr::GameObject;
using lr::Mat4;
using lr::MeshBuilder;
using lr::Vec2;
using lr::Vec3;

constexpr float kPostX = 7.2f;  // outside the rails and the asphalt
constexpr float kPostHeight = 6.6f;
constexpr float kBannerY = 6.0f;

struct GateLook {
    Color post, band, banner, trim, lamp;
    bool chequered;  // the finish: a chequered banner and line
};

// Posts in bands, a banner across the top and a line on the road.
std::shared_ptr<lr::Mesh> gateMesh(const GateLook& k) {
    lr::Mesh m;
    auto add = [&m](const lr::Mesh& part, const Mat4& at) { MeshBuilder::append(m, part, at); };
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * kPostX;
        add(MeshBuilder::box(Vec3(1.2f, 0.3f, 1.2f), k.trim), lr::math::trs(Vec3(x, 0.15f, 0.0f)));
        for (int i = 0; i < 8; ++i) {
            const float h = kPostHeight / 8.0f;
            add(MeshBuilder::cylinder(0.28f, h, 10, i % 2 ? k.band : k.post),
                lr::math::trs(Vec3(x, 0.3f + h * (static_cast<float>(i) + 0.5f), 0.0f)));
        }
    }
    const float span = kPostX * 2.0f + 0.6f;
    add(MeshBuilder::box(Vec3(span, 1.5f, 0.35f), k.banner), lr::math::trs(Vec3(0.0f, kBannerY, 0.0f)));
    add(MeshBuilder::box(Vec3(span + 0.2f, 0.14f, 0.45f), k.trim),
        lr::math::trs(Vec3(0.0f, kBannerY + 0.78f, 0.0f)));
    add(MeshBuilder::box(Vec3(span + 0.2f, 0.14f, 0.45f), k.trim),
        lr::math::trs(Vec3(0.0f, kBannerY - 0.78f, 0.0f)));
    if (k.chequered) {
        // Two rows of squares on the banner's face, and a chequered line on the road.
        const float sq = 0.6f;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i * sq < span - sq; ++i) {
                if ((i + row) % 2) continue;
                const float x = -span * 0.5f + sq * (static_cast<float>(i) + 0.5f);
                add(MeshBuilder::box(Vec3(sq, sq, 0.04f), Color(0.05f, 0.05f, 0.06f, 1.0f)),
                    lr::math::trs(Vec3(x, kBannerY + sq * (row ? -0.5f : 0.5f), -0.2f)));
            }
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 21; ++i) {
                const Color c =
                    (i + row) % 2 ? Color(0.06f, 0.06f, 0.07f, 1.0f) : Color(0.96f, 0.96f, 0.96f, 1.0f);
                add(MeshBuilder::plane(Vec2(0.6f, 0.6f), 1, 1, c),
                    lr::math::trs(
                        Vec3(-6.0f + 0.6f * static_cast<float>(i), 0.015f, 0.6f * static_cast<float>(row))));
            }
        // Pennants on the posts.
        for (float side : {-1.0f, 1.0f})
            add(MeshBuilder::box(Vec3(0.05f, 0.7f, 1.1f), k.lamp),
                lr::math::trs(Vec3(side * kPostX, kPostHeight + 0.6f, 0.55f)));
    } else {
        // Forward chevrons on the banner and a bright line across the road.
        for (int i = -3; i <= 3; ++i) {
            const float x = static_cast<float>(i) * 1.9f;
            add(MeshBuilder::box(Vec3(0.16f, 0.9f, 0.05f), k.trim),
                lr::math::trs(Vec3(x - 0.2f, kBannerY, -0.2f), Vec3(0, 0, 35)));
            add(MeshBuilder::box(Vec3(0.16f, 0.9f, 0.05f), k.trim),
                lr::math::trs(Vec3(x + 0.2f, kBannerY, -0.2f), Vec3(0, 0, -35)));
        }
        add(MeshBuilder::plane(Vec2(12.4f, 0.8f), 1, 1, k.banner), lr::math::trs(Vec3(0.0f, 0.015f, 0.0f)));
    }
    m.name = k.chequered ? "Finishgate" : "Checkpointgate";
    return MeshBuilder::share(std::move(m));
}

// Lamps along the banner's underside: they glow, so the gate shows at night and through fog.
std::shared_ptr<lr::Mesh> lampMesh() {
    static std::shared_ptr<lr::Mesh> mesh = [] {
        lr::Mesh m;
        for (int i = -6; i <= 6; ++i)
            MeshBuilder::append(m, MeshBuilder::sphere(0.16f, 8, 4),
                                lr::math::trs(Vec3(static_cast<float>(i) * 1.15f, kBannerY - 0.95f, -0.1f)));
        m.name = "Gatelamps";
        return MeshBuilder::share(std::move(m));
    }();
    return mesh;
}

GameObject* buildGate(const char* name, const GateLook& look, const char* zoneTag) {
    GameObject* gate = GameObject::Create(name);
    gate->AddComponent<lr::MeshRenderer>(gateMesh(look), lr::Material::create(Color(1.0f), name));
    auto lamps = lr::Material::create(look.lamp, "Gatelamps");
    lamps->emission = look.lamp;
    GameObject* lampObj = GameObject::Create("Lamps", gate);
    lampObj->AddComponent<lr::MeshRenderer>(lampMesh(), lamps);

    GameObject* zone = GameObject::Create("Triggerzone", gate);
    zone->tag = zoneTag;
    // Rays look through it: to the rival's probes and the traffic's it is no obstacle.
    zone->layer = lr::Physics::IgnoreRaycastLayer;
    auto* box = zone->AddComponent<lr::BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(CheckpointZone::kWidth, CheckpointZone::kHeight, CheckpointZone::kDepth);
    box->center = Vec3(0.0f, CheckpointZone::kHeight * 0.5f, CheckpointZone::kDepth * 0.5f);
    return gate;
}

}  // namespace

void registerCheckpoints(lr::Resources& resources) {
    resources.registerPrefab(Paths::Checkpoint, [] {
        const GateLook look{lr::hexColor(0xf2f2ee), lr::hexColor(0x25a244), lr::hexColor(0x1f9d55),
                            lr::hexColor(0xffe14d), lr::hexColor(0xb6ff7a), false};
        return buildGate(Paths::Checkpoint, look, Tags::Checkpoint);
    });
    resources.registerPrefab(Paths::MultiplayerCheckpoint, [] {
        const GateLook look{lr::hexColor(0xf2f2ee), lr::hexColor(0x1b1d22), lr::hexColor(0xf4f4f4),
                            lr::hexColor(0xe53935), lr::hexColor(0xffd23a), true};
        return buildGate(Paths::MultiplayerCheckpoint, look, Tags::Multiplayercheckpoint);
    });
}

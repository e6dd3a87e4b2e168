// The rider on every bike: legs on the pegs, a torso that breathes with the ride, arms of
// three bones that the animator's IK lays onto the grips of a handlebar that really turns.
#include "content/Rider.h"

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/race/hands.h"

using lr::Color;
using lr::GameObject;
using lr::Mat4;
using lr::MeshBuilder;
using lr::Quat;
using lr::Vec3;

namespace {

const Color kGlove{0.12f, 0.12f, 0.13f, 1.0f};
const Color kBoot{0.13f, 0.13f, 0.15f, 1.0f};
const Color kVisor{0.1f, 0.14f, 0.2f, 1.0f};
const Color kBar{0.16f, 0.16f, 0.18f, 1.0f};
const Color kGrip{0.07f, 0.07f, 0.08f, 1.0f};
const Color kChrome{0.82f, 0.84f, 0.88f, 1.0f};

Mat4 place(const Vec3& p, const Vec3& eulerDeg = Vec3(0.0f)) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(lr::math::euler(eulerDeg));
}

std::shared_ptr<lr::Material> riderMaterial() {
    static auto m = lr::Material::create(Color(1.0f), "Rider");
    return m;
}

GameObject* meshChild(GameObject* parent, const char* name, lr::Mesh mesh) {
    GameObject* g = GameObject::Create(name, parent);
    mesh.name = name;
    g->AddComponent<lr::MeshRenderer>(MeshBuilder::share(std::move(mesh)), riderMaterial());
    return g;
}

lr::Mesh part(const lr::Mesh& shape, const Mat4& at = Mat4(1.0f)) {
    lr::Mesh m;
    MeshBuilder::append(m, shape, at);
    return m;
}

/// A limb segment from a to b (world points), as a child of `joint` that keeps the shape
/// along the bone however the joint turns.
void bone(GameObject* joint, const char* name, const Vec3& a, const Vec3& b, float thickness,
          const Color& c) {
    GameObject* g =
        meshChild(joint, name, part(MeshBuilder::box(Vec3(thickness, thickness, glm::length(b - a)), c)));
    g->transform().setPosition((a + b) * 0.5f);
    g->transform().setRotation(lr::math::lookRotation(b - a));
}

/// A gloved hand closed round a grip, in the hand's own frame (x across, z ahead).
lr::Mesh gloveMesh(float scale, const Color& knuckles) {
    lr::Mesh m;
    MeshBuilder::append(m, MeshBuilder::box(Vec3(0.1f, 0.09f, 0.13f) * scale, kGlove));
    MeshBuilder::append(m, MeshBuilder::box(Vec3(0.1f, 0.03f, 0.05f) * scale, knuckles),
                        place(Vec3(0.0f, 0.05f, 0.02f) * scale));
    return m;
}

lr::Mesh fingersMesh(float scale) {
    // Curled over the top of the grip and down in front of it.
    return part(MeshBuilder::box(Vec3(0.1f, 0.07f, 0.045f) * scale, kGlove),
                place(Vec3(0.0f, -0.02f, 0.085f) * scale));
}

/// A rod from a to b: a cylinder (which stands on y) laid along the segment.
Mat4 rodAlong(const Vec3& a, const Vec3& b) {
    return glm::translate(Mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(lr::math::lookRotation(b - a)) *
           glm::mat4_cast(lr::math::euler(Vec3(90.0f, 0.0f, 0.0f)));
}

/// A box whose z runs from a to b.
Mat4 boxAlong(const Vec3& a, const Vec3& b) {
    return glm::translate(Mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(lr::math::lookRotation(b - a));
}

void rod(lr::Mesh& m, const Vec3& a, const Vec3& b, float radius, const Color& c, int sides = 6) {
    MeshBuilder::append(m, MeshBuilder::cylinder(radius, glm::length(b - a), sides, c), rodAlong(a, b));
}

/// The handlebar in its own frame: the grips on the x axis, the clamp `barRise` below.
lr::Mesh handlebarMesh(const RiderFit& fit) {
    lr::Mesh m;
    const float grip = fit.barWidth * 0.5f - 0.07f;
    const float inner = grip - 0.07f;  // where a grip's rubber begins
    const float clampY = -fit.barRise;
    auto clampBlock = [&](float z) {
        MeshBuilder::append(m, MeshBuilder::box(Vec3(0.12f, 0.05f, 0.08f), kChrome), place(Vec3(0.0f, clampY, z)));
    };
    switch (fit.bars) {
        case BarStyle::Straight:
        case BarStyle::Braced:
            rod(m, Vec3(-inner, 0.0f, 0.0f), Vec3(inner, 0.0f, 0.0f), 0.022f, kBar);
            clampBlock(0.0f);
            if (fit.barRise > 0.06f)
                for (float side : {-1.0f, 1.0f})
                    rod(m, Vec3(side * 0.05f, clampY, 0.0f), Vec3(side * 0.05f, -0.01f, 0.0f), 0.018f, kChrome, 5);
            if (fit.bars == BarStyle::Braced) {
                rod(m, Vec3(-0.15f, 0.06f, 0.0f), Vec3(0.15f, 0.06f, 0.0f), 0.016f, kBar, 5);
                MeshBuilder::append(m, MeshBuilder::box(Vec3(0.14f, 0.05f, 0.05f), kGrip), place(Vec3(0.0f, 0.06f, 0.0f)));
                for (float side : {-1.0f, 1.0f})
                    rod(m, Vec3(side * 0.15f, 0.06f, 0.0f), Vec3(side * 0.22f, 0.0f, 0.0f), 0.016f, kBar, 5);
            }
            break;
        case BarStyle::Pullback: {
            const float ahead = 0.12f;
            rod(m, Vec3(-0.15f, 0.0f, ahead), Vec3(0.15f, 0.0f, ahead), 0.022f, kChrome);
            for (float side : {-1.0f, 1.0f})
                rod(m, Vec3(side * 0.15f, 0.0f, ahead), Vec3(side * inner, 0.0f, 0.0f), 0.022f, kChrome);
            clampBlock(ahead);
            if (fit.barRise > 0.06f)
                for (float side : {-1.0f, 1.0f})
                    rod(m, Vec3(side * 0.05f, clampY, ahead), Vec3(side * 0.05f, -0.01f, ahead), 0.018f, kChrome, 5);
            break;
        }
        case BarStyle::Apes:
            clampBlock(0.02f);
            for (float side : {-1.0f, 1.0f}) {
                rod(m, Vec3(side * 0.07f, clampY, 0.02f), Vec3(side * (inner - 0.03f), -0.01f, 0.0f), 0.022f, kChrome);
                rod(m, Vec3(side * (inner - 0.04f), 0.0f, 0.0f), Vec3(side * inner, 0.0f, 0.0f), 0.022f, kChrome);
            }
            rod(m, Vec3(-0.1f, clampY + 0.12f, 0.02f), Vec3(0.1f, clampY + 0.12f, 0.02f), 0.014f, kChrome, 5);
            break;
        case BarStyle::Clipons:
            // Clamped to the fork legs just under the top clamp.
            for (float side : {-1.0f, 1.0f}) {
                const Vec3 clamp(side * fit.clampSpread, clampY - 0.07f, 0.02f);
                MeshBuilder::append(m, MeshBuilder::cylinder(0.042f, 0.06f, 8, kBar), place(clamp));
                rod(m, clamp, Vec3(side * inner, 0.0f, 0.0f), 0.02f, kBar);
            }
            break;
    }
    for (float side : {-1.0f, 1.0f}) {
        rod(m, Vec3(side * (grip - 0.07f), 0.0f, 0.0f), Vec3(side * (grip + 0.07f), 0.0f, 0.0f), 0.032f, kGrip, 8);
        // Levers in front of the grips.
        MeshBuilder::append(m, MeshBuilder::box(Vec3(0.16f, 0.012f, 0.02f), kChrome),
                            place(Vec3(side * (grip - 0.02f), 0.0f, 0.07f), Vec3(0.0f, side * 12.0f, 0.0f)));
    }
    return m;
}

/// The riding loop (a little breathing of the torso) and the hands open or closed on the
/// grips. One clip per pair of hand states, because the machine plays one state at a time.
std::shared_ptr<const lr::AnimatorController> riderController(const Vec3& hips, float lean) {
    auto c = std::make_shared<lr::AnimatorController>("Rider");
    c->addBool("rightOpen", false);
    c->addBool("leftOpen", false);
    const char* leftFingers = "Torso/Leftupperarm/Leftforearm/Lefthand/Fingers";
    const char* rightFingers = "Torso/Rightupperarm/Rightforearm/Righthand/Fingers";
    const float cycle = 0.9f;
    for (int state = 0; state < 4; ++state) {
        const bool rightOpen = (state & 1) != 0, leftOpen = (state & 2) != 0;
        const std::string name = std::string("Ride") + (rightOpen ? "R" : "") + (leftOpen ? "L" : "");
        auto clip = std::make_shared<lr::AnimationClip>(name, cycle, true);
        clip->position("Torso",
                       {{0.0f, hips}, {cycle * 0.5f, hips + Vec3(0.0f, 0.012f, 0.004f)}, {cycle, hips}});
        clip->rotation("Torso", {{0.0f, Vec3(lean, 0.0f, 0.0f)},
                                 {cycle * 0.5f, Vec3(lean + 1.2f, 0.0f, 0.0f)},
                                 {cycle, Vec3(lean, 0.0f, 0.0f)}});
        clip->rotation(leftFingers, {{0.0f, Vec3(leftOpen ? -70.0f : 0.0f, 0.0f, 0.0f)}});
        clip->rotation(rightFingers, {{0.0f, Vec3(rightOpen ? -70.0f : 0.0f, 0.0f, 0.0f)}});
        c->addState(name, clip, 1.0f, true);

        lr::AnimatorTransition to;
        to.from = std::string(lr::AnimatorController::kAnyState);
        to.to = name;
        to.duration = 0.12f;
        to.conditions.push_back({lr::AnimatorCondition::Mode::BoolIs, "rightOpen", rightOpen});
        to.conditions.push_back({lr::AnimatorCondition::Mode::BoolIs, "leftOpen", leftOpen});
        c->addTransition(to);
    }
    return c;
}

struct Arm {
    GameObject* upper;
    GameObject* lower;
    GameObject* hand;
    GameObject* hint;
};

/// One arm from the shoulder (a joint on the torso) to the grip goal, bent at the elbow away
/// from the body, with its elbow hint further out the same way.
Arm buildArm(GameObject* torso, GameObject* pose, float side, const Vec3& shoulderLocal, GameObject* goal,
             const Color& suit, const Color& accent) {
    const char* names[2][4] = {{"Leftupperarm", "Leftforearm", "Lefthand", "Leftelbowhint"},
                               {"Rightupperarm", "Rightforearm", "Righthand", "Rightelbowhint"}};
    const auto& n = names[side > 0.0f ? 1 : 0];
    const Vec3 s = torso->transform().transformPoint(shoulderLocal);
    const Vec3 g = goal->transform().position();
    // A bend of 0.36 of the reach gives an arm some 23% longer than the reach: elbows out,
    // and long enough for the far grip when the bar is on full lock.
    const Vec3 bend = pose->transform().transformDirection(glm::normalize(Vec3(side * 1.0f, -0.55f, -0.2f)));
    const Vec3 e = (s + g) * 0.5f + bend * (0.36f * glm::length(g - s));

    Arm arm{};
    arm.upper = GameObject::Create(n[0], torso);
    arm.upper->transform().setPosition(s);
    arm.upper->transform().setRotation(pose->transform().rotation());
    bone(arm.upper, "Upperarmmesh", s, e, 0.11f, suit);
    arm.lower = GameObject::Create(n[1], arm.upper);
    arm.lower->transform().setPosition(e);
    bone(arm.lower, "Forearmmesh", e, g, 0.095f, suit);
    arm.hand = GameObject::Create(n[2], arm.lower);
    arm.hand->transform().setPosition(g);
    arm.hand->transform().setRotation(goal->transform().rotation());
    meshChild(arm.hand, "Glove", gloveMesh(1.0f, accent));
    meshChild(arm.hand, "Fingers", fingersMesh(1.0f));
    arm.hint = GameObject::Create(n[3], torso);
    arm.hint->transform().setPosition(e + bend * 0.35f);
    return arm;
}

}  // namespace

void riderLegs(const RiderFit& fit, const std::function<void(const lr::Mesh&, const Mat4&, bool)>& add) {
    // Thigh and shin of fixed length, the knee bent forward and up to meet both the seat and
    // the peg; a leg that cannot reach is laid straight along the way.
    const float thigh = 0.45f, shin = 0.43f;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 hip(side * 0.16f, fit.seatY + 0.07f, fit.hipZ + 0.06f);
        const Vec3 ankle(side * 0.2f, fit.pegY + 0.12f, fit.pegZ - 0.05f);
        const glm::vec2 h(hip.z, hip.y), a(ankle.z, ankle.y);
        const glm::vec2 d = a - h;
        const float reach = glm::length(d);
        const glm::vec2 dir = d / std::max(reach, 1e-4f);
        glm::vec2 k;
        if (reach >= thigh + shin - 1e-3f) {
            k = h + dir * (reach * thigh / (thigh + shin));
        } else {
            const float along = (thigh * thigh - shin * shin + reach * reach) / (2.0f * reach);
            const float out = std::sqrt(std::max(thigh * thigh - along * along, 0.0f));
            k = h + dir * along + glm::vec2(-dir.y, dir.x) * out;
        }
        const Vec3 knee(side * fit.kneeOut, k.y, k.x);
        // Each bone a little long, so the joints close.
        const Vec3 hk = glm::normalize(knee - hip), ka = glm::normalize(ankle - knee);
        add(MeshBuilder::box(Vec3(0.15f, 0.15f, glm::length(knee - hip) + 0.1f)),
            boxAlong(hip - hk * 0.02f, knee + hk * 0.04f), false);
        add(MeshBuilder::box(Vec3(0.12f, 0.13f, glm::length(ankle - knee) + 0.08f)),
            boxAlong(knee - ka * 0.04f, ankle + ka * 0.02f), false);
        add(MeshBuilder::box(Vec3(0.12f, 0.1f, 0.24f), kBoot),
            place(Vec3(side * 0.2f, fit.pegY + 0.05f, fit.pegZ + 0.03f)), true);
    }
}

RiderParts buildRider(GameObject* pose, GameObject* front, const RiderFit& fit) {
    const Color suit(fit.suit, 1.0f), helmet(fit.helmet, 1.0f), accent(fit.accent, 1.0f);
    RiderParts out;

    // The handlebar first: the hand goals sit on its grips.
    GameObject* bar = GameObject::Create("Steeringobj", front);
    bar->transform().setLocalPosition(Vec3(0.0f, fit.barY, fit.barZ));
    {
        lr::Mesh m = handlebarMesh(fit);
        m.name = "Handlebar";
        bar->AddComponent<lr::MeshRenderer>(MeshBuilder::share(std::move(m)), riderMaterial());
    }
    out.handlebar = bar;
    GameObject* goals[2];
    const float grip = fit.barWidth * 0.5f - 0.07f;
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        goals[i] = GameObject::Create(i == 0 ? "Lefthandgoal" : "Righthandgoal", bar);
        goals[i]->transform().setLocalPosition(Vec3(side * grip, 0.0f, 0.0f));
    }
    // The close-up hands of the first-person view, a size up so they cover the rider's own.
    GameObject* closeUp = GameObject::Create("Handsobj", bar);
    for (int i = 0; i < 2; ++i) {
        lr::Mesh m = gloveMesh(1.15f, accent);
        MeshBuilder::append(m, fingersMesh(1.15f));
        GameObject* g = meshChild(closeUp, i == 0 ? "Leftclosehand" : "Rightclosehand", std::move(m));
        g->transform().setLocalPosition(goals[i]->transform().localPosition());
    }
    out.hands = closeUp;

    GameObject* rider = GameObject::Create("Rider", pose);
    out.rider = rider;
    {
        lr::Mesh legs;
        // The legs come white, to take the suit's colour; the boots in their own.
        riderLegs(fit, [&](const lr::Mesh& box, const Mat4& at, bool boot) {
            MeshBuilder::append(legs, box, at, boot ? Color(1.0f) : suit);
        });
        meshChild(rider, "Legs", std::move(legs));
    }

    const Vec3 hips(0.0f, fit.seatY + 0.1f, fit.hipZ);
    GameObject* torso = GameObject::Create("Torso", rider);
    torso->transform().setLocalPosition(hips);
    torso->transform().setLocalEulerAngles(Vec3(fit.lean, 0.0f, 0.0f));
    {
        lr::Mesh chest;
        MeshBuilder::append(chest, MeshBuilder::box(Vec3(0.38f, 0.56f, 0.24f), suit),
                            place(Vec3(0.0f, 0.3f, 0.0f)));
        MeshBuilder::append(chest, MeshBuilder::box(Vec3(0.39f, 0.1f, 0.25f), accent),
                            place(Vec3(0.0f, 0.35f, 0.0f)));
        MeshBuilder::append(chest,
                            MeshBuilder::box(Vec3(0.3f, 0.36f, 0.06f), lr::Color(Vec3(suit) * 0.7f, 1.0f)),
                            place(Vec3(0.0f, 0.3f, -0.14f)));
        meshChild(torso, "Chest", std::move(chest));
    }
    GameObject* head = GameObject::Create("Head", torso);
    head->transform().setLocalPosition(Vec3(0.0f, 0.68f, 0.0f));
    head->transform().setLocalEulerAngles(Vec3(-fit.lean, 0.0f, 0.0f));  // eyes on the road
    {
        lr::Mesh m;
        MeshBuilder::append(m, MeshBuilder::sphere(0.17f, 10, 6, helmet));
        MeshBuilder::append(m, MeshBuilder::box(Vec3(0.26f, 0.1f, 0.08f), kVisor),
                            place(Vec3(0.0f, 0.01f, 0.14f)));
        MeshBuilder::append(m, MeshBuilder::box(Vec3(0.2f, 0.05f, 0.06f), accent),
                            place(Vec3(0.0f, -0.08f, 0.14f)));
        meshChild(head, "Helmet", std::move(m));
    }

    auto* animator = rider->AddComponent<lr::Animator>(riderController(hips, fit.lean));
    auto* pose_ = rider->AddComponent<hands>();
    pose_->anim = animator;
    pose_->Steeringobj = bar;
    pose_->leftIkTarget = goals[0];
    pose_->rightIkTarget = goals[1];
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        Arm arm = buildArm(torso, pose, side, Vec3(side * 0.21f, 0.5f, 0.02f), goals[i], suit, accent);
        animator->setIkChain(i == 0 ? lr::AvatarIKGoal::LeftHand : lr::AvatarIKGoal::RightHand,
                             &arm.upper->transform(), &arm.lower->transform(), &arm.hand->transform());
        (i == 0 ? pose_->hintLeft : pose_->hintRight) = arm.hint;
    }

    // The first-person camera settles 0.4 behind and 0.24 above its mount, a little left, and
    // pitched 22 degrees down from it. The mount itself looks 8 degrees up, so the rider looks
    // 14 degrees down the road: the horizon and the traffic ahead in the top third of the view,
    // the bars and the road just ahead below. It sits so that the camera ends at the rider's
    // eyes, inside the helmet (which the near plane then leaves out).
    const Vec3 eyes =
        head->transform().position() + pose->transform().transformDirection(Vec3(0.0f, -0.02f, -0.08f));
    GameObject* mount = GameObject::Create("Fpsviewobj", pose);
    mount->transform().setLocalEulerAngles(Vec3(-kFirstPersonMountLift, 0.0f, 0.0f));
    mount->transform().setPosition(eyes - mount->transform().transformDirection(Vec3(-0.05f, 0.24f, -0.4f)));
    out.fpsMount = mount;
    return out;
}

/*
 * Turns the handlebar with the player's steering and keeps the rider's hands on it. Start stores
 * the rest poses of the bar and of both hand targets; LateUpdate smooths the steering into
 * steerangle and poses all three from those rest poses. OnAnimatorIK then hands the targets' world
 * poses to the animator as goals for the arms. Parts that are not set are skipped one by one, so a
 * rig with a single hand target still works.
 */
#include "game/race/hands.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "game/race/Gamecontrol.h"

using lr::Vec3;
namespace math = lr::math;

namespace {

constexpr float kDeadZone = 0.05f;    // steering this small counts as none
constexpr float kFullLock = 30.0f;    // handlebar angle at full steering
constexpr float kTurnInRate = 25.0f;  // a quick turn-in...
constexpr float kReturnRate = 2.0f;   // ...and a slow return to straight
constexpr float kWristStart = 40.0f;  // the wrists only turn past this handlebar angle
constexpr float kWristMax = 60.0f;
constexpr float kWristShift = 0.0013f;  // sideways slide of a hand per degree of wrist turn

}  // namespace

void hands::Start() {
    // An animator set with the scene wins; after that the object itself is searched, then its
    // children.
    if (!anim) anim = gameObject().GetComponent<lr::Animator>();
    if (!anim) anim = gameObject().GetComponentInChildren<lr::Animator>(true);
    // These must be the untouched poses. LateUpdate rebuilds each pose from them every frame, so
    // offsets do not pile up.
    if (lr::GameObject* right = rightIkTarget.get()) {
        rightHandDefaulRot = right->transform().localRotation();
        rightHandDefaultPos = right->transform().localPosition();
    }
    if (lr::GameObject* left = leftIkTarget.get()) {
        leftHandDefaulRot = left->transform().localRotation();
        leftHandDefaultPos = left->transform().localPosition();
    }
    if (lr::GameObject* bar = Steeringobj.get()) rot = bar->transform().localRotation();
}

void hands::LateUpdate() {
    const float dt = lr::Runtime::current().time().deltaTime();
    const float steer = Gamecontrol::Steerinput;
    // The rate times the frame time is the share of the gap closed in one frame. At 0.02 s and
    // full steering that is 0.5, so the angle goes 0, 15, 22.5 towards 30; on release it is 0.04,
    // so 30 falls to 28.8.
    if (std::fabs(steer) > kDeadZone)
        steerangle = math::lerp(steerangle, steer * kFullLock, kTurnInRate * dt);
    else
        steerangle = math::lerp(steerangle, 0.0f, kReturnRate * dt);

    // The rest rotation stands first in the product, so the bar turns about its own y axis however
    // it is tilted on the bike.
    if (lr::GameObject* bar = Steeringobj.get())
        bar->transform().setLocalRotation(rot * math::angleAxis(steerangle, Vec3(0.0f, 1.0f, 0.0f)));

    rightHandAngle = math::clamp(-kWristStart - steerangle, 0.0f, kWristMax);
    leftHandAngle = math::clamp(steerangle - kWristStart, 0.0f, kWristMax);

    if (lr::GameObject* right = rightIkTarget.get()) {
        lr::Transform& t = right->transform();
        t.setLocalRotation(rightHandDefaulRot * math::euler(-rightHandAngle, 0.0f, rightHandAngle * 0.5f));
        t.setLocalPosition(rightHandDefaultPos - Vec3(rightHandAngle * kWristShift, 0.0f, 0.0f));
    }
    if (lr::GameObject* left = leftIkTarget.get()) {
        lr::Transform& t = left->transform();
        t.setLocalRotation(leftHandDefaulRot * math::euler(-leftHandAngle, 0.0f, -leftHandAngle * 0.5f));
        t.setLocalPosition(leftHandDefaultPos - Vec3(-leftHandAngle * kWristShift, 0.0f, 0.0f));
    }

    if (lr::Animator* a = anim.get()) {
        a->SetBool("rightOpen", false);
        a->SetBool("leftOpen", false);
    }
}

// One weight per side drives the elbow hint, the hand position and the hand rotation, so lowering
// ikWeightLeft1 frees the left arm as a whole. Positions and rotations are passed in world space,
// although LateUpdate sets the targets locally, so the hands follow the moving bike too.
void hands::OnAnimatorIK(int) {
    lr::Animator* a = anim.get();
    if (!a) return;
    if (lr::GameObject* h = hintLeft.get()) {
        a->SetIKHintPositionWeight(lr::AvatarIKHint::LeftElbow, ikWeightLeft1);
        a->SetIKHintPosition(lr::AvatarIKHint::LeftElbow, h->transform().position());
    }
    if (lr::GameObject* h = hintRight.get()) {
        a->SetIKHintPositionWeight(lr::AvatarIKHint::RightElbow, ikWeightRight1);
        a->SetIKHintPosition(lr::AvatarIKHint::RightElbow, h->transform().position());
    }
    if (lr::GameObject* g = leftIkTarget.get()) {
        a->SetIKPositionWeight(lr::AvatarIKGoal::LeftHand, ikWeightLeft1);
        a->SetIKRotationWeight(lr::AvatarIKGoal::LeftHand, ikWeightLeft1);
        a->SetIKPosition(lr::AvatarIKGoal::LeftHand, g->transform().position());
        a->SetIKRotation(lr::AvatarIKGoal::LeftHand, g->transform().rotation());
    }
    if (lr::GameObject* g = rightIkTarget.get()) {
        a->SetIKPositionWeight(lr::AvatarIKGoal::RightHand, ikWeightRight1);
        a->SetIKRotationWeight(lr::AvatarIKGoal::RightHand, ikWeightRight1);
        a->SetIKPosition(lr::AvatarIKGoal::RightHand, g->transform().position());
        a->SetIKRotation(lr::AvatarIKGoal::RightHand, g->transform().rotation());
    }
}

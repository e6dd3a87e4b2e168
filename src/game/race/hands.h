#pragma once
#include "engine/core/Engine.h"

namespace lr {
class Animator;
}

/// Poses the rider on a bike: turns the handlebar with a smoothed steering angle and keeps
/// the hands on the grips through the animator's limb IK, elbows pulled towards hint points.
/// On every bike it follows the player's steering, the rival's bike included. The hand goals
/// are children of the handlebar, so the hands turn with it. Angles in degrees.
/// Main thread only.
class hands : public lr::Behaviour {
  public:
    lr::Ref<lr::Animator> anim;  // the rider's animator, found at start when not set
    float ikWeightLeft1 = 1.0f;  // 1: the left hand and elbow fully on their goal and hint
    float ikWeightRight1 = 1.0f;
    lr::Ref<lr::GameObject> leftIkTarget;  // hand goals, on the grips
    lr::Ref<lr::GameObject> rightIkTarget;
    lr::Ref<lr::GameObject> hintLeft;  // elbow hints
    lr::Ref<lr::GameObject> hintRight;
    float steerangle = 0.0f;      // smoothed handlebar angle, -30..30
    float rightHandAngle = 0.0f;  // extra wrist turn, 0..60
    float leftHandAngle = 0.0f;
    lr::Quat rightHandDefaulRot{1.0f, 0.0f, 0.0f, 0.0f};  // the goals' local pose as laid out
    lr::Vec3 rightHandDefaultPos{0.0f};
    lr::Quat leftHandDefaulRot{1.0f, 0.0f, 0.0f, 0.0f};
    lr::Vec3 leftHandDefaultPos{0.0f};
    lr::Ref<lr::GameObject> Steeringobj;   // the handlebar
    lr::Quat rot{1.0f, 0.0f, 0.0f, 0.0f};  // the handlebar's local rotation as laid out

    void Start() override;
    void LateUpdate() override;
    void OnAnimatorIK(int layer) override;
};

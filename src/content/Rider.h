#pragma once
#include "engine/core/Mathf.h"

namespace lr {
class GameObject;
}

/// How a rider sits on one bike model, in the bike's pose frame (+z ahead, y up, world
/// units) and how the rider looks (RGB colours, 0..1).
struct RiderFit {
    lr::Vec3 suit{0.15f, 0.2f, 0.4f};
    lr::Vec3 helmet{0.8f, 0.2f, 0.2f};
    lr::Vec3 accent{0.95f, 0.95f, 0.95f};
    float seatY = 0.86f;     // top of the seat
    float lean = 28.0f;      // torso forward of upright, degrees
    float barY = 1.1f;       // handlebar height, in the steered front's frame
    float barZ = -0.06f;     // handlebar along z, in the steered front's frame
    float barWidth = 0.66f;  // grip end to grip end
};

/// What buildRider made that the bike's controller needs.
struct RiderParts {
    lr::GameObject* rider = nullptr;      // animator and pose behaviour
    lr::GameObject* handlebar = nullptr;  // turns with the steering, carries the hand goals
    lr::GameObject* hands = nullptr;      // the close-up hands of the first-person view
    lr::GameObject* fpsMount = nullptr;   // where the first-person camera rides
};

/// How far the first-person mount looks up, in degrees: the camera's 22 degrees down from it
/// leave the rider looking 14 degrees down the road.
inline constexpr float kFirstPersonMountLift = 8.0f;

/// Seats a rider on a bike: the body on `pose`, arms that reach the grips by IK with their
/// elbows drawn to hint points, a handlebar of its own on the steered `front`, the close-up
/// first-person hands (hidden until that view) and the first-person mount at the eyes.
RiderParts buildRider(lr::GameObject* pose, lr::GameObject* front, const RiderFit& fit);

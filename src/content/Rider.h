#pragma once
#include <functional>

#include "engine/core/Mathf.h"

namespace lr {
class GameObject;
class Mesh;
}  // namespace lr

/// How a handlebar is bent: a straight bar on risers, one braced across, clip-ons low on the
/// fork legs, a bar that sweeps back to the rider, or tall apes.
enum class BarStyle { Straight, Braced, Clipons, Pullback, Apes };

/// How a rider sits on one bike model, in the bike's pose frame (+z ahead, y up, world
/// units) and how the rider looks (RGB colours, 0..1).
struct RiderFit {
    lr::Vec3 suit{0.15f, 0.2f, 0.4f};
    lr::Vec3 helmet{0.8f, 0.2f, 0.2f};
    lr::Vec3 accent{0.95f, 0.95f, 0.95f};
    float seatY = 0.86f;     // top of the seat
    float hipZ = -0.3f;      // where the hips sit on it, along the bike
    float pegY = 0.37f;      // the foot pegs' top, where the boots' soles rest
    float pegZ = 0.1f;       //   and how far along the bike they are
    float kneeOut = 0.2f;    // the knees' distance from the centre line
    float lean = 28.0f;      // torso forward of upright, degrees
    float barY = 1.1f;       // handlebar (the grips' line) height, in the steered front's frame
    float barZ = -0.06f;     // handlebar along z, in the steered front's frame
    float barWidth = 0.66f;  // grip end to grip end
    BarStyle bars = BarStyle::Straight;
    float barRise = 0.1f;     // from the top clamp up to the grips (below it for clip-ons)
    float clampSpread = 0.1f; // a clip-on's clamp: how far out on the fork leg
};

/// The rider's legs, seat to pegs, one box at a time in the bike's pose frame, as buildRider
/// makes them: thighs and shins in white (for the suit's colour), and the boots (`boot` set).
void riderLegs(const RiderFit& fit, const std::function<void(const lr::Mesh&, const lr::Mat4&, bool boot)>& add);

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

#pragma once
#include <string>
#include <vector>

#include "content/Rider.h"
#include "engine/core/Mathf.h"
#include "engine/render/Mesh.h"

/// One convex piece of a bike model, in the bike's frame at rest (the bars straight): the part
/// it belongs to and its kind ("tank.cafe", "exhaust.shotgun", "rider.boot"), whether it turns
/// with the bars, its corners, and its faces as planes (outward normal in xyz, and w: a point p
/// is inside when dot(n, p) < w).
struct BikePiece {
    std::string part;
    bool steers = false;
    std::vector<lr::Vec3> points;
    std::vector<lr::Vec4> faces;
};

/// A wheel as the volume it sweeps: the axle's centre, its radius and half the tyre's width.
struct BikeWheel {
    lr::Vec3 centre{0.0f};
    float radius = 0.3f;
    float halfWidth = 0.07f;
};

/// The names of the builds a bike of data/bikes.json can be made as, one a class of bike:
/// "commuter", "scooter", "enduro", ... "hypersport".
const std::vector<std::string>& bikeBuildNames();

/// Everything one build's model is drawn from, with its paint: meshes with their colours in
/// the vertices, and where the rig's moving and glowing parts go.
struct BikeModel {
    lr::Mesh body;        // the rolling body, in the bike's frame (+z ahead, y up)
    lr::Mesh front;       // the steered front, in its own frame: it turns about its origin
    lr::Mesh rearWheel;   // each wheel about its own axle (along x)
    lr::Mesh frontWheel;
    lr::Mesh headlamp;    // the head lamp's lenses, in the front's frame: on the front when
    bool lampSteers = true;  // they turn with it, else where the front stands on the body
    lr::Mesh taillamp;    // in the body's frame
    float pivotZ = 0.62f;           // where the steered front turns, along the bike
    lr::Vec3 rearAxle{0.0f};        // in the bike's frame
    lr::Vec3 frontAxle{0.0f};       // in the front's frame
    lr::Vec3 lamp{0.0f};            // the head lamp's centre, in the front's frame
    lr::Vec3 tail{0.0f};            // the tail lamp's centre, in the body's frame
    lr::Vec3 exhaust{0.0f};         // the first silencer's mouth, in the body's frame
    BikeWheel rear, frontAtRest;    // the wheels' volumes, the front one with the bars straight
    RiderFit fit;                   // how its rider sits (the colours left to the caller)
};

/// Builds the model of the build named `build` (an unknown name builds the first one) in the
/// given paint. With `pieces` set, every part also lands there as the convex pieces it is
/// made of, those of the steered front moved into the bike's frame; the rider's legs too.
BikeModel bikeModel(const std::string& build, const lr::Vec3& body, const lr::Vec3& accent,
                    std::vector<BikePiece>* pieces = nullptr);

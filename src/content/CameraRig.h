#pragma once

namespace lr {
class GameObject;
}

class Camfollow;

/// Builds the race camera into the current scene: the intro path "Path" and its look point,
/// the rig with its shake layer (triggers "Shakenow" and "Shakeslight"), the camera, and the
/// booster's rush of speed lines in front of the lens. Returns the rig's Camfollow.
Camfollow* buildCameraRig();

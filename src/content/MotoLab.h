#pragma once

namespace lr {
class Runtime;
}

/// Registers the scene "MotoLab": a paved test pad with an oval course (a ramp and a sand patch
/// on the first straight, two curves) and one wheel-collider bike to ride from the keyboard or
/// from on-screen buttons, with a readout of gear, engine speed and speed figure, and a toggle
/// that draws the colliders' outlines. `lanerush --scene MotoLab` starts in it.
void registerMotoLabScene(lr::Runtime& runtime);

#pragma once

namespace lr {
class Runtime;
}

/// The race scene "Ingame": the road, the bike spawners, the camera, the pre-race pop-ups
/// and the HUD. Registers the scene with the runtime; the bikes are separate resources.
void registerRaceScene(lr::Runtime& runtime);

/// Builds the race scene's objects into the current runtime (the scene builder; tests may
/// call it directly inside a build scope).
void buildRaceScene();

namespace lr {
class GameObject;
}

/// The race HUD's readouts and riding buttons built onto `canvas` as a race builds them, with
/// no handler behind them, for the HUD layout page; returns the riding buttons' root (with both
/// sets of buttons under it, the arrows' and tilt's, shown).
lr::GameObject* buildHudPreview(lr::GameObject* canvas);

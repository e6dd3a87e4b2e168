#pragma once
namespace lr {
class GameObject;
}
class Camfollow;

/// Puts the player's comfort settings on a freshly built race scene: the safe palette and the
/// high-contrast plates on the HUD, a calm tint instead of the cracked glass and a steadier
/// lens for reduced motion, the held throttle and the sound cues' markers. With every
/// setting off it changes nothing.
void applyRaceComfort(lr::GameObject* hud, Camfollow* camera);

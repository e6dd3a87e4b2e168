#pragma once

namespace lr {
class GameObject;
}
namespace menuui {
struct Page;
}
class Controlspage;
class Hudlayoutpage;
class Settingspage;
class Tiltemulation;

/// The settings card: the sound and the tilt source, the tilt's calibration, tuning and live
/// meter, and the comfort settings, in rows that stand in two columns on a wide screen and in
/// one on an upright one.
lr::GameObject* buildSettingsPage(menuui::Page& page, Settingspage* settings, Tiltemulation* tilt);

/// The page of the player's own keys and controller buttons, each control's key and button on
/// a button that asks for the new one, the hints as they read now, RESET and BACK.
lr::GameObject* buildControlsPage(menuui::Page& page, Controlspage* controls);

/// The HUD layout page: the road and the race HUD as a race builds it, each riding button a
/// handle to drag, and the tools (which buttons, right hand, left hand, one hand, smaller,
/// bigger, reset, done) where a race shows its goal.
lr::GameObject* buildHudlayoutPage(menuui::Page& page, Hudlayoutpage* layout);

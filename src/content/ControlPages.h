#pragma once

namespace lr {
class GameObject;
}
namespace menuui {
struct Page;
}
class Settingspage;
class Tiltemulation;

/// The settings card: the sound and the tilt source, the tilt's calibration, tuning and live
/// meter, and the comfort settings, in rows that stand in two columns on a wide screen and in
/// one on an upright one.
lr::GameObject* buildSettingsPage(menuui::Page& page, Settingspage* settings, Tiltemulation* tilt);

#pragma once
#include <string>
#include <vector>

// What the engine's platform classes ask of the system underneath, one file per target
// (desktop/, web/). Engine-internal: the game reaches these through Application.
namespace lr::platform {

/// Hands a link to the system: the argument vector Application::OpenURL made (program, link).
void openLink(const std::vector<std::string>& argv);
/// Whether the device has a way to the network right now.
bool networkUp();

}  // namespace lr::platform

#pragma once

namespace lr {
class Runtime;
}

/// The one entry point that puts the game's scenes and resources into a runtime. Scene
/// builders and resource registrations are added here as they are written.
void registerContent(lr::Runtime& runtime);

#pragma once

namespace lr {
class Runtime;
}

/// Registers the scene "Demo": a motorbike spinning on a turntable by a road that runs
/// into the fog under a sky, sparks, and a small UI (title, a filling gauge, a button that
/// pops in and plays a sound when clicked). `lanerush --demo` starts in it.
void registerDemoScene(lr::Runtime& runtime);

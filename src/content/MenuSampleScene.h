#pragma once

namespace lr {
class Runtime;
}

/// "MenuSample": a small sample menu, reachable with --scene MenuSample, whose one button
/// opens the advert diagnostics page (every network's adverts loaded and shown on demand,
/// with no fallback). The page's Back button reloads this scene.
void registerMenuSampleScene(lr::Runtime& runtime);

/// Builds the scene's objects into the current runtime (the scene builder; tests may call it
/// inside a build scope).
void buildMenuSampleScene();

#pragma once

namespace lr {
class Runtime;
class GameObject;
}  // namespace lr
namespace lr::services {
struct ServiceSettings;
}

/// Name of the first scene.
inline constexpr const char* kFirstSceneName = "FirstScene";

/// The first scene (build index 0), where the program starts: the ad hub's object, named
/// "AdManager" and kept through every later scene load, with the advert adapter, the remote
/// configuration reader, the engagement layer (reward crediting, web-view bridge,
/// notifications, leaderboards, pop-ups) and a loading screen. The hub then opens the
/// welcome gift on the first start of an install, and the menu.
void registerFirstScene(lr::Runtime& runtime);

/// Builds the first scene's objects into the current runtime with these settings (tests
/// call it inside a build scope with their own). Returns the hub's object.
lr::GameObject* buildFirstScene(const lr::services::ServiceSettings& settings);

/// The settings file the game was built with; on a bad file the error is logged (naming the
/// file and the field) and the built-in values are used.
lr::services::ServiceSettings loadGameSettings();

#pragma once
#include <string>

// Every string by which the game's objects, scenes, resources and stored values find each
// other. Scenes and resources must use these exactly; code never spells them out again.

/// Tags carried by scene and resource objects.
namespace Tags {
inline constexpr const char* Player = "Player";  // the bikes (both riders' resources carry it)
inline constexpr const char* AI = "AI";          // body of every traffic vehicle: contact is a crash
inline constexpr const char* Base = "Base";      // the road surface
inline constexpr const char* Ramp = "Ramp";
inline constexpr const char* Scoretrigger = "Scoretrigger";  // overtaking zone of each vehicle
inline constexpr const char* Coin = "Coin";
inline constexpr const char* Dummycoin = "Dummycoin";  // plays the pickup effect, never counted
inline constexpr const char* Booster = "Booster";
inline constexpr const char* Magnet = "Magnet";
inline constexpr const char* Checkpoint = "Checkpoint";
inline constexpr const char* Multiplayercheckpoint = "Multiplayercheckpoint";
inline constexpr const char* Attachtrack = "Attachtrack";  // marker that adds the next track piece
}  // namespace Tags

/// Scene names. (Not "Scenes": that name belongs to the runtime's scene functions.)
namespace SceneNames {
inline constexpr const char* Menu = "Menu";
inline constexpr const char* Ingame = "Ingame";
inline constexpr int FirstSceneIndex = 0;  // the scene that holds the ad hub
inline constexpr int MenuIndex = 1;
}  // namespace SceneNames

/// Resource paths for Instantiate.
namespace Paths {
inline constexpr const char* BikePrefix = "SportCar";  // + 1..20
inline constexpr int BikeCount = 20;
inline constexpr const char* Checkpoint = "Checkpoint";
inline constexpr const char* MultiplayerCheckpoint = "MultiplayerCheckpoint";
inline constexpr const char* VehiclePrefix = "Prefabs/Vehicle";  // + a number
inline constexpr const char* Coinset = "Coinset";
inline constexpr const char* Coinobj = "Coinobj";
inline constexpr const char* Booster = "Booster";

/// The resource of bike index i (0-based, as the garage counts): "SportCar" + (i + 1).
inline std::string Bike(int index) {
    return BikePrefix + std::to_string(index + 1);
}
/// The resource of traffic vehicle number n: "Prefabs/Vehicle" + n.
inline std::string Vehicle(int number) {
    return VehiclePrefix + std::to_string(number);
}
}  // namespace Paths

/// Object names, and name fragments the code looks for.
namespace Objects {
inline constexpr const char* Player = "Player";
inline constexpr const char* AIPlayer = "AIPlayer";
inline constexpr const char* HeavyMarker = "Heavy";  // in a score trigger's name: a heavy vehicle
inline constexpr const char* IntroPath = "Path";     // the race camera's intro fly-over path
}  // namespace Objects

/// Physics layers with a meaning for the game.
namespace Layers {
inline constexpr int TrafficBodies = 12;
inline constexpr int RoadEdges = 13;
inline constexpr int TrafficWheelColliders = 14;
}  // namespace Layers

/// Keys of the persistent store.
namespace StoredKeys {
// Race and progression.
inline constexpr const char* Carsunlocked = "Carsunlocked";  // '0'/'1' per bike
inline constexpr const char* CarsTotalcash = "CarsTotalcash";
inline constexpr const char* CarsTotalchallengesunlocked = "CarsTotalchallengesunlocked";
inline constexpr const char* CarsSelecteduserpicindex = "CarsSelecteduserpicindex";
inline constexpr const char* CarsUsername = "CarsUsername";
inline constexpr const char* showHelp = "showHelp";  // "true"/"false"
inline constexpr const char* Camhelp = "Camhelp";
// Engagement.
inline constexpr const char* IsRated = "IsRated";
inline constexpr const char* IsFBShared = "IsFBShared";
inline constexpr const char* IsGotWelcomeGift = "IsGotWelcomeGift";
inline constexpr const char* YoutubeUsed = "YoutubeUsed";
inline constexpr const char* TwitterUsed = "TwitterUsed";
inline constexpr const char* FacebookUsed = "FacebookUsed";
inline constexpr const char* InstagramUsed = "InstagramUsed";
inline constexpr const char* EnableFullScreen = "EnableFullScreen";
// Notifications and leaderboards.
inline constexpr const char* firstTime = "firstTime";
inline constexpr const char* NotificationTime = "NotificationTime";
inline constexpr const char* LastUsedNotificationID = "LastUsedNotificationID";
inline constexpr const char* IsGoogleAuthenticate = "IsGoogleAuthenticate";
}  // namespace StoredKeys

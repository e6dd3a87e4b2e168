#pragma once
#include <string>
#include <vector>

#include "engine/core/Mathf.h"

namespace lr {
class GameObject;
class Resources;
}  // namespace lr

/// Colours (RGB, 0..1) and build of one bike model: the build is one of bikeBuildNames()
/// ("commuter", "scooter", ... "hypersport"), the class of bike it is drawn as.
struct BikeLooks {
    std::string build = "commuter";
    lr::Vec3 body{0.8f, 0.2f, 0.2f};
    lr::Vec3 accent{0.95f, 0.95f, 0.95f};
    lr::Vec3 rider{0.15f, 0.2f, 0.4f};
};

/// One row of data/bikes.json: top speed (world units per second), garage price in coins,
/// the garage's three stat bars (0..1) and the looks.
struct BikeSpec {
    std::string name;
    float maxspeed = 50.0f;
    int price = 0;
    float suspension = 0.5f;
    float speed = 0.5f;
    float power = 0.5f;
    BikeLooks looks;
};

/// The twenty bikes, in garage order: bike index i is the resource "SportCar" + (i + 1).
class BikeTable {
  public:
    static constexpr int kCount = 20;

    std::vector<BikeSpec> bikes;

    /// Parses the JSON text of a bike table. On bad input returns false and sets `error` to a
    /// line that names `fileName` and the field ("bikes.json: bikes[3].maxspeed: ...").
    static bool parse(const std::string& text, const std::string& fileName, BikeTable& out,
                      std::string& error);
    /// Reads and parses a file; a missing or unreadable file is an error naming it.
    static bool load(const std::string& path, BikeTable& out, std::string& error);
    /// Twenty plain bikes at the default top speed, for when the data file cannot be used.
    static BikeTable fallback();
    /// The game's table, data/bikes.json; on bad input the error is logged and the plain
    /// bikes stand in, so the game still runs.
    static BikeTable loadDefault();
};

/// Registers the twenty bike resources "SportCar1".."SportCar20" built from the table.
void registerBikes(lr::Resources& resources, const BikeTable& table);

/// A bike of the table for the garage: the race model's frame, wheels, fork, lamps and its
/// rider, with no physics, controllers, sound or effects. Null (and an error) for an index
/// outside 0..19. Built at the origin, facing +z, into the current runtime.
lr::GameObject* buildBikeDisplayModel(int index);

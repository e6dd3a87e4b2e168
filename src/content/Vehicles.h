#pragma once
#include <string>
#include <vector>

#include "engine/core/Mathf.h"

namespace lr {
class Resources;
}

/// Body style of a traffic vehicle: decides the model, the wheels and where the cabin sits.
enum class VehicleShape {
    Hatchback,
    Sedan,
    Estate,
    Suv,
    Sports,
    Pickup,
    Van,
    Bus,
    Lorry,
    Tanker,
    Transporter
};

/// One row of data/vehicles.json. Sizes in world units (the body's box; bumpers and trim
/// stand out 0.02 at each side, wheels nothing), mass in kilograms, colours RGB 0..1 (the
/// paint variants, one drawn on every activation).
struct VehicleSpec {
    std::string name;
    VehicleShape shape = VehicleShape::Sedan;
    float width = 1.8f;
    float height = 1.45f;
    float length = 4.4f;
    float mass = 1200.0f;
    bool heavy = false;  // buses and lorries: counted apart in overtaking challenges
    bool siren = false;  // police and ambulance: a light bar and a siren loop
    bool ramp = false;   // a ramp at the back that the player can jump off (transporter only)
    std::vector<lr::Vec3> colours;
};

/// The fifteen traffic templates, in resource order: row i is "Prefabs/Vehicle" + (i + 1).
class VehicleTable {
  public:
    static constexpr int kCount = 15;
    /// The widest body a row may have. Two-way traffic drives on lines 2 apart, so two vehicles
    /// side by side, bumpers and all, keep a gap between them, and one on an outer line stays
    /// on the road.
    static constexpr float kMaxWidth = 1.9f;

    std::vector<VehicleSpec> vehicles;

    /// Parses the JSON text of a vehicle table. On bad input returns false and sets `error`
    /// to a line naming `fileName` and the field ("vehicles.json: vehicles[4].size.length: ...").
    static bool parse(const std::string& text, const std::string& fileName, VehicleTable& out,
                      std::string& error);
    /// Reads and parses a file; a missing or unreadable file is an error naming it.
    static bool load(const std::string& path, VehicleTable& out, std::string& error);
    /// A built-in spread of cars, vans, buses and lorries, for when the data file cannot be used.
    static VehicleTable fallback();
    /// The game's table, data/vehicles.json; on bad input the error is logged and the
    /// built-in spread stands in, so a race still has traffic.
    static VehicleTable loadDefault();
};

/// Registers "Prefabs/Vehicle1".."Prefabs/Vehicle15" built from the table. Each is a root
/// whose first child is the vehicle proper: rigid body, MovingAICar, body collider, four
/// wheel colliders and wheel models, the probe origin, two brake lights, the score trigger,
/// night lights, and a siren or a ramp where the row asks for one.
void registerVehicles(lr::Resources& resources, const VehicleTable& table);

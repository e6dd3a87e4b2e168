#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace lr {
class GameObject;
}

class ThemeManager;

/// Scenery style of a theme: the roadside, the buildings or plants and the far backdrop.
enum class Scenery { City, Desert, Snow };

/// One track piece of a theme: the seed that lays out its scenery, and the landmark that
/// tells it apart from the theme's other pieces ("none" for plain road).
struct PieceSpec {
    uint32_t seed = 1;
    std::string landmark = "none";
};

/// One theme of data/themes.json: its scenery, sky (top, horizon, bottom), fog and ground
/// colours (RGBA, 0..1) and its track pieces in cycle order.
struct ThemeSpec {
    std::string name;
    Scenery scenery = Scenery::City;
    lr::Color skyTop{1.0f}, skyHorizon{1.0f}, skyBottom{1.0f}, fog{1.0f};
    lr::Color asphalt{1.0f}, ground{1.0f}, verge{1.0f}, lines{1.0f};
    std::vector<PieceSpec> pieces;
};

/// The race's scenery themes.
class ThemeTable {
  public:
    /// Fewer pieces and the piece moved ahead would be the one still under the bike.
    static constexpr int kMinPieces = 3;

    std::vector<ThemeSpec> themes;

    /// Parses the JSON text of a theme table. On bad input returns false, leaves `out` alone
    /// and sets `error` to a line that names `fileName` and the field
    /// ("themes.json: themes[1].pieces: ...").
    static bool parse(const std::string& text, const std::string& fileName, ThemeTable& out,
                      std::string& error);
    /// Reads and parses a file; a missing or unreadable file is an error naming it.
    static bool load(const std::string& path, ThemeTable& out, std::string& error);
    /// The three themes the game ships with, for when the data file cannot be used.
    static ThemeTable fallback();
    /// The game's table, data/themes.json; on bad input the error is logged and the built-in
    /// themes stand in, so the race still has a road.
    static ThemeTable loadDefault();
    /// Landmarks a scenery knows, "none" first.
    static const std::vector<std::string>& landmarks(Scenery scenery);
};

/// Where things sit on a track piece, in the piece's own frame (world units, +z ahead).
namespace TrackLayout {
inline constexpr float kPieceLength = 2000.0f;  // joint to joint
/// A piece's road starts this far behind its origin, so the start line has road behind it
/// for the intro's fly-over.
inline constexpr float kPieceStart = -600.0f;
/// The attach marker, ahead of the origin. The camera's ray meets it with some 1400 units
/// of road still ahead, well past the fog, so the next piece is there long before it shows.
inline constexpr float kMarkerZ = 500.0f;
inline constexpr float kChunkLength = 200.0f;  // scenery is drawn (and culled) in chunks
inline constexpr float kRailX = 5.95f;         // road-side edges, just outside the usable road
inline constexpr float kRoadHalfWidth = 6.2f;  // asphalt
/// Physics layer of the attach markers: one that other rays skip by default, so traffic and
/// the rival's probes never take a marker for an obstacle.
inline constexpr int kMarkerLayer = 2;
}  // namespace TrackLayout

/// Builds the themes (all hidden), their track pieces, the ThemeManager with each theme's
/// sky and fog, and the track loop, into the current scene. Each theme's far backdrop rides
/// along with `backdropTarget` (the camera rig). Returns the theme manager.
ThemeManager* buildTrack(const ThemeTable& table, lr::GameObject* backdropTarget);

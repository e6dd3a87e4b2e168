// The fifteen traffic vehicles: their table in data/vehicles.json and the templates built
// from it. Every template has the same rig (what MovingAICar expects) around its own
// low-poly model: the body is one painted mesh that takes the colour variants, the rest one
// vertex-coloured mesh, so a car costs two draw calls.
#include "content/Vehicles.h"

#include "content/Glows.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "content/Safepalette.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/DataFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonTable.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/shared/Controlsettings.h"
#include "game/shared/GameNames.h"
#include "game/traffic/MovingAICar.h"

namespace {

using nlohmann::json;

// ---- Reading the table ----------------------------------------------------------------------

struct ShapeName {
    // Compared byte for byte with the table's "shape" text, so "Sedan" or a trailing space does
    // not match "sedan".
    const char* name;
    VehicleShape shape;
};
// The only link from table text to shapes, and its order is the order parseShape lists the choices
// in. A new shape needs a row here as well as a case in layoutOf and in buildModel; layoutOf would
// otherwise give it the small-car numbers, and buildModel would give it lamps but no body.
constexpr ShapeName kShapes[] = {
    {"hatchback", VehicleShape::Hatchback},
    {"sedan", VehicleShape::Sedan},
    {"estate", VehicleShape::Estate},
    {"suv", VehicleShape::Suv},
    {"sports", VehicleShape::Sports},
    {"pickup", VehicleShape::Pickup},
    {"van", VehicleShape::Van},
    {"bus", VehicleShape::Bus},
    {"lorry", VehicleShape::Lorry},
    {"tanker", VehicleShape::Tanker},
    {"transporter", VehicleShape::Transporter},
};

// Reads a packed colour through the table reader and drops its alpha on the way to a Vec3. On
// failure out keeps its old value, so the caller must stop rather than use it.
bool colour(lr::JsonTable& r, const json& v, const std::string& path, lr::Vec3& out) {
    uint32_t rgb = 0;
    if (!r.colour(v, path, rgb)) return false;
    out = lr::Vec3(lr::hexColor(rgb));
    return true;
}

// Looks the text up in kShapes and writes out only on a match.
bool parseShape(lr::JsonTable& r, const json& v, const std::string& path, VehicleShape& out) {
    std::string s;
    if (!r.text(v, path, "shape", s)) return false;
    std::string names;
    for (const ShapeName& n : kShapes) {
        if (s == n.name) {
            out = n.shape;
            return true;
        }
        // Collected while searching: a miss has passed through the whole table, so the message
        // below can name the full set of choices ("hatchback, sedan, ...").
        names += names.empty() ? n.name : std::string(", ") + n.name;
    }
    return r.fail(path + ".shape", "expected one of " + names + ", found \"" + s + "\"");
}

bool parseVehicle(lr::JsonTable& r, const json& v, const std::string& path, VehicleSpec& spec) {
    if (!v.is_object()) return r.fail(path, "expected an object, found " + v.dump());
    if (!r.text(v, path, "name", spec.name)) return false;
    if (!parseShape(r, v, path, spec.shape)) return false;
    const json* size = nullptr;
    if (!r.object(v, path, "size", size)) return false;
    const std::string sp = path + ".size";
    // Narrower than 1.2 would not look like road traffic; wider than the lanes allow would rub
    // the vehicle in the next lane.
    if (!r.number(*size, sp, "width", 1.2f, VehicleTable::kMaxWidth, spec.width)) return false;
    if (!r.number(*size, sp, "height", 0.9f, 4.5f, spec.height)) return false;
    if (!r.number(*size, sp, "length", 2.5f, 18.0f, spec.length)) return false;
    if (!r.number(v, path, "mass", 300.0f, 60000.0f, spec.mass)) return false;
    if (!r.flag(v, path, "heavy", spec.heavy)) return false;
    if (!r.flag(v, path, "siren", spec.siren)) return false;
    if (!r.flag(v, path, "ramp", spec.ramp)) return false;
    if (spec.ramp && spec.shape != VehicleShape::Transporter)
        return r.fail(path + ".ramp", "only a transporter carries a ramp");
    const json* colours = r.member(v, path, "colours");
    if (!colours) return false;
    const std::string cp = path + ".colours";
    if (!colours->is_array() || colours->empty() || colours->size() > 12)
        return r.fail(cp, "expected a list of 1 to 12 colours, found " + colours->dump());
    for (size_t i = 0; i < colours->size(); ++i) {
        lr::Vec3 c;
        if (!colour(r, (*colours)[i], cp + "[" + std::to_string(i) + "]", c)) return false;
        spec.colours.push_back(c);
    }
    return true;
}

}  // namespace

// Parses the whole text into a local table and hands it over at the end, so a failure at any entry
// leaves out exactly as it was, with no mix of old and new vehicles.
bool VehicleTable::parse(const std::string& text, const std::string& fileName, VehicleTable& out,
                         std::string& error) {
    lr::JsonTable r{fileName, error};
    json doc;
    if (!r.parse(text, doc)) return false;
    if (!doc.is_object()) return r.fail("(top)", "expected an object with a \"vehicles\" list");
    const json* it = nullptr;
    if (!r.list(doc, "", "vehicles", it)) return false;
    // The count must match exactly because a vehicle is known by its position: registerVehicles
    // turns entry 0 into vehicle 1, entry 1 into vehicle 2 and so on. Reordering the list
    // therefore changes which prefab path gets which model.
    if (it->size() != static_cast<size_t>(kCount))
        return r.fail("vehicles", "expected " + std::to_string(kCount) + " vehicles, found " +
                                      std::to_string(it->size()));
    VehicleTable table;
    for (size_t i = 0; i < it->size(); ++i) {
        VehicleSpec spec;
        // The index in messages counts from 0, one less than the number in the vehicle's prefab
        // path.
        if (!parseVehicle(r, (*it)[i], "vehicles[" + std::to_string(i) + "]", spec)) return false;
        table.vehicles.push_back(std::move(spec));
    }
    out = std::move(table);
    return true;
}

bool VehicleTable::load(const std::string& path, VehicleTable& out, std::string& error) {
    return lr::loadTable(path, out, error);
}

VehicleTable VehicleTable::loadDefault() {
    return lr::loadDataTable<VehicleTable>("vehicles.json", "the built-in traffic drives instead");
}

VehicleTable VehicleTable::fallback() {
    using S = VehicleShape;
    struct Row {
        const char* name;
        S shape;
        float w, h, l, mass;
        bool heavy, siren, ramp;
        std::vector<lr::Vec3> colours;
    };
    const lr::Vec3 red(0.83f, 0.18f, 0.18f), blue(0.1f, 0.46f, 0.82f), white(0.96f, 0.96f, 0.96f);
    const lr::Vec3 grey(0.55f, 0.6f, 0.64f), yellow(0.99f, 0.85f, 0.21f), green(0.22f, 0.56f, 0.24f);
    const Row rows[kCount] = {
        {"Hatchback", S::Hatchback, 1.75f, 1.48f, 3.95f, 1100.0f, false, false, false, {red, blue, yellow}},
        {"Saloon", S::Sedan, 1.82f, 1.45f, 4.7f, 1400.0f, false, false, false, {grey, white, blue}},
        {"Estate", S::Estate, 1.84f, 1.52f, 4.85f, 1550.0f, false, false, false, {green, grey}},
        {"Off-roader", S::Suv, 1.9f, 1.8f, 4.75f, 2100.0f, false, false, false, {white, grey}},
        {"Taxi", S::Sedan, 1.82f, 1.46f, 4.65f, 1450.0f, false, false, false, {yellow}},
        {"Police car", S::Sedan, 1.85f, 1.46f, 4.8f, 1600.0f, false, true, false, {white}},
        {"Pick-up", S::Pickup, 1.9f, 1.75f, 5.3f, 2000.0f, false, false, false, {red, blue}},
        {"Delivery van", S::Van, 1.9f, 2.5f, 5.6f, 2800.0f, false, false, false, {white, blue}},
        {"Ambulance", S::Van, 1.9f, 2.65f, 5.9f, 3200.0f, false, true, false, {white}},
        {"Box lorry", S::Lorry, 1.9f, 3.6f, 9.5f, 9000.0f, true, false, false, {white, red}},
        {"City bus", S::Bus, 1.9f, 3.1f, 12.0f, 12000.0f, true, false, false, {red, blue}},
        {"Coach", S::Bus, 1.9f, 3.5f, 13.0f, 14000.0f, true, false, false, {white, green}},
        {"Tanker", S::Tanker, 1.9f, 3.3f, 11.5f, 16000.0f, true, false, false, {grey, yellow}},
        {"Car transporter", S::Transporter, 1.9f, 3.0f, 16.0f, 15000.0f, true, false, true, {blue, red}},
        {"Coupe", S::Sports, 1.9f, 1.25f, 4.4f, 1350.0f, false, false, false, {red, yellow, green}},
    };
    VehicleTable t;
    for (const Row& r : rows)
        t.vehicles.push_back({r.name, r.shape, r.w, r.h, r.l, r.mass, r.heavy, r.siren, r.ramp, r.colours});
    return t;
}

// ---- The templates --------------------------------------------------------------------------

namespace {

using lr::Color;
using lr::GameObject;
using lr::Mat4;
using lr::MeshBuilder;
using lr::Vec3;

const Color kTyre{0.07f, 0.07f, 0.08f, 1.0f};
const Color kRim{0.7f, 0.72f, 0.75f, 1.0f};
const Color kGlass{0.12f, 0.17f, 0.24f, 1.0f};
const Color kTrim{0.1f, 0.1f, 0.11f, 1.0f};
const Color kChassis{0.2f, 0.2f, 0.22f, 1.0f};
const Color kSteel{0.74f, 0.77f, 0.8f, 1.0f};
const Color kLampOff{0.85f, 0.85f, 0.78f, 1.0f};
const Color kTailOff{0.45f, 0.05f, 0.05f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

constexpr float kProbeHeight = 0.75f;  // in the band every bike's collider covers
// The obstacle probe starts inside the vehicle's own nose. A ray passes out of the collider
// that holds its start without hitting it, so the vehicle never sees itself, while a bike
// pressed against the nose (even a little into it) is still ahead of the start and seen. A
// probe starting outside the nose would lie inside such a bike and miss it.
constexpr float kProbeInset = 0.5f;
// The score trigger's sides reach this far from the vehicle's centre line at least, so a
// bike riding down the next line of a two-way road passes through it.
constexpr float kTriggerReach = 1.9f;
constexpr float kTriggerMargin = 0.6f;
// Zones reach from just above the road (touching it would cost a contact test every step
// for nothing) to above any bike.
constexpr float kZoneBottom = 0.15f;
constexpr float kZoneTop = 2.2f;
// The ramp's foot hangs just clear of the road: touching it would drag the vehicle.
constexpr float kRampLift = 0.08f;
// The transporter, from its back: a steep ramp (about 40 degrees), a bed barely above the
// chassis, one car aboard well forward, and the cab. The ramp goes the moment a bike touches
// it, so the throw of that first touch has to carry the bike clear of all the rest: a bike
// that takes it at speed rises faster than the bed and the car come at it.
constexpr float kRampHeight = 1.5f;
constexpr float kRampLength = 1.8f;
constexpr float kBedTop = 0.6f;
constexpr float kCargoFrom = 8.0f;  // from the back
constexpr float kCargoLength = 3.8f;
constexpr float kCargoTop = 2.05f;
// The car aboard is car-sized, inside the bed's side rails.
float cargoWidth(float bedWidth) {
    return std::min(1.7f, bedWidth - 0.2f);
}
constexpr float kCabLength = 2.4f;

// The rotation is applied first and the move second, so a part turns about its own centre and then
// goes to p. Swapping the factors would swing it around the vehicle's origin instead.
Mat4 place(const Vec3& p, const Vec3& eulerDeg = Vec3(0.0f)) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(lr::math::euler(eulerDeg));
}

// A box given by its lowest point's height and its z range, centred on x = 0.
void slab(lr::Mesh& m, float width, float y0, float y1, float z0, float z1, const Color& c, float x = 0.0f) {
    // The box is made around the origin and then moved to the middle of its ranges: y0 = 0.2 and
    // y1 = 1.0 give a box 0.8 high centred at 0.6. The lower bound has to come first in each pair,
    // otherwise the size goes negative.
    MeshBuilder::append(m, MeshBuilder::box(Vec3(width, y1 - y0, z1 - z0), c),
                        place(Vec3(x, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f)));
}

// Built around the hub at the origin, so the object that carries it turns about its axle.
// buildParts shares one copy for the four rolling wheels, and buildModel bakes further copies into
// the details of heavy vehicles.
lr::Mesh wheelMesh(float r, float width) {
    lr::Mesh m;
    const Vec3 sideways(0.0f, 0.0f, 90.0f);  // cylinders stand on y; wheels turn about x
    MeshBuilder::append(m, MeshBuilder::cylinder(r, width, 12, kTyre), place(Vec3(0.0f), sideways));
    // Each layer is a little wider than the one under it, the rim by 0.01 a side and the hub bar
    // by another 0.01, so their end faces do not lie in the same plane and flicker.
    MeshBuilder::append(m, MeshBuilder::cylinder(r * 0.6f, width + 0.02f, 10, kRim),
                        place(Vec3(0.0f), sideways));
    // A bar across the hub, so the spin shows.
    MeshBuilder::append(m, MeshBuilder::box(Vec3(width + 0.04f, r * 1.1f, 0.09f), kChassis));
    return m;
}

struct Layout {
    // Clearance is the height of the body's underside above the road. The axle inset is measured
    // from each end of the body, so the wheelbase is the length minus twice the inset. The order
    // of these fields matters, since layoutOf fills them by position.
    float clearance, wheelRadius, axleInset, wheelWidth;
    // Heights of the lamp centres, front and rear. buildModel puts the unlit lamps there and
    // buildVehicle the glowing lenses, which is why both take them from here.
    float lampY, tailY;
};

// Chooses proportions by shape alone, without looking at the size.
Layout layoutOf(const VehicleSpec& s) {
    switch (s.shape) {
        case VehicleShape::Bus:
        case VehicleShape::Lorry:
        case VehicleShape::Tanker:
        case VehicleShape::Transporter:
            // On the 12-long city bus the inset of 2.2 puts the axles at 6 - 2.2 = 3.8 ahead of
            // and behind the middle.
            return {0.45f, 0.52f, 2.2f, 0.34f, 0.95f, 0.85f};
        case VehicleShape::Van:
            return {0.32f, 0.4f, 1.0f, 0.26f, 0.85f, 0.95f};
        case VehicleShape::Suv:
        case VehicleShape::Pickup:
            return {0.34f, 0.4f, 0.95f, 0.26f, 0.85f, 0.9f};
        case VehicleShape::Sports:
            return {0.16f, 0.33f, 0.85f, 0.26f, 0.5f, 0.6f};
        // Hatchback, sedan and estate arrive here.
        default:
            return {0.22f, 0.33f, 0.85f, 0.22f, 0.62f, 0.72f};
    }
}

/// Front cab of a lorry, tanker or transporter, 2.4 long at the front of the vehicle.
void truckCab(lr::Mesh& paint, lr::Mesh& detail, const VehicleSpec& s, float c, float cabHeight) {
    // cabHeight is the roof's height above the road, not the cab's own size. For the built-in
    // lorry, c = 0.45 and the roof is at 0.45 + 3.15 * 0.78 = 2.91.
    const float w = s.width, front = s.length * 0.5f, back = front - 2.4f;
    slab(paint, w, c, cabHeight, back, front, kWhite);
    // The windscreen starts just inside the painted front and stands 0.03 proud of it. Flush faces
    // would fight over the same depth.
    slab(detail, w * 0.9f, c + (cabHeight - c) * 0.52f, cabHeight - 0.25f, front - 0.02f, front + 0.03f,
         kGlass);
    // One slab right through the cab makes both side windows: only the 0.02 that sticks out on
    // each side is seen, the rest is buried in the paint mesh.
    slab(detail, w + 0.04f, c + (cabHeight - c) * 0.55f, cabHeight - 0.3f, back + 1.2f, front - 0.3f, kGlass);
    slab(detail, w * 0.7f, c + 0.1f, c + 0.6f, front, front + 0.05f, kTrim);  // grille
}

struct Meshes {
    lr::Mesh paint;   // takes the colour variant: white vertices
    lr::Mesh detail;  // glass, trim, lamps, chassis: coloured vertices
};

/// The model, in the vehicle's own axes: x across, y up from the road, z forward; the body
/// spans z from -length/2 to +length/2.
Meshes buildModel(const VehicleSpec& s, const Layout& k) {
    Meshes out;
    lr::Mesh& p = out.paint;
    lr::Mesh& d = out.detail;
    const float w = s.width, h = s.height, L = s.length, c = k.clearance;
    const float front = L * 0.5f, back = -L * 0.5f;

    switch (s.shape) {
        case VehicleShape::Hatchback:
        case VehicleShape::Sedan:
        case VehicleShape::Estate:
        case VehicleShape::Suv:
        case VehicleShape::Sports:
        case VehicleShape::Pickup: {
            const float waist = c + (h - c) * (s.shape == VehicleShape::Sports ? 0.55f : 0.5f);
            float z0 = back + 1.0f, z1 = front - 1.5f;  // saloon cabin with a boot
            if (s.shape == VehicleShape::Hatchback) z0 = back + 0.25f, z1 = front - 1.35f;
            if (s.shape == VehicleShape::Estate || s.shape == VehicleShape::Suv)
                z0 = back + 0.2f, z1 = front - 1.4f;
            if (s.shape == VehicleShape::Sports) z0 = back + 1.1f, z1 = front - 1.7f;
            if (s.shape == VehicleShape::Pickup) z0 = front - 2.7f, z1 = front - 1.3f;
            slab(p, w, c, waist, back, front, kWhite);
            slab(p, w * 0.84f, waist, h, z0, z1, kWhite);
            const float glass0 = waist + (h - waist) * 0.08f, glass1 = waist + (h - waist) * 0.78f;
            slab(d, w * 0.86f, glass0, glass1, z0 - 0.03f, z1 + 0.03f, kGlass);
            if (s.shape == VehicleShape::Pickup) {
                // Open load bed behind the cab.
                for (float side : {-1.0f, 1.0f})
                    slab(p, 0.08f, waist, waist + 0.35f, back, z0 - 0.1f, kWhite, side * (w * 0.5f - 0.04f));
                slab(p, w, waist, waist + 0.35f, back, back + 0.08f, kWhite);
                slab(d, w - 0.16f, waist - 0.02f, waist + 0.01f, back + 0.08f, z0 - 0.1f, kChassis);
            }
            // Bumpers, grille and the lamps as they look when off.
            slab(d, w + 0.04f, c - 0.02f, c + 0.2f, front - 0.06f, front + 0.08f, kTrim);
            slab(d, w + 0.04f, c - 0.02f, c + 0.2f, back - 0.08f, back + 0.06f, kTrim);
            slab(d, w * 0.4f, c + 0.22f, waist - 0.08f, front - 0.01f, front + 0.02f, kTrim);
            break;
        }
        case VehicleShape::Van: {
            const float waist = c + (h - c) * 0.36f;
            slab(p, w, c, waist, back, front, kWhite);
            slab(p, w * 0.98f, waist, h, back, front - 0.9f, kWhite);
            slab(d, w * 0.9f, waist + 0.15f, waist + (h - waist) * 0.55f, front - 0.93f, front - 0.87f,
                 kGlass);
            slab(d, w * 0.99f, waist + 0.15f, waist + (h - waist) * 0.5f, front - 2.1f, front - 0.95f,
                 kGlass);
            for (float side : {-1.0f, 1.0f})  // the back doors' windows
                slab(d, w * 0.36f, waist + (h - waist) * 0.45f, h - 0.25f, back - 0.03f, back + 0.02f, kGlass,
                     side * w * 0.22f);
            slab(d, w + 0.04f, c - 0.02f, c + 0.22f, front - 0.06f, front + 0.08f, kTrim);
            slab(d, w + 0.04f, c - 0.02f, c + 0.22f, back - 0.08f, back + 0.06f, kTrim);
            if (s.siren)  // a stripe down each side
                slab(d, w + 0.02f, waist + 0.05f, waist + 0.3f, back + 0.1f, front - 2.2f,
                     lr::hexColor(0xd32f2f));
            break;
        }
        case VehicleShape::Bus: {
            slab(p, w, c, h, back, front, kWhite);
            const float g0 = c + (h - c) * 0.42f, g1 = c + (h - c) * 0.86f;
            slab(d, w + 0.03f, g0, g1, back + 0.6f, front - 0.4f, kGlass);
            slab(d, w * 0.92f, c + (h - c) * 0.3f, g1, front - 0.02f, front + 0.03f, kGlass);
            slab(d, w * 0.8f, g0 + 0.1f, g1, back - 0.03f, back + 0.02f, kGlass);      // rear window
            slab(d, w + 0.04f, c + 0.1f, c + 0.3f, back + 0.1f, front - 0.1f, kTrim);  // rubbing strip
            slab(d, w + 0.04f, c - 0.04f, c + 0.24f, front - 0.05f, front + 0.08f, kTrim);
            break;
        }
        case VehicleShape::Lorry: {
            truckCab(p, d, s, c, c + (h - c) * 0.78f);
            slab(d, w, c + 0.2f, h, back, front - 2.6f, lr::hexColor(0xe8eaed));
            slab(d, 0.05f, c + 0.3f, h - 0.1f, back - 0.03f, back + 0.02f, kChassis);    // door seam
            slab(p, w + 0.02f, h - 0.45f, h - 0.2f, back + 0.2f, front - 2.8f, kWhite);  // livery band
            slab(d, w * 0.9f, c - 0.05f, c + 0.25f, back, front - 2.4f, kChassis);
            break;
        }
        case VehicleShape::Tanker: {
            truckCab(p, d, s, c, c + (h - c) * 0.8f);
            const float tankR = std::min(w * 0.5f - 0.05f, (h - c - 0.3f) * 0.5f);
            const float tankLen = L - 2.9f;
            MeshBuilder::append(
                d, MeshBuilder::cylinder(tankR, tankLen, 14, kSteel),
                place(Vec3(0.0f, c + 0.3f + tankR, back + tankLen * 0.5f + 0.1f), Vec3(90.0f, 0.0f, 0.0f)));
            slab(p, w * 0.3f, c + 0.3f + 2.0f * tankR - 0.05f, c + 0.45f + 2.0f * tankR, back + 0.6f,
                 back + tankLen - 0.4f,
                 kWhite);  // catwalk
            slab(d, w * 0.9f, c - 0.05f, c + 0.3f, back, front - 2.4f, kChassis);
            break;
        }
        case VehicleShape::Transporter: {
            truckCab(p, d, s, c, h);
            // The ramp itself is its own object.
            slab(d, w, c, kBedTop, back + kRampLength, front - kCabLength, kChassis);
            for (float side : {-1.0f, 1.0f})  // low side rails
                slab(d, 0.08f, kBedTop, kBedTop + 0.25f, back + kRampLength, front - kCabLength, kSteel,
                     side * (w * 0.5f - 0.04f));
            const float z0 = back + kCargoFrom, z1 = z0 + kCargoLength;
            const Color cargo = lr::hexColor(0xd6d9de);
            const float cw = cargoWidth(w);
            slab(d, cw, kBedTop, kBedTop + 0.55f, z0, z1, cargo);
            slab(d, cw * 0.86f, kBedTop + 0.55f, kCargoTop, z0 + 0.8f, z1 - 1.0f, cargo);
            slab(d, cw * 0.89f, kBedTop + 0.6f, kCargoTop - 0.1f, z0 + 0.78f, z1 - 0.98f, kGlass);
            break;
        }
    }

    // Lamps (unlit look), wheels on extra axles and mirrors.
    const float lampX = w * 0.5f - 0.28f;
    for (float side : {-1.0f, 1.0f}) {
        slab(d, 0.34f, k.lampY - 0.08f, k.lampY + 0.08f, front + 0.02f, front + 0.06f, kLampOff,
             side * lampX);
        slab(d, 0.3f, k.tailY - 0.08f, k.tailY + 0.08f, back - 0.06f, back - 0.02f, kTailOff, side * lampX);
    }
    if (s.heavy)
        for (float side : {-1.0f, 1.0f}) {
            lr::Mesh spare = wheelMesh(k.wheelRadius, k.wheelWidth);
            MeshBuilder::append(
                d, spare, place(Vec3(side * (w * 0.5f - 0.2f), k.wheelRadius, back + k.axleInset + 1.3f)));
        }
    return out;
}

// Gives vehicles of the same colour the same texture. The static cache holds a reference to each
// one, so a texture made once stays until the program ends.
std::shared_ptr<lr::Texture> paintTexture(const Vec3& rgb) {
    static std::map<std::tuple<int, int, int>, std::shared_ptr<lr::Texture>> cache;
    // Keyed on whole 8-bit steps, because floats that differ by a rounding error should meet in
    // one entry: 0.83 * 255 + 0.5 = 212.15 becomes 212.
    auto key =
        std::make_tuple(static_cast<int>(rgb.x * 255.0f + 0.5f), static_cast<int>(rgb.y * 255.0f + 0.5f),
                        static_cast<int>(rgb.z * 255.0f + 0.5f));
    // Indexing creates a null entry for a new colour. Since tex is a reference into the map,
    // assigning to it below fills the cache.
    auto& tex = cache[key];
    if (!tex) {
        const Color c(rgb, 1.0f);
        tex = lr::Texture::generate(
            4, 4, [c](float, float) { return c; }, "Paint");
    }
    return tex;
}

// Unlit and emitting its own colour, so a lamp looks the same by day, by night and in shadow.
std::shared_ptr<lr::Material> lampMaterial(const Color& glow) {
    auto m = lr::Material::create(glow, "Lamp");
    m->emission = glow;
    m->unlit = true;
    return m;
}

/// The brake lamps' glow: red, or in the colour-blind-safe palette a brighter orange-red that
/// eyes weak in red still see light up.
Color brakeGlow() {
    return Controlsettings::Safecolours() ? lr::hexColor(Safepalette::Brakelamp)
                                          : Color(1.0f, 0.1f, 0.05f, 1.0f);
}

/// What every instance of one template shares: meshes and materials, built on first use.
struct TemplateParts {
    std::shared_ptr<lr::Mesh> paint, detail, wheel, brakeLens, headLens, sirenBar, ramp;
    std::shared_ptr<lr::Material> paintBase, detailMat, brakeMat, headMat, sirenMat, rampMat;
    // The night's lights: tail lamps always lit, and the halos round every lamp with the beam
    // on the road in one glowing mesh (one draw a vehicle).
    std::shared_ptr<lr::Mesh> nightGlow;
    std::shared_ptr<lr::Material> tailMat, glowMat;
    std::shared_ptr<lr::Material> brakeGlowSafe;  // the brake lenses in the colour-blind-safe palette
    // One material per colour, in the order of the table.
    std::vector<std::shared_ptr<lr::Material>> variants;
    // The corners of the ramp's collision hull around the ramp's own centre; empty without a ramp.
    std::vector<Vec3> rampPoints;
};

std::shared_ptr<TemplateParts> buildParts(const VehicleSpec& s, const Layout& k) {
    auto parts = std::make_shared<TemplateParts>();
    Meshes model = buildModel(s, k);
    model.paint.name = s.name + " body";
    model.detail.name = s.name + " details";
    parts->paint = MeshBuilder::share(std::move(model.paint));
    parts->detail = MeshBuilder::share(std::move(model.detail));
    parts->wheel = MeshBuilder::share(wheelMesh(k.wheelRadius, k.wheelWidth));
    parts->brakeLens = MeshBuilder::share(MeshBuilder::box(Vec3(0.34f, 0.18f, 0.05f)));
    parts->headLens = MeshBuilder::share(MeshBuilder::box(Vec3(0.36f, 0.18f, 0.05f)));
    parts->paintBase = lr::Material::create(Color(1.0f), "Paint");
    parts->paintBase->mainTexture = paintTexture(s.colours.front());
    parts->detailMat = lr::Material::create(Color(1.0f), "Vehicle");
    parts->brakeMat = lampMaterial(Color(1.0f, 0.08f, 0.05f, 1.0f));
    parts->brakeGlowSafe = lampMaterial(lr::hexColor(Safepalette::Brakelamp));
    parts->headMat = lampMaterial(Color(1.0f, 0.96f, 0.82f, 1.0f));
    parts->tailMat = lampMaterial(Color(0.8f, 0.05f, 0.03f, 1.0f));
    {
        const float lampX = s.width * 0.5f - 0.28f, front = s.length * 0.5f, back = -s.length * 0.5f;
        lr::Mesh glow;
        const lr::Mesh headHalo = glows::halo(0.6f), tailHalo = glows::halo(0.45f);
        for (float side : {-1.0f, 1.0f}) {
            MeshBuilder::append(glow, headHalo, place(Vec3(side * lampX, k.lampY, front + 0.12f)),
                                Color(1.0f, 0.93f, 0.75f, 0.9f));
            MeshBuilder::append(glow, tailHalo, place(Vec3(side * lampX, k.tailY, back - 0.12f)),
                                Color(1.0f, 0.12f, 0.06f, 0.75f));
        }
        MeshBuilder::append(glow, glows::beam(24.0f, s.width * 0.8f, 8.0f),
                            place(Vec3(0.0f, 0.04f, front + 0.3f)), Color(1.0f, 0.9f, 0.7f, 0.3f));
        glow.name = s.name + " night glow";
        parts->nightGlow = MeshBuilder::share(std::move(glow));
        parts->glowMat = glows::glow(Color(1.0f), "Nightglow");
    }
    for (const Vec3& c : s.colours) {
        auto m = lr::Material::create(Color(1.0f), "Paint");
        m->mainTexture = paintTexture(c);
        parts->variants.push_back(m);
    }
    if (s.siren) {
        lr::Mesh bar;
        MeshBuilder::append(bar, MeshBuilder::box(Vec3(0.4f, 0.14f, 0.26f), Color(1.0f, 0.1f, 0.1f, 1.0f)),
                            place(Vec3(-0.22f, 0.0f, 0.0f)));
        MeshBuilder::append(bar, MeshBuilder::box(Vec3(0.4f, 0.14f, 0.26f), Color(0.15f, 0.35f, 1.0f, 1.0f)),
                            place(Vec3(0.22f, 0.0f, 0.0f)));
        parts->sirenBar = MeshBuilder::share(std::move(bar));
        parts->sirenMat = lampMaterial(Color(1.0f));
    }
    if (s.ramp) {
        // Rises from the road at its back to the bed at its front: a bike riding up it is
        // thrown high enough to clear the cab.
        const Vec3 size(s.width, kRampHeight, kRampLength);
        lr::Mesh ramp = MeshBuilder::wedge(size, lr::hexColor(0xf2b705));
        const float slope = std::atan2(kRampHeight, kRampLength) * lr::math::kRad2Deg;
        for (float x : {-0.6f, 0.6f})
            MeshBuilder::append(
                ramp, MeshBuilder::box(Vec3(0.2f, 0.03f, std::hypot(kRampHeight, kRampLength)), kTrim),
                place(Vec3(x * s.width * 0.5f, 0.02f, 0.0f), Vec3(-slope, 0.0f, 0.0f)));
        ramp.name = "Ramp";
        parts->ramp = MeshBuilder::share(std::move(ramp));
        parts->rampMat = lr::Material::create(Color(1.0f), "Ramp");
        const Vec3 h = size * 0.5f;
        parts->rampPoints = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, h.z},
                             {h.x, -h.y, h.z},   {-h.x, h.y, h.z},  {h.x, h.y, h.z}};
    }
    return parts;
}

// The position is relative to the parent. Most nodes here hang directly under "Vehicle", whose
// origin lies on the road in the middle of the vehicle.
GameObject* node(GameObject* parent, const char* name, const Vec3& localPos = Vec3(0.0f)) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(localPos);
    return g;
}

// The centre is relative to g, so it needs no offset where g itself sits at the vehicle's origin.
// Calling it again on the same object adds another box, which is how the transporter's body is
// pieced together.
lr::BoxCollider* box(GameObject* g, const Vec3& size, const Vec3& centre, bool trigger = false) {
    auto* c = g->AddComponent<lr::BoxCollider>();
    c->size = size;
    c->center = centre;
    c->isTrigger = trigger;
    return c;
}

GameObject* buildVehicle(const std::string& path, const VehicleSpec& s, const Layout& k,
                         const TemplateParts& parts) {
    const float w = s.width, h = s.height, L = s.length, c = k.clearance;
    const float front = L * 0.5f, back = -L * 0.5f;

    GameObject* root = GameObject::Create(path.substr(path.find('/') + 1));
    GameObject* v = node(root, "Vehicle");
    auto* body = v->AddComponent<lr::Rigidbody>();
    body->mass = s.mass;
    auto* car = v->AddComponent<MovingAICar>();
    car->Myrigidbody = body;
    car->vehicleCenterOfMass = c + (h - c) * 0.3f;

    // The body collider. A transporter's is its cab, its low bed and the car aboard, so a
    // bike that leaves the ramp flies over open air rather than an invisible box.
    GameObject* bodyObj = node(v, "Bodyobj");
    if (s.shape == VehicleShape::Transporter) {
        box(bodyObj, Vec3(w, h - c, kCabLength), Vec3(0.0f, (c + h) * 0.5f, front - kCabLength * 0.5f));
        const float bedLength = L - kRampLength - kCabLength;
        box(bodyObj, Vec3(w, kBedTop - c, bedLength),
            Vec3(0.0f, (c + kBedTop) * 0.5f, back + kRampLength + bedLength * 0.5f));
        box(bodyObj, Vec3(cargoWidth(w), kCargoTop - kBedTop, kCargoLength),
            Vec3(0.0f, (kBedTop + kCargoTop) * 0.5f, back + kCargoFrom + kCargoLength * 0.5f));
    } else {
        box(bodyObj, Vec3(w, h - c, L), Vec3(0.0f, (c + h) * 0.5f, 0.0f));
    }
    car->Bodyobj = bodyObj;

    GameObject* carBody = node(v, "CarBody");
    carBody->AddComponent<lr::MeshRenderer>(parts.paint, parts.paintBase);
    car->CarBody = carBody;
    car->CarBodyMaterial = parts.variants;
    node(v, "Details")->AddComponent<lr::MeshRenderer>(parts.detail, parts.detailMat);

    // Wheels: the colliders (off while the vehicle slides on its body) and the models.
    const float wx = w * 0.5f - 0.2f, fz = front - k.axleInset, rz = back + k.axleInset;
    struct Wheel {
        const char* collider;
        const char* model;
        Vec3 at;
        lr::Ref<lr::WheelCollider>* slot;
        lr::Ref<GameObject>* modelSlot;
    };
    const Wheel wheels[4] = {
        {"FrontLeftWheel", "FrontwheelL", Vec3(-wx, k.wheelRadius, fz), &car->FrontLeftWheel,
         &car->FrontwheelL},
        {"FrontRightWheel", "FrontwheelR", Vec3(wx, k.wheelRadius, fz), &car->FrontRightWheel,
         &car->FrontwheelR},
        {"RearLeftWheel", "RearwheelL", Vec3(-wx, k.wheelRadius, rz), &car->RearLeftWheel, &car->RearwheelL},
        {"RearRightWheel", "RearwheelR", Vec3(wx, k.wheelRadius, rz), &car->RearRightWheel, &car->RearwheelR},
    };
    for (const Wheel& wh : wheels) {
        GameObject* col = node(v, wh.collider, wh.at);
        col->layer = Layers::TrafficWheelColliders;
        auto* wc = col->AddComponent<lr::WheelCollider>();
        wc->radius = k.wheelRadius;
        wc->setEnabled(false);
        *wh.slot = wc;
        GameObject* model = node(v, wh.model, wh.at);
        model->AddComponent<lr::MeshRenderer>(parts.wheel, parts.detailMat);
        *wh.modelSlot = model;
    }

    GameObject* probe = node(v, "Raycastobj", Vec3(0.0f, kProbeHeight, front - kProbeInset));
    car->Raycastobj = probe;

    const float lampX = w * 0.5f - 0.28f;
    for (float side : {-1.0f, 1.0f}) {
        GameObject* lamp =
            node(v, side < 0 ? "BrakelightL" : "BrakelightR", Vec3(side * lampX, k.tailY, back - 0.06f));
        lamp->transform().setLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
        auto* light = lamp->AddComponent<lr::Light>(lr::LightType::Point);
        light->color = brakeGlow();
        light->intensity = 1.6f;
        light->range = 3.5f;
        lamp->AddComponent<lr::MeshRenderer>(
            parts.brakeLens, Controlsettings::Safecolours() ? parts.brakeGlowSafe : parts.brakeMat);
        car->Brakelights.push_back(light);
    }

    // The overtaking zone: along the body's sides, never past its ends, so the probe of a
    // vehicle behind meets the body before the zone.
    GameObject* zone = node(v, s.heavy ? "HeavyScoretrigger" : "Scoretrigger");
    zone->tag = Tags::Scoretrigger;
    const float reach = std::max(w * 0.5f + kTriggerMargin, kTriggerReach);
    box(zone, Vec3(reach * 2.0f, kZoneTop - kZoneBottom, L - 0.6f),
        Vec3(0.0f, (kZoneTop + kZoneBottom) * 0.5f, 0.0f), true);
    car->Scoretriggerobj = zone;

    // At night: head lamps with their halos and their beam on the road ahead, and tail lamps
    // that glow red whether it brakes or not.
    GameObject* night = node(v, "Nightmodeobj");
    for (float side : {-1.0f, 1.0f}) {
        node(night, "Headlamp", Vec3(side * lampX, k.lampY, front + 0.07f))
            ->AddComponent<lr::MeshRenderer>(parts.headLens, parts.headMat);
        node(night, "Taillamp", Vec3(side * lampX, k.tailY, back - 0.05f))
            ->AddComponent<lr::MeshRenderer>(parts.brakeLens, parts.tailMat);
    }
    node(night, "Nightglow")->AddComponent<lr::MeshRenderer>(parts.nightGlow, parts.glowMat);
    GameObject* beam = node(night, "Headlight", Vec3(0.0f, k.lampY, front + 0.2f));
    beam->transform().setLocalEulerAngles(Vec3(6.0f, 0.0f, 0.0f));
    auto* head = beam->AddComponent<lr::Light>(lr::LightType::Spot);
    head->color = Color(1.0f, 0.95f, 0.82f, 1.0f);
    head->intensity = 1.8f;
    head->range = 30.0f;
    head->spotAngle = 55.0f;
    car->Nightmodeobj = night;

    auto* engine = v->AddComponent<lr::AudioSource>();
    engine->spatialBlend = 1.0f;
    engine->pitch = s.heavy ? 0.6f : (s.shape == VehicleShape::Van ? 0.8f : 1.0f);
    car->Thisaudio = engine;
    car->Vehiclesound = lr::SoundBank::get(lr::SoundBank::kEngine);

    if (s.siren) {
        GameObject* siren =
            node(v, "Siren", Vec3(0.0f, h + 0.07f, s.shape == VehicleShape::Van ? front - 1.2f : -0.2f));
        siren->AddComponent<lr::MeshRenderer>(parts.sirenBar, parts.sirenMat);
        auto* wail = siren->AddComponent<lr::AudioSource>();
        wail->spatialBlend = 1.0f;
        car->Siresound = wail;
        car->Sirensoundclip = lr::SoundBank::get(lr::SoundBank::kSiren);
    }

    if (s.ramp) {
        GameObject* ramp =
            node(v, "Rampobj", Vec3(0.0f, kRampLift + kRampHeight * 0.5f, back + kRampLength * 0.5f));
        ramp->tag = Tags::Ramp;
        ramp->AddComponent<lr::MeshRenderer>(parts.ramp, parts.rampMat);
        ramp->AddComponent<lr::ConvexHullCollider>()->points = parts.rampPoints;
        car->Rampobj = ramp;
        // The ramp is not traffic to a bike, but it is to the vehicle behind: this zone at its
        // foot is what that vehicle's probe brakes for.
        GameObject* guard = node(v, "Rampguard", Vec3(0.0f, (kZoneTop + kZoneBottom) * 0.5f, back - 0.1f));
        guard->tag = Tags::AI;
        guard->layer = Layers::TrafficBodies;
        box(guard, Vec3(w, kZoneTop - kZoneBottom, 0.2f), Vec3(0.0f), true);
    }
    return root;
}

}  // namespace

// Registers a factory per vehicle and builds nothing yet. A table shorter than kCount registers
// only what it has, and entries beyond kCount are ignored.
void registerVehicles(lr::Resources& resources, const VehicleTable& table) {
    for (int i = 0; i < VehicleTable::kCount && i < static_cast<int>(table.vehicles.size()); ++i) {
        const std::string path = Paths::Vehicle(i + 1);
        // A copy, because the factory below keeps it and may run long after the table is gone.
        const VehicleSpec spec = table.vehicles[static_cast<size_t>(i)];
        // A pointer to a pointer: the outer one is captured and gives the factory a slot it can
        // fill, since the lambda's own captures are const. Copies of the lambda share that slot,
        // so the parts are still built only once.
        auto parts = std::make_shared<std::shared_ptr<TemplateParts>>();
        resources.registerPrefab(path, [path, spec, parts] {
            const Layout k = layoutOf(spec);
            // Built when the first vehicle of this type is asked for; later ones reuse the parts,
            // and a type that is not used costs no meshes.
            if (!*parts) *parts = buildParts(spec, k);
            return buildVehicle(path, spec, k, **parts);
        });
    }
}

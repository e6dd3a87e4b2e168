// The twenty bike builds: from the plain commuter and the scooter up to the tourers, cruisers
// and the hyper-sport. Each build is a class of bike with its own proportions (wheels, wheelbase,
// seat and bars) and its own choice of every part: frame, engine, tank, seat, tail, front,
// lamp, exhaust, luggage, mudguard, pegs and a few extras. All flat-shaded low-poly pieces,
// merged into a handful of meshes per bike; none runs into a wheel.
#include "content/BikeModels.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"

namespace {

using lr::Color;
using lr::Mat4;
using lr::Mesh;
using lr::MeshBuilder;
using lr::Vec2;
using lr::Vec3;
using lr::Vec4;

// ---- Shapes beyond the engine's own ---------------------------------------------------------

void face(Mesh& m, Vec3 a, Vec3 b, Vec3 c, const Vec3& outward, const Color& colour) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-10f) return;
    n /= len;
    if (glm::dot(n, outward) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Vec3& p : {a, b, c}) m.vertices.push_back({p, n, colour, Vec2(0.0f)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

/// The convex hull of points in a plane, in order round it; points on its edges left out.
std::vector<Vec2> hull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 1e-9f) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && turn(h[k - 2], h[k - 1], p[i - 1]) <= 1e-9f) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

/// A slab standing across x: the outline (points (z, y) round it; an outline that bends
/// inwards is filled out to its convex hull) at both sides, half `halfWidth` wide at the
/// outline's centre, narrowing by `taper.x` per unit up and `taper.y` per unit ahead (so the
/// sides stay flat). The shape of a tank, a fairing or a tail.
Mesh slab(const std::vector<Vec2>& given, float halfWidth, const Color& colour, Vec2 taper = Vec2(0.0f)) {
    Mesh m;
    const std::vector<Vec2> outline = hull(given);
    if (outline.size() < 3) return m;
    Vec2 c(0.0f);
    for (const Vec2& p : outline) c += p;
    c /= static_cast<float>(outline.size());
    std::vector<Vec3> right, left;
    for (const Vec2& p : outline) {
        const float w = std::max(halfWidth - taper.x * (p.y - c.y) - taper.y * (p.x - c.x), 0.004f);
        right.emplace_back(w, p.y, p.x);
        left.emplace_back(-w, p.y, p.x);
    }
    const size_t n = outline.size();
    for (size_t i = 1; i + 1 < n; ++i) {
        face(m, right[0], right[i], right[i + 1], Vec3(1.0f, 0.0f, 0.0f), colour);
        face(m, left[0], left[i], left[i + 1], Vec3(-1.0f, 0.0f, 0.0f), colour);
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vec2 mid = (outline[i] + outline[j]) * 0.5f - c;
        const Vec3 out(0.0f, mid.y, mid.x);
        face(m, right[i], right[j], left[j], out, colour);
        face(m, right[i], left[j], left[i], out, colour);
    }
    m.markChanged();
    return m;
}

/// A cylinder that narrows from `bottom` to `top` along y: a megaphone, a fork leg, a can.
Mesh frustum(float bottom, float top, float height, int sides, const Color& colour) {
    Mesh m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    auto at = [](float r, int i, int n, float y) {
        const float a = 2.0f * lr::math::kPi * static_cast<float>(i) / static_cast<float>(n);
        return Vec3(r * std::cos(a), y, r * std::sin(a));
    };
    for (int i = 0; i < sides; ++i) {
        const Vec3 out = glm::normalize(at(1.0f, i, sides, 0.0f) + at(1.0f, i + 1, sides, 0.0f));
        const Vec3 a = at(bottom, i, sides, y0), b = at(bottom, i + 1, sides, y0);
        const Vec3 c = at(top, i + 1, sides, y1), d = at(top, i, sides, y1);
        face(m, a, b, c, out, colour);
        face(m, a, c, d, out, colour);
        if (i > 0 && i + 1 < sides) {
            face(m, at(bottom, 0, sides, y0), b, a, Vec3(0.0f, -1.0f, 0.0f), colour);
            face(m, at(top, 0, sides, y1), c, d, Vec3(0.0f, 1.0f, 0.0f), colour);
        }
    }
    m.markChanged();
    return m;
}

Mat4 place(const Vec3& p, const Vec3& eulerDeg = Vec3(0.0f)) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(lr::math::euler(eulerDeg));
}

/// Takes a shape that stands on y onto the segment a-b.
Mat4 upAlong(const Vec3& a, const Vec3& b) {
    return glm::translate(Mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(lr::math::lookRotation(b - a)) *
           glm::mat4_cast(lr::math::euler(Vec3(90.0f, 0.0f, 0.0f)));
}

/// Takes a shape whose length is along z onto the segment a-b.
Mat4 zAlong(const Vec3& a, const Vec3& b) {
    return glm::translate(Mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(lr::math::lookRotation(b - a));
}

const Mat4 kMirror = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));

const Color kTyre{0.08f, 0.08f, 0.09f, 1.0f};
const Color kMetal{0.55f, 0.57f, 0.6f, 1.0f};
const Color kAlloy{0.74f, 0.76f, 0.78f, 1.0f};
const Color kChrome{0.84f, 0.86f, 0.9f, 1.0f};
const Color kDark{0.13f, 0.13f, 0.15f, 1.0f};
const Color kBlack{0.06f, 0.06f, 0.07f, 1.0f};
const Color kSeat{0.1f, 0.09f, 0.09f, 1.0f};
const Color kLeather{0.33f, 0.2f, 0.12f, 1.0f};
const Color kPlate{0.95f, 0.92f, 0.3f, 1.0f};
const Color kWhite{0.96f, 0.96f, 0.96f, 1.0f};
const Color kScreen{0.16f, 0.2f, 0.26f, 1.0f};
const Color kGold{0.86f, 0.66f, 0.18f, 1.0f};

// ---- What a build is made of ----------------------------------------------------------------

enum class Wheels { Wire, Cast5, Cast3, Disc };
enum class Rim { Metal, Dark, Chrome, Accent, Gold };
enum class Frame { Backbone, Cradle, Trellis, Spar, Step, Softail, Dirt };
enum class Engine { Single, Twin, Four, VTwin, Boxer, Scooter };
enum class Tank { None, Slim, Round, Cafe, Angular, Sport, Dirt, Rally, Adventure, Teardrop, Peanut, Muscle };
enum class Seat { Bench, Stepped, Cowl, Dirt, Saddle, Solo, Touring, Scooter };
enum class Tail { Rack, Sport, Stub, Dirt, Fender, Bobbed, Hump, Scooter, Tourer };
enum class Front { Bare, Legshield, Enduro, Grille, Half, Number, Bikini, Full, SportTourer, Rally, Batwing, Insect,
                   Touring, Race, Beak, Nacelle, Aero };
enum class Lamp { Round, Big, Twin, Stacked, Slit, Square, Quad };
enum class Exhaust { Low, Scooter, High, Scrambler, SideCan, UnderTail, Megaphone, Belly, Shotgun, Fishtail,
                     Underseat, Race, Stacked };
enum class Luggage { None, Cases, Bags, Alloy, TopBox };
enum class Fender { Hugger, High, Beak, Deep, None };
enum class Pegs { Pegs, Floorboards, Floor };

// Extras, any number of them.
enum Extra : unsigned {
    kCrashBars = 1u << 0,
    kSkidPlate = 1u << 1,
    kWinglets = 1u << 2,
    kSissyBar = 1u << 3,
    kRadiator = 1u << 4,
    kMirrors = 1u << 5,
    kNumbers = 1u << 6,
    kChainGuard = 1u << 7,
    kBellyPan = 1u << 8,
    kSingleArm = 1u << 9,
    kGaiters = 1u << 10,
    kAirCleaner = 1u << 11,
    kIntakes = 1u << 12,
    kSidePlates = 1u << 13,
};

struct Build {
    const char* name;
    // The wheels: radius and tyre width, rear then front, and how the rims are made.
    float rearR, rearTyre, frontR, frontTyre;
    Wheels wheels;
    Rim rim;
    // Where they stand: the rear axle, the steered front's pivot, the front axle ahead of that,
    // the top clamp's height and the fork's rake (degrees back from upright).
    float rearZ, pivotZ, trail, forkTop, rake;
    // The rider: the seat's top, where the hips sit on it, the pegs, the torso's lean.
    float seatY, hipZ, pegY, pegZ, lean, kneeOut;
    BarStyle bars;
    float barRise, barWidth;
    Frame frame;
    Engine engine;
    Tank tank;
    Seat seat;
    Tail tail;
    Front front;
    Lamp lamp;
    Exhaust exhaust;
    int pipes;
    Luggage luggage;
    Fender fender;
    Pegs pegs;
    unsigned extras;
    Rim frameColour;
};

// In the garage's order of price, cheap and plain to dear and dramatic.
const Build kBuilds[] = {
    {.name = "commuter", .rearR = 0.3f, .rearTyre = 0.11f, .frontR = 0.3f, .frontTyre = 0.1f,
     .wheels = Wheels::Wire, .rim = Rim::Chrome, .rearZ = -0.6f, .pivotZ = 0.54f, .trail = 0.08f,
     .forkTop = 0.94f, .rake = 18.0f, .seatY = 0.8f, .hipZ = -0.26f, .pegY = 0.3f, .pegZ = 0.02f,
     .lean = 10.0f, .kneeOut = 0.18f, .bars = BarStyle::Straight, .barRise = 0.14f, .barWidth = 0.64f,
     .frame = Frame::Backbone, .engine = Engine::Single, .tank = Tank::Slim, .seat = Seat::Bench,
     .tail = Tail::Rack, .front = Front::Bare, .lamp = Lamp::Square, .exhaust = Exhaust::Low, .pipes = 1,
     .luggage = Luggage::None, .fender = Fender::Hugger, .pegs = Pegs::Pegs, .extras = kChainGuard,
     .frameColour = Rim::Dark},
    {.name = "scooter", .rearR = 0.24f, .rearTyre = 0.13f, .frontR = 0.24f, .frontTyre = 0.12f,
     .wheels = Wheels::Disc, .rim = Rim::Metal, .rearZ = -0.58f, .pivotZ = 0.56f, .trail = 0.1f,
     .forkTop = 0.96f, .rake = 24.0f, .seatY = 0.78f, .hipZ = -0.3f, .pegY = 0.32f, .pegZ = 0.14f,
     .lean = 2.0f, .kneeOut = 0.17f, .bars = BarStyle::Straight, .barRise = 0.08f, .barWidth = 0.6f,
     .frame = Frame::Step, .engine = Engine::Scooter, .tank = Tank::None, .seat = Seat::Scooter,
     .tail = Tail::Scooter, .front = Front::Legshield, .lamp = Lamp::Round, .exhaust = Exhaust::Scooter,
     .pipes = 1, .luggage = Luggage::None, .fender = Fender::Deep, .pegs = Pegs::Floor, .extras = kMirrors,
     .frameColour = Rim::Dark},
    {.name = "enduro", .rearR = 0.36f, .rearTyre = 0.12f, .frontR = 0.39f, .frontTyre = 0.1f,
     .wheels = Wheels::Wire, .rim = Rim::Dark, .rearZ = -0.64f, .pivotZ = 0.5f, .trail = 0.16f,
     .forkTop = 1.14f, .rake = 24.0f, .seatY = 1.0f, .hipZ = -0.24f, .pegY = 0.42f, .pegZ = -0.02f,
     .lean = 18.0f, .kneeOut = 0.19f, .bars = BarStyle::Braced, .barRise = 0.1f, .barWidth = 0.78f,
     .frame = Frame::Dirt, .engine = Engine::Single, .tank = Tank::Dirt, .seat = Seat::Dirt,
     .tail = Tail::Dirt, .front = Front::Enduro, .lamp = Lamp::Round, .exhaust = Exhaust::High, .pipes = 1,
     .luggage = Luggage::None, .fender = Fender::High, .pegs = Pegs::Pegs, .extras = kSkidPlate | kSidePlates,
     .frameColour = Rim::Dark},
    {.name = "scrambler", .rearR = 0.34f, .rearTyre = 0.15f, .frontR = 0.36f, .frontTyre = 0.13f,
     .wheels = Wheels::Wire, .rim = Rim::Metal, .rearZ = -0.66f, .pivotZ = 0.58f, .trail = 0.1f,
     .forkTop = 1.02f, .rake = 20.0f, .seatY = 0.88f, .hipZ = -0.28f, .pegY = 0.36f, .pegZ = 0.04f,
     .lean = 16.0f, .kneeOut = 0.2f, .bars = BarStyle::Braced, .barRise = 0.12f, .barWidth = 0.76f,
     .frame = Frame::Cradle, .engine = Engine::Twin, .tank = Tank::Round, .seat = Seat::Bench,
     .tail = Tail::Bobbed, .front = Front::Grille, .lamp = Lamp::Round, .exhaust = Exhaust::Scrambler,
     .pipes = 2, .luggage = Luggage::None, .fender = Fender::High, .pegs = Pegs::Pegs,
     .extras = kSkidPlate | kGaiters, .frameColour = Rim::Dark},
    {.name = "lightsport", .rearR = 0.3f, .rearTyre = 0.15f, .frontR = 0.3f, .frontTyre = 0.12f,
     .wheels = Wheels::Cast5, .rim = Rim::Dark, .rearZ = -0.62f, .pivotZ = 0.6f, .trail = 0.1f,
     .forkTop = 0.96f, .rake = 22.0f, .seatY = 0.84f, .hipZ = -0.28f, .pegY = 0.38f, .pegZ = -0.06f,
     .lean = 32.0f, .kneeOut = 0.2f, .bars = BarStyle::Clipons, .barRise = 0.02f, .barWidth = 0.62f,
     .frame = Frame::Spar, .engine = Engine::Twin, .tank = Tank::Sport, .seat = Seat::Stepped,
     .tail = Tail::Sport, .front = Front::Half, .lamp = Lamp::Twin, .exhaust = Exhaust::SideCan, .pipes = 1,
     .luggage = Luggage::None, .fender = Fender::Hugger, .pegs = Pegs::Pegs, .extras = 0u,
     .frameColour = Rim::Dark},
    {.name = "supermoto", .rearR = 0.32f, .rearTyre = 0.17f, .frontR = 0.32f, .frontTyre = 0.13f,
     .wheels = Wheels::Cast3, .rim = Rim::Accent, .rearZ = -0.64f, .pivotZ = 0.52f, .trail = 0.14f,
     .forkTop = 1.1f, .rake = 24.0f, .seatY = 0.98f, .hipZ = -0.24f, .pegY = 0.42f, .pegZ = -0.02f,
     .lean = 20.0f, .kneeOut = 0.19f, .bars = BarStyle::Braced, .barRise = 0.1f, .barWidth = 0.74f,
     .frame = Frame::Dirt, .engine = Engine::Single, .tank = Tank::Dirt, .seat = Seat::Dirt,
     .tail = Tail::Dirt, .front = Front::Number, .lamp = Lamp::Slit, .exhaust = Exhaust::UnderTail,
     .pipes = 1, .luggage = Luggage::None, .fender = Fender::Beak, .pegs = Pegs::Pegs,
     .extras = kRadiator | kNumbers, .frameColour = Rim::Metal},
    {.name = "cafe", .rearR = 0.33f, .rearTyre = 0.13f, .frontR = 0.33f, .frontTyre = 0.11f,
     .wheels = Wheels::Wire, .rim = Rim::Chrome, .rearZ = -0.7f, .pivotZ = 0.6f, .trail = 0.1f,
     .forkTop = 0.94f, .rake = 22.0f, .seatY = 0.8f, .hipZ = -0.32f, .pegY = 0.38f, .pegZ = -0.14f,
     .lean = 42.0f, .kneeOut = 0.2f, .bars = BarStyle::Clipons, .barRise = -0.06f, .barWidth = 0.6f,
     .frame = Frame::Cradle, .engine = Engine::Twin, .tank = Tank::Cafe, .seat = Seat::Cowl, .tail = Tail::Hump,
     .front = Front::Bikini, .lamp = Lamp::Round, .exhaust = Exhaust::Megaphone, .pipes = 2,
     .luggage = Luggage::None, .fender = Fender::Hugger, .pegs = Pegs::Pegs, .extras = kNumbers,
     .frameColour = Rim::Dark},
    {.name = "roadster", .rearR = 0.33f, .rearTyre = 0.17f, .frontR = 0.33f, .frontTyre = 0.12f,
     .wheels = Wheels::Cast5, .rim = Rim::Accent, .rearZ = -0.66f, .pivotZ = 0.62f, .trail = 0.1f,
     .forkTop = 1.0f, .rake = 22.0f, .seatY = 0.86f, .hipZ = -0.28f, .pegY = 0.38f, .pegZ = -0.02f,
     .lean = 24.0f, .kneeOut = 0.21f, .bars = BarStyle::Straight, .barRise = 0.08f, .barWidth = 0.74f,
     .frame = Frame::Trellis, .engine = Engine::Twin, .tank = Tank::Angular, .seat = Seat::Stepped,
     .tail = Tail::Stub, .front = Front::Bare, .lamp = Lamp::Round, .exhaust = Exhaust::Belly, .pipes = 1,
     .luggage = Luggage::None, .fender = Fender::Hugger, .pegs = Pegs::Pegs, .extras = kRadiator,
     .frameColour = Rim::Accent},
    {.name = "supersport", .rearR = 0.31f, .rearTyre = 0.17f, .frontR = 0.31f, .frontTyre = 0.12f,
     .wheels = Wheels::Cast3, .rim = Rim::Dark, .rearZ = -0.66f, .pivotZ = 0.62f, .trail = 0.1f,
     .forkTop = 0.98f, .rake = 23.0f, .seatY = 0.9f, .hipZ = -0.3f, .pegY = 0.42f, .pegZ = -0.12f,
     .lean = 44.0f, .kneeOut = 0.21f, .bars = BarStyle::Clipons, .barRise = -0.03f, .barWidth = 0.62f,
     .frame = Frame::Spar, .engine = Engine::Four, .tank = Tank::Sport, .seat = Seat::Stepped,
     .tail = Tail::Sport, .front = Front::Full, .lamp = Lamp::Slit, .exhaust = Exhaust::SideCan, .pipes = 1,
     .luggage = Luggage::None, .fender = Fender::Hugger, .pegs = Pegs::Pegs, .extras = kBellyPan,
     .frameColour = Rim::Metal},
    {.name = "cruiser", .rearR = 0.34f, .rearTyre = 0.19f, .frontR = 0.35f, .frontTyre = 0.13f,
     .wheels = Wheels::Wire, .rim = Rim::Chrome, .rearZ = -0.72f, .pivotZ = 0.58f, .trail = 0.24f,
     .forkTop = 0.98f, .rake = 30.0f, .seatY = 0.72f, .hipZ = -0.26f, .pegY = 0.3f, .pegZ = 0.42f,
     .lean = 4.0f, .kneeOut = 0.22f, .bars = BarStyle::Pullback, .barRise = 0.12f, .barWidth = 0.86f,
     .frame = Frame::Softail, .engine = Engine::VTwin, .tank = Tank::Teardrop, .seat = Seat::Saddle,
     .tail = Tail::Fender, .front = Front::Bare, .lamp = Lamp::Big, .exhaust = Exhaust::Shotgun, .pipes = 2,
     .luggage = Luggage::None, .fender = Fender::Deep, .pegs = Pegs::Pegs, .extras = kAirCleaner | kCrashBars,
     .frameColour = Rim::Dark},
    {.name = "sporttourer", .rearR = 0.32f, .rearTyre = 0.17f, .frontR = 0.32f, .frontTyre = 0.12f,
     .wheels = Wheels::Cast5, .rim = Rim::Metal, .rearZ = -0.7f, .pivotZ = 0.62f, .trail = 0.1f,
     .forkTop = 1.02f, .rake = 24.0f, .seatY = 0.88f, .hipZ = -0.3f, .pegY = 0.4f, .pegZ = -0.02f,
     .lean = 24.0f, .kneeOut = 0.22f, .bars = BarStyle::Clipons, .barRise = 0.04f, .barWidth = 0.66f,
     .frame = Frame::Spar, .engine = Engine::Four, .tank = Tank::Sport, .seat = Seat::Touring,
     .tail = Tail::Tourer, .front = Front::SportTourer, .lamp = Lamp::Twin, .exhaust = Exhaust::SideCan,
     .pipes = 2, .luggage = Luggage::Cases, .fender = Fender::Hugger, .pegs = Pegs::Pegs, .extras = kMirrors,
     .frameColour = Rim::Metal},
    {.name = "rally", .rearR = 0.36f, .rearTyre = 0.12f, .frontR = 0.39f, .frontTyre = 0.1f,
     .wheels = Wheels::Wire, .rim = Rim::Gold, .rearZ = -0.66f, .pivotZ = 0.54f, .trail = 0.14f,
     .forkTop = 1.16f, .rake = 24.0f, .seatY = 1.0f, .hipZ = -0.26f, .pegY = 0.44f, .pegZ = -0.02f,
     .lean = 16.0f, .kneeOut = 0.22f, .bars = BarStyle::Braced, .barRise = 0.1f, .barWidth = 0.8f,
     .frame = Frame::Dirt, .engine = Engine::Twin, .tank = Tank::Rally, .seat = Seat::Dirt, .tail = Tail::Dirt,
     .front = Front::Rally, .lamp = Lamp::Stacked, .exhaust = Exhaust::High, .pipes = 1,
     .luggage = Luggage::None, .fender = Fender::High, .pegs = Pegs::Pegs, .extras = kSkidPlate | kMirrors,
     .frameColour = Rim::Dark},
    {.name = "bagger", .rearR = 0.34f, .rearTyre = 0.18f, .frontR = 0.36f, .frontTyre = 0.13f,
     .wheels = Wheels::Cast5, .rim = Rim::Chrome, .rearZ = -0.72f, .pivotZ = 0.58f, .trail = 0.22f,
     .forkTop = 1.0f, .rake = 28.0f, .seatY = 0.74f, .hipZ = -0.28f, .pegY = 0.28f, .pegZ = 0.36f,
     .lean = 4.0f, .kneeOut = 0.23f, .bars = BarStyle::Pullback, .barRise = 0.14f, .barWidth = 0.86f,
     .frame = Frame::Softail, .engine = Engine::VTwin, .tank = Tank::Muscle, .seat = Seat::Saddle,
     .tail = Tail::Fender, .front = Front::Batwing, .lamp = Lamp::Big, .exhaust = Exhaust::Fishtail,
     .pipes = 2, .luggage = Luggage::Bags, .fender = Fender::Deep, .pegs = Pegs::Floorboards,
     .extras = kCrashBars, .frameColour = Rim::Dark},
    {.name = "streetfighter", .rearR = 0.32f, .rearTyre = 0.19f, .frontR = 0.32f, .frontTyre = 0.12f,
     .wheels = Wheels::Cast3, .rim = Rim::Accent, .rearZ = -0.68f, .pivotZ = 0.64f, .trail = 0.1f,
     .forkTop = 1.0f, .rake = 24.0f, .seatY = 0.9f, .hipZ = -0.3f, .pegY = 0.42f, .pegZ = -0.08f,
     .lean = 30.0f, .kneeOut = 0.22f, .bars = BarStyle::Straight, .barRise = 0.05f, .barWidth = 0.8f,
     .frame = Frame::Trellis, .engine = Engine::Four, .tank = Tank::Muscle, .seat = Seat::Stepped,
     .tail = Tail::Stub, .front = Front::Insect, .lamp = Lamp::Stacked, .exhaust = Exhaust::Underseat,
     .pipes = 2, .luggage = Luggage::None, .fender = Fender::Hugger, .pegs = Pegs::Pegs,
     .extras = kRadiator | kIntakes, .frameColour = Rim::Accent},
    {.name = "tourer", .rearR = 0.33f, .rearTyre = 0.18f, .frontR = 0.33f, .frontTyre = 0.13f,
     .wheels = Wheels::Cast5, .rim = Rim::Chrome, .rearZ = -0.72f, .pivotZ = 0.64f, .trail = 0.12f,
     .forkTop = 1.04f, .rake = 26.0f, .seatY = 0.84f, .hipZ = -0.3f, .pegY = 0.36f, .pegZ = 0.06f,
     .lean = 8.0f, .kneeOut = 0.23f, .bars = BarStyle::Pullback, .barRise = 0.1f, .barWidth = 0.78f,
     .frame = Frame::Spar, .engine = Engine::Boxer, .tank = Tank::Adventure, .seat = Seat::Touring,
     .tail = Tail::Tourer, .front = Front::Touring, .lamp = Lamp::Big, .exhaust = Exhaust::SideCan,
     .pipes = 2, .luggage = Luggage::TopBox, .fender = Fender::Hugger, .pegs = Pegs::Pegs,
     .extras = kMirrors | kCrashBars, .frameColour = Rim::Dark},
    {.name = "superbike", .rearR = 0.31f, .rearTyre = 0.19f, .frontR = 0.31f, .frontTyre = 0.12f,
     .wheels = Wheels::Cast3, .rim = Rim::Accent, .rearZ = -0.7f, .pivotZ = 0.64f, .trail = 0.1f,
     .forkTop = 0.98f, .rake = 24.0f, .seatY = 0.94f, .hipZ = -0.32f, .pegY = 0.46f, .pegZ = -0.14f,
     .lean = 48.0f, .kneeOut = 0.22f, .bars = BarStyle::Clipons, .barRise = -0.04f, .barWidth = 0.6f,
     .frame = Frame::Spar, .engine = Engine::Four, .tank = Tank::Sport, .seat = Seat::Solo, .tail = Tail::Hump,
     .front = Front::Race, .lamp = Lamp::Slit, .exhaust = Exhaust::Race, .pipes = 1, .luggage = Luggage::None,
     .fender = Fender::Hugger, .pegs = Pegs::Pegs, .extras = kNumbers | kBellyPan | kWinglets,
     .frameColour = Rim::Dark},
    {.name = "chopper", .rearR = 0.34f, .rearTyre = 0.21f, .frontR = 0.37f, .frontTyre = 0.09f,
     .wheels = Wheels::Wire, .rim = Rim::Chrome, .rearZ = -0.66f, .pivotZ = 0.5f, .trail = 0.36f,
     .forkTop = 1.04f, .rake = 36.0f, .seatY = 0.7f, .hipZ = -0.3f, .pegY = 0.3f, .pegZ = 0.46f,
     .lean = -4.0f, .kneeOut = 0.21f, .bars = BarStyle::Apes, .barRise = 0.36f, .barWidth = 0.8f,
     .frame = Frame::Softail, .engine = Engine::VTwin, .tank = Tank::Peanut, .seat = Seat::Solo,
     .tail = Tail::Bobbed, .front = Front::Bare, .lamp = Lamp::Round, .exhaust = Exhaust::Fishtail,
     .pipes = 2, .luggage = Luggage::None, .fender = Fender::None, .pegs = Pegs::Pegs,
     .extras = kSissyBar | kAirCleaner, .frameColour = Rim::Chrome},
    {.name = "adventure", .rearR = 0.35f, .rearTyre = 0.15f, .frontR = 0.38f, .frontTyre = 0.12f,
     .wheels = Wheels::Wire, .rim = Rim::Dark, .rearZ = -0.7f, .pivotZ = 0.56f, .trail = 0.14f,
     .forkTop = 1.14f, .rake = 25.0f, .seatY = 0.96f, .hipZ = -0.28f, .pegY = 0.44f, .pegZ = -0.04f,
     .lean = 14.0f, .kneeOut = 0.24f, .bars = BarStyle::Braced, .barRise = 0.12f, .barWidth = 0.82f,
     .frame = Frame::Trellis, .engine = Engine::Boxer, .tank = Tank::Adventure, .seat = Seat::Stepped,
     .tail = Tail::Tourer, .front = Front::Beak, .lamp = Lamp::Twin, .exhaust = Exhaust::SideCan, .pipes = 1,
     .luggage = Luggage::Alloy, .fender = Fender::Beak, .pegs = Pegs::Pegs,
     .extras = kCrashBars | kSkidPlate | kMirrors, .frameColour = Rim::Dark},
    {.name = "powercruiser", .rearR = 0.33f, .rearTyre = 0.24f, .frontR = 0.32f, .frontTyre = 0.13f,
     .wheels = Wheels::Cast5, .rim = Rim::Chrome, .rearZ = -0.74f, .pivotZ = 0.62f, .trail = 0.2f,
     .forkTop = 0.96f, .rake = 30.0f, .seatY = 0.74f, .hipZ = -0.32f, .pegY = 0.32f, .pegZ = 0.3f,
     .lean = 14.0f, .kneeOut = 0.23f, .bars = BarStyle::Straight, .barRise = 0.06f, .barWidth = 0.8f,
     .frame = Frame::Softail, .engine = Engine::VTwin, .tank = Tank::Muscle, .seat = Seat::Stepped,
     .tail = Tail::Bobbed, .front = Front::Nacelle, .lamp = Lamp::Round, .exhaust = Exhaust::Stacked,
     .pipes = 2, .luggage = Luggage::None, .fender = Fender::Hugger, .pegs = Pegs::Pegs,
     .extras = kRadiator | kIntakes, .frameColour = Rim::Dark},
    {.name = "hypersport", .rearR = 0.32f, .rearTyre = 0.22f, .frontR = 0.31f, .frontTyre = 0.12f,
     .wheels = Wheels::Cast3, .rim = Rim::Gold, .rearZ = -0.76f, .pivotZ = 0.66f, .trail = 0.1f,
     .forkTop = 0.98f, .rake = 24.0f, .seatY = 0.92f, .hipZ = -0.34f, .pegY = 0.44f, .pegZ = -0.16f,
     .lean = 48.0f, .kneeOut = 0.22f, .bars = BarStyle::Clipons, .barRise = -0.04f, .barWidth = 0.6f,
     .frame = Frame::Spar, .engine = Engine::Four, .tank = Tank::Sport, .seat = Seat::Stepped,
     .tail = Tail::Sport, .front = Front::Aero, .lamp = Lamp::Quad, .exhaust = Exhaust::Stacked, .pipes = 2,
     .luggage = Luggage::None, .fender = Fender::Hugger, .pegs = Pegs::Pegs,
     .extras = kBellyPan | kWinglets | kSingleArm | kIntakes, .frameColour = Rim::Dark},
};

const Build& buildNamed(const std::string& name) {
    for (const Build& b : kBuilds)
        if (name == b.name) return b;
    return kBuilds[0];
}

// ---- Putting a model together ---------------------------------------------------------------

// Every piece goes through here: into the mesh, and, when the pieces are asked for, as the
// convex piece it is in the bike's frame (`frame` takes the mesh's own frame there).
struct Assembly {
    Mesh mesh;
    std::vector<BikePiece>* pieces = nullptr;
    Mat4 frame{1.0f};
    std::string part;
    bool steers = false;

    void add(const Mesh& shape, const Mat4& at) {
        MeshBuilder::append(mesh, shape, at);
        if (pieces && !shape.vertices.empty()) {
            pieces->push_back(pieceOf(shape, frame * at, part));
            pieces->back().steers = steers;
        }
    }
    /// What holds a wheel (its axle) and so passes through it by design: drawn, not a piece.
    void mount(const Mesh& shape, const Mat4& at) { MeshBuilder::append(mesh, shape, at); }

    static BikePiece pieceOf(const Mesh& shape, const Mat4& at, const std::string& part) {
        BikePiece p;
        p.part = part;
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(at)));
        auto known = [](const auto& list, const auto& v, float eps) {
            for (const auto& o : list)
                if (glm::length(o - v) < eps) return true;
            return false;
        };
        std::vector<Vec3> moved;
        for (const lr::MeshVertex& v : shape.vertices) {
            moved.push_back(Vec3(at * Vec4(v.position, 1.0f)));
            if (!known(p.points, moved.back(), 1e-4f)) p.points.push_back(moved.back());
        }
        for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
            const Vec3 a = moved[shape.indices[i]], b = moved[shape.indices[i + 1]], c = moved[shape.indices[i + 2]];
            Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-9f) continue;
            n = glm::normalize(n);
            if (glm::dot(n, normals * shape.vertices[shape.indices[i]].normal) < 0.0f) n = -n;
            const Vec4 plane(n, glm::dot(n, a));
            if (!known(p.faces, plane, 1e-4f)) p.faces.push_back(plane);
        }
        return p;
    }
};

class Maker {
  public:
    Maker(const Build& b, const Vec3& body, const Vec3& accent, std::vector<BikePiece>* pieces)
        : b_(b), body_(body, 1.0f), accent_(accent, 1.0f) {
        bodyA_.pieces = pieces;
        frontA_.pieces = pieces;
        frontA_.frame = glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, b.pivotZ));
        frontA_.steers = true;
        lampA_.pieces = pieces;
        headZ_ = b.pivotZ + b.trail - (b.forkTop - b.frontR) * std::tan(glm::radians(b.rake));
        armPivot_ = Vec3(0.0f, b.rearR + 0.1f, b.rearZ + 0.56f);
        spread_ = b.frontTyre * 0.5f + 0.075f;
        armSpread_ = b.rearTyre * 0.5f + 0.06f;
        // The front tyre's back edge, with room for the wheel to turn either way.
        frontTyreBack_ = b.pivotZ + b.trail - b.frontR - 0.1f;
    }

    BikeModel make() {
        BikeModel m;
        frame();
        engine();
        tank();
        seat();
        tail();
        fork();
        front();
        exhaust();
        luggage();
        fender();
        pegs();
        extras();
        m.body = std::move(bodyA_.mesh);
        m.front = std::move(frontA_.mesh);
        m.headlamp = std::move(lampA_.mesh);
        m.lampSteers = lampSteers_;
        m.lamp = lamp_;
        m.taillamp = std::move(tailLamp_);
        m.tail = tail_;
        m.exhaust = mouth_;
        m.pivotZ = b_.pivotZ;
        m.rearAxle = Vec3(0.0f, b_.rearR, b_.rearZ);
        m.frontAxle = Vec3(0.0f, b_.frontR, b_.trail);
        m.rearWheel = wheelMesh(b_.rearR, b_.rearTyre, false);
        m.frontWheel = wheelMesh(b_.frontR, b_.frontTyre, true);
        m.rear = {m.rearAxle, b_.rearR, b_.rearTyre * 0.5f};
        m.frontAtRest = {Vec3(0.0f, b_.frontR, b_.pivotZ + b_.trail), b_.frontR, b_.frontTyre * 0.5f};
        m.fit = riderFit();
        if (bodyA_.pieces) {
            // The rider's legs are pieces too: no knee or boot may run into a wheel either.
            const RiderFit fit = m.fit;
            riderLegs(fit, [this](const Mesh& box, const Mat4& at, bool boot) {
                bodyA_.pieces->push_back(Assembly::pieceOf(box, at, boot ? "rider.boot" : "rider.leg"));
            });
        }
        return m;
    }

  private:
    const Build& b_;
    Color body_, accent_;
    Assembly bodyA_, frontA_, lampA_;
    float headZ_ = 0.0f, spread_ = 0.15f, armSpread_ = 0.15f, frontTyreBack_ = 0.0f;
    Vec3 armPivot_{0.0f};
    bool lampSteers_ = true;
    Vec3 lamp_{0.0f};
    Mesh tailLamp_;
    Vec3 tail_{0.0f};
    Vec3 mouth_{0.2f, 0.5f, -0.9f};
    bool mouthSet_ = false;

    float overRear() const { return 2.0f * b_.rearR + 0.05f; }
    float overFront() const { return 2.0f * b_.frontR + 0.05f; }
    bool has(unsigned e) const { return (b_.extras & e) != 0; }
    Color colourOf(Rim r) const {
        switch (r) {
            case Rim::Metal:
                return kMetal;
            case Rim::Dark:
                return kDark;
            case Rim::Chrome:
                return kChrome;
            case Rim::Accent:
                return accent_;
            case Rim::Gold:
                return kGold;
        }
        return kMetal;
    }

    // Shorthands, on the body unless said otherwise; `part` names the pieces that follow.
    void part(const char* slot, const char* kind) {
        bodyA_.part = frontA_.part = lampA_.part = std::string(slot) + "." + kind;
    }
    void box(const Vec3& c, const Vec3& size, const Color& col, const Vec3& euler = Vec3(0.0f)) {
        bodyA_.add(MeshBuilder::box(size, col), place(c, euler));
    }
    void rod(const Vec3& a, const Vec3& b, float r, const Color& col, int sides = 6) {
        bodyA_.add(MeshBuilder::cylinder(r, glm::length(b - a), sides, col), upAlong(a, b));
    }
    void beam(const Vec3& a, const Vec3& b, float w, float h, const Color& col) {
        bodyA_.add(MeshBuilder::box(Vec3(w, h, glm::length(b - a)), col), zAlong(a, b));
    }
    void sl(const std::vector<Vec2>& zy, float x, float halfWidth, const Color& col, Vec2 taper = Vec2(0.0f)) {
        bodyA_.add(slab(zy, halfWidth, col, taper), place(Vec3(x, 0.0f, 0.0f)));
    }
    // The same slab either side, at ±x.
    void sl2(const std::vector<Vec2>& zy, float x, float halfWidth, const Color& col, Vec2 taper = Vec2(0.0f)) {
        sl(zy, x, halfWidth, col, taper);
        sl(zy, -x, halfWidth, col, taper);
    }
    void rod2(const Vec3& a, const Vec3& b, float r, const Color& col, int sides = 6) {
        rod(a, b, r, col, sides);
        rod(a * Vec3(-1, 1, 1), b * Vec3(-1, 1, 1), r, col, sides);
    }
    void box2(const Vec3& c, const Vec3& size, const Color& col, const Vec3& euler = Vec3(0.0f)) {
        box(c, size, col, euler);
        box(c * Vec3(-1, 1, 1), size, col, euler * Vec3(1, -1, -1));
    }
    // A cylinder across the bike, its axis along x.
    void across(const Vec3& c, float r, float length, const Color& col, int sides = 8) {
        bodyA_.add(MeshBuilder::cylinder(r, length, sides, col), place(c, Vec3(0.0f, 0.0f, 90.0f)));
    }
    // On the steered front, in its frame (the pivot at z = 0).
    void fbox(const Vec3& c, const Vec3& size, const Color& col, const Vec3& euler = Vec3(0.0f)) {
        frontA_.add(MeshBuilder::box(size, col), place(c, euler));
    }
    void fsl(const std::vector<Vec2>& zy, float x, float halfWidth, const Color& col, Vec2 taper = Vec2(0.0f)) {
        frontA_.add(slab(zy, halfWidth, col, taper), place(Vec3(x, 0.0f, 0.0f)));
    }
    void frod(const Vec3& a, const Vec3& b, float r, const Color& col, int sides = 6) {
        frontA_.add(MeshBuilder::cylinder(r, glm::length(b - a), sides, col), upAlong(a, b));
    }
    // Bike-frame points to and from the front's.
    Vec3 toFront(const Vec3& p) const { return p - Vec3(0.0f, 0.0f, b_.pivotZ); }

    // ---- Wheels
    Mesh wheelMesh(float r, float width, bool isFront) const {
        Mesh m;
        const Vec3 sideways(0.0f, 0.0f, 90.0f);  // cylinders stand on y; wheels turn about x
        const Color rim = colourOf(b_.rim);
        MeshBuilder::append(m, MeshBuilder::cylinder(r, width, 14, kTyre), place(Vec3(0.0f), sideways));
        auto disc = [&](float radius, float w, int sides, const Color& c) {
            MeshBuilder::append(m, MeshBuilder::cylinder(radius, w, sides, c), place(Vec3(0.0f), sideways));
        };
        auto spokes = [&](int count, float thick, float from, const Color& c, float w) {
            for (int i = 0; i < count; ++i) {
                const float a = 360.0f * static_cast<float>(i) / static_cast<float>(count);
                const float len = r * 0.7f - from;
                Mat4 at = place(Vec3(0.0f), Vec3(a, 0.0f, 0.0f)) * place(Vec3(0.0f, from + len * 0.5f, 0.0f));
                MeshBuilder::append(m, MeshBuilder::box(Vec3(w, len, thick), c), at);
            }
        };
        switch (b_.wheels) {
            case Wheels::Wire:
                disc(r * 0.78f, width + 0.006f, 14, rim);
                disc(r * 0.72f, width + 0.012f, 12, kDark);
                // Crossed spokes, hub to rim, the spin plain to see.
                for (int i = 0; i < 4; ++i)
                    MeshBuilder::append(m, MeshBuilder::box(Vec3(width + 0.018f, r * 1.44f, 0.014f), kChrome),
                                        place(Vec3(0.0f), Vec3(45.0f * static_cast<float>(i) + 10.0f, 0.0f, 0.0f)));
                disc(r * 0.16f, width + 0.05f, 8, kChrome);
                break;
            case Wheels::Cast5:
            case Wheels::Cast3: {
                const bool five = b_.wheels == Wheels::Cast5;
                disc(r * 0.76f, width + 0.006f, 14, rim);
                disc(r * 0.7f, width + 0.012f, 12, kDark);
                spokes(five ? 5 : 3, five ? 0.05f : 0.08f, r * 0.12f, rim, width + 0.018f);
                disc(r * 0.2f, width + 0.04f, 8, rim);
                if (isFront) disc(r * 0.55f, width + 0.04f, 12, kMetal);  // the brake disc beside the rim
                break;
            }
            case Wheels::Disc:
                disc(r * 0.72f, width + 0.01f, 12, rim);
                spokes(3, 0.04f, r * 0.3f, kDark, width + 0.016f);
                disc(r * 0.22f, width + 0.03f, 8, kChrome);
                break;
        }
        return m;
    }

    // ---- Frame and swingarm
    void frame() {
        const Color c = colourOf(b_.frameColour);
        const Vec3 head(0.0f, b_.forkTop - 0.1f, headZ_ - 0.02f);
        const float seatY = b_.seatY;
        const Vec3 under(0.0f, seatY - 0.1f, b_.hipZ + 0.02f);  // under the seat's front
        switch (b_.frame) {
            case Frame::Backbone:
                part("frame", "backbone");
                beam(head, Vec3(0.0f, 0.56f, armPivot_.z + 0.16f), 0.08f, 0.12f, c);
                beam(Vec3(0.0f, 0.56f, armPivot_.z + 0.16f), armPivot_ + Vec3(0.0f, 0.02f, 0.0f), 0.08f, 0.1f, c);
                rod2(Vec3(0.09f, 0.52f, armPivot_.z + 0.1f), Vec3(0.09f, seatY - 0.1f, b_.rearZ + 0.06f), 0.018f, c);
                break;
            case Frame::Cradle:
                part("frame", "cradle");
                rod(head, under, 0.03f, c);
                rod2(head + Vec3(0.06f, -0.1f, 0.0f),
                     Vec3(0.08f, 0.2f, frontTyreBack_ - 0.05f), 0.022f, c);
                rod2(Vec3(0.08f, 0.2f, frontTyreBack_ - 0.05f), Vec3(0.08f, 0.2f, armPivot_.z), 0.022f, c);
                rod2(Vec3(0.08f, 0.2f, armPivot_.z), Vec3(0.08f, under.y, under.z), 0.022f, c);
                rod2(Vec3(0.09f, under.y, under.z), Vec3(0.09f, std::max(seatY - 0.08f, overRear() + 0.02f),
                                                          b_.rearZ - 0.05f), 0.02f, c);
                break;
            case Frame::Trellis: {
                part("frame", "trellis");
                // A lattice of thin tubes either side, head to swingarm pivot.
                const float x = 0.13f;
                const Vec3 a(x, head.y + 0.02f, head.z - 0.04f), bTop(x, seatY - 0.06f, b_.hipZ + 0.12f);
                const Vec3 lowFront(x, head.y - 0.3f, head.z - 0.1f), pivot(x, armPivot_.y + 0.08f, armPivot_.z + 0.04f);
                for (auto [p, q] : {std::pair{a, bTop}, std::pair{lowFront, bTop}, std::pair{lowFront, pivot},
                                    std::pair{bTop, pivot}, std::pair{a, lowFront}}) {
                    rod(p, q, 0.017f, c, 5);
                    rod(p * Vec3(-1, 1, 1), q * Vec3(-1, 1, 1), 0.017f, c, 5);
                }
                rod2(bTop, Vec3(0.09f, std::max(seatY - 0.02f, overRear() + 0.04f), b_.rearZ + 0.02f), 0.015f, c, 5);
                break;
            }
            case Frame::Spar: {
                part("frame", "spar");
                // Broad beams either side of the engine, from the head down to the pivot.
                const float x = 0.15f;
                for (float s : {-1.0f, 1.0f})
                    bodyA_.add(slab({{head.z + 0.02f, head.y + 0.04f}, {head.z - 0.06f, head.y - 0.14f},
                                     {armPivot_.z + 0.02f, armPivot_.y - 0.04f}, {armPivot_.z - 0.02f, armPivot_.y + 0.16f}},
                                    0.025f, c),
                               place(Vec3(s * x, 0.0f, 0.0f)));
                break;
            }
            case Frame::Softail:
                part("frame", "softail");
                rod(head, under + Vec3(0.0f, -0.02f, 0.0f), 0.032f, c);
                rod2(head + Vec3(0.06f, -0.08f, 0.0f), Vec3(0.09f, 0.16f, frontTyreBack_ - 0.04f), 0.024f, c);
                rod2(Vec3(0.09f, 0.16f, frontTyreBack_ - 0.04f), Vec3(0.09f, 0.16f, armPivot_.z - 0.04f), 0.024f, c);
                rod2(Vec3(0.09f, 0.16f, armPivot_.z - 0.04f), Vec3(0.09f, under.y - 0.04f, under.z - 0.06f), 0.024f, c);
                // Seat stays down to the axle, beside the tyre: the hard-tail look.
                rod2(Vec3(armSpread_, under.y - 0.06f, under.z - 0.1f),
                     Vec3(armSpread_, b_.rearR + 0.05f, b_.rearZ + 0.06f), 0.022f, c);
                break;
            case Frame::Dirt:
                part("frame", "dirt");
                beam(head, Vec3(0.0f, seatY - 0.16f, armPivot_.z + 0.14f), 0.07f, 0.08f, c);
                rod(head + Vec3(0.0f, -0.06f, 0.0f), Vec3(0.0f, 0.2f, frontTyreBack_ - 0.04f), 0.028f, c);
                rod2(Vec3(0.06f, 0.2f, frontTyreBack_ - 0.04f), Vec3(0.06f, 0.2f, armPivot_.z + 0.02f), 0.02f, c);
                rod2(Vec3(0.07f, seatY - 0.16f, armPivot_.z + 0.14f),
                     Vec3(0.07f, std::max(seatY - 0.08f, overRear() + 0.04f), b_.rearZ + 0.04f), 0.018f, c);
                break;
            case Frame::Step:
                part("frame", "step");
                beam(head + Vec3(0.0f, -0.2f, -0.04f), Vec3(0.0f, 0.26f, 0.26f), 0.08f, 0.08f, kDark);
                break;
        }
        // The swingarm: arms from the pivot back to the axle, either side of the tyre, or one
        // arm on the left with the wheel's hub bare on the right.
        if (b_.frame == Frame::Step) return;
        part("swingarm", has(kSingleArm) ? "single" : "twin");
        const Vec3 axle(0.0f, b_.rearR, b_.rearZ);
        if (has(kSingleArm)) {
            beam(Vec3(-armSpread_ - 0.02f, armPivot_.y, armPivot_.z), Vec3(-armSpread_ - 0.02f, axle.y, axle.z),
                 0.06f, 0.14f, kMetal);
            return;
        }
        const bool beefy = b_.frame == Frame::Spar || b_.frame == Frame::Trellis;
        for (float s : {-1.0f, 1.0f})
            beam(Vec3(s * armSpread_, armPivot_.y, armPivot_.z + 0.03f), Vec3(s * armSpread_, axle.y, axle.z + 0.02f),
                 0.04f, beefy ? 0.1f : 0.06f, beefy ? kMetal : kDark);
        if (b_.frame == Frame::Softail || b_.frame == Frame::Cradle || b_.frame == Frame::Backbone ||
            b_.frame == Frame::Dirt)
            // Shocks from the arm up to the frame under the seat, beside the tyre.
            rod2(Vec3(armSpread_ + 0.03f, b_.rearR + 0.06f, b_.rearZ + 0.14f),
                 Vec3(armSpread_ + 0.03f, std::max(b_.seatY - 0.14f, overRear() + 0.02f), b_.rearZ + 0.3f), 0.03f,
                 b_.frame == Frame::Dirt ? accent_ : kChrome);
    }

    // ---- Engine: between the front tyre and the swingarm pivot, under the tank
    void engine() {
        const float front = std::min(frontTyreBack_ - 0.04f, headZ_ - 0.06f);
        const float back = armPivot_.z + 0.06f;
        const float mid = (front + back) * 0.5f;
        const float top = b_.seatY - 0.14f;
        switch (b_.engine) {
            case Engine::Single:
                part("engine", "single");
                box(Vec3(0.0f, 0.34f, mid), Vec3(0.24f, 0.26f, front - back), kDark);
                // The barrel leans forward, finned, up under the tank.
                for (int i = 0; i < 4; ++i) {
                    const float y = 0.5f + 0.065f * static_cast<float>(i);
                    if (y > top) break;
                    box(Vec3(0.0f, y, mid + 0.04f + 0.02f * static_cast<float>(i)), Vec3(0.26f, 0.035f, 0.2f), kMetal);
                }
                box(Vec3(0.0f, 0.58f, mid + 0.06f), Vec3(0.16f, 0.26f, 0.14f), kDark, Vec3(-12.0f, 0.0f, 0.0f));
                break;
            case Engine::Twin:
                part("engine", "twin");
                box(Vec3(0.0f, 0.33f, mid), Vec3(0.34f, 0.26f, front - back), kDark);
                box(Vec3(0.0f, 0.56f, mid + 0.05f), Vec3(0.32f, 0.22f, 0.2f), kMetal, Vec3(-14.0f, 0.0f, 0.0f));
                box(Vec3(0.0f, std::min(0.72f, top - 0.04f), mid + 0.09f), Vec3(0.3f, 0.08f, 0.18f), kDark,
                    Vec3(-14.0f, 0.0f, 0.0f));
                box2(Vec3(0.18f, 0.32f, mid - 0.02f), Vec3(0.03f, 0.16f, 0.16f), kChrome);  // side covers
                break;
            case Engine::Four:
                part("engine", "four");
                box(Vec3(0.0f, 0.34f, mid), Vec3(0.4f, 0.28f, front - back), kDark);
                box(Vec3(0.0f, 0.56f, mid + 0.06f), Vec3(0.38f, 0.2f, 0.22f), kMetal, Vec3(-24.0f, 0.0f, 0.0f));
                // Four headers down the front.
                for (float x : {-0.12f, -0.04f, 0.04f, 0.12f})
                    rod(Vec3(x, 0.56f, mid + 0.15f), Vec3(x * 0.6f, 0.2f, mid + 0.1f), 0.022f, kMetal, 5);
                break;
            case Engine::VTwin: {
                part("engine", "vtwin");
                box(Vec3(0.0f, 0.3f, mid), Vec3(0.28f, 0.26f, front - back), kDark);
                // Two finned barrels in a V, chrome rocker covers on top.
                for (float lean : {-28.0f, 28.0f}) {
                    const float s = lean < 0.0f ? 1.0f : -1.0f;  // the front barrel leans forward
                    const Vec3 base(0.0f, 0.42f, mid + s * 0.02f);
                    const Vec3 dir(0.0f, std::cos(glm::radians(lean)), s * std::sin(glm::radians(28.0f)));
                    const float len = std::min(0.28f, (top - 0.42f) / dir.y);
                    bodyA_.add(frustum(0.1f, 0.085f, len, 8, kMetal), upAlong(base, base + dir * len));
                    bodyA_.add(MeshBuilder::box(Vec3(0.2f, 0.06f, 0.16f), kChrome),
                               upAlong(base + dir * (len - 0.02f), base + dir * (len + 0.04f)));
                }
                break;
            }
            case Engine::Boxer:
                part("engine", "boxer");
                box(Vec3(0.0f, 0.38f, mid), Vec3(0.3f, 0.3f, front - back), kDark);
                // The cylinders stand out either side, low and ahead of the rider's boots.
                for (float s : {-1.0f, 1.0f}) {
                    bodyA_.add(frustum(0.09f, 0.08f, 0.2f, 8, kMetal),
                               upAlong(Vec3(s * 0.12f, 0.42f, front - 0.08f), Vec3(s * 0.32f, 0.44f, front - 0.06f)));
                    box(Vec3(s * 0.35f, 0.44f, front - 0.06f), Vec3(0.06f, 0.14f, 0.16f), kDark);
                }
                box(Vec3(0.0f, 0.6f, mid), Vec3(0.22f, 0.14f, 0.3f), kMetal);
                break;
            case Engine::Scooter:
                part("engine", "scooter");
                // The engine and its belt case are the left swingarm, beside the wheel.
                sl({{b_.rearZ + 0.02f, b_.rearR - 0.07f}, {b_.rearZ + 0.48f, 0.16f}, {b_.rearZ + 0.6f, 0.3f},
                    {b_.rearZ + 0.4f, 0.4f}, {b_.rearZ - 0.02f, b_.rearR + 0.09f}},
                   -(b_.rearTyre * 0.5f + 0.075f), 0.05f, kMetal);
                break;
        }
    }

    // ---- Tank
    void tank() {
        const float s = b_.seatY;
        const float back = b_.hipZ + 0.2f;
        const float front = headZ_ - 0.02f;
        const float top = s + 0.1f;
        const Color& c = body_;
        switch (b_.tank) {
            case Tank::None:
                return;
            case Tank::Slim:
                part("tank", "slim");
                sl({{back, s - 0.02f}, {back + 0.08f, s + 0.06f}, {front - 0.08f, s + 0.1f}, {front, s + 0.03f},
                    {front - 0.04f, s - 0.1f}, {back + 0.06f, s - 0.08f}},
                   0.0f, 0.13f, c, Vec2(0.3f, 0.0f));
                box2(Vec3(0.13f, s - 0.0f, (back + front) * 0.5f + 0.04f), Vec3(0.02f, 0.06f, 0.14f), kDark);
                break;
            case Tank::Round:
                part("tank", "round");
                sl({{back, s - 0.04f}, {back + 0.06f, s + 0.1f}, {front - 0.12f, top + 0.04f}, {front, s + 0.06f},
                    {front - 0.02f, s - 0.1f}, {back + 0.1f, s - 0.12f}},
                   0.0f, 0.17f, c, Vec2(0.35f, 0.05f));
                box2(Vec3(0.16f, s - 0.0f, (back + front) * 0.5f - 0.02f), Vec3(0.03f, 0.1f, 0.16f), kSeat);  // knee pads
                sl({{back + 0.08f, s + 0.12f}, {front - 0.12f, top + 0.06f}, {front - 0.14f, top + 0.02f},
                    {back + 0.08f, s + 0.08f}},
                   0.0f, 0.14f, accent_, Vec2(0.35f, 0.05f));
                break;
            case Tank::Cafe:
                part("tank", "cafe");
                // Long and low, reaching well back over the rider's knees, with knee dents.
                sl({{back - 0.04f, s - 0.02f}, {back + 0.04f, s + 0.08f}, {front - 0.1f, s + 0.13f},
                    {front + 0.02f, s + 0.08f}, {front, s - 0.06f}, {back + 0.04f, s - 0.08f}},
                   0.0f, 0.15f, c, Vec2(0.3f, 0.0f));
                box2(Vec3(0.145f, s + 0.0f, back + 0.12f), Vec3(0.02f, 0.08f, 0.14f), kDark);
                sl({{back + 0.02f, s + 0.09f}, {front - 0.08f, s + 0.14f}, {front - 0.08f, s + 0.13f},
                    {back + 0.02f, s + 0.08f}},
                   0.0f, 0.035f, accent_);
                break;
            case Tank::Angular:
                part("tank", "angular");
                sl({{back, s}, {back + 0.14f, s + 0.1f}, {front - 0.04f, top + 0.05f}, {front + 0.02f, s - 0.02f},
                    {back + 0.1f, s - 0.1f}},
                   0.0f, 0.17f, c, Vec2(0.4f, 0.0f));
                // Shrouds flaring forward and down beside the radiator.
                sl2({{front - 0.22f, s + 0.02f}, {front + 0.02f, s - 0.0f}, {front - 0.04f, s - 0.26f},
                     {front - 0.2f, s - 0.12f}},
                    0.17f, 0.02f, accent_);
                break;
            case Tank::Sport:
                part("tank", "sport");
                sl({{back, s + 0.02f}, {back + 0.1f, s + 0.12f}, {front - 0.08f, top + 0.06f}, {front, s + 0.06f},
                    {front - 0.04f, s - 0.08f}, {back + 0.06f, s - 0.06f}},
                   0.0f, 0.18f, c, Vec2(0.45f, 0.0f));
                break;
            case Tank::Dirt:
                part("tank", "dirt");
                sl({{back + 0.1f, s + 0.0f}, {front - 0.1f, s + 0.08f}, {front - 0.02f, s + 0.02f},
                    {front - 0.06f, s - 0.12f}, {back + 0.14f, s - 0.1f}},
                   0.0f, 0.13f, c, Vec2(0.3f, 0.0f));
                // Radiator shrouds: big plastic wings down the sides to the fork.
                sl2({{back + 0.18f, s + 0.02f}, {front + 0.02f, s + 0.04f}, {front - 0.06f, s - 0.3f},
                     {back + 0.28f, s - 0.24f}},
                    0.15f, 0.02f, accent_);
                break;
            case Tank::Rally:
                part("tank", "rally");
                // Tall and wide, its flanks coming down low beside the engine.
                sl({{back, s + 0.02f}, {back + 0.12f, s + 0.12f}, {front - 0.06f, top + 0.06f}, {front + 0.02f, s},
                    {front - 0.06f, s - 0.3f}, {back + 0.16f, s - 0.3f}},
                   0.0f, 0.2f, c, Vec2(0.3f, 0.0f));
                sl2({{back + 0.14f, s + 0.08f}, {front - 0.04f, s + 0.12f}, {front - 0.06f, s - 0.02f},
                     {back + 0.14f, s - 0.04f}},
                    0.19f, 0.02f, accent_, Vec2(0.3f, 0.0f));
                break;
            case Tank::Adventure:
                part("tank", "adventure");
                sl({{back, s + 0.02f}, {back + 0.14f, s + 0.13f}, {front - 0.06f, top + 0.08f}, {front + 0.04f, s + 0.02f},
                    {front - 0.02f, s - 0.2f}, {back + 0.16f, s - 0.18f}},
                   0.0f, 0.21f, c, Vec2(0.35f, 0.0f));
                sl2({{back + 0.2f, s - 0.06f}, {front, s - 0.02f}, {front - 0.02f, s - 0.2f}, {back + 0.22f, s - 0.18f}},
                    0.2f, 0.02f, kDark);
                break;
            case Tank::Teardrop:
                part("tank", "teardrop");
                sl({{back + 0.02f, s + 0.04f}, {back + 0.14f, s + 0.14f}, {front - 0.12f, top + 0.1f},
                    {front - 0.02f, s + 0.12f}, {front - 0.04f, s + 0.0f}, {back + 0.14f, s - 0.02f}},
                   0.0f, 0.17f, c, Vec2(0.35f, 0.1f));
                sl({{back + 0.1f, s + 0.15f}, {front - 0.12f, top + 0.11f}, {front - 0.12f, top + 0.1f},
                    {back + 0.1f, s + 0.14f}},
                   0.0f, 0.04f, kChrome);  // the dash along its top
                break;
            case Tank::Peanut:
                part("tank", "peanut");
                // Small and high on the raked backbone.
                sl({{front - 0.46f, s + 0.14f}, {front - 0.34f, s + 0.24f}, {front - 0.06f, s + 0.28f}, {front, s + 0.2f},
                    {front - 0.1f, s + 0.1f}, {front - 0.4f, s + 0.08f}},
                   0.0f, 0.11f, c, Vec2(0.3f, 0.1f));
                sl({{front - 0.38f, s + 0.19f}, {front - 0.12f, s + 0.24f}, {front - 0.12f, s + 0.16f},
                    {front - 0.38f, s + 0.14f}},
                   0.0f, 0.115f, accent_, Vec2(0.3f, 0.1f));
                break;
            case Tank::Muscle:
                part("tank", "muscle");
                sl({{back - 0.02f, s + 0.02f}, {back + 0.12f, s + 0.14f}, {front - 0.12f, top + 0.09f},
                    {front + 0.04f, s + 0.06f}, {front, s - 0.14f}, {back + 0.12f, s - 0.12f}},
                   0.0f, 0.21f, c, Vec2(0.35f, 0.0f));
                break;
        }
    }

    // ---- Seat
    void seat() {
        const float s = b_.seatY, h = b_.hipZ;
        switch (b_.seat) {
            case Seat::Bench:
                part("seat", "bench");
                sl({{h + 0.2f, s - 0.08f}, {h + 0.16f, s}, {h - 0.46f, s + 0.01f}, {h - 0.5f, s - 0.07f}}, 0.0f, 0.15f,
                   kSeat);
                break;
            case Seat::Stepped:
                part("seat", "stepped");
                sl({{h + 0.2f, s - 0.06f}, {h + 0.16f, s}, {h - 0.14f, s}, {h - 0.14f, s - 0.08f}}, 0.0f, 0.15f, kSeat,
                   Vec2(0.0f, -0.15f));
                sl({{h - 0.12f, s - 0.04f}, {h - 0.16f, s + 0.08f}, {h - 0.4f, s + 0.09f}, {h - 0.42f, s + 0.02f}}, 0.0f,
                   0.11f, kSeat);
                break;
            case Seat::Cowl:
                part("seat", "cowl");
                sl({{h + 0.16f, s - 0.06f}, {h + 0.12f, s}, {h - 0.16f, s}, {h - 0.16f, s - 0.07f}}, 0.0f, 0.14f,
                   kLeather);
                break;
            case Seat::Dirt:
                part("seat", "dirt");
                // Long and narrow, from high on the tank back to the tail.
                sl({{h + 0.44f, s + 0.02f}, {h + 0.36f, s + 0.06f}, {h - 0.4f, s + 0.02f}, {h - 0.44f, s - 0.04f},
                    {h + 0.3f, s - 0.04f}},
                   0.0f, 0.11f, kSeat);
                break;
            case Seat::Saddle:
                part("seat", "saddle");
                // A dished saddle with a lip behind the rider, and a small pad for a passenger.
                sl({{h + 0.2f, s - 0.04f}, {h + 0.14f, s + 0.01f}, {h - 0.1f, s - 0.01f}, {h - 0.2f, s + 0.08f},
                    {h - 0.24f, s + 0.02f}, {h - 0.2f, s - 0.08f}},
                   0.0f, 0.18f, kLeather, Vec2(0.0f, -0.25f));
                sl({{h - 0.28f, s + 0.02f}, {h - 0.3f, s + 0.08f}, {h - 0.5f, s + 0.08f}, {h - 0.52f, s + 0.02f}}, 0.0f,
                   0.11f, kLeather);
                break;
            case Seat::Solo:
                part("seat", "solo");
                sl({{h + 0.16f, s - 0.05f}, {h + 0.12f, s}, {h - 0.16f, s + 0.01f}, {h - 0.18f, s - 0.05f}}, 0.0f, 0.14f,
                   b_.tank == Tank::Peanut ? kLeather : kSeat, Vec2(0.0f, -0.2f));
                if (b_.tank == Tank::Peanut)
                    // Its springs, ahead of the fat rear tyre.
                    rod2(Vec3(0.08f, s - 0.06f, h + 0.02f), Vec3(0.08f, s - 0.18f, h), 0.02f, kChrome);
                break;
            case Seat::Touring:
                part("seat", "touring");
                sl({{h + 0.22f, s - 0.06f}, {h + 0.16f, s + 0.02f}, {h - 0.14f, s + 0.02f}, {h - 0.16f, s - 0.1f}}, 0.0f,
                   0.18f, kSeat, Vec2(0.0f, -0.2f));
                sl({{h - 0.14f, s - 0.06f}, {h - 0.18f, s + 0.1f}, {h - 0.52f, s + 0.11f}, {h - 0.54f, s - 0.02f}}, 0.0f,
                   0.16f, kSeat);
                break;
            case Seat::Scooter:
                part("seat", "scooter");
                sl({{h + 0.18f, s - 0.06f}, {h + 0.12f, s + 0.02f}, {h - 0.16f, s}, {h - 0.22f, s + 0.08f},
                    {h - 0.48f, s + 0.06f}, {h - 0.5f, s - 0.04f}},
                   0.0f, 0.16f, kSeat);
                break;
        }
    }

    // ---- Tail, rear mudguard, number plate and the tail lamp
    void plate(float y, float z, float tilt = 20.0f) {
        part("tail", "plate");
        box(Vec3(0.0f, y, z), Vec3(0.2f, 0.13f, 0.02f), kPlate, Vec3(tilt, 0.0f, 0.0f));
    }
    void lampAt(const Vec3& at, const Mesh& lens) {
        tail_ = at;
        tailLamp_ = lens;
    }
    // Boxes along an arc over a wheel: a mudguard `gap` clear of the tyre, from angle a0 to a1
    // (degrees from straight up, positive behind).
    void arc(Assembly& into, const Vec3& axle, float r, float gap, float width, float a0, float a1, int n,
             const Color& c) {
        const float step = (a1 - a0) / static_cast<float>(n);
        const float radius = r + gap + 0.015f;
        const float chord = 2.0f * radius * std::tan(glm::radians(std::abs(step)) * 0.5f) + 0.01f;
        for (int i = 0; i < n; ++i) {
            const float a = glm::radians(a0 + step * (static_cast<float>(i) + 0.5f));
            const Vec3 at = axle + Vec3(0.0f, std::cos(a) * radius, -std::sin(a) * radius);
            into.add(MeshBuilder::box(Vec3(width, 0.03f, chord), c),
                     place(at, Vec3(-glm::degrees(a), 0.0f, 0.0f)));
        }
    }
    void tail() {
        const float s = b_.seatY, h = b_.hipZ;
        const Vec3 axle(0.0f, b_.rearR, b_.rearZ);
        const float over = overRear();
        const Mesh lens = MeshBuilder::box(Vec3(0.16f, 0.05f, 0.03f));
        const Mesh round = MeshBuilder::cylinder(0.045f, 0.03f, 8);
        auto roundLens = [&] {
            Mesh m;
            MeshBuilder::append(m, round, place(Vec3(0.0f), Vec3(90.0f, 0.0f, 0.0f)));
            return m;
        };
        switch (b_.tail) {
            case Tail::Rack: {
                part("tail", "rack");
                arc(bodyA_, axle, b_.rearR, 0.04f, b_.rearTyre + 0.06f, -20.0f, 100.0f, 4, body_);
                // A luggage rack over the mudguard, tubes and slats.
                const float y = std::max(s - 0.02f, over + 0.06f);
                rod2(Vec3(0.12f, y, h - 0.46f), Vec3(0.12f, y, b_.rearZ - 0.3f), 0.015f, kDark, 5);
                for (float z : {h - 0.5f, b_.rearZ - 0.1f, b_.rearZ - 0.28f})
                    rod(Vec3(-0.12f, y, z), Vec3(0.12f, y, z), 0.012f, kDark, 5);
                rod2(Vec3(0.12f, y, b_.rearZ + 0.05f), Vec3(0.12f, y - 0.16f, b_.rearZ + 0.14f), 0.012f, kDark, 5);
                plate(over - 0.12f, b_.rearZ - b_.rearR - 0.1f, 10.0f);
                lampAt(Vec3(0.0f, over - 0.02f, b_.rearZ - b_.rearR - 0.08f), roundLens());
                break;
            }
            case Tail::Sport:
            case Tail::Hump: {
                const bool hump = b_.tail == Tail::Hump;
                part("tail", hump ? "hump" : "sport");
                const float y0 = std::max(s - 0.08f, over + 0.02f);
                const float end = b_.rearZ - (hump ? 0.22f : 0.32f);
                sl({{h - 0.12f, y0}, {h - 0.14f, s + (hump ? 0.14f : 0.06f)}, {end + 0.06f, s + (hump ? 0.12f : 0.18f)},
                    {end, s + (hump ? 0.06f : 0.14f)}, {end + 0.1f, y0}},
                   0.0f, 0.14f, body_, Vec2(0.2f, 0.08f));
                sl({{h - 0.2f, s + 0.04f}, {end + 0.06f, s + (hump ? 0.08f : 0.14f)},
                    {end + 0.1f, s + (hump ? 0.04f : 0.1f)}, {h - 0.2f, s}},
                   0.0f, 0.15f, accent_, Vec2(0.2f, 0.08f));
                // A plate hung on a stalk behind the tyre.
                rod(Vec3(0.0f, y0, end + 0.1f), Vec3(0.0f, over - 0.04f, b_.rearZ - b_.rearR - 0.06f), 0.015f, kDark, 5);
                plate(over - 0.1f, b_.rearZ - b_.rearR - 0.08f);
                lampAt(Vec3(0.0f, s + (hump ? 0.07f : 0.14f), end + 0.01f), lens);
                break;
            }
            case Tail::Stub: {
                part("tail", "stub");
                // Short and high, ending over the axle: the tyre bare behind it.
                const float y0 = std::max(s - 0.04f, over + 0.04f);
                const float end = b_.rearZ + 0.02f;
                sl({{h - 0.12f, y0}, {h - 0.14f, s + 0.08f}, {end, s + 0.22f}, {end - 0.02f, s + 0.16f},
                    {end + 0.12f, y0}},
                   0.0f, 0.12f, body_, Vec2(0.25f, 0.1f));
                // The plate and its hugger ride on the swingarm, close over the tyre.
                arc(bodyA_, axle, b_.rearR, 0.03f, b_.rearTyre + 0.02f, -30.0f, 40.0f, 2, kDark);
                rod2(Vec3(armSpread_ + 0.02f, b_.rearR + 0.02f, b_.rearZ - 0.04f),
                     Vec3(armSpread_ + 0.02f, b_.rearR + 0.12f, b_.rearZ - b_.rearR - 0.06f), 0.012f, kDark, 5);
                box(Vec3(0.0f, b_.rearR + 0.14f, b_.rearZ - b_.rearR - 0.07f), Vec3(2.0f * armSpread_ + 0.08f, 0.02f, 0.04f),
                    kDark);
                plate(b_.rearR + 0.22f, b_.rearZ - b_.rearR - 0.08f, 10.0f);
                lampAt(Vec3(0.0f, s + 0.18f, end - 0.01f), lens);
                break;
            }
            case Tail::Dirt: {
                part("tail", "dirt");
                // A long plastic mudguard sweeping up and back from under the seat.
                const float y = std::max(s - 0.06f, over + 0.1f);
                sl({{h - 0.2f, y - 0.02f}, {h - 0.2f, y + 0.04f}, {b_.rearZ - 0.44f, y + 0.12f},
                    {b_.rearZ - 0.44f, y + 0.09f}},
                   0.0f, 0.1f, body_, Vec2(0.0f, -0.08f));
                lampAt(Vec3(0.0f, y + 0.06f, b_.rearZ - 0.34f), lens);
                plate(y - 0.06f, b_.rearZ - 0.36f, 30.0f);
                break;
            }
            case Tail::Fender: {
                part("tail", "fender");
                // Deep, valanced: over the tyre from ahead of the top to well behind it, with
                // skirts down its sides.
                arc(bodyA_, axle, b_.rearR, 0.035f, b_.rearTyre + 0.08f, -30.0f, 120.0f, 6, body_);
                const float side = b_.rearTyre * 0.5f + 0.03f;
                sl2({{b_.rearZ + 0.24f, over + 0.02f}, {b_.rearZ - 0.2f, over + 0.02f}, {b_.rearZ - 0.36f, b_.rearR + 0.12f},
                     {b_.rearZ - 0.26f, b_.rearR + 0.08f}, {b_.rearZ + 0.12f, b_.rearR + 0.22f}},
                    side + 0.012f, 0.012f, body_);
                rod2(Vec3(side + 0.035f, over - 0.04f, h - 0.2f), Vec3(side + 0.035f, over - 0.02f, b_.rearZ - 0.26f),
                     0.014f, kChrome, 5);  // grab rails
                // The plate and the lamp on the fender's back, where it curves down.
                const float out = b_.rearR + 0.07f;
                auto onFender = [&](float deg, float lift) {
                    const float a = glm::radians(deg);
                    return Vec3(0.0f, b_.rearR + std::cos(a) * (out + lift), b_.rearZ - std::sin(a) * (out + lift));
                };
                const Vec3 at = onFender(72.0f, 0.0f);
                plate(at.y, at.z, 18.0f);
                lampAt(onFender(50.0f, 0.01f), roundLens());
                break;
            }
            case Tail::Bobbed: {
                part("tail", "bobbed");
                arc(bodyA_, axle, b_.rearR, 0.035f, b_.rearTyre + 0.05f, -20.0f, 60.0f, 3, body_);
                // The plate and lamp on a bracket at the left, beside the tyre.
                const float x = -(b_.rearTyre * 0.5f + 0.08f);
                rod(Vec3(x, b_.rearR + 0.02f, b_.rearZ), Vec3(x, b_.rearR + 0.2f, b_.rearZ - 0.1f), 0.015f, kChrome, 5);
                box(Vec3(x - 0.02f, b_.rearR + 0.26f, b_.rearZ - 0.1f), Vec3(0.02f, 0.13f, 0.2f), kPlate);
                lampAt(Vec3(x - 0.04f, b_.rearR + 0.37f, b_.rearZ - 0.12f), roundLens());
                break;
            }
            case Tail::Scooter: {
                part("tail", "scooter");
                // The rounded rear body, over the engine and the wheel, down to the floor.
                const float floorZ = b_.hipZ + 0.24f;
                sl({{floorZ, 0.44f}, {floorZ, s - 0.08f}, {h - 0.5f, s - 0.06f}, {b_.rearZ - 0.36f, s - 0.12f},
                    {b_.rearZ - 0.4f, over + 0.04f}},
                   0.0f, 0.19f, body_, Vec2(0.2f, 0.0f));
                sl({{floorZ, 0.3f}, {floorZ, 0.44f}, {b_.rearZ + b_.rearR + 0.08f, 0.44f},
                    {b_.rearZ + b_.rearR + 0.08f, 0.3f}},
                   0.0f, 0.17f, body_);
                sl2({{h - 0.1f, s - 0.2f}, {h - 0.46f, s - 0.2f}, {h - 0.46f, s - 0.24f}, {h - 0.1f, s - 0.24f}}, 0.185f,
                    0.012f, accent_, Vec2(0.2f, 0.0f));
                plate(over - 0.06f, b_.rearZ - 0.42f, 10.0f);
                lampAt(Vec3(0.0f, s - 0.12f, b_.rearZ - 0.4f), lens);
                break;
            }
            case Tail::Tourer: {
                part("tail", "tourer");
                const float y0 = std::max(s - 0.06f, over + 0.02f);
                const float end = b_.rearZ - 0.2f;
                sl({{h - 0.14f, y0}, {h - 0.16f, s + 0.06f}, {end + 0.04f, s + 0.1f}, {end, s + 0.04f},
                    {end + 0.08f, y0}},
                   0.0f, 0.16f, body_, Vec2(0.1f, 0.0f));
                // A rack on top and grab rails either side.
                rod2(Vec3(0.14f, s + 0.12f, h - 0.3f), Vec3(0.14f, s + 0.12f, end + 0.04f), 0.014f, kDark, 5);
                rod(Vec3(0.0f, y0, end + 0.1f), Vec3(0.0f, over - 0.04f, b_.rearZ - b_.rearR - 0.06f), 0.015f, kDark, 5);
                plate(over - 0.1f, b_.rearZ - b_.rearR - 0.08f);
                lampAt(Vec3(0.0f, s + 0.07f, end + 0.01f), lens);
                break;
            }
        }
    }

    // ---- The fork: legs beside the front tyre from the axle to the top clamp
    void fork() {
        part("fork", b_.rake > 30.0f ? "raked" : "telescopic");
        const Vec3 axle(0.0f, b_.frontR, b_.trail);
        const Vec3 top(0.0f, b_.forkTop, toFront(Vec3(0.0f, 0.0f, headZ_)).z);
        const bool upsideDown = b_.wheels != Wheels::Wire && b_.wheels != Wheels::Disc;
        for (float s : {-1.0f, 1.0f}) {
            const Vec3 a = axle + Vec3(s * spread_, 0.0f, 0.0f), t = top + Vec3(s * spread_, 0.0f, 0.0f);
            const Vec3 mid = glm::mix(a, t, 0.45f);
            // Stanchions and sliders: fat sliders low on a classic fork, high on a sports one.
            frod(a, mid, upsideDown ? 0.026f : 0.04f, upsideDown ? kChrome : kMetal, 8);
            frod(mid, t, upsideDown ? 0.042f : 0.028f, upsideDown ? kDark : kChrome, 8);
            if (has(kGaiters)) {
                part("fork", "gaiters");
                frontA_.add(frustum(0.05f, 0.042f, 0.2f, 8, kBlack), upAlong(glm::mix(a, t, 0.2f), glm::mix(a, t, 0.5f)));
                part("fork", "telescopic");
            }
        }
        // The axle the legs hold, through the hub.
        frontA_.mount(MeshBuilder::cylinder(0.03f, 2.0f * spread_ + 0.04f, 8, kMetal),
                      place(axle, Vec3(0.0f, 0.0f, 90.0f)));
        // Triple clamps, top and bottom.
        fbox(top, Vec3(2.0f * spread_ + 0.08f, 0.05f, 0.12f), kMetal);
        fbox(glm::mix(axle, top, 0.72f), Vec3(2.0f * spread_ + 0.08f, 0.05f, 0.1f), kMetal);
    }

    // ---- The front: fairing, screen and the head lamp
    Vec3 topClamp() const { return Vec3(0.0f, b_.forkTop, toFront(Vec3(0.0f, 0.0f, headZ_)).z); }
    // Lenses into the lamp's mesh, in the frame the lamp rides in, centred on `at`.
    void lenses(const Vec3& at) {
        lamp_ = at;
        const Mat4 facing = place(Vec3(0.0f), Vec3(90.0f, 0.0f, 0.0f));  // a disc facing ahead
        Mesh& m = lampA_.mesh;
        switch (b_.lamp) {
            case Lamp::Round:
                MeshBuilder::append(m, MeshBuilder::cylinder(0.08f, 0.02f, 10), facing);
                break;
            case Lamp::Big:
                MeshBuilder::append(m, MeshBuilder::cylinder(0.1f, 0.02f, 12), facing);
                break;
            case Lamp::Twin:
                for (float x : {-0.075f, 0.075f})
                    MeshBuilder::append(m, MeshBuilder::cylinder(0.05f, 0.02f, 8), place(Vec3(x, 0.0f, 0.0f)) * facing);
                break;
            case Lamp::Stacked:
                for (float y : {-0.06f, 0.055f})
                    MeshBuilder::append(m, MeshBuilder::cylinder(y > 0.0f ? 0.045f : 0.055f, 0.02f, 8),
                                        place(Vec3(0.0f, y, 0.0f)) * facing);
                break;
            case Lamp::Slit:
                for (float s : {-1.0f, 1.0f})
                    MeshBuilder::append(m, MeshBuilder::box(Vec3(0.12f, 0.03f, 0.02f)),
                                        place(Vec3(s * 0.08f, 0.0f, -0.02f), Vec3(0.0f, s * -20.0f, s * -12.0f)));
                break;
            case Lamp::Square:
                MeshBuilder::append(m, MeshBuilder::box(Vec3(0.15f, 0.11f, 0.02f)));
                break;
            case Lamp::Quad:
                for (float s : {-1.0f, 1.0f})
                    for (float y : {0.0f, -0.045f})
                        MeshBuilder::append(m, MeshBuilder::box(Vec3(y < 0.0f ? 0.07f : 0.1f, 0.025f, 0.02f)),
                                            place(Vec3(s * (0.09f - y), y, -0.02f), Vec3(0.0f, s * -20.0f, s * -10.0f)));
                break;
        }
        // Move the lenses from the lamp's centre to where it stands.
        for (lr::MeshVertex& v : m.vertices) v.position += at;
        m.markChanged();
    }
    // A bucket behind a round lamp, on the front.
    void bucket(const Vec3& at, float r, const Color& c) {
        frontA_.add(MeshBuilder::cylinder(r, 0.12f, 10, c), place(at - Vec3(0.0f, 0.0f, 0.07f), Vec3(90.0f, 0.0f, 0.0f)));
    }
    void front() {
        const Vec3 top = topClamp();
        const float clear = 2.0f * b_.frontR + 0.06f;  // the front's own pieces stay over the tyre
        const float nose = b_.trail + 0.04f;
        switch (b_.front) {
            case Front::Bare: {
                part("front", "bare");
                const float r = b_.lamp == Lamp::Big ? 0.115f : 0.095f;
                const Vec3 at = top + Vec3(0.0f, -0.1f, 0.16f);
                if (b_.lamp == Lamp::Square) {
                    fbox(at - Vec3(0.0f, 0.0f, 0.05f), Vec3(0.19f, 0.15f, 0.1f), kDark);
                    fbox(top + Vec3(0.0f, 0.05f, 0.02f), Vec3(0.12f, 0.06f, 0.08f), kDark);  // the clocks
                } else {
                    bucket(at, r, b_.lamp == Lamp::Big || b_.frameColour == Rim::Chrome ? kChrome : kDark);
                    fbox(top + Vec3(0.0f, 0.05f, 0.0f), Vec3(0.1f, 0.05f, 0.08f), kDark);
                }
                lenses(at + Vec3(0.0f, 0.0f, 0.005f));
                break;
            }
            case Front::Legshield: {
                part("front", "legshield");
                // The handlebar cowl with the lamp turns with the bars; the apron in front of
                // the rider's shins is the body's.
                const Vec3 at = top + Vec3(0.0f, 0.02f, 0.14f);
                fsl({{at.z + 0.06f, at.y - 0.08f}, {at.z + 0.04f, at.y + 0.08f}, {top.z - 0.12f, top.y + 0.1f},
                     {top.z - 0.16f, top.y - 0.04f}},
                    0.0f, 0.16f, body_, Vec2(0.3f, 0.3f));
                lenses(at + Vec3(0.0f, 0.0f, 0.06f));
                part("front", "apron");
                const float z0 = b_.pivotZ + b_.trail - b_.frontR - 0.12f;
                sl({{z0 - 0.08f, 0.3f}, {z0, 0.3f}, {headZ_ + 0.1f, top.y - 0.06f}, {headZ_ - 0.02f, top.y - 0.02f}},
                   0.0f, 0.22f, body_, Vec2(0.1f, 0.0f));
                sl({{z0 - 0.09f, 0.46f}, {z0 - 0.06f, 0.46f}, {headZ_ - 0.04f, top.y - 0.08f}, {headZ_ - 0.07f, top.y - 0.08f}},
                   0.0f, 0.18f, accent_);
                // The floorboard between apron and seat, where the rider's boots rest.
                part("pegs", "floor");
                box(Vec3(0.0f, 0.3f, (z0 + b_.hipZ + 0.24f) * 0.5f), Vec3(0.36f, 0.04f, z0 - b_.hipZ - 0.24f), kDark);
                break;
            }
            case Front::Enduro: {
                part("front", "enduro");
                const Vec3 at = top + Vec3(0.0f, -0.14f, 0.13f);
                fsl({{at.z + 0.02f, at.y - 0.12f}, {at.z + 0.04f, at.y + 0.14f}, {at.z - 0.04f, at.y + 0.18f},
                     {at.z - 0.06f, at.y - 0.14f}},
                    0.0f, 0.13f, accent_, Vec2(0.3f, 0.0f));
                lenses(at + Vec3(0.0f, 0.0f, 0.035f));
                break;
            }
            case Front::Grille: {
                part("front", "grille");
                const Vec3 at = top + Vec3(0.0f, -0.12f, 0.15f);
                bucket(at, 0.1f, kDark);
                // A wire guard over the lens.
                fbox(at + Vec3(0.0f, 0.0f, 0.03f), Vec3(0.2f, 0.02f, 0.02f), kDark);
                fbox(at + Vec3(0.0f, 0.0f, 0.03f), Vec3(0.02f, 0.2f, 0.02f), kDark);
                fbox(top + Vec3(0.0f, 0.05f, 0.0f), Vec3(0.1f, 0.05f, 0.08f), kDark);
                lenses(at + Vec3(0.0f, 0.0f, 0.005f));
                break;
            }
            case Front::Number: {
                part("front", "number");
                // The number board over the lamp, and the lamp a slit under it.
                const Vec3 at = top + Vec3(0.0f, -0.12f, 0.12f);
                fsl({{at.z - 0.02f, at.y - 0.14f}, {at.z + 0.04f, at.y + 0.16f}, {at.z - 0.02f, at.y + 0.2f},
                     {at.z - 0.08f, at.y - 0.14f}},
                    0.0f, 0.15f, kWhite, Vec2(0.25f, 0.0f));
                lenses(at + Vec3(0.0f, -0.08f, 0.035f));
                break;
            }
            case Front::Bikini: {
                part("front", "bikini");
                const Vec3 at = top + Vec3(0.0f, -0.1f, 0.15f);
                bucket(at, 0.095f, kChrome);
                fsl({{at.z - 0.06f, at.y - 0.06f}, {at.z + 0.02f, at.y + 0.02f}, {at.z - 0.06f, at.y + 0.2f},
                     {at.z - 0.14f, at.y + 0.16f}, {at.z - 0.14f, at.y - 0.02f}},
                    0.0f, 0.15f, body_, Vec2(0.2f, 0.3f));
                lenses(at + Vec3(0.0f, 0.0f, 0.005f));
                break;
            }
            case Front::Insect: {
                part("front", "insect");
                // A small mask round the stacked lamps, a fly screen over them.
                const Vec3 at = top + Vec3(0.0f, -0.16f, 0.12f);
                fsl({{at.z - 0.02f, at.y - 0.14f}, {at.z + 0.03f, at.y + 0.1f}, {at.z - 0.05f, at.y + 0.18f},
                     {at.z - 0.1f, at.y - 0.16f}},
                    0.0f, 0.1f, kDark, Vec2(0.3f, 0.0f));
                fsl({{at.z - 0.04f, at.y + 0.12f}, {at.z, at.y + 0.14f}, {at.z - 0.1f, at.y + 0.26f},
                     {at.z - 0.12f, at.y + 0.24f}},
                    0.0f, 0.11f, body_);
                lenses(at + Vec3(0.0f, 0.0f, 0.04f));
                break;
            }
            case Front::Nacelle: {
                part("front", "nacelle");
                // A cowl over the lamp and the clocks, flowing back to the tank.
                const Vec3 at = top + Vec3(0.0f, -0.12f, 0.14f);
                fsl({{at.z + 0.03f, at.y - 0.08f}, {at.z - 0.02f, at.y + 0.12f}, {top.z - 0.12f, top.y + 0.08f},
                     {top.z - 0.14f, at.y - 0.08f}},
                    0.0f, 0.13f, body_, Vec2(0.3f, 0.2f));
                lenses(at + Vec3(0.0f, 0.0f, 0.035f));
                break;
            }
            case Front::Batwing: {
                part("front", "batwing");
                // The wide fairing on the fork, lamps in its face, a screen on top.
                const Vec3 at = top + Vec3(0.0f, -0.1f, 0.22f);
                fsl({{at.z + 0.02f, at.y - 0.12f}, {at.z + 0.04f, at.y + 0.08f}, {at.z - 0.06f, at.y + 0.18f},
                     {at.z - 0.2f, at.y + 0.16f}, {at.z - 0.2f, at.y - 0.14f}},
                    0.0f, 0.4f, body_, Vec2(0.5f, 0.7f));
                fsl({{at.z - 0.06f, at.y + 0.17f}, {at.z - 0.04f, at.y + 0.18f}, {at.z - 0.14f, at.y + 0.38f},
                     {at.z - 0.16f, at.y + 0.37f}},
                    0.0f, 0.3f, kScreen, Vec2(0.4f, 0.0f));
                fsl({{at.z + 0.0f, at.y - 0.13f}, {at.z + 0.03f, at.y - 0.06f}, {at.z - 0.02f, at.y - 0.06f},
                     {at.z - 0.04f, at.y - 0.13f}},
                    0.0f, 0.36f, kChrome, Vec2(0.5f, 0.7f));
                lenses(at + Vec3(0.0f, 0.0f, 0.045f));
                break;
            }
            // The rest are fairings on the frame: they stand still as the bars turn.
            case Front::Half:
            case Front::Full:
            case Front::Race:
            case Front::Aero:
            case Front::SportTourer:
            case Front::Touring:
            case Front::Rally:
            case Front::Beak:
                lampSteers_ = false;
                fairing(top, clear, nose);
                break;
        }
    }

    // Frame-mounted fairings, in the bike's frame; `top` is the top clamp in the front's.
    void fairing(const Vec3& topF, float clear, float nose) {
        const float zTop = topF.z + b_.pivotZ;  // the clamp, along the bike
        const float zNose = nose + b_.pivotZ;   // ahead of the front axle
        const float y0 = std::max(clear, b_.forkTop - 0.34f);  // the nose's lowest edge
        const float back = b_.hipZ + 0.26f;
        const Color screen = kScreen;
        auto noseLamp = [&](float y, float z) { lenses(toFront(Vec3(0.0f, y, z))); };
        switch (b_.front) {
            case Front::Half: {
                part("front", "half");
                sl({{zTop - 0.08f, y0}, {zNose - 0.12f, y0 + 0.02f}, {zNose - 0.02f, y0 + 0.14f},
                    {zTop + 0.06f, b_.forkTop + 0.1f}, {zTop - 0.16f, b_.forkTop + 0.02f}},
                   0.0f, 0.2f, body_, Vec2(0.2f, 0.4f));
                sl({{zTop + 0.04f, b_.forkTop + 0.09f}, {zTop + 0.06f, b_.forkTop + 0.1f}, {zTop - 0.08f, b_.forkTop + 0.22f},
                    {zTop - 0.1f, b_.forkTop + 0.21f}},
                   0.0f, 0.14f, screen);
                noseLamp(y0 + 0.09f, zNose - 0.06f);
                // Side panels down to the engine's top, the engine bare below.
                sl2({{zTop - 0.16f, y0 + 0.04f}, {zTop - 0.02f, y0 + 0.02f}, {frontTyreBack_ - 0.02f, y0 - 0.16f},
                     {back + 0.12f, y0 - 0.14f}},
                    0.17f, 0.02f, accent_);
                break;
            }
            case Front::Full:
            case Front::Race:
            case Front::Aero: {
                const bool race = b_.front != Front::Full, aero = b_.front == Front::Aero;
                part("front", aero ? "aero" : race ? "race" : "full");
                // Upper: a nose over the tyre with the lamps, the screen on top.
                const float tip = zNose + (aero ? 0.06f : 0.0f);
                sl({{zTop - 0.1f, y0}, {tip - 0.14f, y0 + 0.01f}, {tip, y0 + 0.08f}, {zTop + 0.08f, b_.forkTop + 0.08f},
                    {zTop - 0.14f, b_.forkTop + 0.04f}},
                   0.0f, aero ? 0.23f : 0.21f, body_, Vec2(0.25f, 0.45f));
                const float sh = race ? 0.12f : 0.16f;
                sl({{zTop + 0.06f, b_.forkTop + 0.07f}, {zTop + 0.08f, b_.forkTop + 0.08f},
                    {zTop - 0.1f, b_.forkTop + 0.08f + sh}, {zTop - 0.12f, b_.forkTop + 0.07f + sh}},
                   0.0f, 0.15f, screen, Vec2(0.3f, 0.0f));
                noseLamp(y0 + 0.05f, tip - 0.07f);
                // Lower: the flanks from behind the tyre back over the engine, and under it.
                const float low = race ? 0.18f : 0.22f;
                sl2({{zTop - 0.12f, y0 + 0.03f}, {frontTyreBack_ + 0.02f, y0 - 0.02f}, {frontTyreBack_ - 0.02f, low + 0.04f},
                     {back + 0.18f, low + 0.02f}, {back + 0.04f, b_.seatY - 0.06f}},
                    0.19f, 0.025f, body_, Vec2(0.0f, 0.0f));
                sl2({{frontTyreBack_ - 0.04f, y0 - 0.1f}, {frontTyreBack_ - 0.06f, y0 - 0.18f},
                     {back + 0.2f, y0 - 0.24f}, {back + 0.16f, y0 - 0.14f}},
                    0.215f, 0.012f, accent_);
                if (aero) {
                    // Air ducts in the nose and vents in the flanks.
                    sl({{tip - 0.005f, y0 + 0.02f}, {tip + 0.004f, y0 + 0.06f}, {tip - 0.1f, y0 + 0.05f},
                        {tip - 0.1f, y0 + 0.02f}},
                       0.0f, 0.05f, kBlack);
                    for (float dz : {0.0f, 0.08f})
                        box2(Vec3(0.222f, y0 - 0.06f, frontTyreBack_ - 0.1f - dz), Vec3(0.01f, 0.14f, 0.03f), kBlack,
                             Vec3(0.0f, 0.0f, 0.0f));
                }
                break;
            }
            case Front::SportTourer:
            case Front::Touring: {
                const bool big = b_.front == Front::Touring;
                part("front", big ? "touring" : "sporttourer");
                const float w = big ? 0.3f : 0.22f;
                sl({{zTop - 0.12f, y0 - 0.02f}, {zNose - 0.08f, y0}, {zNose + 0.02f, y0 + 0.12f},
                    {zTop + 0.1f, b_.forkTop + 0.12f}, {zTop - 0.16f, b_.forkTop + 0.08f}},
                   0.0f, w, body_, Vec2(0.25f, 0.4f));
                // A tall screen; the touring one taller and wider.
                const float sh = big ? 0.42f : 0.28f;
                sl({{zTop + 0.08f, b_.forkTop + 0.11f}, {zTop + 0.1f, b_.forkTop + 0.12f},
                    {zTop - 0.1f, b_.forkTop + 0.12f + sh}, {zTop - 0.12f, b_.forkTop + 0.11f + sh}},
                   0.0f, big ? 0.24f : 0.17f, screen, Vec2(big ? 0.2f : 0.25f, 0.0f));
                noseLamp(y0 + 0.07f, zNose - 0.04f);
                const float low = big ? 0.3f : 0.34f;
                sl2({{zTop - 0.14f, y0}, {frontTyreBack_ + 0.02f, y0 - 0.02f}, {frontTyreBack_ - 0.02f, low},
                     {back + 0.14f, low + 0.04f}, {back + 0.06f, b_.seatY - 0.08f}},
                    big ? 0.24f : 0.2f, 0.025f, body_);
                if (big)
                    // Leg guards ahead of the rider's shins, the cylinders below them.
                    sl2({{frontTyreBack_ - 0.02f, low + 0.02f}, {frontTyreBack_ - 0.04f, 0.52f}, {back + 0.16f, 0.52f},
                         {back + 0.14f, low + 0.04f}},
                        0.28f, 0.03f, accent_);
                break;
            }
            case Front::Rally: {
                part("front", "rally");
                // The tall narrow tower: stacked lamps, a tall screen, on the frame.
                const float zf = zTop + 0.2f;
                sl({{zTop - 0.06f, y0 + 0.04f}, {zf, y0 + 0.06f}, {zf + 0.02f, b_.forkTop + 0.06f},
                    {zTop + 0.08f, b_.forkTop + 0.16f}, {zTop - 0.1f, b_.forkTop + 0.1f}},
                   0.0f, 0.14f, body_, Vec2(0.1f, 0.2f));
                sl({{zTop + 0.06f, b_.forkTop + 0.15f}, {zTop + 0.08f, b_.forkTop + 0.16f},
                    {zTop - 0.06f, b_.forkTop + 0.46f}, {zTop - 0.08f, b_.forkTop + 0.45f}},
                   0.0f, 0.13f, screen, Vec2(0.1f, 0.0f));
                noseLamp(b_.forkTop - 0.04f, zf + 0.02f);
                // Its frame's tubes down to the steering head.
                rod2(Vec3(0.08f, b_.forkTop + 0.12f, zTop), Vec3(0.06f, b_.forkTop - 0.18f, zTop - 0.08f), 0.012f, kDark, 5);
                break;
            }
            case Front::Beak: {
                part("front", "beak");
                // A half fairing round the twin lamps and a tall screen; the beak below it is
                // the front mudguard's.
                const float zf = zTop + 0.18f;
                sl({{zTop - 0.12f, y0 + 0.02f}, {zf, y0 + 0.06f}, {zf + 0.02f, b_.forkTop - 0.02f},
                    {zTop + 0.06f, b_.forkTop + 0.14f}, {zTop - 0.16f, b_.forkTop + 0.08f}},
                   0.0f, 0.21f, body_, Vec2(0.2f, 0.3f));
                sl({{zTop + 0.04f, b_.forkTop + 0.13f}, {zTop + 0.06f, b_.forkTop + 0.14f},
                    {zTop - 0.1f, b_.forkTop + 0.42f}, {zTop - 0.12f, b_.forkTop + 0.41f}},
                   0.0f, 0.16f, screen, Vec2(0.15f, 0.0f));
                noseLamp(b_.forkTop - 0.06f, zf + 0.02f);
                break;
            }
            default:
                break;
        }
    }

    // ---- Exhausts
    // A silencer along a-b (the mouth at b), and the mouth's place for the booster's flame.
    void can(const Vec3& a, const Vec3& b, float r0, float r1, const Color& c, int sides = 8) {
        bodyA_.add(frustum(r0, r1, glm::length(b - a), sides, c), upAlong(a, b));
        if (!mouthSet_) mouth_ = b;
        mouthSet_ = true;
    }
    void exhaust() {
        const float beside = b_.rearTyre * 0.5f + 0.1f;  // a can's centre beside the rear tyre
        const float engineFront = std::min(frontTyreBack_ - 0.04f, headZ_ - 0.06f);
        const float s = b_.seatY;
        const Vec3 axle(0.0f, b_.rearR, b_.rearZ);
        const int pipes = std::clamp(b_.pipes, 1, 2);
        for (int i = 0; i < pipes; ++i) {
            // The first on the right; the second on the left, or stacked under the first.
            const float side = i == 0 ? 1.0f : -1.0f;
            const float x = side * beside;
            switch (b_.exhaust) {
                case Exhaust::Low:
                    part("exhaust", "low");
                    rod(Vec3(x * 0.4f, 0.42f, engineFront + 0.02f), Vec3(x * 0.8f, 0.2f, engineFront - 0.1f), 0.025f, kChrome);
                    rod(Vec3(x * 0.8f, 0.2f, engineFront - 0.1f), Vec3(x, 0.24f, armPivot_.z), 0.025f, kChrome);
                    can(Vec3(x, 0.25f, armPivot_.z + 0.02f), Vec3(x, 0.32f, axle.z - 0.1f), 0.05f, 0.045f, kChrome);
                    break;
                case Exhaust::Scooter:
                    part("exhaust", "scooter");
                    can(Vec3(x, b_.rearR - 0.02f, axle.z + 0.18f), Vec3(x, b_.rearR + 0.06f, axle.z - 0.16f), 0.065f, 0.05f,
                        kMetal);
                    box(Vec3(x + 0.06f, b_.rearR + 0.02f, axle.z + 0.02f), Vec3(0.01f, 0.08f, 0.22f), kDark,
                        Vec3(-10.0f, 0.0f, 0.0f));
                    break;
                case Exhaust::High:
                    part("exhaust", "high");
                    rod(Vec3(x * 0.3f, 0.5f, engineFront + 0.02f), Vec3(x * 0.9f, 0.42f, engineFront - 0.12f), 0.026f,
                        kMetal);
                    rod(Vec3(x * 0.9f, 0.42f, engineFront - 0.12f), Vec3(x, s - 0.28f, b_.hipZ + 0.1f), 0.026f, kMetal);
                    can(Vec3(x, s - 0.28f, b_.hipZ + 0.06f), Vec3(x, s - 0.14f, axle.z - 0.12f), 0.055f, 0.05f, kAlloy);
                    break;
                case Exhaust::Scrambler: {
                    part("exhaust", "scrambler");
                    // Both pipes high on the right, one above the other, under a heat shield.
                    const float y = s - 0.3f + 0.08f * static_cast<float>(i);
                    const float xr = beside + 0.01f * static_cast<float>(i);
                    rod(Vec3(0.06f * static_cast<float>(i) - 0.03f, 0.52f, engineFront + 0.02f),
                        Vec3(xr, y - 0.08f, engineFront - 0.16f), 0.024f, kChrome);
                    rod(Vec3(xr, y - 0.08f, engineFront - 0.16f), Vec3(xr, y, b_.hipZ), 0.024f, kChrome);
                    can(Vec3(xr, y, b_.hipZ - 0.02f), Vec3(xr, y + 0.06f, axle.z - 0.06f), 0.04f, 0.04f, kChrome);
                    if (i == 0)
                        box(Vec3(xr + 0.05f, s - 0.24f, b_.hipZ + 0.02f), Vec3(0.012f, 0.14f, 0.3f), kBlack);
                    break;
                }
                case Exhaust::SideCan:
                    part("exhaust", "sidecan");
                    rod(Vec3(x * 0.4f, 0.22f, engineFront - 0.1f), Vec3(x * 0.9f, 0.3f, armPivot_.z - 0.02f), 0.03f, kMetal);
                    can(Vec3(x, 0.32f, armPivot_.z - 0.04f), Vec3(x, 0.52f, axle.z + 0.06f), 0.07f, 0.06f,
                        b_.luggage == Luggage::None ? kAlloy : kDark);
                    break;
                case Exhaust::UnderTail:
                    part("exhaust", "undertail");
                    rod(Vec3(0.06f, 0.5f, engineFront), Vec3(0.12f, 0.46f, armPivot_.z + 0.02f), 0.026f, kMetal);
                    rod(Vec3(0.12f, 0.46f, armPivot_.z + 0.02f), Vec3(0.12f, overRear() + 0.08f, b_.hipZ - 0.14f), 0.026f,
                        kMetal);
                    can(Vec3(0.12f, overRear() + 0.1f, b_.hipZ - 0.16f), Vec3(0.1f, s - 0.02f, axle.z - 0.06f), 0.06f,
                        0.055f, kAlloy);
                    break;
                case Exhaust::Megaphone:
                    part("exhaust", "megaphone");
                    rod(Vec3(x * 0.4f, 0.46f, engineFront + 0.02f), Vec3(x * 0.9f, 0.22f, engineFront - 0.08f), 0.026f,
                        kChrome);
                    can(Vec3(x * 0.9f, 0.22f, engineFront - 0.1f), Vec3(x, 0.34f, axle.z - 0.1f), 0.03f, 0.07f, kChrome);
                    break;
                case Exhaust::Belly:
                    part("exhaust", "belly");
                    if (i > 0) break;
                    rod(Vec3(0.06f, 0.46f, engineFront + 0.02f), Vec3(0.08f, 0.14f, engineFront - 0.1f), 0.026f, kMetal);
                    sl({{engineFront - 0.1f, 0.18f}, {engineFront - 0.06f, 0.08f}, {armPivot_.z + 0.08f, 0.08f},
                        {armPivot_.z + 0.02f, 0.2f}},
                       0.0f, 0.12f, kDark);
                    mouth_ = Vec3(0.0f, 0.14f, armPivot_.z);
                    mouthSet_ = true;
                    break;
                case Exhaust::Shotgun: {
                    part("exhaust", "shotgun");
                    // Two long straight pipes low on the right, one over the other.
                    const float y = 0.22f + 0.1f * static_cast<float>(i);
                    const float xr = beside + 0.02f;
                    rod(Vec3(0.06f, 0.48f + 0.12f * static_cast<float>(i), engineFront - 0.02f * static_cast<float>(i)),
                        Vec3(xr, y, engineFront - 0.12f - 0.1f * static_cast<float>(i)), 0.026f, kChrome);
                    can(Vec3(xr, y, engineFront - 0.12f - 0.1f * static_cast<float>(i)), Vec3(xr, y + 0.03f, axle.z - 0.28f),
                        0.04f, 0.04f, kChrome);
                    break;
                }
                case Exhaust::Fishtail:
                    part("exhaust", "fishtail");
                    rod(Vec3(x * 0.4f, 0.56f, engineFront - 0.02f), Vec3(x * 0.95f, 0.28f, engineFront - 0.14f), 0.028f,
                        kChrome);
                    rod(Vec3(x * 0.95f, 0.28f, engineFront - 0.14f), Vec3(x, 0.3f, axle.z + 0.2f), 0.03f, kChrome);
                    can(Vec3(x, 0.3f, axle.z + 0.2f), Vec3(x, 0.33f, axle.z - 0.3f), 0.035f, 0.065f, kChrome);
                    break;
                case Exhaust::Underseat: {
                    part("exhaust", "underseat");
                    // Twin square cans tucked under the tail, above the tyre.
                    const float y = overRear() + 0.06f;
                    rod(Vec3(side * 0.05f, 0.48f, engineFront), Vec3(side * 0.1f, 0.4f, armPivot_.z + 0.06f), 0.025f, kMetal);
                    rod(Vec3(side * 0.1f, 0.4f, armPivot_.z + 0.06f), Vec3(side * 0.08f, y, b_.hipZ - 0.16f), 0.025f, kMetal);
                    bodyA_.add(MeshBuilder::box(Vec3(0.09f, 0.08f, 0.34f), kAlloy),
                               place(Vec3(side * 0.07f, y + 0.02f, b_.rearZ + 0.08f), Vec3(-12.0f, 0.0f, 0.0f)));
                    if (i == 0) mouth_ = Vec3(0.07f, y + 0.05f, b_.rearZ - 0.08f);
                    mouthSet_ = true;
                    break;
                }
                case Exhaust::Race:
                    part("exhaust", "race");
                    rod(Vec3(x * 0.4f, 0.22f, engineFront - 0.1f), Vec3(x * 0.9f, 0.36f, armPivot_.z - 0.06f), 0.03f, kMetal);
                    bodyA_.add(slab({{armPivot_.z - 0.06f, 0.34f}, {armPivot_.z - 0.02f, 0.46f}, {axle.z + 0.16f, 0.64f},
                                     {axle.z + 0.2f, 0.52f}},
                                    0.05f, kBlack),
                               place(Vec3(x, 0.0f, 0.0f)));
                    mouth_ = Vec3(x, 0.58f, axle.z + 0.18f);
                    mouthSet_ = true;
                    break;
                case Exhaust::Stacked: {
                    part("exhaust", "stacked");
                    // Two big cans one over the other on the right, swept up.
                    const float y = 0.3f + 0.13f * static_cast<float>(i);
                    const float xr = beside + 0.02f;
                    rod(Vec3(0.1f, 0.22f + 0.08f * static_cast<float>(i), engineFront - 0.1f),
                        Vec3(xr, y, armPivot_.z - 0.02f), 0.03f, kMetal);
                    can(Vec3(xr, y, armPivot_.z - 0.06f), Vec3(xr, y + 0.12f, axle.z + 0.02f), 0.06f, 0.055f,
                        b_.frame == Frame::Softail ? kChrome : kDark);
                    break;
                }
            }
        }
    }

    // ---- Luggage
    void luggage() {
        const float x = b_.rearTyre * 0.5f + 0.17f;  // the cases' centres, clear of tyre and cans
        switch (b_.luggage) {
            case Luggage::None:
                return;
            case Luggage::Cases:
            case Luggage::TopBox:
                part("luggage", b_.luggage == Luggage::TopBox ? "topbox" : "cases");
                for (float s : {-1.0f, 1.0f}) {
                    sl({{b_.rearZ + 0.24f, 0.42f}, {b_.rearZ + 0.22f, 0.76f}, {b_.rearZ - 0.2f, 0.76f},
                        {b_.rearZ - 0.26f, 0.48f}},
                       s * (x + 0.04f), 0.09f, body_);
                    sl({{b_.rearZ + 0.23f, 0.66f}, {b_.rearZ + 0.22f, 0.7f}, {b_.rearZ - 0.22f, 0.7f},
                        {b_.rearZ - 0.24f, 0.66f}},
                       s * (x + 0.045f), 0.092f, kDark);
                }
                if (b_.luggage == Luggage::TopBox) {
                    const float y = b_.seatY + 0.14f;
                    sl({{b_.rearZ + 0.1f, y}, {b_.rearZ + 0.08f, y + 0.3f}, {b_.rearZ - 0.22f, y + 0.28f},
                        {b_.rearZ - 0.26f, y + 0.02f}},
                       0.0f, 0.21f, body_);
                    box(Vec3(0.0f, y + 0.2f, b_.rearZ + 0.12f), Vec3(0.3f, 0.16f, 0.04f), kSeat,
                        Vec3(-10.0f, 0.0f, 0.0f));  // the passenger's backrest
                }
                break;
            case Luggage::Bags:
                part("luggage", "bags");
                // Long hard saddlebags drooping behind, chrome along their lids.
                for (float s : {-1.0f, 1.0f}) {
                    sl({{b_.hipZ - 0.12f, 0.34f}, {b_.hipZ - 0.1f, 0.68f}, {b_.rearZ - 0.22f, 0.68f},
                        {b_.rearZ - 0.34f, 0.5f}, {b_.rearZ - 0.26f, 0.34f}},
                       s * (x + 0.05f), 0.1f, body_);
                    sl({{b_.hipZ - 0.11f, 0.64f}, {b_.hipZ - 0.1f, 0.67f}, {b_.rearZ - 0.22f, 0.67f},
                        {b_.rearZ - 0.25f, 0.64f}},
                       s * (x + 0.055f), 0.102f, kChrome);
                }
                break;
            case Luggage::Alloy:
                part("luggage", "alloy");
                for (float s : {-1.0f, 1.0f}) {
                    box(Vec3(s * (x + 0.06f), 0.6f, b_.rearZ - 0.04f), Vec3(0.18f, 0.36f, 0.46f), kAlloy);
                    box(Vec3(s * (x + 0.06f), 0.79f, b_.rearZ - 0.04f), Vec3(0.19f, 0.04f, 0.47f), kDark);
                    rod(Vec3(s * (x - 0.04f), 0.44f, b_.rearZ + 0.2f), Vec3(s * (x - 0.04f), 0.82f, b_.rearZ + 0.2f), 0.012f,
                        kDark, 5);
                }
                break;
        }
    }

    // ---- Front mudguard, on the steered front over the tyre
    void fender() {
        const Vec3 axle(0.0f, b_.frontR, b_.trail);
        const Vec3 top = topClamp();
        switch (b_.fender) {
            case Fender::None:
                return;
            case Fender::Hugger:
                part("fender", "hugger");
                arc(frontA_, axle, b_.frontR, 0.035f, b_.frontTyre + 0.05f, -50.0f, 50.0f, 3, body_);
                break;
            case Fender::Deep: {
                part("fender", "deep");
                arc(frontA_, axle, b_.frontR, 0.035f, b_.frontTyre + 0.06f, -70.0f, 70.0f, 5, body_);
                const float side = b_.frontTyre * 0.5f + 0.03f;
                for (float s : {-1.0f, 1.0f})
                    fsl({{axle.z + 0.2f, axle.y + 0.12f}, {axle.z + 0.1f, 2.0f * b_.frontR + 0.04f},
                         {axle.z - 0.12f, 2.0f * b_.frontR + 0.04f}, {axle.z - 0.22f, axle.y + 0.12f}},
                        s * (side + 0.012f), 0.01f, body_);
                break;
            }
            case Fender::High: {
                part("fender", "high");
                // Under the bottom clamp, high over the tyre, long ahead of it.
                const float y = glm::mix(axle.y, top.y, 0.72f) - 0.05f;
                const float ly = std::max(y, 2.0f * b_.frontR + 0.06f);
                fsl({{top.z - 0.2f, ly + 0.02f}, {top.z - 0.1f, ly + 0.06f}, {axle.z + b_.frontR * 0.9f, ly + 0.04f},
                     {axle.z + b_.frontR * 0.95f, ly - 0.0f}},
                    0.0f, 0.08f, accent_, Vec2(0.0f, 0.08f));
                break;
            }
            case Fender::Beak: {
                part("fender", "beak");
                const float ly = 2.0f * b_.frontR + 0.06f;
                fsl({{top.z - 0.12f, ly + 0.02f}, {top.z, ly + 0.1f}, {axle.z + b_.frontR * 0.9f, ly + 0.02f},
                     {axle.z + b_.frontR * 0.96f, ly - 0.02f}},
                    0.0f, 0.1f, body_, Vec2(0.0f, 0.1f));
                break;
            }
        }
    }

    // ---- Pegs or boards under the rider's boots
    void pegs() {
        const float y = b_.pegY, z = b_.pegZ;
        switch (b_.pegs) {
            case Pegs::Pegs:
                part("pegs", "pegs");
                for (float s : {-1.0f, 1.0f}) {
                    across(Vec3(s * 0.19f, y - 0.02f, z), 0.02f, 0.14f, kDark, 6);
                    // Its hanger up to the frame.
                    bodyA_.add(MeshBuilder::box(Vec3(0.02f, 0.14f, 0.05f), kMetal),
                               place(Vec3(s * 0.12f, y + 0.04f, z - 0.02f), Vec3(z > 0.2f ? 30.0f : -20.0f, 0.0f, 0.0f)));
                }
                if (z > 0.2f)
                    // Forward controls: the bar out to them from the frame.
                    rod2(Vec3(0.1f, 0.24f, frontTyreBack_ - 0.1f), Vec3(0.12f, y - 0.02f, z - 0.02f), 0.014f, kChrome, 5);
                break;
            case Pegs::Floorboards:
                part("pegs", "floorboards");
                box2(Vec3(0.21f, y - 0.015f, z + 0.02f), Vec3(0.14f, 0.03f, 0.3f), kDark);
                box2(Vec3(0.21f, y + 0.002f, z + 0.02f), Vec3(0.12f, 0.01f, 0.26f), kChrome);
                break;
            case Pegs::Floor:
                break;  // the scooter's floorboard is laid with its apron
        }
    }

    // ---- Extras
    void extras() {
        const float engineFront = std::min(frontTyreBack_ - 0.04f, headZ_ - 0.06f);
        if (has(kRadiator)) {
            part("extra", "radiator");
            const float y = b_.seatY - 0.28f;
            box(Vec3(0.0f, y, engineFront + 0.03f), Vec3(0.3f, 0.26f, 0.05f), kBlack, Vec3(-10.0f, 0.0f, 0.0f));
            box(Vec3(0.0f, y, engineFront + 0.058f), Vec3(0.24f, 0.2f, 0.01f), kMetal, Vec3(-10.0f, 0.0f, 0.0f));
        }
        if (has(kIntakes)) {
            part("extra", "intakes");
            box2(Vec3(0.2f, b_.seatY - 0.08f, headZ_ - 0.22f), Vec3(0.05f, 0.1f, 0.18f), kBlack, Vec3(0.0f, 12.0f, 0.0f));
        }
        if (has(kSkidPlate)) {
            part("extra", "skidplate");
            sl({{engineFront + 0.04f, 0.3f}, {engineFront - 0.02f, 0.16f}, {armPivot_.z + 0.06f, 0.14f},
                {armPivot_.z + 0.02f, 0.2f}},
               0.0f, 0.15f, kAlloy);
        }
        if (has(kBellyPan)) {
            part("extra", "bellypan");
            sl({{frontTyreBack_ + 0.0f, 0.3f}, {frontTyreBack_ - 0.06f, 0.16f}, {armPivot_.z + 0.08f, 0.14f},
                {armPivot_.z + 0.04f, 0.26f}},
               0.0f, 0.2f, body_, Vec2(0.6f, 0.0f));
        }
        if (has(kCrashBars)) {
            part("extra", "crashbars");
            // Loops round the engine's flanks, the widest part of the bike.
            const float x = b_.engine == Engine::Boxer ? 0.4f : 0.3f;
            const float z = engineFront + 0.02f;
            rod2(Vec3(0.1f, b_.seatY - 0.16f, z - 0.02f), Vec3(x, b_.seatY - 0.22f, z + 0.02f), 0.018f, kChrome, 5);
            rod2(Vec3(x, b_.seatY - 0.22f, z + 0.02f), Vec3(x, 0.3f, z), 0.018f, kChrome, 5);
            rod2(Vec3(x, 0.3f, z), Vec3(0.1f, 0.22f, z - 0.12f), 0.018f, kChrome, 5);
        }
        if (has(kWinglets)) {
            part("extra", "winglets");
            const float y = std::max(2.0f * b_.frontR + 0.06f, b_.forkTop - 0.34f) + 0.02f;
            for (float s : {-1.0f, 1.0f})
                sl({{frontTyreBack_ + 0.14f, y}, {frontTyreBack_ + 0.16f, y + 0.03f}, {frontTyreBack_ - 0.02f, y + 0.06f},
                    {frontTyreBack_ - 0.04f, y + 0.03f}},
                   s * 0.27f, 0.06f, accent_);
        }
        if (has(kNumbers)) {
            part("extra", "numbers");
            const bool fairing = b_.front == Front::Race;
            const float y = fairing ? b_.seatY - 0.24f : b_.seatY - 0.04f;
            const float z = fairing ? frontTyreBack_ - 0.1f : b_.hipZ - 0.3f;
            const float x = fairing ? 0.22f : 0.15f;
            for (float s : {-1.0f, 1.0f})
                bodyA_.add(MeshBuilder::cylinder(0.08f, 0.01f, 10, kWhite), place(Vec3(s * x, y, z), Vec3(0.0f, 0.0f, 90.0f)));
        }
        if (has(kSidePlates)) {
            part("extra", "sideplates");
            sl2({{b_.hipZ + 0.02f, b_.seatY - 0.04f}, {b_.hipZ - 0.4f, b_.seatY + 0.0f}, {b_.hipZ - 0.3f, b_.seatY - 0.22f},
                 {b_.hipZ - 0.06f, b_.seatY - 0.3f}},
                0.11f, 0.015f, kWhite);
        }
        if (has(kChainGuard)) {
            part("extra", "chainguard");
            const float x = -(b_.rearTyre * 0.5f + 0.035f);
            beam(Vec3(x, armPivot_.y + 0.06f, armPivot_.z), Vec3(x, b_.rearR + 0.08f, b_.rearZ + 0.06f), 0.02f, 0.06f,
                 kDark);
        }
        if (has(kAirCleaner)) {
            part("extra", "aircleaner");
            across(Vec3(0.18f, b_.seatY - 0.3f, (engineFront + armPivot_.z) * 0.5f), 0.1f, 0.05f, kChrome, 10);
        }
        if (has(kSissyBar)) {
            part("extra", "sissybar");
            const float z = b_.hipZ - 0.26f;
            rod2(Vec3(0.1f, overRear() - 0.02f, z + 0.06f), Vec3(0.1f, b_.seatY + 0.5f, z - 0.04f), 0.018f, kChrome, 5);
            rod(Vec3(-0.1f, b_.seatY + 0.5f, z - 0.04f), Vec3(0.1f, b_.seatY + 0.5f, z - 0.04f), 0.018f, kChrome, 5);
            box(Vec3(0.0f, b_.seatY + 0.22f, z + 0.0f), Vec3(0.16f, 0.2f, 0.05f), kLeather, Vec3(-8.0f, 0.0f, 0.0f));
        }
        if (has(kMirrors)) {
            part("extra", "mirrors");
            // On the bars' clamp for a bare front; on the fairing otherwise.
            const Vec3 top = topClamp();
            for (float s : {-1.0f, 1.0f}) {
                const Vec3 base(s * 0.2f, b_.forkTop + (lampSteers_ ? 0.1f : 0.08f), top.z + (lampSteers_ ? 0.0f : 0.12f));
                const Vec3 tip = base + Vec3(s * 0.08f, lampSteers_ ? 0.24f : 0.06f, -0.02f);
                if (lampSteers_) {
                    frod(base, tip, 0.01f, kDark, 4);
                    frontA_.add(MeshBuilder::box(Vec3(0.1f, 0.06f, 0.02f), kDark), place(tip));
                } else {
                    rod(base + Vec3(0.0f, 0.0f, b_.pivotZ), tip + Vec3(0.0f, 0.0f, b_.pivotZ), 0.012f, kDark, 4);
                    box(tip + Vec3(0.0f, 0.0f, b_.pivotZ), Vec3(0.12f, 0.07f, 0.03f), body_);
                }
            }
        }
    }

    RiderFit riderFit() const {
        RiderFit fit;
        fit.seatY = b_.seatY;
        fit.hipZ = b_.hipZ;
        fit.pegY = b_.pegY;
        fit.pegZ = b_.pegZ;
        fit.kneeOut = b_.kneeOut;
        fit.lean = b_.lean;
        fit.bars = b_.bars;
        fit.barRise = b_.barRise;
        fit.barWidth = b_.barWidth;
        fit.barY = b_.forkTop + b_.barRise;
        fit.barZ = topClamp().z;
        fit.clampSpread = spread_;
        return fit;
    }
};

}  // namespace

const std::vector<std::string>& bikeBuildNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Build& b : kBuilds) n.emplace_back(b.name);
        return n;
    }();
    return names;
}

BikeModel bikeModel(const std::string& build, const Vec3& body, const Vec3& accent, std::vector<BikePiece>* pieces) {
    return Maker(buildNamed(build), body, accent, pieces).make();
}

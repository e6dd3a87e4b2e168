// The endless road: three scenery themes, each with its own track pieces, built from
// data/themes.json. A piece is ten chunks of scenery drawn from a few variants of its theme
// (so the same meshes are drawn many times over, and cheaply), plus the landmark that tells
// that piece apart. Everything is made of low, flat-shaded shapes with the colours in the
// vertices; windows and lamps get their own materials so that they glow at night.
#include "content/Track.h"

#include "content/Glows.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/DataFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonTable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/menu/Menupage.h"
#include "game/race/Followcam.h"
#include "game/race/Loopcontrol.h"
#include "game/race/ThemeManager.h"
#include "game/race/Themes.h"
#include "game/race/Trackpiece.h"
#include "game/shared/GameNames.h"

using lr::Color;
using lr::GameObject;
using lr::Mat4;
using lr::MeshBuilder;
using lr::Vec2;
using lr::Vec3;
namespace L = TrackLayout;

// ---- The table -------------------------------------------------------------------------------

namespace {

using nlohmann::json;

bool colour(lr::JsonTable& r, const json& obj, const std::string& path, const char* key, Color& out) {
    uint32_t rgb = 0;
    if (!r.colour(obj, path, key, rgb)) return false;
    out = lr::hexColor(rgb);
    return true;
}

// Has no default case, so a compiler that checks enum switches can point here when Scenery gains a
// value. The last return only serves a value outside the enum.
const char* sceneryName(Scenery s) {
    switch (s) {
        case Scenery::City:
            return "city";
        case Scenery::Desert:
            return "desert";
        case Scenery::Snow:
            return "snow";
    }
    return "city";
}

// Stops at the first fault and may leave `spec` half filled, so a caller has to drop it on false,
// as ThemeTable::parse does. The scenery is read before the pieces because the landmarks a piece
// may name depend on it.
bool parseTheme(lr::JsonTable& r, const json& t, const std::string& path, ThemeSpec& spec) {
    if (!t.is_object()) return r.fail(path, "expected an object, found " + t.dump());
    if (!r.text(t, path, "name", spec.name)) return false;
    std::string scenery;
    if (!r.text(t, path, "scenery", scenery)) return false;
    if (scenery == "city")
        spec.scenery = Scenery::City;
    else if (scenery == "desert")
        spec.scenery = Scenery::Desert;
    else if (scenery == "snow")
        spec.scenery = Scenery::Snow;
    else
        return r.fail(path + ".scenery", "expected one of city, desert, snow, found \"" + scenery + "\"");

    // Filled in by r.object and dereferenced only after that call has succeeded. The longer path
    // passed for the colours makes a message name the place inside the sky object.
    const json* sky = nullptr;
    if (!r.object(t, path, "sky", sky)) return false;
    if (!colour(r, *sky, path + ".sky", "top", spec.skyTop)) return false;
    if (!colour(r, *sky, path + ".sky", "horizon", spec.skyHorizon)) return false;
    if (!colour(r, *sky, path + ".sky", "bottom", spec.skyBottom)) return false;
    if (!colour(r, t, path, "fog", spec.fog)) return false;
    const json* colours = nullptr;
    if (!r.object(t, path, "colours", colours)) return false;
    const std::string cp = path + ".colours";
    if (!colour(r, *colours, cp, "asphalt", spec.asphalt)) return false;
    if (!colour(r, *colours, cp, "ground", spec.ground)) return false;
    if (!colour(r, *colours, cp, "verge", spec.verge)) return false;
    if (!colour(r, *colours, cp, "lines", spec.lines)) return false;

    const json* pieces = nullptr;
    if (!r.list(t, path, "pieces", pieces)) return false;
    if (pieces->size() < static_cast<size_t>(ThemeTable::kMinPieces))
        return r.fail(path + ".pieces", "expected at least " + std::to_string(ThemeTable::kMinPieces) +
                                            " pieces (the piece moved ahead must be one the bike has left), "
                                            "found " +
                                            std::to_string(pieces->size()));
    // The list of this scenery alone: a landmark of another scenery is refused here, since the
    // builder for this one would match no name and draw nothing.
    const auto& known = ThemeTable::landmarks(spec.scenery);
    for (size_t i = 0; i < pieces->size(); ++i) {
        const json& p = (*pieces)[i];
        const std::string pp = path + ".pieces[" + std::to_string(i) + "]";
        if (!p.is_object()) return r.fail(pp, "expected an object, found " + p.dump());
        PieceSpec piece;
        int seed = 0;
        // The upper bound is the largest 32-bit signed value and the lower is zero, so the cast to
        // uint32_t below changes no seed.
        if (!r.integer(p, pp, "seed", 0, 0x7fffffff, seed)) return false;
        piece.seed = static_cast<uint32_t>(seed);
        if (!r.text(p, pp, "landmark", piece.landmark)) return false;
        // "none" is an entry in each list, so a plain piece passes this search like any other. On
        // a miss the list is joined for the message; for the desert it reads "none, canyon, oasis,
        // station".
        if (std::find(known.begin(), known.end(), piece.landmark) == known.end()) {
            std::string list;
            for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
            return r.fail(pp + ".landmark", std::string("expected one of ") + list + " for " +
                                                sceneryName(spec.scenery) + ", found \"" + piece.landmark +
                                                "\"");
        }
        spec.pieces.push_back(piece);
    }
    return true;
}

}  // namespace

// The lists are function statics, so the returned reference stays valid after the call. "none" has
// to stay first with at least three names after it, because fallback takes entries 1 to 3. A name
// added here also needs a branch in the landmark builder of its scenery, or it passes the parser
// and draws nothing.
const std::vector<std::string>& ThemeTable::landmarks(Scenery scenery) {
    static const std::vector<std::string> city{"none", "overpass", "gantry", "park"};
    static const std::vector<std::string> desert{"none", "canyon", "oasis", "station"};
    static const std::vector<std::string> snow{"none", "lake", "cabins", "bridge"};
    switch (scenery) {
        case Scenery::City:
            return city;
        case Scenery::Desert:
            return desert;
        case Scenery::Snow:
            return snow;
    }
    return city;
}

// Fills a local table and moves it into `out` only when every theme has parsed, so a bad document
// leaves the caller's table as it was.
bool ThemeTable::parse(const std::string& textIn, const std::string& fileName, ThemeTable& out,
                       std::string& error) {
    lr::JsonTable r{fileName, error};
    json doc;
    if (!r.parse(textIn, doc)) return false;
    if (!doc.is_object()) return r.fail("(top)", "expected an object with a \"themes\" list");
    const json* it = nullptr;
    if (!r.list(doc, "", "themes", it)) return false;
    if (it->empty()) return r.fail("themes", "expected at least one theme, found none");
    ThemeTable table;
    for (size_t i = 0; i < it->size(); ++i) {
        ThemeSpec spec;
        if (!parseTheme(r, (*it)[i], "themes[" + std::to_string(i) + "]", spec)) return false;
        table.themes.push_back(std::move(spec));
    }
    out = std::move(table);
    return true;
}

bool ThemeTable::load(const std::string& path, ThemeTable& out, std::string& error) {
    return lr::loadTable(path, out, error);
}

ThemeTable ThemeTable::loadDefault() {
    return lr::loadDataTable<ThemeTable>("themes.json", "riding the built-in themes instead");
}

// Builds its table directly, without parse and its checks, so the values here must keep the
// table's rules by themselves. Each theme gets one piece per real landmark, in list order.
ThemeTable ThemeTable::fallback() {
    auto theme = [](const char* name, Scenery s, uint32_t sky0, uint32_t sky1, uint32_t sky2, uint32_t fog,
                    uint32_t asphalt, uint32_t ground, uint32_t verge, uint32_t seed) {
        ThemeSpec t;
        t.name = name;
        t.scenery = s;
        t.skyTop = lr::hexColor(sky0);
        t.skyHorizon = lr::hexColor(sky1);
        t.skyBottom = lr::hexColor(sky2);
        t.fog = lr::hexColor(fog);
        t.asphalt = lr::hexColor(asphalt);
        t.ground = lr::hexColor(ground);
        t.verge = lr::hexColor(verge);
        t.lines = lr::hexColor(0xf2f2ee);
        const auto& marks = landmarks(s);
        // Entry 0 is "none", hence the i + 1. The city starts from 1101 and so gets seeds 1101,
        // 1202 and 1303 with overpass, gantry and park.
        for (uint32_t i = 0; i < 3; ++i) t.pieces.push_back({seed + i * 101u, marks[i + 1]});
        return t;
    };
    ThemeTable t;
    t.themes.push_back(theme("City", Scenery::City, 0x3c74c4, 0xd4e0ea, 0x9aa0a8, 0xd4e0ea, 0x33363c,
                             0x6f737a, 0xa8a7a1, 1101));
    t.themes.push_back(theme("Desert", Scenery::Desert, 0x4b8fd8, 0xf0dcb6, 0xcaa571, 0xf0dcb6, 0x4a4644,
                             0xd8b47d, 0xc49e68, 2101));
    t.themes.push_back(theme("Snowy forest", Scenery::Snow, 0x6f93bd, 0xe2eaf1, 0xc3cfda, 0xe2eaf1, 0x2f3237,
                             0xe8eef3, 0xd3dce4, 3101));
    return t;
}

// ---- Shapes ----------------------------------------------------------------------------------

namespace {

// Sub-meshes of every track mesh: painted surfaces, windows (lit, with a glow that shows at
// night) and lamps (unlit, always bright).
constexpr int kPaint = 0;
constexpr int kWindows = 1;
// Has to stay the highest of the three, as Shape sizes its array with kLamps + 1. The numbers are
// also the submesh order that Shape::share writes and the order of the list in trackMaterials, so
// the three places must change together.
constexpr int kLamps = 2;

// Read from right to left: a point is scaled first, then turned, then moved. Scaling therefore
// follows the shape's own axes and `p` is where its origin ends up.
Mat4 place(const Vec3& p, const Vec3& eulerDeg = Vec3(0.0f), const Vec3& scale = Vec3(1.0f)) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(lr::math::euler(eulerDeg)) *
           glm::scale(Mat4(1.0f), scale);
}

/// Fixed scatter for scenery (its own little generator: building a scene never moves the
/// game's random draws, and every run lays the same road).
struct Scatter {
    // The whole state, and it must not be zero: shifts and xors turn zero into zero, and every
    // later draw would be the same. Each draw advances it, so adding or dropping one draw changes
    // all scenery drawn after it from the same Scatter.
    uint32_t h;
    // Multiplying by a large odd number spreads neighbouring seeds far apart, with unsigned
    // wrap-around doing no harm. Four discarded draws mix the bits further before the first value
    // is used.
    explicit Scatter(uint32_t seed) : h(seed * 2654435761u + 0x9e3779b9u) {
        if (!h) h = 1;
        for (int i = 0; i < 4; ++i) next();
    }
    // One xorshift step, then the remainder as a fraction. The result runs from 0 to 0.99999 and
    // never reaches 1, which chance and pick count on.
    float next() {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        return static_cast<float>(h % 100000u) / 100000.0f;
    }
    // Also works with a negative `a`, as the tilts and leans below use it: range(-8, 8) with a
    // draw of 0.75 gives -8 + 16 * 0.75 = 4.
    float range(float a, float b) { return a + (b - a) * next(); }
    // Gives 0 to n - 1 and needs n of at least 1; with 0 it would return -1. With n = 5 a draw of
    // 0.5 gives 2 and 0.99999 gives 4, and the min guards against a product rounded up to n.
    int pick(int n) { return std::min(n - 1, static_cast<int>(next() * static_cast<float>(n))); }
    // Since a draw stays below 1, p = 1 is true each time and p = 0 is never true.
    bool chance(float p) { return next() < p; }
};

Color shade(const Color& c, float f) {
    return Color(glm::clamp(Vec3(c) * f, Vec3(0.0f), Vec3(1.0f)), c.a);
}

/// A mesh being put together from parts, one list per material. Parts are transformed here
/// and the mesh is assembled once at the end: appending to a finished mesh part by part
/// would go over the whole mesh each time.
struct Shape {
    struct Part {
        std::vector<lr::MeshVertex> vertices;
        std::vector<uint32_t> indices;
    };
    // Indices in a part count from that part's own first vertex. They become indices of the whole
    // mesh only in share, which knows how many vertices come before.
    Part parts[kLamps + 1];

    // Copies a primitive into the list of one material, with its vertices already moved into the
    // shape's space. `sub` must be kPaint, kWindows or kLamps, and `at` must be invertible, so no
    // axis may be scaled to zero.
    void add(const lr::Mesh& part, const Mat4& at, int sub = kPaint) {
        Part& into = parts[sub];
        const auto base = static_cast<uint32_t>(into.vertices.size());
        // The inverse transpose keeps normals at right angles to their surface under uneven scale.
        // With the plain matrix the flattened balls used for dunes and tree crowns would be lit as
        // if they leaned the wrong way.
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(at)));
        const bool mirrored = glm::determinant(glm::mat3(at)) < 0.0f;
        for (lr::MeshVertex v : part.vertices) {
            v.position = Vec3(at * lr::Vec4(v.position, 1.0f));
            const Vec3 n = normals * v.normal;
            // A normal of zero length can't be normalised without dividing by zero, so such a
            // vertex keeps the normal it came with.
            if (glm::length(n) > 0.0f) v.normal = glm::normalize(n);
            into.vertices.push_back(v);
        }
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            uint32_t a = part.indices[i] + base, b = part.indices[i + 1] + base,
                     c = part.indices[i + 2] + base;
            // A mirroring transform reverses the winding of a triangle and would turn its front to
            // the back; swapping two corners turns it round again.
            if (mirrored) std::swap(b, c);
            into.indices.insert(into.indices.end(), {a, b, c});
        }
    }
    // `p` is the middle of the box, so one that stands on the ground is placed at half its height:
    // the city barrier is 0.85 high and sits at 0.425. Cylinders and cones are placed the same
    // way.
    void box(const Vec3& size, const Vec3& p, const Color& c, const Vec3& e = Vec3(0.0f), int sub = kPaint) {
        add(MeshBuilder::box(size, c), place(p, e), sub);
    }
    /// A flat patch lying on the ground (or a face, turned by e).
    void patch(const Vec2& size, const Vec3& p, const Color& c, const Vec3& e = Vec3(0.0f), int sub = kPaint,
               int cellsX = 1, int cellsZ = 1) {
        add(MeshBuilder::plane(size, cellsX, cellsZ, c), place(p, e), sub);
    }
    void cylinder(float r, float h, const Vec3& p, const Color& c, int seg = 8, const Vec3& e = Vec3(0.0f),
                  int sub = kPaint) {
        add(MeshBuilder::cylinder(r, h, seg, c), place(p, e), sub);
    }
    void cone(float r, float h, const Vec3& p, const Color& c, int seg = 7, const Vec3& e = Vec3(0.0f)) {
        add(MeshBuilder::cone(r, h, seg, c), place(p, e));
    }
    // The scale stretches the ball along the world axes, as no turn is offered. With radius 1 the
    // scale is simply the three half-axes, which is how the dunes use it.
    void ball(float r, const Vec3& p, const Color& c, const Vec3& scale = Vec3(1.0f), int seg = 8,
              int rings = 5) {
        add(MeshBuilder::sphere(r, seg, rings, c), place(p, Vec3(0.0f), scale));
    }
    // Joins the parts in material order and shifts each one's indices by the vertices before it. A
    // part without triangles still gets its submesh entry, with a count of 0; leaving it out would
    // shift the later ones onto the wrong material.
    std::shared_ptr<lr::Mesh> share(const std::string& name) {
        lr::Mesh m;
        m.name = name;
        for (const Part& p : parts) {
            const auto base = static_cast<uint32_t>(m.vertices.size());
            m.submeshes.push_back(
                {static_cast<uint32_t>(m.indices.size()), static_cast<uint32_t>(p.indices.size())});
            m.vertices.insert(m.vertices.end(), p.vertices.begin(), p.vertices.end());
            for (uint32_t i : p.indices) m.indices.push_back(i + base);
        }
        return MeshBuilder::share(std::move(m));
    }
    /// The same mesh dealt out into pieces by where each triangle lies; empty pieces are left out.
    std::vector<std::shared_ptr<lr::Mesh>> shareSplit(const std::string& name, int bins,
                                                      const std::function<int(const Vec3&)>& binOf) {
        std::vector<std::shared_ptr<lr::Mesh>> out;
        for (lr::Mesh& piece : MeshBuilder::split(*share(name), bins, binOf))
            if (!piece.indices.empty()) out.push_back(MeshBuilder::share(std::move(piece)));
        return out;
    }
};

/// A building standing on the ground beside the road: `c` its centre on the ground, size
/// x across, y up, z along the road. The faces that look at the road and at the rider coming
/// get rows of windows.
void building(Shape& s, const Vec3& c, const Vec3& size, const Color& wall, Scatter& rnd,
              bool roofDetail = true, float floorH = 3.4f) {
    // The first draw, `ribbon`, is made for any building and the second, for the plant room, only
    // with roof detail. `c` is on the ground while a box is placed by its middle, hence the half
    // height.
    s.box(size, c + Vec3(0.0f, size.y * 0.5f, 0.0f), wall);
    const float side = c.x > 0.0f ? -1.0f : 1.0f;  // towards the road
    // The windows hang 0.03 in front of the wall, because two faces in the same plane would
    // flicker. A building 22 wide centred at x = 24 has its road wall at 13 and its windows at
    // 12.97.
    const float faceX = c.x + side * (size.x * 0.5f + 0.03f);
    const float faceZ = c.z - size.z * 0.5f - 0.03f;
    // Leaves 2.5 for the street level. A 20 high building with floors of 3.4 gets 17.5 / 3.4, so 5
    // rows, centred at 3.5, 6.9, 10.3, 13.7 and 17.1. A building lower than that gets no rows, as
    // the count is then zero or less.
    const int floors = static_cast<int>((size.y - 2.5f) / floorH);
    const bool ribbon = rnd.chance(0.5f);
    for (int f = 0; f < floors; ++f) {
        const float y = c.y + 2.6f + static_cast<float>(f) * floorH + 0.9f;
        // Keeps a row from reaching the roof line. With the floor heights in use, 3.4 and 9, the
        // top row already ends up at least 2.4 below the roof, so this only matters for floors
        // lower than 2.
        if (y > c.y + size.y - 1.0f) break;
        const float band = ribbon ? 1.7f : 1.2f;
        // The quarter turn about z stands the patch up facing the road, which makes its first size
        // the height. White vertices leave the colour to the windows material.
        s.patch(Vec2(band, size.z * 0.86f), Vec3(faceX, y, c.z), Color(1.0f),
                Vec3(0.0f, 0.0f, side > 0.0f ? -90.0f : 90.0f), kWindows);
        // This one is turned about x to face -z, towards the rider coming, so here the second size
        // is the height. That is why `band` changes places between the two patches.
        s.patch(Vec2(size.x * 0.84f, band), Vec3(c.x, y, faceZ), Color(1.0f), Vec3(-90.0f, 0.0f, 0.0f),
                kWindows);
    }
    if (!roofDetail) return;
    // Shop fronts at street level, under a band of colour.
    s.patch(Vec2(2.2f, size.z * 0.9f), Vec3(faceX - side * 0.01f, c.y + 1.3f, c.z), Color(1.0f),
            Vec3(0.0f, 0.0f, side > 0.0f ? -90.0f : 90.0f), kWindows);
    s.box(Vec3(0.5f, 0.35f, size.z * 0.92f), Vec3(faceX + side * 0.25f, c.y + 2.6f, c.z), shade(wall, 0.6f));
    // Roof clutter: a plant room, and an aerial on the tall ones.
    const Vec3 roof = c + Vec3(0.0f, size.y, 0.0f);
    s.box(Vec3(size.x * 0.35f, 1.6f, size.z * 0.3f), roof + Vec3(rnd.range(-0.2f, 0.2f) * size.x, 0.8f, 0.0f),
          shade(wall, 0.82f));
    // Only the taller rows of cityBlocks reach this height, as the front row stops at 40. The
    // aerial is 9 long and placed 4.5 up, so its foot is on the roof.
    if (size.y > 55.0f)
        s.cylinder(0.25f, 9.0f, roof + Vec3(0.0f, 4.5f, size.z * 0.2f), Color(0.6f, 0.6f, 0.62f, 1.0f), 5);
}

// `k` scales the whole tree. At k = 1 the trunk ends at 1.8 and the two cones span 0.9 to 4.3 and
// 3.0 to 6.4, so each hides the end of what is below it.
void conifer(Shape& s, const Vec3& base, float k, const Color& needles, bool snow) {
    const Color trunk = lr::hexColor(0x5a3f2b), white = lr::hexColor(0xf4f7fa);
    s.cylinder(0.28f * k, 1.8f * k, base + Vec3(0.0f, 0.9f * k, 0.0f), trunk, 5);
    for (int tier = 0; tier < 2; ++tier) {
        const float r = (2.2f - 0.7f * static_cast<float>(tier)) * k;
        const float y = (2.6f + 2.1f * static_cast<float>(tier)) * k;
        s.cone(r, 3.4f * k, base + Vec3(0.0f, y, 0.0f),
               shade(needles, 1.0f - 0.08f * static_cast<float>(tier)), 6);
        // At k = 1 the lower cap spans 3.05 to 4.45 and so ends 0.15 above the green tip at 4.3.
        // It is also wider than the green cone at that height, so the green doesn't show through.
        if (snow) s.cone(r * 0.62f, 1.4f * k, base + Vec3(0.0f, y + 1.15f * k, 0.0f), white, 6);
    }
}

// At k = 1 the trunk ends at 2.2 while the crown, centred at 3.1 and flattened to 1.44 high each
// way, begins at 1.66, so the trunk's top is hidden inside the leaves.
void roundTree(Shape& s, const Vec3& base, float k, const Color& leaves) {
    s.cylinder(0.22f * k, 2.2f * k, base + Vec3(0.0f, 1.1f * k, 0.0f), lr::hexColor(0x6b4a2f), 5);
    s.ball(1.6f * k, base + Vec3(0.0f, 3.1f * k, 0.0f), leaves, Vec3(1.0f, 0.9f, 1.0f), 7, 4);
}

void cactus(Shape& s, const Vec3& base, float k, Scatter& rnd) {
    const Color green = shade(lr::hexColor(0x4f7d3a), rnd.range(0.85f, 1.1f));
    const float h = 4.2f * k;
    s.cylinder(0.32f * k, h, base + Vec3(0.0f, h * 0.5f, 0.0f), green, 6);
    s.ball(0.32f * k, base + Vec3(0.0f, h, 0.0f), green, Vec3(1.0f), 6, 3);
    const int arms = 1 + rnd.pick(2);
    // The first arm goes to +x and a second one to -x, so they can't grow into each other. At k =
    // 1 the level part runs from 0.1 to 1.0 out, which buries its inner end in the trunk of radius
    // 0.32, and the upright part starts at its outer end.
    for (int a = 0; a < arms; ++a) {
        const float side = a == 0 ? 1.0f : -1.0f;
        const float y = h * rnd.range(0.35f, 0.6f), up = h * rnd.range(0.25f, 0.4f);
        s.cylinder(0.22f * k, 0.9f * k, base + Vec3(side * 0.55f * k, y, 0.0f), green, 6,
                   Vec3(0.0f, 0.0f, 90.0f));
        s.cylinder(0.22f * k, up, base + Vec3(side * 1.0f * k, y + up * 0.5f, 0.0f), green, 6);
    }
}

void palm(Shape& s, const Vec3& base, float k, Scatter& rnd) {
    const Color bark = lr::hexColor(0x8a6a45), frond = lr::hexColor(0x3f8a3a);
    const float lean = rnd.range(-8.0f, 8.0f);
    Vec3 top = base;
    // Each segment is placed by its middle, one unit up from the current top, and the top then
    // moves on by the same step again, so it climbs about 2k a time. The cylinders are 2.1k long
    // to overlap at the joints. The turn of -lean matches the sideways step of sin(lean); changing
    // one sign alone would break the trunk apart.
    for (int i = 0; i < 4; ++i) {
        const Vec3 mid = top + Vec3(std::sin(lean * lr::math::kDeg2Rad) * 1.0f * k, 1.0f * k, 0.0f);
        s.cylinder((0.26f - 0.03f * static_cast<float>(i)) * k, 2.1f * k, mid, bark, 6,
                   Vec3(0.0f, 0.0f, -lean));
        top = mid + (mid - top);
    }
    for (int f = 0; f < 7; ++f) {
        // Fronds start about 51.4 degrees apart and the scatter adds at most 20, so neighbours
        // keep at least about 31 degrees between them and the crown never has a bare side.
        const float yaw = static_cast<float>(f) * 360.0f / 7.0f + rnd.range(0.0f, 20.0f);
        const Vec3 dir(std::sin(yaw * lr::math::kDeg2Rad), 0.0f, std::cos(yaw * lr::math::kDeg2Rad));
        s.box(Vec3(0.5f * k, 0.06f * k, 3.2f * k), top + dir * 1.4f * k - Vec3(0.0f, 0.35f * k, 0.0f), frond,
              Vec3(22.0f, yaw, 0.0f));
    }
}

// ---- The road strip --------------------------------------------------------------------------

/// Asphalt, lines, studs and shoulders of one chunk (z from 0 to its length).
void roadStrip(Shape& s, const ThemeSpec& t, float len) {
    // The flat surfaces are stacked by small heights so that they don't flicker: ground at -0.03,
    // verge at -0.01, asphalt at 0 and painted lines at 0.012. A new layer needs a height of its
    // own between these.
    const float mid = len * 0.5f;
    // Cells along the road so the headlight's pool shows at night (lighting is per vertex).
    s.patch(Vec2(L::kRoadHalfWidth * 2.0f, len), Vec3(0.0f, 0.0f, mid), t.asphalt, Vec3(0.0f), kPaint, 4,
            static_cast<int>(len / 4.0f));
    for (float side : {-1.0f, 1.0f}) {
        s.patch(Vec2(0.16f, len), Vec3(side * 5.1f, 0.012f, mid), t.lines);
        s.patch(Vec2(1.8f, len), Vec3(side * 7.1f, -0.01f, mid), t.verge);
        // Studs along the edge lines: they catch the headlight at night.
        for (float z = 6.0f; z < len; z += 24.0f)
            s.box(Vec3(0.12f, 0.05f, 0.12f), Vec3(side * 5.32f, 0.02f, z),
                  side < 0.0f ? lr::hexColor(0xffb627) : lr::hexColor(0xf4f4f4), Vec3(0.0f), kLamps);
    }
    // Dashed lines between the five lanes of traffic.
    for (float x : {-3.0f, -1.0f, 1.0f, 3.0f})
        for (float z = 0.0f; z < len; z += 12.0f)
            s.patch(Vec2(0.14f, 4.0f), Vec3(x, 0.012f, z + 2.0f), t.lines);
}

/// The open ground either side of a whole piece: a few big faces in a mesh of their own, so
/// the scenery chunks keep bounds tight enough to be left out once they are behind the camera.
std::shared_ptr<lr::Mesh> groundMesh(const ThemeSpec& t) {
    // Each patch is 400 wide and centred 208 out, so it covers 8 to 408. It begins exactly where
    // the verge ends, which is 1.8 wide around 7.1, and it is built from z = 0 like the chunks.
    Shape s;
    for (float side : {-1.0f, 1.0f})
        s.patch(Vec2(400.0f, L::kPieceLength), Vec3(side * 208.0f, -0.03f, L::kPieceLength * 0.5f), t.ground,
                Vec3(0.0f), kPaint, 2, 4);
    return s.share(t.name + " ground");
}

// ---- City ------------------------------------------------------------------------------------

const Color kConcrete = lr::hexColor(0xb9b6ae);
const uint32_t kWallPalette[] = {0xc9b79c, 0xa85b45, 0x8d949c, 0x6f7f93, 0xd8d0c0, 0x9c8a76,
                                 0xb7c2c9, 0x5f6a75, 0x7fa6a1, 0xd9b66a, 0xa7b98f, 0xc47f5a};

// The 12 is the number of entries in kWallPalette and has to follow when colours are added or
// removed; too large a number would read past the array.
Color wallColour(Scatter& rnd) {
    return shade(lr::hexColor(kWallPalette[rnd.pick(12)]), rnd.range(0.9f, 1.08f));
}

// Takes no Scatter, so the roadside is the same in each city chunk and the barrier, kerb and
// pavement line up where two chunks meet. Changes with the plot sizes belong in cityBlocks.
void cityRoadside(Shape& s, float len) {
    const float mid = len * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        // Concrete barrier on a wider foot, then a raised pavement with its kerb.
        s.box(Vec3(0.3f, 0.85f, len), Vec3(side * L::kRailX, 0.425f, mid), kConcrete);
        s.box(Vec3(0.56f, 0.22f, len), Vec3(side * L::kRailX, 0.11f, mid), shade(kConcrete, 0.9f));
        // Covers 6.2 to 11.0 from the road's middle with its top at 0.16, which is the height the
        // trees in cityBlocks are planted at.
        s.box(Vec3(4.8f, 0.16f, len), Vec3(side * 8.6f, 0.08f, mid), lr::hexColor(0xa9a8a2));
        s.box(Vec3(0.25f, 0.2f, len), Vec3(side * 6.3f, 0.1f, mid), lr::hexColor(0x8f8e89));
        // Lamp posts stand every 50 on each side, with the right side 25 further on, so the rider
        // passes one every 25, left and right in turn. The arm reaches inwards from the post at
        // 6.8 to hold the lamp at 4.8, above the road.
        for (float z = side < 0.0f ? 10.0f : 35.0f; z < len; z += 50.0f) {
            const Color pole = lr::hexColor(0x5d646c);
            s.cylinder(0.12f, 8.0f, Vec3(side * 6.8f, 4.0f, z), pole, 6);
            s.box(Vec3(2.4f, 0.14f, 0.14f), Vec3(side * 5.7f, 7.95f, z), pole);
            s.box(Vec3(0.9f, 0.12f, 0.36f), Vec3(side * 4.8f, 7.85f, z), lr::hexColor(0xfff1c9), Vec3(0.0f),
                  kLamps);
        }
    }
}

// `nearX` is where the front row begins: 13 in a plain chunk, behind the pavement, and 120 in the
// open one to leave room for a landmark. The planted trees ignore it and stand along the road in
// both.
void cityBlocks(Shape& s, Scatter& rnd, float len, float nearX) {
    for (float side : {-1.0f, 1.0f}) {
        // The front row along the pavement, a taller row behind, towers further out.
        struct Row {
            float x0, x1, hMin, hMax, gap;
        };
        const Row rows[] = {{nearX, nearX + 22.0f, 10.0f, 40.0f, 5.0f},
                            {nearX + 30.0f, nearX + 60.0f, 24.0f, 85.0f, 10.0f},
                            {nearX + 90.0f, nearX + 200.0f, 60.0f, 170.0f, 40.0f}};
        // Each row is laid out along z by itself: a random start, then a building and a gap in
        // turn until the chunk is full. The rows don't overlap sideways; with nearX = 13 they
        // cover 13 to 35, 43 to 73 and 103 to 213.
        for (const Row& row : rows) {
            for (float z = rnd.range(0.0f, row.gap); z < len - 8.0f;) {
                const float d = rnd.range(14.0f, 36.0f);
                const float w = rnd.range(10.0f, row.x1 - row.x0);
                const float h = rnd.range(row.hMin, row.hMax);
                const float zc = z + d * 0.5f;
                // A building that would stick out past the chunk's end ends the row, because any
                // other chunk may follow and its buildings would run into this one. Depth, width
                // and height have been drawn by then, so the draws are spent even though nothing
                // is built.
                if (zc + d * 0.5f > len) break;
                // The centre is half the width beyond x0, so whatever their widths, the buildings
                // of a row share one front line towards the road.
                building(s, Vec3(side * (row.x0 + w * 0.5f), 0.0f, zc), Vec3(w, h, d), wallColour(rnd), rnd);
                z += d + rnd.range(row.gap * 0.5f, row.gap * 1.5f);
            }
        }
        // Small trees in planters along the pavement.
        for (float z = rnd.range(4.0f, 16.0f); z < len; z += rnd.range(18.0f, 30.0f))
            roundTree(s, Vec3(side * 10.2f, 0.16f, z), 0.7f,
                      shade(lr::hexColor(0x4f8f3f), rnd.range(0.85f, 1.1f)));
    }
}

// Works in the coordinates of a chunk, with z from 0 to `len`, since the mesh is placed at the
// same spot as the open chunk. The names must match ThemeTable::landmarks; one that matches no
// branch adds nothing.
void cityLandmark(Shape& s, const std::string& name, Scatter& rnd, float len) {
    const float z = len * 0.5f;
    const Color concrete = lr::hexColor(0xa7a49c), steel = lr::hexColor(0x59626b);
    if (name == "overpass") {
        // A road bridge across the highway, with its own traffic rails and a sign.
        s.box(Vec3(240.0f, 1.3f, 12.0f), Vec3(0.0f, 8.6f, z), concrete);
        s.box(Vec3(240.0f, 0.9f, 0.3f), Vec3(0.0f, 9.7f, z - 5.85f), shade(concrete, 0.9f));
        s.box(Vec3(240.0f, 0.9f, 0.3f), Vec3(0.0f, 9.7f, z + 5.85f), shade(concrete, 0.9f));
        s.box(Vec3(240.0f, 0.3f, 0.5f), Vec3(0.0f, 7.85f, z - 5.0f), shade(concrete, 0.75f));
        // The columns nearest the road stand at 9 and are 1.6 wide, so they begin at 8.2, outside
        // the verge that ends at 8. They are 8 high and reach just into the deck, whose underside
        // is at 7.95.
        for (float x : {-60.0f, -30.0f, -9.0f, 9.0f, 30.0f, 60.0f})
            s.box(Vec3(1.6f, 8.0f, 3.0f), Vec3(x, 4.0f, z), shade(concrete, 0.95f));
        for (float x = -110.0f; x < 110.0f; x += 18.0f)
            s.box(Vec3(0.7f, 0.08f, 0.7f), Vec3(x, 7.9f, z), lr::hexColor(0xfff1c9), Vec3(0.0f), kLamps);
        s.box(Vec3(7.0f, 2.2f, 0.2f), Vec3(-2.0f, 8.2f, z - 6.1f), lr::hexColor(0x1f6f3d));
        // Two white bars stand for lettering: 5.2 wide at height 8.7 and 3.6 wide at 8.0. They
        // stick out a little on the -z face of the board, the one the oncoming rider sees.
        for (int i = 0; i < 2; ++i)
            s.box(Vec3(5.2f - 1.6f * static_cast<float>(i), 0.3f, 0.05f),
                  Vec3(-2.0f, 8.7f - 0.7f * static_cast<float>(i), z - 6.22f),
                  Color(0.95f, 0.95f, 0.95f, 1.0f));
    } else if (name == "gantry") {
        // Overhead direction signs, lit from below.
        for (float dz : {-60.0f, 60.0f}) {
            const float gz = z + dz;
            for (float side : {-1.0f, 1.0f})
                s.box(Vec3(0.5f, 8.0f, 0.5f), Vec3(side * 7.2f, 4.0f, gz), steel);
            s.box(Vec3(15.0f, 0.5f, 0.6f), Vec3(0.0f, 7.6f, gz), steel);
            for (int i = 0; i < 3; ++i) {
                // Three boards at -4.2, 0 and 4.2. Each is 3.6 wide, which leaves 0.6 between
                // them, and the middle one is blue while the others are green.
                const float x = -4.2f + 4.2f * static_cast<float>(i);
                const Color board = i == 1 ? lr::hexColor(0x1f5fa8) : lr::hexColor(0x1f6f3d);
                s.box(Vec3(3.6f, 2.0f, 0.15f), Vec3(x, 6.5f, gz - 0.4f), board);
                s.box(Vec3(2.6f, 0.28f, 0.04f), Vec3(x, 6.9f, gz - 0.5f), Color(0.95f, 0.95f, 0.95f, 1.0f));
                s.box(Vec3(1.8f, 0.28f, 0.04f), Vec3(x - 0.4f, 6.3f, gz - 0.5f),
                      Color(0.95f, 0.95f, 0.95f, 1.0f));
                s.box(Vec3(0.4f, 0.5f, 0.04f), Vec3(x + 1.2f, 6.2f, gz - 0.5f), lr::hexColor(0xffd23f));
                s.box(Vec3(3.2f, 0.08f, 0.2f), Vec3(x, 5.45f, gz - 0.5f), lr::hexColor(0xfff6d8), Vec3(0.0f),
                      kLamps);
            }
        }
    } else if (name == "park") {
        // A city park on the right: lawns, round trees, a pond and paths.
        s.patch(Vec2(120.0f, len), Vec3(71.0f, 0.02f, z), lr::hexColor(0x5f9d4a));
        // The flat pieces of the park are layered like the road: lawn at 0.02, paths at 0.035 and
        // pond at 0.04, so the pond covers whatever it crosses.
        s.patch(Vec2(40.0f, 60.0f), Vec3(60.0f, 0.04f, z), lr::hexColor(0x4d8fbf));
        s.patch(Vec2(3.0f, len), Vec3(28.0f, 0.035f, z), lr::hexColor(0xc8b894));
        s.patch(Vec2(110.0f, 3.0f), Vec3(70.0f, 0.035f, z - 50.0f), lr::hexColor(0xc8b894));
        for (int i = 0; i < 60; ++i) {
            const Vec3 p(rnd.range(13.0f, 130.0f), 0.0f, rnd.range(4.0f, len - 4.0f));
            // The pond reaches 20 either way in x and 30 in z, and the test adds a margin of 4 to
            // both. A rejected tree is not drawn again, so the park ends up with at most 60.
            if (std::fabs(p.x - 60.0f) < 24.0f && std::fabs(p.z - z) < 34.0f) continue;  // not in the pond
            roundTree(s, p, rnd.range(0.9f, 1.6f), shade(lr::hexColor(0x3f8a3f), rnd.range(0.8f, 1.15f)));
        }
        for (float bz = 20.0f; bz < len; bz += 30.0f)
            s.box(Vec3(0.6f, 0.5f, 2.0f), Vec3(26.0f, 0.25f, bz), lr::hexColor(0x7a5533));
    }
}

// ---- Desert ----------------------------------------------------------------------------------

void desertRoadside(Shape& s, float len, bool poles) {
    const float mid = len * 0.5f;
    const Color rail = lr::hexColor(0xaeb3b8), post = lr::hexColor(0x7a5a3c);
    for (float side : {-1.0f, 1.0f}) {
        s.box(Vec3(0.08f, 0.32f, len), Vec3(side * L::kRailX, 0.72f, mid), rail);
        for (float z = 3.0f; z < len; z += 8.0f)
            s.box(Vec3(0.16f, 0.9f, 0.16f), Vec3(side * (L::kRailX + 0.14f), 0.45f, z), post);
    }
    if (!poles) return;
    // Telephone line along the left.
    const Color wood = lr::hexColor(0x6b4e33), wire = lr::hexColor(0x2a2a2a);
    // The crossarm's underside is at 8.32 and the wires, at 8.25, hang just below it. They run the
    // full length of the chunk at fixed x, so they meet those of a neighbouring chunk with poles.
    for (float z = 25.0f; z < len; z += 50.0f) {
        s.cylinder(0.18f, 9.0f, Vec3(-13.0f, 4.5f, z), wood, 5);
        s.box(Vec3(2.6f, 0.16f, 0.16f), Vec3(-13.0f, 8.4f, z), wood);
    }
    for (float x : {-14.1f, -11.9f}) s.box(Vec3(0.04f, 0.04f, len), Vec3(x, 8.25f, mid), wire);
}

// `clearX` is the nearest distance for cacti and rocks, 10 in a plain chunk and 60 in the open
// one. Dunes and mesas have ranges of their own that don't depend on it.
void desertScatter(Shape& s, Scatter& rnd, float len, float clearX) {
    const uint32_t rocks[] = {0xb5744a, 0xc98b5a, 0xa0633f, 0xd29a66};
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 22; ++i) {
            const float x = side * rnd.range(clearX, 130.0f);
            cactus(s, Vec3(x, 0.0f, rnd.range(2.0f, len - 2.0f)), rnd.range(0.7f, 1.5f), rnd);
        }
        for (int i = 0; i < 9; ++i) {
            // The rock is 1.3k high but its middle is only 0.4k up, so about a quarter of k is
            // sunk into the ground and a tilted rock doesn't hover on one edge.
            const float k = rnd.range(0.6f, 3.5f);
            s.box(Vec3(2.0f, 1.3f, 1.7f) * k,
                  Vec3(side * rnd.range(clearX, 160.0f), 0.4f * k, rnd.range(0.0f, len)),
                  lr::hexColor(rocks[rnd.pick(4)]),
                  Vec3(rnd.range(-15.0f, 15.0f), rnd.range(0.0f, 90.0f), rnd.range(-10.0f, 10.0f)));
        }
        for (int i = 0; i < 5; ++i) {
            const Color sand = shade(lr::hexColor(0xdcb983), rnd.range(0.92f, 1.05f));
            // A ball of radius 1 with its centre 1 below the ground: half-heights of 3 to 8 leave
            // a dune 2 to 7 high, and the lower half stays buried.
            s.ball(1.0f, Vec3(side * rnd.range(45.0f, 260.0f), -1.0f, rnd.range(0.0f, len)), sand,
                   Vec3(rnd.range(18.0f, 40.0f), rnd.range(3.0f, 8.0f), rnd.range(25.0f, 60.0f)), 9, 4);
        }
        // Mesas out on the plain: banded rock with a flat top.
        if (rnd.chance(0.7f)) {
            // Three boxes make a mesa. The band is 2 percent wider than the body and the foot 20
            // percent, so their sides stand in front of the body's and don't share its plane. For
            // a height of 50 the band is centred at 31 and the foot ends just above 12.
            const Vec3 size(rnd.range(50.0f, 120.0f), rnd.range(22.0f, 55.0f), rnd.range(40.0f, 110.0f));
            const Vec3 c(side * rnd.range(170.0f, 330.0f), 0.0f, rnd.range(20.0f, len - 20.0f));
            s.box(size, c + Vec3(0.0f, size.y * 0.5f, 0.0f), lr::hexColor(0xb8653f));
            s.box(size * Vec3(1.02f, 0.12f, 1.02f), c + Vec3(0.0f, size.y * 0.62f, 0.0f),
                  lr::hexColor(0xd08a5c));
            s.box(size * Vec3(1.2f, 0.25f, 1.15f), c + Vec3(0.0f, size.y * 0.12f, 0.0f),
                  lr::hexColor(0xa85a38), Vec3(0.0f, 0.0f, 0.0f));
        }
    }
}

void desertLandmark(Shape& s, const std::string& name, Scatter& rnd, float len) {
    const float z = len * 0.5f;
    if (name == "canyon") {
        // The road runs through a gorge of banded rock, under a natural arch.
        const uint32_t bands[] = {0xb35f3a, 0xc77a4c, 0xa45334, 0xd69866};
        for (float side : {-1.0f, 1.0f})
            for (float bz = 0.0f; bz < len; bz += rnd.range(14.0f, 24.0f)) {
                const float h = rnd.range(22.0f, 48.0f), w = rnd.range(16.0f, 30.0f),
                            d = rnd.range(16.0f, 28.0f);
                // The foot of the wall is 11 to 15 from the road's middle whatever the width,
                // since half of `w` is added. Each band above is narrower and set 0.8 further out,
                // so the gorge opens upwards: with w = 20 and no extra offset the inner edge goes
                // from 11 at the foot to 15.2 in the top band.
                const float x = side * (11.0f + w * 0.5f + rnd.range(0.0f, 4.0f));
                for (int b = 0; b < 4; ++b) {
                    const float bh = h / 4.0f, y = bh * (static_cast<float>(b) + 0.5f);
                    const float shrink = 1.0f - 0.06f * static_cast<float>(b);
                    s.box(Vec3(w * shrink, bh, d * shrink),
                          Vec3(x + side * 0.8f * static_cast<float>(b), y, bz + d * 0.5f),
                          lr::hexColor(bands[b]));
                }
            }
        // The arch is two boxes that overlap between 21 and 22; the lower one leaves 19 of height
        // above the road.
        s.box(Vec3(30.0f, 6.0f, 10.0f), Vec3(0.0f, 24.0f, z), lr::hexColor(0xb35f3a), Vec3(0.0f, 0.0f, 0.0f));
        s.box(Vec3(22.0f, 3.0f, 8.0f), Vec3(0.0f, 20.5f, z), lr::hexColor(0xa45334));
    } else if (name == "oasis") {
        // Water and palms on the left, with the grass they keep alive.
        s.cylinder(30.0f, 0.06f, Vec3(-48.0f, 0.0f, z), lr::hexColor(0x79a854), 16);
        s.cylinder(20.0f, 0.08f, Vec3(-48.0f, 0.01f, z), lr::hexColor(0x3f8fb8), 16);
        for (int i = 0; i < 26; ++i) {
            const float a = rnd.range(0.0f, 2.0f * lr::math::kPi), r = rnd.range(21.0f, 30.0f);
            palm(s, Vec3(-48.0f + std::cos(a) * r, 0.0f, z + std::sin(a) * r), rnd.range(0.9f, 1.3f), rnd);
        }
        for (int i = 0; i < 10; ++i)
            palm(s, Vec3(rnd.range(10.0f, 26.0f), 0.0f, rnd.range(10.0f, len - 10.0f)), rnd.range(0.8f, 1.2f),
                 rnd);
    } else if (name == "station") {
        // A filling station on the right, its canopy and sign lit day and night.
        const float x = 24.0f;
        s.patch(Vec2(34.0f, 60.0f), Vec3(x, 0.02f, z), lr::hexColor(0x55575b));
        s.box(Vec3(18.0f, 0.8f, 14.0f), Vec3(x, 5.4f, z), lr::hexColor(0xe8e2d6));
        s.box(Vec3(18.2f, 0.35f, 14.2f), Vec3(x, 5.0f, z), lr::hexColor(0xd8372a));
        s.box(Vec3(17.0f, 0.06f, 13.0f), Vec3(x, 4.97f, z), lr::hexColor(0xfff5d6), Vec3(0.0f), kLamps);
        for (float dx : {-7.0f, 7.0f})
            for (float dz : {-5.0f, 5.0f})
                s.box(Vec3(0.5f, 5.0f, 0.5f), Vec3(x + dx, 2.5f, z + dz), lr::hexColor(0xd9d9d9));
        for (float dz : {-3.0f, 3.0f}) {
            s.box(Vec3(1.0f, 1.6f, 0.7f), Vec3(x - 2.0f, 0.8f, z + dz), lr::hexColor(0xd8372a));
            s.box(Vec3(1.0f, 1.6f, 0.7f), Vec3(x + 2.0f, 0.8f, z + dz), lr::hexColor(0xd8372a));
        }
        s.box(Vec3(10.0f, 4.0f, 16.0f), Vec3(x + 14.0f, 2.0f, z + 4.0f), lr::hexColor(0xe8e2d6));
        // The shop's road-side wall is at x + 9, and this strip of glass sits directly in front of
        // it, facing the road. It uses the windows material, so it glows like the city's windows.
        s.box(Vec3(0.1f, 1.6f, 12.0f), Vec3(x + 8.95f, 2.0f, z + 4.0f), Color(1.0f), Vec3(0.0f), kWindows);
        s.cylinder(0.3f, 12.0f, Vec3(10.0f, 6.0f, z - 24.0f), lr::hexColor(0x8a8f95), 6);
        s.box(Vec3(5.0f, 3.0f, 0.5f), Vec3(10.0f, 12.5f, z - 24.0f), lr::hexColor(0xffc23d), Vec3(0.0f),
              kLamps);
        // Slightly deeper than the board behind it, 0.55 against 0.5, so the stripe stands out by
        // 0.025 on both faces and doesn't flicker against the board.
        s.box(Vec3(4.2f, 0.9f, 0.55f), Vec3(10.0f, 12.9f, z - 24.0f), lr::hexColor(0xd8372a), Vec3(0.0f),
              kLamps);
    }
}

// ---- Snowy forest ----------------------------------------------------------------------------

void snowRoadside(Shape& s, Scatter& rnd, float len) {
    const float mid = len * 0.5f;
    const Color rail = lr::hexColor(0xa9b0b8), post = lr::hexColor(0x6e767f), white = lr::hexColor(0xf4f7fa);
    for (float side : {-1.0f, 1.0f}) {
        s.box(Vec3(0.08f, 0.32f, len), Vec3(side * L::kRailX, 0.72f, mid), rail);
        for (float z = 3.0f; z < len; z += 8.0f)
            s.box(Vec3(0.12f, 0.9f, 0.12f), Vec3(side * (L::kRailX + 0.12f), 0.45f, z), post);
        // Ploughed snow heaped along the shoulder.
        for (float z = 0.0f; z < len;) {
            // Heaps of random length follow each other with gaps of up to 3. The loop only checks
            // where a heap starts, so the last one may reach past the chunk's end, where it lies
            // in line with the next chunk's heaps.
            const float l = rnd.range(12.0f, 30.0f);
            s.box(Vec3(rnd.range(1.6f, 2.4f), rnd.range(0.4f, 0.8f), l),
                  Vec3(side * 7.4f, 0.15f, z + l * 0.5f), white, Vec3(0.0f, 0.0f, side * 8.0f));
            z += l + rnd.range(0.0f, 3.0f);
        }
        // Red and white poles that show the road's edge under snow.
        for (float z = side < 0.0f ? 5.0f : 20.0f; z < len; z += 30.0f) {
            // Red from the ground to 0.8, then white up to 1.3, with a bright reflector on the
            // side facing the rider. Each side has a pole every 30, and the two sides are shifted
            // by 15 against each other.
            s.cylinder(0.05f, 0.8f, Vec3(side * 6.5f, 0.4f, z), lr::hexColor(0xd32f2f), 5);
            s.cylinder(0.05f, 0.5f, Vec3(side * 6.5f, 1.05f, z), white, 5);
            s.box(Vec3(0.07f, 0.12f, 0.03f), Vec3(side * 6.5f, 1.2f, z - 0.05f), lr::hexColor(0xffb627),
                  Vec3(0.0f), kLamps);
        }
    }
}

void snowForest(Shape& s, Scatter& rnd, float len, float clearX, int trees) {
    const uint32_t greens[] = {0x1f4d36, 0x275c3f, 0x1b4430, 0x2f6a48};
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < trees; ++i) {
            // Denser near the road, thinning out towards the hills.
            const float u = rnd.next();
            // Squaring the draw pulls trees towards the road: half of them have u below 0.5 and so
            // land within the first 35 of the 140. In a plain chunk, with clearX = 10, that is
            // between 10 and 45.
            const float x = side * (clearX + u * u * 140.0f);
            conifer(s, Vec3(x, 0.0f, rnd.range(0.0f, len)), rnd.range(0.8f, 2.0f),
                    lr::hexColor(greens[rnd.pick(4)]), rnd.chance(0.85f));
        }
        for (int i = 0; i < 4; ++i) {
            const float k = rnd.range(1.0f, 4.0f);
            const Vec3 p(side * rnd.range(clearX, 90.0f), 0.3f * k, rnd.range(0.0f, len));
            s.box(Vec3(2.0f, 1.2f, 1.6f) * k, p, lr::hexColor(0x7b838c),
                  Vec3(rnd.range(-10.0f, 10.0f), rnd.range(0.0f, 90.0f), 0.0f));
            s.box(Vec3(1.9f, 0.3f, 1.5f) * k, p + Vec3(0.0f, 0.65f * k, 0.0f), lr::hexColor(0xf4f7fa));
        }
    }
}

void snowLandmark(Shape& s, const std::string& name, Scatter& rnd, float len) {
    const float z = len * 0.5f;
    const Color white = lr::hexColor(0xf4f7fa);
    if (name == "lake") {
        // A frozen lake on the left, a jetty and reeds poking through the ice.
        s.cylinder(60.0f, 0.05f, Vec3(-80.0f, 0.0f, z), lr::hexColor(0x9cc3da), 18);
        // A smaller, paler disc whose top is 0.01 above the first one, so it shows as a lighter
        // patch of ice without flickering.
        s.cylinder(40.0f, 0.06f, Vec3(-85.0f, 0.005f, z + 10.0f), lr::hexColor(0xb6d7ea), 14);
        s.box(Vec3(14.0f, 0.3f, 2.4f), Vec3(-26.0f, 0.5f, z - 20.0f), lr::hexColor(0x7a5533));
        for (int i = 0; i < 4; ++i)
            s.cylinder(0.15f, 1.4f, Vec3(-20.0f - 4.0f * static_cast<float>(i), 0.3f, z - 21.0f),
                       lr::hexColor(0x5a3f2b), 5);
        // The reeds stand on a circle of radius 59, just inside the lake's edge at 60, so they
        // follow the shore.
        for (int i = 0; i < 40; ++i) {
            const float a = rnd.range(0.0f, 2.0f * lr::math::kPi);
            s.cylinder(0.05f, rnd.range(0.6f, 1.4f),
                       Vec3(-80.0f + std::cos(a) * 59.0f, 0.4f, z + std::sin(a) * 59.0f),
                       lr::hexColor(0x9c8a5a), 4);
        }
    } else if (name == "cabins") {
        // Log cabins on the right with lit windows and a woodpile.
        for (int i = 0; i < 3; ++i) {
            const Vec3 c(rnd.range(16.0f, 30.0f), 0.0f, z - 50.0f + 50.0f * static_cast<float>(i));
            const Color logs = shade(lr::hexColor(0x7a5233), rnd.range(0.9f, 1.1f));
            s.box(Vec3(7.0f, 3.2f, 9.0f), c + Vec3(0.0f, 1.6f, 0.0f), logs);
            for (float side : {-1.0f, 1.0f}) {
                // The white slab is snow and the brown one below it the roof, 0.2 lower. Turning
                // by -side * 33 degrees lowers the outer edge on both sides; the inner edges meet
                // near the middle to form the ridge at about 5.5.
                s.box(Vec3(4.6f, 0.25f, 10.0f), c + Vec3(side * 2.0f, 4.25f, 0.0f), white,
                      Vec3(0.0f, 0.0f, -side * 33.0f));
                s.box(Vec3(4.4f, 0.2f, 9.8f), c + Vec3(side * 1.95f, 4.05f, 0.0f), lr::hexColor(0x5a3a26),
                      Vec3(0.0f, 0.0f, -side * 33.0f));
            }
            s.box(Vec3(0.8f, 2.4f, 0.8f), c + Vec3(1.8f, 5.2f, 2.5f), lr::hexColor(0x6e6e6e));
            // These panes use the lamps material and not the windows one, so their warm colour
            // comes from the vertices and they look lit by day too. They sit on the -x wall, which
            // faces the road, as the cabins stand on the right.
            s.box(Vec3(0.1f, 1.1f, 1.4f), c + Vec3(-3.52f, 1.8f, -1.8f), lr::hexColor(0xffcf6e), Vec3(0.0f),
                  kLamps);
            s.box(Vec3(0.1f, 1.1f, 1.4f), c + Vec3(-3.52f, 1.8f, 1.8f), lr::hexColor(0xffcf6e), Vec3(0.0f),
                  kLamps);
            s.box(Vec3(1.4f, 1.1f, 0.1f), c + Vec3(0.0f, 1.8f, -4.52f), lr::hexColor(0xffcf6e), Vec3(0.0f),
                  kLamps);
            s.box(Vec3(2.0f, 0.8f, 1.0f), c + Vec3(-4.6f, 0.4f, 3.0f), lr::hexColor(0x8b6a46));
        }
    } else if (name == "bridge") {
        // A steel truss bridge over a frozen river.
        for (float side : {-1.0f, 1.0f})
            s.patch(Vec2(240.0f, 36.0f), Vec3(side * 128.0f, -0.02f, z), lr::hexColor(0xa8cde2));
        const Color steel = lr::hexColor(0x4b6a88);
        const float half = 40.0f;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * 6.9f;
            s.box(Vec3(0.4f, 0.4f, half * 2.0f), Vec3(x, 6.0f, z), steel);
            s.box(Vec3(0.4f, 0.5f, half * 2.0f), Vec3(x, 0.9f, z), steel);
            // The frame is 80 long and divided into 8 bays of 10, so there are 9 posts but only 8
            // diagonals, hence the test below. Steps of 10 are exact in a float, so the last post
            // does land on +40.
            for (float dz = -half; dz <= half; dz += 10.0f) {
                s.box(Vec3(0.3f, 5.2f, 0.3f), Vec3(x, 3.5f, z + dz), steel);
                if (dz < half)
                    s.box(Vec3(0.25f, 11.3f, 0.25f), Vec3(x, 3.5f, z + dz + 5.0f), steel,
                          Vec3(-62.0f, 0.0f, 0.0f));
            }
        }
        for (float dz = -half; dz <= half; dz += 10.0f)
            s.box(Vec3(14.2f, 0.35f, 0.35f), Vec3(0.0f, 6.1f, z + dz), steel);
    }
}

// ---- Backdrops -------------------------------------------------------------------------------

/// Far scenery that rides along with the camera: a skyline, mesas or snowy peaks, always at the
/// same distance, so the world never runs out at the sides.
std::vector<std::shared_ptr<lr::Mesh>> backdropMeshes(Scenery scenery, uint32_t seed) {
    Shape s;
    Scatter rnd(seed);
    for (int i = 0; i < (scenery == Scenery::City ? 56 : 90); ++i) {
        const float side = rnd.chance(0.5f) ? -1.0f : 1.0f;
        const float x = side * rnd.range(450.0f, 850.0f);
        const float z = rnd.range(250.0f, 900.0f);  // ahead, in the haze: the camera never looks back
        switch (scenery) {
            case Scenery::City: {
                const Vec3 size(rnd.range(25.0f, 60.0f), rnd.range(70.0f, 260.0f), rnd.range(25.0f, 60.0f));
                const Color c = shade(lr::hexColor(0x8593a6), rnd.range(0.8f, 1.1f));
                // The base is 40 below the ground and the height is raised by the same 40, so the
                // roof stays at size.y while the foot can't come into view. Roof detail is off and
                // floors are 9 high, which keeps the number of faces down at this distance.
                building(s, Vec3(x, -40.0f, z), size + Vec3(0.0f, 40.0f, 0.0f), c, rnd, false, 9.0f);
                break;
            }
            case Scenery::Desert: {
                const Vec3 size(rnd.range(60.0f, 160.0f), rnd.range(30.0f, 90.0f), rnd.range(50.0f, 140.0f));
                // Adding 60 to the height and lowering the middle by 30 puts the base at -60 and
                // leaves the top at size.y.
                s.box(size + Vec3(0.0f, 60.0f, 0.0f), Vec3(x, size.y * 0.5f - 30.0f, z),
                      shade(lr::hexColor(0xb9714e), rnd.range(0.85f, 1.05f)));
                s.box(size * Vec3(1.03f, 0.1f, 1.03f), Vec3(x, size.y * 0.75f, z), lr::hexColor(0xcf9166));
                break;
            }
            case Scenery::Snow: {
                const float r = rnd.range(70.0f, 170.0f), h = rnd.range(90.0f, 230.0f);
                const Color rock = shade(lr::hexColor(0x6f7f95), rnd.range(0.85f, 1.1f));
                // Base well below the ground (the backdrop rides up and down with the camera),
                // tip at h, and a snow cap on the same slope.
                const float spin = rnd.range(0.0f, 60.0f), cap = h * 0.4f;
                s.cone(r, h + 60.0f, Vec3(x, h * 0.5f - 30.0f, z), rock, 8, Vec3(0.0f, spin, 0.0f));
                // The mountain's radius at a depth of `cap` below the tip is r * cap / (h + 60),
                // and 6 percent more lets the snow lie outside the rock. With r = 100 and h = 140
                // the cap is 56 high, the rock there is 28 wide and the snow 29.7. It shares
                // `spin` and the 8 sides so that the facets line up.
                s.cone(r * cap / (h + 60.0f) * 1.06f, cap, Vec3(x, h - cap * 0.5f + 0.3f, z),
                       lr::hexColor(0xf2f5f8), 8, Vec3(0.0f, spin, 0.0f));
                break;
            }
        }
    }
    // Cut into blocks by side, distance out and distance ahead: looking down the road only
    // the far blocks nearest the road come into view, and the rest are culled.
    return s.shareSplit(std::string("Backdrop ") + sceneryName(scenery), 20, [](const Vec3& p) {
        const int side = p.x < 0.0f ? 0 : 1, out = std::abs(p.x) < 650.0f ? 0 : 1;
        // Blocks are 130 deep from z = 250. The clamp is needed because shapes are placed by their
        // middle and so reach outside 250 to 900.
        const int ahead = std::clamp(static_cast<int>((p.z - 250.0f) / 130.0f), 0, 4);
        // Two sides, two distances and five depths make 20 bins, the number passed above, and the
        // largest index is (1 * 2 + 1) * 5 + 4 = 19. A point at x = -700, z = 500 has side 0, out
        // 1 and ahead 1, which gives bin 6.
        return (side * 2 + out) * 5 + ahead;
    });
}

// ---- Meshes of a theme -----------------------------------------------------------------------

constexpr int kVariants = 5;  // plain chunks per theme; one more, open, carries the landmark
// The index after the last plain variant. rnd.pick(kVariants) gives 0 to 4 and so never chooses
// the open chunk by chance, and loops that build all chunks must run up to and including kOpen.
constexpr int kOpen = kVariants;

std::shared_ptr<lr::Mesh> chunkMesh(const ThemeSpec& t, int variant, uint32_t seed) {
    Shape s;
    const float len = L::kChunkLength;
    Scatter rnd(seed * 7919u + static_cast<uint32_t>(variant) * 104729u);
    roadStrip(s, t, len);
    const bool open = variant == kOpen;
    switch (t.scenery) {
        case Scenery::City:
            cityRoadside(s, len);
            cityBlocks(s, rnd, len, open ? 120.0f : 13.0f);
            break;
        case Scenery::Desert:
            desertRoadside(s, len, !open);
            desertScatter(s, rnd, len, open ? 60.0f : 10.0f);
            break;
        case Scenery::Snow:
            snowRoadside(s, rnd, len);
            snowForest(s, rnd, len, open ? 160.0f : 10.0f, open ? 12 : 46);
            break;
    }
    return s.share(t.name + " chunk " + std::to_string(variant));
}

// Built from z = 0 to the chunk's length like a chunk, so buildPiece can place it at the same
// position as the open chunk it belongs to.
std::shared_ptr<lr::Mesh> landmarkMesh(const ThemeSpec& t, const std::string& name, uint32_t seed) {
    Shape s;
    Scatter rnd(seed);
    switch (t.scenery) {
        case Scenery::City:
            cityLandmark(s, name, rnd, L::kChunkLength);
            break;
        case Scenery::Desert:
            desertLandmark(s, name, rnd, L::kChunkLength);
            break;
        case Scenery::Snow:
            snowLandmark(s, name, rnd, L::kChunkLength);
            break;
    }
    return s.share(t.name + " " + name);
}

/// A two-way road's centre: the dashed line between the oncoming lanes and the forward ones
/// painted over with a solid double line, the length of a whole piece (a few long faces).
std::shared_ptr<lr::Mesh> centrelineMesh(const ThemeSpec& t) {
    lr::Mesh m;
    const float len = L::kPieceLength, mid = len * 0.5f;
    const Color yellow = lr::hexColor(0xf2c230);
    MeshBuilder::append(m, MeshBuilder::plane(Vec2(0.5f, len), 1, 1, t.asphalt),
                        place(Vec3(-1.0f, 0.02f, mid)));
    for (float dx : {-0.11f, 0.11f})
        MeshBuilder::append(m, MeshBuilder::plane(Vec2(0.12f, len), 1, 1, yellow),
                            place(Vec3(-1.0f + dx, 0.03f, mid)));
    m.name = t.name + " centre line";
    return MeshBuilder::share(std::move(m));
}

/// Pools of light on the road under the city's street lamps and halos round the lamps, for a
/// night race: painted light, added onto the picture, one chunk's worth in a mesh that every
/// chunk shares (drawn together, and left out where the chunk is behind or in the fog).
std::shared_ptr<lr::Mesh> lampPoolMesh(const ThemeSpec& t) {
    if (t.scenery != Scenery::City) return nullptr;
    lr::Mesh m;
    const lr::Mesh pool = glows::pool(5.5f, 12), halo = glows::halo(1.3f, 8);
    for (float side : {-1.0f, 1.0f})
        for (float z = side < 0.0f ? 10.0f : 35.0f; z < L::kChunkLength; z += 50.0f) {
            // Where the lamp heads of the roadside hang, and the road under them.
            MeshBuilder::append(m, pool, place(Vec3(side * 3.4f, 0.05f, z)));
            MeshBuilder::append(m, halo, place(Vec3(side * 4.8f, 7.7f, z)));
        }
    m.name = t.name + " lamp light";
    return MeshBuilder::share(std::move(m));
}

/// The meshes of one theme, made when a race first rides that theme.
struct ThemeMeshes {
    /// One mesh per chunk variant, kVariants plain ones, then the open one. Whole chunks for
    /// now: cut into a dozen pieces they reached the driver with a quarter fewer triangles in
    /// nearly twice the draws, and the frame took no less CPU.
    std::vector<std::shared_ptr<lr::Mesh>> chunks;
    std::map<std::string, std::shared_ptr<lr::Mesh>> landmarks;
    std::shared_ptr<lr::Mesh> ground;
    std::vector<std::shared_ptr<lr::Mesh>> backdrop;
    std::shared_ptr<lr::Mesh> centreline;
    std::shared_ptr<lr::Mesh> lampLight;  // null where the theme has no street lamps

    template <class F>
    void each(F&& f) const {
        std::for_each(chunks.begin(), chunks.end(), f);
        for (const auto& [name, mesh] : landmarks) f(mesh);
        std::for_each(backdrop.begin(), backdrop.end(), f);
        for (const auto& mesh : {ground, centreline, lampLight})
            if (mesh) f(mesh);
    }
    /// Whether a window's renderer has taken some of them into the driver alone.
    bool inDriverOnly() const {
        bool dropped = false;
        each([&](const std::shared_ptr<lr::Mesh>& m) { dropped = dropped || m->listsDropped(); });
        return dropped;
    }
};

// An FNV-1a hash of the name alone, so renaming a theme lays out its scenery anew while changing
// its colours doesn't. The cast to uint8_t stops a negative char from spreading its sign over the
// upper bits.
uint32_t themeSeed(const ThemeSpec& t) {
    uint32_t h = 2166136261u;
    for (char c : t.name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

std::string themeKey(const ThemeSpec& t) {
    std::ostringstream k;
    k << t.name << '|' << static_cast<int>(t.scenery);
    // These four colours are baked into the vertices, so a change needs new meshes. Sky and fog
    // are left out because skyMaterial and buildTrack apply them outside the cached meshes.
    for (const Color& c : {t.asphalt, t.ground, t.verge, t.lines})
        k << '|' << c.r << ',' << c.g << ',' << c.b;
    return k.str();
}

ThemeMeshes makeMeshes(const ThemeSpec& t) {
    ThemeMeshes m;
    const uint32_t seed = themeSeed(t);
    for (int v = 0; v <= kOpen; ++v) m.chunks.push_back(chunkMesh(t, v, seed));
    for (const PieceSpec& p : t.pieces)
        if (p.landmark != "none" && !m.landmarks.count(p.landmark))
            m.landmarks[p.landmark] = landmarkMesh(t, p.landmark, seed ^ p.seed);
    m.ground = groundMesh(t);
    m.backdrop = backdropMeshes(t.scenery, seed);
    m.centreline = centrelineMesh(t);
    m.lampLight = lampPoolMesh(t);
    // Only ever drawn once built: a window's renderer may keep them in the driver alone.
    m.each([](const std::shared_ptr<lr::Mesh>& mesh) { mesh->drawOnly = true; });
    return m;
}

/// The meshes of a theme, made the first time a race rides it (building them is most of the
/// scene's start-up) and kept for the next race. A theme that a window's renderer holds in the
/// driver alone is let go as soon as a race rides another theme: it lives on only while a
/// scene still uses it, the renderer frees it from the driver with that scene, and it is made
/// afresh when a race rides it again. Without such a renderer (a headless run) every theme
/// made stays for the next race.
std::shared_ptr<const ThemeMeshes> meshesOf(const ThemeSpec& t) {
    struct Entry {
        std::shared_ptr<const ThemeMeshes> kept;
        std::weak_ptr<const ThemeMeshes> inUse;
    };
    static std::map<std::string, Entry> cache;
    const std::string key = themeKey(t);
    for (auto& [k, e] : cache)
        if (k != key && e.kept && e.kept->inDriverOnly()) e.kept.reset();
    Entry& e = cache[key];
    if (!e.kept) e.kept = e.inUse.lock();
    if (!e.kept) {
        e.kept = std::make_shared<const ThemeMeshes>(makeMeshes(t));
        e.inUse = e.kept;
    }
    return e.kept;
}

/// Which of its theme's meshes a scenery renderer draws.
struct MeshSlot {
    enum class Kind { Chunk, Landmark, Ground, Centreline, LampLight } kind;
    int variant = 0;
    std::string landmark;
};

/// On each theme's root: gives the theme's renderers their meshes when the theme is shown,
/// so a race makes (or takes from the cache) only the meshes of the theme it rides. The
/// meshes are in place before the theme's first piece is laid.
class Themescenery : public lr::Behaviour {
  public:
    ThemeSpec spec;
    std::vector<std::pair<lr::Ref<lr::MeshRenderer>, MeshSlot>> slots;
    lr::Ref<GameObject> backdrop;  // the far scenery's parts go under it
    std::shared_ptr<const ThemeMeshes> meshes;  // held while the scene lasts

    void Awake() override;
};

// Made once and shared by all track meshes of all themes, so changing one of them changes it
// everywhere. The list must follow the order kPaint, kWindows, kLamps, and paint and lamps are
// white so that the vertex colours show as they are.
std::vector<std::shared_ptr<lr::Material>> trackMaterials() {
    static const std::vector<std::shared_ptr<lr::Material>> materials = [] {
        auto paint = lr::Material::create(Color(1.0f), "Track");
        // The rooms behind are lit: by day it only brightens the glass, by night it glows.
        auto windows = lr::Material::create(lr::hexColor(0x71849a), "Windows");
        windows->emission = Color(0.36f, 0.3f, 0.17f, 1.0f);
        auto lamps = lr::Material::create(Color(1.0f), "Lamps");
        lamps->unlit = true;
        return std::vector<std::shared_ptr<lr::Material>>{paint, windows, lamps};
    }();
    return materials;
}

std::shared_ptr<lr::Material> lampGlow() {
    static const std::shared_ptr<lr::Material> glow = glows::glow(lr::hexColor(0xffd9a0, 0.45f), "Lamplight");
    return glow;
}

/// Shows a piece's parts that only some races have, each time the loop lays the piece: the
/// centre line on a two-way road, the lamps' light in a night race.
class Roadextras : public lr::Behaviour {
  public:
    std::vector<lr::Ref<GameObject>> twowayOnly, nightOnly;
    void OnEnable() override {
        for (auto& g : twowayOnly)
            if (g) g->SetActive(Menupage::Checkistwoway);
        for (auto& g : nightOnly)
            if (g) g->SetActive(Menupage::Nightmode);
    }
};

// Returns the renderer so that the caller can adjust it afterwards, as the backdrop does with
// fogCulled.
lr::MeshRenderer* addMeshObject(GameObject* parent, const char* name, const Vec3& at,
                                std::shared_ptr<lr::Mesh> mesh) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(at);
    auto* r = g->AddComponent<lr::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->materials = trackMaterials();
    return r;
}

lr::BoxCollider* addBox(GameObject* g, const Vec3& size, const Vec3& centre) {
    auto* c = g->AddComponent<lr::BoxCollider>();
    c->size = size;
    c->center = centre;
    return c;
}

/// One track piece: chunks of scenery, the road's surface and edges, and the attach marker.
Trackpiece* buildPiece(GameObject* themeRoot, Themescenery& scenery, size_t index) {
    const ThemeSpec& t = scenery.spec;
    // The renderers wait without meshes; the theme gives them theirs when it is shown.
    auto drawn = [&](GameObject* parent, const char* name, const Vec3& at, MeshSlot slot) {
        lr::MeshRenderer* r = addMeshObject(parent, name, at, nullptr);
        scenery.slots.emplace_back(r, std::move(slot));
        return r;
    };
    const PieceSpec& spec = t.pieces[index];
    GameObject* root = GameObject::Create("Trackpiece " + std::to_string(index + 1), themeRoot);
    auto* piece = root->AddComponent<Trackpiece>();

    const int chunks = static_cast<int>(L::kPieceLength / L::kChunkLength);
    Scatter rnd(spec.seed);
    // The landmark comes a little way into the piece, never right at a joint.
    const int landmarkAt = spec.landmark == "none" ? -1 : 3 + rnd.pick(chunks - 5);
    for (int i = 0; i < chunks; ++i) {
        const Vec3 at(0.0f, 0.0f, L::kPieceStart + L::kChunkLength * static_cast<float>(i));
        const int variant = i == landmarkAt ? kOpen : rnd.pick(kVariants);
        drawn(root, "Scenery", at, {MeshSlot::Kind::Chunk, variant, {}});
        if (i == landmarkAt) drawn(root, "Landmark", at, {MeshSlot::Kind::Landmark, 0, spec.landmark});
    }

    drawn(root, "Ground", Vec3(0.0f, 0.0f, L::kPieceStart), {MeshSlot::Kind::Ground, 0, {}});

    // What only some races show: the two-way road's centre line and the night's lamp light.
    auto* extras = root->AddComponent<Roadextras>();
    GameObject* centre =
        &drawn(root, "Centreline", Vec3(0.0f, 0.0f, L::kPieceStart), {MeshSlot::Kind::Centreline, 0, {}})
             ->gameObject();
    centre->SetActive(false);
    extras->twowayOnly.push_back(centre);
    if (t.scenery == Scenery::City) {  // the street lamps' light, as lampPoolMesh makes it
        GameObject* glow = GameObject::Create("Lamplight", root);
        glow->transform().setLocalPosition(Vec3(0.0f, 0.0f, L::kPieceStart));
        for (int i = 0; i < chunks; ++i) {
            GameObject* part = GameObject::Create("Lamplight chunk", glow);
            part->transform().setLocalPosition(Vec3(0.0f, 0.0f, L::kChunkLength * static_cast<float>(i)));
            auto* light = part->AddComponent<lr::MeshRenderer>(nullptr, lampGlow());
            light->fogCulled = true;
            scenery.slots.emplace_back(light, MeshSlot{MeshSlot::Kind::LampLight, 0, {}});
        }
        glow->SetActive(false);
        extras->nightOnly.push_back(glow);
    }

    const float centreZ = L::kPieceStart + L::kPieceLength * 0.5f;
    GameObject* surface = GameObject::Create("Roadsurface", root);
    surface->tag = Tags::Base;
    addBox(surface, Vec3(L::kRoadHalfWidth * 2.0f + 1.6f, 1.0f, L::kPieceLength), Vec3(0.0f, -0.5f, centreZ));
    for (float side : {-1.0f, 1.0f}) {
        GameObject* edge = GameObject::Create("Roadedge", root);
        edge->layer = Layers::RoadEdges;
        addBox(edge, Vec3(0.3f, 1.4f, L::kPieceLength), Vec3(side * L::kRailX, 0.7f, centreZ));
    }
    // Wide and tall, so the camera's ray meets it from every view and at any lean or jump.
    GameObject* marker = GameObject::Create("Attachtrack", root);
    marker->tag = Tags::Attachtrack;
    marker->layer = L::kMarkerLayer;
    marker->transform().setLocalPosition(Vec3(0.0f, 0.0f, L::kMarkerZ));
    addBox(marker, Vec3(60.0f, 60.0f, 1.0f), Vec3(0.0f, 20.0f, 0.0f))->isTrigger = true;
    piece->Triggerobj = marker;

    root->SetActive(false);  // the loop shows pieces as it places them
    return piece;
}

void Themescenery::Awake() {
    meshes = meshesOf(spec);
    for (auto& [renderer, slot] : slots) {
        lr::MeshRenderer* r = renderer.get();
        if (!r) continue;
        switch (slot.kind) {
            case MeshSlot::Kind::Chunk:
                r->mesh = meshes->chunks[static_cast<size_t>(slot.variant)];
                break;
            case MeshSlot::Kind::Landmark:
                r->mesh = meshes->landmarks.at(slot.landmark);
                break;
            case MeshSlot::Kind::Ground:
                r->mesh = meshes->ground;
                break;
            case MeshSlot::Kind::Centreline:
                r->mesh = meshes->centreline;
                break;
            case MeshSlot::Kind::LampLight:
                r->mesh = meshes->lampLight;
                break;
        }
    }
    slots.clear();
    // Past the fog's end on purpose: it shows as the fog's colour against the sky.
    if (GameObject* far = backdrop.get())
        for (const auto& part : meshes->backdrop)
            addMeshObject(far, "Backdrop part", Vec3(0.0f), part)->fogCulled = false;
}

std::shared_ptr<lr::Material> skyMaterial(const ThemeSpec& t) {
    auto sky = lr::Material::create(Color(1.0f), t.name + " sky");
    sky->skyTop = t.skyTop;
    sky->skyHorizon = t.skyHorizon;
    sky->skyBottom = t.skyBottom;
    return sky;
}

}  // namespace

ThemeManager* buildTrack(const ThemeTable& table, GameObject* backdropTarget) {
    GameObject* managerObj = GameObject::Create("ThemeManager");
    auto* manager = managerObj->AddComponent<ThemeManager>();
    for (const ThemeSpec& t : table.themes) {
        GameObject* root = GameObject::Create("Theme " + t.name, managerObj);
        auto* theme = root->AddComponent<Themes>();
        auto* scenery = root->AddComponent<Themescenery>();
        scenery->spec = t;
        for (size_t i = 0; i < t.pieces.size(); ++i)
            theme->allChildPieces.push_back(buildPiece(root, *scenery, i));

        GameObject* backdrop = GameObject::Create("Backdrop", root);
        scenery->backdrop = backdrop;
        auto* follow = backdrop->AddComponent<Followcam>();
        follow->Playeobj = backdropTarget;
        follow->Height = -3.0f;  // its ground stays about at the road's with the chase view

        root->SetActive(false);
        manager->gameThemes.push_back(root);
        manager->skyBoxArr.push_back({t.name, {skyMaterial(t)}, {t.fog}});
    }
    GameObject* loop = GameObject::Create("Trackloop");
    loop->AddComponent<Loopcontrol>()->Addeddistance = static_cast<int32_t>(L::kPieceLength);
    return manager;
}

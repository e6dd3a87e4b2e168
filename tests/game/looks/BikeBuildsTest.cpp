// The twenty bikes must tell apart by their outline, not only by their paint: every build of
// every body style makes its own frame and front, and the garage never shows the same build
// twice in a row.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/Bikes.h"
#include "engine/render/MeshRenderer.h"
#include "game/shared/GameNames.h"
#include "support/TestWorld.h"

using namespace lr;
using nlohmann::json;

namespace {

const std::string kShippedTable = std::string(LR_SOURCE_DATA_DIR) + "/bikes.json";

// What a frame and a front look like, coarsely: how many corners and how big.
struct Outline {
    size_t vertices = 0;
    int x = 0, y = 0, z = 0;  // extent in centimetres
    auto key() const { return std::tuple(vertices, x, y, z); }
    bool operator<(const Outline& o) const { return key() < o.key(); }
    bool operator==(const Outline& o) const { return key() == o.key(); }
};

Outline outlineOf(GameObject& bike) {
    Outline o;
    Vec3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* m : bike.GetComponentsInChildren<MeshRenderer>(true)) {
        const std::string& name = m->gameObject().name;
        if (name != "Frame" && name != "Fork") continue;
        o.vertices += m->mesh->vertices.size();
        for (const MeshVertex& v : m->mesh->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    }
    const Vec3 size = (hi - lo) * 100.0f;
    o.x = static_cast<int>(size.x + 0.5f);
    o.y = static_cast<int>(size.y + 0.5f);
    o.z = static_cast<int>(size.z + 0.5f);
    return o;
}

const char* shapeName(BikeShape s) {
    switch (s) {
        case BikeShape::Naked:
            return "naked";
        case BikeShape::Sport:
            return "sport";
        case BikeShape::Dirt:
            return "dirt";
        case BikeShape::Cruiser:
            return "cruiser";
    }
    return "?";
}

}  // namespace

TEST(BikeBuilds, EveryStyleOfEveryShapeHasItsOwnOutline) {
    test::TestWorld w;
    BikeTable table = BikeTable::fallback();
    std::vector<std::string> builds;
    size_t i = 0;
    for (BikeShape shape : {BikeShape::Naked, BikeShape::Dirt, BikeShape::Sport, BikeShape::Cruiser})
        for (int style = 0; style < bikeStyleCount(shape); ++style, ++i) {
            ASSERT_LT(i, table.bikes.size());
            table.bikes[i].looks.shape = shape;
            table.bikes[i].looks.style = style;
            builds.push_back(std::string(shapeName(shape)) + " " + std::to_string(style));
        }
    ASSERT_GE(builds.size(), 12u) << "four shapes, twelve builds between them";
    registerBikes(w.rt.resources(), table);
    std::map<Outline, std::string> seen;
    for (size_t b = 0; b < builds.size(); ++b) {
        GameObject* g = Instantiate(Paths::Bike(static_cast<int>(b)), Vec3(0.0f, 0.0f, 10.0f * b));
        ASSERT_NE(g, nullptr) << builds[b];
        const Outline o = outlineOf(*g);
        auto [it, fresh] = seen.emplace(o, builds[b]);
        EXPECT_TRUE(fresh) << builds[b] << " looks just like " << it->second;
    }
}

TEST(BikeBuilds, TheShippedGarageVariesItsBuilds) {
    BikeTable t;
    std::string error;
    ASSERT_TRUE(BikeTable::load(kShippedTable, t, error)) << error;
    std::set<std::pair<BikeShape, int>> builds;
    for (size_t i = 0; i < t.bikes.size(); ++i) {
        const BikeLooks& k = t.bikes[i].looks;
        builds.insert({k.shape, k.style});
        if (i == 0) continue;
        const BikeLooks& before = t.bikes[i - 1].looks;
        EXPECT_FALSE(before.shape == k.shape && before.style == k.style)
            << t.bikes[i - 1].name << " and " << t.bikes[i].name << " stand side by side as one build";
    }
    EXPECT_GE(builds.size(), 11u) << "twenty bikes, hardly any two alike";
}

TEST(BikeBuilds, StyleIsOptionalAndChecked) {
    std::ifstream in(kShippedTable);
    const json shipped = json::parse(in);
    struct Case {
        const char* what;
        const char* shape;
        json style;         // null: leave the field out
        const char* error;  // null: reads, and the style is `expect`
        int expect;
    };
    const std::vector<Case> cases = {
        {"left out: the shape's first build", "sport", nullptr, nullptr, 0},
        {"the tourer", "sport", 2, nullptr, 2},
        {"past the dirt bike's two builds", "dirt", 2,
         "bikes.json: bikes[3].looks.style: expected a whole number from 0 to 1", 0},
        {"below zero", "naked", -1, "bikes.json: bikes[3].looks.style: expected a whole number from 0 to 2",
         0},
        {"a word", "cruiser", "bagger", "bikes.json: bikes[3].looks.style: expected a whole number", 0},
    };
    for (const Case& c : cases) {
        json j = shipped;
        json& looks = j["bikes"][3]["looks"];
        looks["shape"] = c.shape;
        looks.erase("style");
        if (!c.style.is_null()) looks["style"] = c.style;
        BikeTable t;
        std::string error;
        const bool ok = BikeTable::parse(j.dump(), "bikes.json", t, error);
        if (!c.error) {
            ASSERT_TRUE(ok) << c.what << ": " << error;
            EXPECT_EQ(t.bikes[3].looks.style, c.expect) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        }
    }
}

namespace {

// Whether a point of the bike's frame lies inside a wheel: within its radius of the axle and
// within the tyre's width of the bike's centre line.
bool inWheel(Vec3 p, Vec3 centre, float radius, float halfWidth) {
    const Vec2 d(p.y - centre.y, p.z - centre.z);
    return std::abs(p.x - centre.x) < halfWidth && glm::length(d) < radius;
}

bool inPiece(Vec3 p, const BikePieces::Piece& piece) {
    const Vec3 local = Vec3(glm::inverse(piece.at) * glm::vec4(p, 1.0f));
    return std::abs(local.x) < piece.half.x && std::abs(local.y) < piece.half.y &&
           std::abs(local.z) < piece.half.z;
}

// Whether a piece and a wheel share any volume: points through each, tested in the other.
bool meets(const BikePieces::Piece& piece, Vec3 wheel, float radius, float halfWidth) {
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j)
            for (int k = 0; k <= 8; ++k) {
                const Vec3 f = Vec3(i, j, k) / 4.0f - 1.0f;  // -1..1 through the box
                if (inWheel(Vec3(piece.at * glm::vec4(f * piece.half, 1.0f)), wheel, radius, halfWidth))
                    return true;
            }
    for (int a = 0; a < 48; ++a)
        for (float rr : {0.2f, 0.5f, 0.8f, 0.97f})
            for (float x : {-0.9f, 0.0f, 0.9f}) {
                const float t = static_cast<float>(a) * math::kPi * 2.0f / 48.0f;
                const Vec3 p =
                    wheel + Vec3(x * halfWidth, std::cos(t) * rr * radius, std::sin(t) * rr * radius);
                if (inPiece(p, piece)) return true;
            }
    return false;
}

std::string describe(const BikePieces::Piece& p) {
    const Vec3 c(p.at[3]);
    char line[160];
    std::snprintf(line, sizeof line, "a piece %.2f x %.2f x %.2f at (%.2f, %.2f, %.2f)", 2 * p.half.x,
                  2 * p.half.y, 2 * p.half.z, c.x, c.y, c.z);
    return line;
}

}  // namespace

// No piece of any bike runs into a wheel: not the exhaust into the rear one, not a fairing or a
// mudguard into the front one. The wheels are grown a little, so a piece that only grazes its
// tyre counts too; the fork legs and the swingarm pass beside the tyre, clear of it.
TEST(BikeBuilds, NoPieceRunsIntoAWheel) {
    BikeTable shipped;
    std::string error;
    ASSERT_TRUE(BikeTable::load(kShippedTable, shipped, error)) << error;
    std::vector<BikeSpec> bikes = shipped.bikes;
    for (BikeShape shape : {BikeShape::Naked, BikeShape::Dirt, BikeShape::Sport, BikeShape::Cruiser})
        for (int style = 0; style < bikeStyleCount(shape); ++style)
            for (int exhausts : {1, 2})
                for (float wheel : {0.32f, 0.38f}) {
                    BikeSpec b;
                    b.name = std::string(shapeName(shape)) + " " + std::to_string(style);
                    b.looks.shape = shape;
                    b.looks.style = style;
                    b.looks.exhausts = exhausts;
                    b.looks.wheelRadius = wheel;
                    bikes.push_back(b);
                }
    const float clearance = 0.015f;
    for (const BikeSpec& b : bikes) {
        const BikePieces model = bikePieces(b);
        ASSERT_GT(model.pieces.size(), 12u) << b.name;
        for (const BikePieces::Piece& p : model.pieces)
            for (auto [which, centre] :
                 {std::pair{"rear", model.rearWheel}, std::pair{"front", model.frontWheel}})
                EXPECT_FALSE(meets(p, centre, model.wheelRadius + clearance, model.tyreHalfWidth + clearance))
                    << b.name << ": " << describe(p) << " runs into the " << which << " wheel";
    }
}

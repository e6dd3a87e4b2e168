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

// Two tests start from this one file: the variety check reads it through BikeTable::load, while
// the style check parses it as raw JSON so that it can edit a bike before the table sees it.
const std::string kShippedTable = std::string(LR_SOURCE_DATA_DIR) + "/bikes.json";

// What a frame and a front look like, coarsely: how many corners and how big.
struct Outline {
    size_t vertices = 0;
    int x = 0, y = 0, z = 0;  // extent in centimetres
    // Both operators go through this one tuple, so the order the map relies on and equality cannot
    // disagree. A new field has to be added here to count.
    auto key() const { return std::tuple(vertices, x, y, z); }
    bool operator<(const Outline& o) const { return key() < o.key(); }
    bool operator==(const Outline& o) const { return key() == o.key(); }
};

// Merges every mesh named Frame or Fork under the bike, inactive ones included, into one vertex
// count and one bounding box. Positions are taken in each mesh's own space: where the bike or the
// part stands changes nothing, only the shape does.
Outline outlineOf(GameObject& bike) {
    Outline o;
    // The bounds start inside out, so the first vertex replaces both. They mean something only
    // once at least one matching mesh has contributed a vertex.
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
    // Adding 0.5 before the cast rounds to the nearest centimetre: 1.234 gives 123.4 and ends as
    // 123, 1.236 gives 123.6 and ends as 124. Differences below a centimetre can therefore vanish.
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

// Writes one shape and style pair into each leading row of the fallback table, then spawns those
// rows by index, so builds[b] is the label of bike b.
TEST(BikeBuilds, EveryStyleOfEveryShapeHasItsOwnOutline) {
    test::TestWorld w;
    BikeTable table = BikeTable::fallback();
    std::vector<std::string> builds;
    size_t i = 0;
    // The counter i runs on across both loops, which packs the builds into rows 0, 1, 2 and so on
    // without gaps.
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
        // emplace keeps the entry already stored under an equal outline, so on a clash the
        // iterator leads to the earlier build and the message can name both.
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
        // The first bike has no neighbour before it; the last and the first are not compared.
        if (i == 0) continue;
        const BikeLooks& before = t.bikes[i - 1].looks;
        // Neighbours may share a shape or a style number, but not both.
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
        // Removed first, so the case without a style really lacks the field instead of keeping the
        // shipped one.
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
            // rfind from position 0 can match only at the start, which makes this a prefix test.
            // The word case can thus leave out the range that may follow.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        }
    }
}

// The twenty bikes must tell apart by their outline, not only by their paint, and each must be
// sound: no part through a wheel, the rider's boots on the pegs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/BikeModels.h"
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

BikeTable shippedTable() {
    BikeTable t;
    std::string error;
    EXPECT_TRUE(BikeTable::load(kShippedTable, t, error)) << error;
    return t;
}

// The bike seen from the side as a grid of 4 cm cells: those its frame, front and wheels cover.
struct Silhouette {
    static constexpr float kCell = 0.04f, kZ0 = -1.5f, kY0 = -0.05f;
    static constexpr int kCols = 75, kRows = 50;
    std::vector<bool> cells = std::vector<bool>(kCols * kRows, false);

    void fill(Vec2 a, Vec2 b, Vec2 c) {
        const Vec2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
        auto edge = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
        const float area = edge(a, b, c);
        if (std::abs(area) < 1e-9f) return;
        for (int row = std::max(0, int((lo.y - kY0) / kCell)); row < kRows && kY0 + row * kCell <= hi.y; ++row)
            for (int col = std::max(0, int((lo.x - kZ0) / kCell)); col < kCols && kZ0 + col * kCell <= hi.x; ++col) {
                const Vec2 p(kZ0 + (col + 0.5f) * kCell, kY0 + (row + 0.5f) * kCell);
                const float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
                if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f) cells[size_t(row * kCols + col)] = true;
            }
    }
    /// How much of the two outlines' union only one of them covers.
    float differenceFrom(const Silhouette& o) const {
        int either = 0, one = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            either += cells[i] || o.cells[i];
            one += cells[i] != o.cells[i];
        }
        return either ? float(one) / float(either) : 0.0f;
    }
};

Silhouette silhouetteOf(GameObject& bike) {
    Silhouette s;
    const Vec3 origin = bike.transform().position();
    for (MeshRenderer* m : bike.GetComponentsInChildren<MeshRenderer>(true)) {
        const std::string& name = m->gameObject().name;
        if (name != "Frame" && name != "Fork" && name != "Rearwheel" && name != "Frontwheel") continue;
        const Transform& t = m->gameObject().transform();
        const auto& v = m->mesh->vertices;
        const auto& idx = m->mesh->indices;
        auto side = [&](uint32_t i) {
            const Vec3 p = t.transformPoint(v[i].position) - origin;
            return Vec2(p.z, p.y);
        };
        for (size_t i = 0; i + 2 < idx.size(); i += 3) s.fill(side(idx[i]), side(idx[i + 1]), side(idx[i + 2]));
    }
    return s;
}

}  // namespace

// Side on, as a player first meets a bike in the garage, no two of the twenty share an outline:
// the race's bikes as the table builds them, the paint left out of it.
TEST(BikeBuilds, EveryBikeOfTheGarageHasItsOwnOutline) {
    test::TestWorld w;
    const BikeTable table = shippedTable();
    std::set<std::string> builds;
    for (const BikeSpec& b : table.bikes) builds.insert(b.looks.build);
    EXPECT_EQ(builds.size(), table.bikes.size()) << "every bike of the garage is a build of its own";
    registerBikes(w.rt.resources(), table);
    std::vector<Silhouette> outlines;
    for (int i = 0; i < Paths::BikeCount; ++i) {
        GameObject* g = Instantiate(Paths::Bike(i), Vec3(10.0f * float(i), 0.0f, 0.0f));
        ASSERT_NE(g, nullptr) << Paths::Bike(i);
        outlines.push_back(silhouetteOf(*g));
    }
    for (size_t i = 0; i < outlines.size(); ++i)
        for (size_t j = i + 1; j < outlines.size(); ++j)
            EXPECT_GT(outlines[i].differenceFrom(outlines[j]), 0.15f)
                << table.bikes[i].name << " (" << table.bikes[i].looks.build << ") looks much like "
                << table.bikes[j].name << " (" << table.bikes[j].looks.build << ")";
}

TEST(BikeBuilds, TheBuildIsCheckedAndTheFallbackVariesIt) {
    std::ifstream in(kShippedTable);
    const json shipped = json::parse(in);
    struct Case {
        const char* what;
        json build;         // null: leave the field out
        const char* error;  // null: reads
    };
    const std::vector<Case> cases = {
        {"a build", "chopper", nullptr},
        {"left out", nullptr, "bikes.json: bikes[3].looks.build: missing"},
        {"unknown", "tractor", "bikes.json: bikes[3].looks.build: expected one of commuter, scooter, "},
        {"a number", 2, "bikes.json: bikes[3].looks.build: expected"},
    };
    for (const Case& c : cases) {
        json j = shipped;
        json& looks = j["bikes"][3]["looks"];
        looks.erase("build");
        if (!c.build.is_null()) looks["build"] = c.build;
        BikeTable t;
        std::string error;
        const bool ok = BikeTable::parse(j.dump(), "bikes.json", t, error);
        if (!c.error) {
            ASSERT_TRUE(ok) << c.what << ": " << error;
            EXPECT_EQ(t.bikes[3].looks.build, c.build.get<std::string>()) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        }
    }
    std::set<std::string> plain;
    for (const BikeSpec& b : BikeTable::fallback().bikes) plain.insert(b.looks.build);
    EXPECT_EQ(plain.size(), bikeBuildNames().size()) << "the stand-in table still shows every build";
}

namespace {

// Whether a point lies inside a wheel at rest: within its radius of the axle and within the
// tyre's half width of the centre line.
bool inWheel(const Vec3& p, const BikeWheel& w) {
    const Vec2 d(p.y - w.centre.y, p.z - w.centre.z);
    return std::abs(p.x - w.centre.x) < w.halfWidth && glm::length(d) < w.radius;
}

// Whether every corner of a piece lies on or inside all its faces: a piece drawn from an outline
// that bends inwards is not, and its faces then cover what it does not.
bool convex(const BikePiece& piece) {
    for (const Vec4& f : piece.faces)
        for (const Vec3& p : piece.points)
            if (glm::dot(Vec3(f), p) > f.w + 1e-4f) return false;
    return true;
}

bool inPiece(const Vec3& p, const BikePiece& piece) {
    for (const Vec4& f : piece.faces)
        if (glm::dot(Vec3(f), p) >= f.w) return false;
    return true;
}

// Whether a piece and a wheel share any volume, the wheel taken by `turn` from its place at
// rest into the bike's frame: points through the wheel tested in the piece, and points along
// every chord between the piece's corners (all inside it, for it is convex) in the wheel.
bool meets(const BikePiece& piece, const BikeWheel& w, const Mat4& turn) {
    for (int a = 0; a < 48; ++a)
        for (float r : {0.0f, 0.3f, 0.55f, 0.75f, 0.9f, 0.99f})
            for (float x : {-0.98f, -0.5f, 0.0f, 0.5f, 0.98f}) {
                const float t = float(a) * math::kPi * 2.0f / 48.0f;
                const Vec3 p = w.centre + Vec3(x * w.halfWidth, std::cos(t) * r * w.radius, std::sin(t) * r * w.radius);
                if (inPiece(Vec3(turn * Vec4(p, 1.0f)), piece)) return true;
            }
    const Mat4 back = glm::inverse(turn);
    for (size_t i = 0; i < piece.points.size(); ++i)
        for (size_t j = i; j < piece.points.size(); ++j)
            for (int k = 0; k <= 10; ++k) {
                const Vec3 p = glm::mix(piece.points[i], piece.points[j], float(k) / 10.0f);
                if (inWheel(Vec3(back * Vec4(p, 1.0f)), w)) return true;
            }
    return false;
}

std::string describe(const BikePiece& p) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& q : p.points) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    char line[200];
    std::snprintf(line, sizeof line, "%s from (%.2f, %.2f, %.2f) to (%.2f, %.2f, %.2f)", p.part.c_str(), lo.x, lo.y,
                  lo.z, hi.x, hi.y, hi.z);
    return line;
}

BikeWheel grown(BikeWheel w, float by) {
    w.radius += by;
    w.halfWidth += by;
    return w;
}

}  // namespace

// No piece of any build runs into a wheel: not an exhaust into the rear one, not a fairing, a
// mudguard or a knee into the front one, with the bars straight or on either lock. The wheels
// are grown a little, so a piece that only grazes its tyre counts too; the fork legs and the
// swingarm pass beside the tyre, clear of it, and only the axles go through.
TEST(BikeBuilds, NoPieceRunsIntoAWheel) {
    const float clearance = 0.012f;
    const float lock = 10.0f;  // the bars' furthest turn, degrees
    for (const std::string& build : bikeBuildNames()) {
        std::vector<BikePiece> pieces;
        const BikeModel m = bikeModel(build, Vec3(0.5f), Vec3(0.9f), &pieces);
        ASSERT_GT(pieces.size(), 20u) << build;
        const BikeWheel rear = grown(m.rear, clearance), front = grown(m.frontAtRest, clearance);
        const Vec3 pivot(0.0f, 0.0f, m.pivotZ);
        for (const BikePiece& p : pieces) {
            ASSERT_FALSE(p.faces.empty()) << build << ": " << p.part;
            EXPECT_TRUE(convex(p)) << build << ": " << describe(p) << " bends inwards";
            EXPECT_FALSE(meets(p, rear, Mat4(1.0f))) << build << ": " << describe(p) << " runs into the rear wheel";
            // What turns with the bars keeps its place to the front wheel; the rest meets it
            // turned either way.
            for (float yaw : p.steers ? std::vector<float>{0.0f} : std::vector<float>{-lock, 0.0f, lock}) {
                const Mat4 turn = glm::translate(Mat4(1.0f), pivot) *
                                  glm::rotate(Mat4(1.0f), glm::radians(yaw), Vec3(0.0f, 1.0f, 0.0f)) *
                                  glm::translate(Mat4(1.0f), -pivot);
                EXPECT_FALSE(meets(p, front, turn))
                    << build << ": " << describe(p) << " runs into the front wheel, the bars at " << yaw;
            }
        }
    }
}

// The rider stands on the bike: each boot's sole on a peg, a board or the floor beneath it.
TEST(BikeBuilds, EveryRidersBootsRestOnThePegs) {
    for (const std::string& build : bikeBuildNames()) {
        std::vector<BikePiece> pieces;
        bikeModel(build, Vec3(0.5f), Vec3(0.9f), &pieces);
        int boots = 0;
        for (const BikePiece& boot : pieces) {
            if (boot.part != "rider.boot") continue;
            ++boots;
            Vec3 lo(1e9f), hi(-1e9f);
            for (const Vec3& q : boot.points) {
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
            bool standing = false;
            for (const BikePiece& under : pieces) {
                if (under.part.rfind("pegs.", 0) != 0) continue;
                Vec3 plo(1e9f), phi(-1e9f);
                for (const Vec3& q : under.points) {
                    plo = glm::min(plo, q);
                    phi = glm::max(phi, q);
                }
                // Under the boot, its top within a centimetre of the sole.
                const bool beneath = plo.x < hi.x && phi.x > lo.x && plo.z < hi.z && phi.z > lo.z;
                if (beneath && std::abs(phi.y - lo.y) < 0.012f) standing = true;
            }
            EXPECT_TRUE(standing) << build << ": a boot from (" << lo.x << ", " << lo.y << ", " << lo.z
                                  << ") stands on no peg";
        }
        EXPECT_EQ(boots, 2) << build;
    }
}

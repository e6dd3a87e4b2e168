#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"

using namespace lr;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Every triangle: unit normal equal to its face normal, wound so that the front (clockwise
// seen from outside in the left-handed world) faces away from `inside`.
void expectFlatAndFacingOut(const Mesh& m, const std::function<Vec3(const Vec3&)>& inside) {
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        Vec3 face = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
        for (const MeshVertex* v : {&a, &b, &c}) {
            EXPECT_NEAR(glm::length(v->normal), 1.0f, 1e-4f);
            EXPECT_GT(glm::dot(v->normal, face), 0.999f) << "triangle " << i / 3 << " is not flat-shaded";
        }
        Vec3 centroid = (a.position + b.position + c.position) / 3.0f;
        EXPECT_GT(glm::dot(face, centroid - inside(centroid)), 0.0f)
            << "triangle " << i / 3 << " faces inwards";
    }
}

Vec3 origin(const Vec3&) {
    return Vec3(0.0f);
}

}  // namespace

struct ShapeCase {
    const char* name;
    std::function<Mesh()> build;
    size_t triangles;
    MeshBounds bounds;
    std::function<Vec3(const Vec3&)> inside = origin;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, CountsBoundsNormalsAndWinding) {
    const ShapeCase& c = GetParam();
    Mesh m = c.build();
    EXPECT_EQ(m.triangleCount(), c.triangles);
    expectNear(m.bounds().min, c.bounds.min);
    expectNear(m.bounds().max, c.bounds.max);
    ASSERT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.subMesh(0).indexCount, m.indices.size());
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    expectFlatAndFacingOut(m, c.inside);
}

INSTANTIATE_TEST_SUITE_P(MeshBuilder, Shapes,
                         ::testing::Values(
                             // 6 faces of 2 triangles.
                             ShapeCase{"box",
                                       [] {
                                           return MeshBuilder::box({2, 4, 6});
                                       },
                                       12,
                                       {{-1, -2, -3}, {1, 2, 3}}},
                             // 8 side quads + two 8-gon caps of 6 triangles each.
                             ShapeCase{"cylinder",
                                       [] { return MeshBuilder::cylinder(1.0f, 2.0f, 8); },
                                       16 + 12,
                                       {{-1, -1, -1}, {1, 1, 1}}},
                             // 8 sides + one 8-gon base.
                             ShapeCase{"cone",
                                       [] { return MeshBuilder::cone(1.0f, 2.0f, 8); },
                                       8 + 6,
                                       {{-1, -1, -1}, {1, 1, 1}},
                                       [](const Vec3&) { return Vec3(0, -0.5f, 0); }},
                             // bottom, front wall and slope quads, two side triangles.
                             ShapeCase{"wedge",
                                       [] {
                                           return MeshBuilder::wedge({2, 1, 4});
                                       },
                                       8,
                                       {{-1, -0.5f, -2}, {1, 0.5f, 2}},
                                       [](const Vec3&) { return Vec3(0, -0.25f, 0.5f); }},
                             // 3 x 2 cells, facing up: "inside" is below.
                             ShapeCase{"plane",
                                       [] {
                                           return MeshBuilder::plane({6, 4}, 3, 2);
                                       },
                                       12,
                                       {{-3, 0, -2}, {3, 0, 2}},
                                       [](const Vec3& p) { return p - Vec3(0, 1, 0); }},
                             // 6 around x 4 rings: the two pole rings are triangles, the middle ones quads.
                             ShapeCase{"sphere",
                                       [] { return MeshBuilder::sphere(1.0f, 6, 4); },
                                       6 * 2 + 6 * 2 * 2,
                                       {{-1, -1, -0.8660254f}, {1, 1, 0.8660254f}}},
                             // Faces point away from the tube's centre line, not from the origin.
                             ShapeCase{"torus",
                                       [] { return MeshBuilder::torus(2.0f, 0.5f, 8, 4); },
                                       8 * 4 * 2,
                                       {{-2.5f, -0.5f, -2.5f}, {2.5f, 0.5f, 2.5f}},
                                       [](const Vec3& p) {
                                           Vec3 flat(p.x, 0, p.z);
                                           return glm::normalize(flat) * 2.0f;
                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuilderAppend, MergesPartsWithTransformAndTint) {
    Mesh bike;
    Mesh wheel = MeshBuilder::cylinder(0.3f, 0.1f, 8, Color(0.5f, 0.5f, 0.5f, 1.0f));
    Mat4 rear = glm::translate(Mat4(1.0f), Vec3(0, 0.3f, -0.6f));
    Mat4 front = glm::translate(Mat4(1.0f), Vec3(0, 0.3f, 0.6f));
    MeshBuilder::append(bike, wheel, rear, Color(1, 0, 0, 1));
    MeshBuilder::append(bike, wheel, front);
    EXPECT_EQ(bike.triangleCount(), 2 * wheel.triangleCount());
    EXPECT_EQ(bike.subMeshCount(), 1);
    expectNear(bike.bounds().min, Vec3(-0.3f, 0.25f, -0.9f));
    expectNear(bike.bounds().max, Vec3(0.3f, 0.35f, 0.9f));
    // The first part is tinted (0.5 grey times red), the second keeps its colour.
    EXPECT_FLOAT_EQ(bike.vertices.front().color.r, 0.5f);
    EXPECT_FLOAT_EQ(bike.vertices.front().color.g, 0.0f);
    EXPECT_FLOAT_EQ(bike.vertices.back().color.g, 0.5f);
}

TEST(MeshBuilderAppend, SkewedAndMirroredPartsStayFlatAndFacingOut) {
    // Non-uniform scale bends normals (they need the inverse transpose); a mirror flips
    // the winding, which append must undo.
    Mat4 squash = glm::scale(Mat4(1.0f), Vec3(3.0f, 0.5f, 1.0f));
    Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
    for (const Mat4& t : {squash, mirror, squash * mirror}) {
        Mesh m;
        MeshBuilder::append(m, MeshBuilder::wedge({2, 1, 4}), t);
        Vec3 inside(t * Vec4(0, -0.25f, 0.5f, 1.0f));
        expectFlatAndFacingOut(m, [&](const Vec3&) { return inside; });
    }
}

TEST(MeshBuilderAppend, MaterialSlotsStayContiguous) {
    Mesh car;
    Mesh box = MeshBuilder::box({1, 1, 1});
    MeshBuilder::append(car, box, Mat4(1.0f), Color(1.0f), 0);  // body
    MeshBuilder::append(car, box, Mat4(1.0f), Color(1.0f), 1);  // glass
    MeshBuilder::append(car, box, Mat4(1.0f), Color(1.0f), 0);  // more body, after glass was added
    ASSERT_EQ(car.subMeshCount(), 2);
    EXPECT_EQ(car.subMesh(0).firstIndex, 0u);
    EXPECT_EQ(car.subMesh(0).indexCount, 72u);
    EXPECT_EQ(car.subMesh(1).firstIndex, 72u);
    EXPECT_EQ(car.subMesh(1).indexCount, 36u);
    // The glass range still points at the glass vertices (the second box: 24..47).
    for (uint32_t i = 0; i < 36; ++i) {
        uint32_t v = car.indices[72 + i];
        EXPECT_GE(v, 24u);
        EXPECT_LT(v, 48u);
    }
}

TEST(MeshIdentity, CopiesAreNewMeshesAndEditsBumpTheVersion) {
    Mesh a = MeshBuilder::box({1, 1, 1});
    Mesh b = a;
    EXPECT_NE(a.id(), b.id());
    uint32_t v = b.version();
    b.vertices[0].position.x = 5.0f;
    b.markChanged();
    EXPECT_GT(b.version(), v);
    EXPECT_FLOAT_EQ(b.bounds().max.x, 5.0f);
}

// Triangles go to the piece their centre lies in, every piece keeps the material slots (so one
// material list serves all), corners shared inside a piece stay shared, and nothing is lost.
TEST(MeshBuilderSplit, DealsTrianglesOutByWhereTheyLie) {
    Mesh m;
    MeshBuilder::append(m, MeshBuilder::box({1, 1, 1}), glm::translate(Mat4(1.0f), Vec3(-5, 0, 0)),
                        Color(1.0f), 0);
    MeshBuilder::append(m, MeshBuilder::box({1, 1, 1}), glm::translate(Mat4(1.0f), Vec3(5, 0, 0)),
                        Color(1.0f), 1);
    MeshBuilder::append(m, MeshBuilder::plane({2, 2}), glm::translate(Mat4(1.0f), Vec3(-5, 3, 0)),
                        Color(1.0f), 1);
    m.markChanged();
    // -1 is out of range and keeps its triangle in the first piece; piece 2 gets nothing.
    auto pieces =
        MeshBuilder::split(m, 3, [](const Vec3& c) { return c.x < 0.0f ? (c.y > 2.0f ? -1 : 0) : 1; });
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].triangleCount(), 12u + 2u);
    EXPECT_EQ(pieces[1].triangleCount(), 12u);
    EXPECT_TRUE(pieces[2].indices.empty());
    for (const Mesh& p : pieces) ASSERT_EQ(p.subMeshCount(), 2);
    EXPECT_EQ(pieces[0].subMesh(0).indexCount, 36u);
    EXPECT_EQ(pieces[0].subMesh(1).indexCount, 6u);
    EXPECT_EQ(pieces[1].subMesh(0).indexCount, 0u);
    EXPECT_EQ(pieces[1].subMesh(1).firstIndex, 0u);
    EXPECT_EQ(pieces[1].vertices.size(), MeshBuilder::box({1, 1, 1}).vertices.size());
    EXPECT_FLOAT_EQ(pieces[1].bounds().min.x, 4.5f);
    EXPECT_FLOAT_EQ(pieces[0].bounds().max.y, 3.0f);
    for (const Mesh& p : pieces)
        for (uint32_t i : p.indices) ASSERT_LT(i, p.vertices.size());
}

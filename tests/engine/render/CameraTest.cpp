/*
 * Checks the data the renderer works from: camera projection, the choice of the main camera, which
 * components are in the render world, material sharing and fog. Tests that create objects declare
 * a TestWorld first, since GameObject::Create names no world itself. Screen size and
 * RenderSettings are static, so the tests set the values they rely on before using them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "support/CaseNames.h"
#include "support/TestWorld.h"

using namespace lr;

namespace {

// Angles and field of view are in degrees. The camera stays attached to a new object, which
// callers reach through gameObject() to tag, hide or destroy it.
Camera* makeCamera(const Vec3& pos, const Vec3& euler, float fov = 60.0f) {
    GameObject* g = GameObject::Create("Cam");
    g->transform().setPosition(pos);
    g->transform().setEulerAngles(euler);
    auto* c = g->AddComponent<Camera>();
    c->fieldOfView = fov;
    return c;
}

}  // namespace

// One point seen by a camera at the origin. The expected place is given as signs, so a case states
// a direction and needs no pixel values.
struct ProjectionCase {
    const char* what;
    Vec3 camEuler;
    Vec3 point;
    int side;    // -1 left of centre, +1 right, 0 on the centre line
    int height;  // -1 below centre, +1 above, 0 level
};

// GoogleTest finds this by argument type and prints the case's description instead of its raw
// bytes.
void PrintTo(const ProjectionCase& c, std::ostream* os) {
    *os << c.what;
}

class Projection : public ::testing::TestWithParam<ProjectionCase> {};

// x right, y up, z forward, left-handed: the GL mirror must not swap left and right.
TEST_P(Projection, WorldPointsLandOnTheRightSideOfTheScreen) {
    test::TestWorld w;
    Screen::setHeadlessSize(1280, 720);
    const ProjectionCase& c = GetParam();
    Camera* cam = makeCamera({0, 0, 0}, c.camEuler);
    Vec3 s = cam->worldToScreenPoint(c.point);
    EXPECT_GT(s.z, 0.0f) << "in front of the camera";
    // Less than a pixel from the middle counts as centred, which absorbs rounding. For {-2, 0, 10}
    // at 60 degrees, 360 / (10 * tan 30) gives about 62 pixels per unit, so x is about 515 and the
    // side is -1.
    auto sideOf = [](float v, float mid) { return std::fabs(v - mid) < 1.0f ? 0 : (v < mid ? -1 : 1); };
    EXPECT_EQ(sideOf(s.x, 640.0f), c.side) << "x = " << s.x;
    // Screen y grows downwards: above the centre is a smaller y.
    EXPECT_EQ(-sideOf(s.y, 360.0f), c.height) << "y = " << s.y;
}

// In the pitched case the point lies 30 degrees above the view axis, half the field of view, so it
// lands near the top edge: y is about 0, well above the middle at 360.
INSTANTIATE_TEST_SUITE_P(
    Camera, Projection,
    ::testing::Values(ProjectionCase{"negative x shows left", {0, 0, 0}, {-2, 0, 10}, -1, 0},
                      ProjectionCase{"positive x shows right", {0, 0, 0}, {2, 0, 10}, 1, 0},
                      ProjectionCase{"up shows above", {0, 0, 0}, {0, 2, 10}, 0, 1},
                      ProjectionCase{"straight ahead is the centre", {0, 0, 0}, {0, 0, 10}, 0, 0},
                      // Turned right by 90 degrees: the camera looks along +x, its right is -z.
                      ProjectionCase{"yawed right: +z is on the left", {0, 90, 0}, {10, 0, 3}, -1, 0},
                      // Pitched down 30 degrees, as a chase camera: the horizon sits above the centre.
                      ProjectionCase{
                          "pitched down: a point on the horizon is above", {30, 0, 0}, {0, 0, 100}, 0, 1}),
    test::NamedByWhat{});

TEST(CameraProjection, FieldOfViewIsVerticalAndDepthIsDistanceAlongView) {
    test::TestWorld w;
    Screen::setHeadlessSize(1280, 720);
    Camera* cam = makeCamera({0, 1, -5}, {0, 0, 0}, 40.0f);
    // A point 20 degrees above the view axis sits on the top edge.
    float d = 10.0f;
    // Half of the 40 degree field is 20 degrees, so a point 10 * tan 20, about 3.64, above the
    // axis at depth 10 has a screen y of 0.
    Vec3 top = cam->worldToScreenPoint({0, 1 + d * std::tan(20.0f * math::kDeg2Rad), -5 + d});
    EXPECT_NEAR(top.y, 0.0f, 0.5f);
    EXPECT_NEAR(top.z, d, 1e-3f);
    // The camera stands at z = -5, so this point is 3 units behind it and its depth is negative.
    Vec3 behind = cam->worldToScreenPoint({0, 1, -8});
    EXPECT_LT(behind.z, 0.0f);
    // A wider screen shows more sideways: the same point moves towards the centre.
    Vec3 side = cam->worldToViewportPoint({3, 1, 5});
    Screen::setHeadlessSize(1920, 720);
    Vec3 wide = cam->worldToViewportPoint({3, 1, 5});
    Screen::setHeadlessSize(1280, 720);
    // Viewport x is 0.5 at the centre. The half width at depth 10 grows from about 6.47 to 9.71
    // units, so the point 3 units to the side moves from about 0.73 to 0.65.
    EXPECT_LT(wide.x, side.x);
    EXPECT_GT(wide.x, 0.5f);
}

TEST(CameraMain, PrefersTheTaggedCameraAndFollowsActivation) {
    test::TestWorld w;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = makeCamera({}, {});
    Camera* tagged = makeCamera({}, {});
    // With no tagged camera, an untagged one serves; of these two it is the one made first.
    EXPECT_EQ(Camera::main(), other);
    tagged->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    // The tag does not help a camera on an inactive object, so the untagged one takes over again.
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), other);
    Destroy(&other->gameObject());
    // Only the hidden tagged camera is left, and it is not a candidate. The destroyed one is gone
    // at once, with no tick in between.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(RenderWorldMembership, LiveComponentsJoinAndLeave) {
    test::TestWorld w;
    RenderWorld& world = RenderWorld::of(w.rt);
    GameObject* parent = GameObject::Create("Car");
    GameObject* body = GameObject::Create("Body", parent);
    auto* mr = body->AddComponent<MeshRenderer>(MeshBuilder::share(MeshBuilder::box({1, 1, 1})),
                                                Material::create(Color(1, 0, 0, 1)));
    auto* light = body->AddComponent<Light>(LightType::Point);
    EXPECT_EQ(world.meshes.size(), 1u);
    EXPECT_EQ(Light::sun(), nullptr) << "a point light is no sun";
    parent->SetActive(false);  // hiding the parent hides the body
    EXPECT_TRUE(world.meshes.empty());
    EXPECT_TRUE(world.lights.empty());
    parent->SetActive(true);
    // Disabling one component takes out that component alone: the light on the same object, back
    // since the parent was shown again, stays listed.
    mr->setEnabled(false);
    EXPECT_TRUE(world.meshes.empty());
    EXPECT_EQ(world.lights.size(), 1u);
    // Destroys the component, not its object; it leaves the list without waiting for a tick.
    Destroy(light);
    EXPECT_TRUE(world.lights.empty());
}

TEST(MeshRendererMaterial, OwnCopyLeavesTheSharedMaterialAlone) {
    test::TestWorld w;
    auto paint = Material::create(Color(1, 1, 1, 1), "Paint");
    auto mesh = MeshBuilder::share(MeshBuilder::box({1, 1, 1}));
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(mesh, paint);
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>(mesh, paint);
    // material() gives this renderer a copy of its own before the colour is written, so paint and
    // the other renderer keep white.
    a->material().color = Color(0, 0, 1, 1);
    EXPECT_EQ(b->sharedMaterial(), paint.get());
    EXPECT_EQ(paint->color, Color(1, 1, 1, 1));
    // A second call returns the same copy; a fresh one made from paint would be white again.
    EXPECT_EQ(a->material().color, Color(0, 0, 1, 1));
    EXPECT_NE(a->sharedMaterial(), paint.get());
    // Sub-meshes past the last material use the last one.
    b->materials.push_back(Material::create(Color(0, 0, 0, 0.5f)));
    // The renderer has two materials, so index 5 falls back to index 1.
    EXPECT_EQ(b->materialFor(5), b->materials[1].get());
}

TEST(RenderSettingsFog, LinearBetweenStartAndEnd) {
    // Fog and sky are static, so the test starts from the defaults and returns to them at the end.
    RenderSettings::reset();
    RenderSettings::fogStartDistance = 100.0f;
    RenderSettings::fogEndDistance = 300.0f;
    EXPECT_EQ(RenderSettings::fogAmount(200.0f), 0.0f) << "fog off";
    RenderSettings::fog = true;
    EXPECT_EQ(RenderSettings::fogAmount(50.0f), 0.0f);
    // (200 - 100) / (300 - 100) = 0.5. Nearer than the start the amount stays at 0, and beyond the
    // end it stays at 1.
    EXPECT_FLOAT_EQ(RenderSettings::fogAmount(200.0f), 0.5f);
    EXPECT_EQ(RenderSettings::fogAmount(1000.0f), 1.0f);
    auto night = Material::create(Color(1.0f), "Night sky");
    night->skyHorizon = Color(0.1f, 0.1f, 0.2f, 1.0f);
    RenderSettings::skybox = night;
    // With a skybox set, sky() takes its horizon colour from that material.
    EXPECT_EQ(RenderSettings::sky().horizon, night->skyHorizon);
    RenderSettings::reset();
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::skybox, nullptr);
}

/*
 * Checks the endless road at three levels: the loop that lays pieces, the theme table that
 * describes them, and the finished road as it is ridden. The loop and theme-choice tests run on
 * plain pieces with scripted draws, so the pieces they expect are exact. The table tests spoil a
 * copy of the shipped JSON one field at a time and read the error. The later tests build the real
 * track or load the race scene, where the road is laid ahead of the bike as it rides and meshes
 * are made and freed as the drawn theme changes between races.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "RoadFixture.h"
#include "engine/core/DataFiles.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/race/Followcam.h"

using namespace lr;
using lr::test::LoopWorld;
using lr::test::RoadRace;
using nlohmann::json;
namespace L = TrackLayout;

namespace {

// Reads the piece's own active flag, not its parents', so the answer does not depend on whether
// the theme root above it is shown.
bool shown(const Trackpiece* p) {
    return p->gameObject().activeSelf();
}

// ---- The piece cycle -----------------------------------------------------------------------

TEST(TrackLoop, PlacesTheNextPieceOneLengthAheadAndWrapsAfterTheLast) {
    // The expected order is the start index plus one, wrapped at the piece count. With 3 pieces
    // from 1 it goes 2, then 3 wraps to 0, then 1, then 2 again, so the lists run long enough to
    // bring a piece back a second time.
    struct Case {
        const char* what;
        int pieces, start;
        std::vector<int> next;  // the pieces the first adds bring, in order
    };
    const std::vector<Case> cases = {
        {"from the middle", 3, 1, {2, 0, 1, 2}},
        {"from the last: wraps at once", 3, 2, {0, 1, 2}},
        {"four pieces from the first", 4, 0, {1, 2, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        // One theme, so the scripted draws are theme 0 and then the start piece. The constructor
        // also ticks once, which is why the start piece can be checked straight away.
        LoopWorld world(1, c.pieces, 0, c.start);
        const auto& pieces = world.pieces[0];
        ASSERT_EQ(world.loop->Alltracks.size(), static_cast<size_t>(c.pieces)) << c.what;
        EXPECT_EQ(Loopcontrol::Obj.get(), world.loop);
        Trackpiece* first = pieces[static_cast<size_t>(c.start)];
        EXPECT_TRUE(shown(first)) << c.what;
        // The fixture creates the pieces at height 3 and 50000 or more down the road, so standing
        // at the origin proves that the loop moved this one.
        EXPECT_EQ(first->transform().position(), Vec3(0.0f))
            << c.what << ": the start piece stands at the origin";
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(shown(pieces[i]), static_cast<int>(i) == c.start) << c.what << ": piece " << i;

        // Collects the pieces laid so far, the start piece included. A piece that comes round
        // again is moved rather than copied, so the set stops growing once each piece has been
        // used.
        std::set<int> placed = {c.start};
        for (size_t k = 0; k < c.next.size(); ++k) {
            Trackpiece* piece = pieces[static_cast<size_t>(c.next[k])];
            piece->Triggerobj->SetActive(false);  // as the camera leaves a marker it has seen
            world.loop->Addtracknow();
            // The start piece holds z 0, so add k lands at 2000 * (k + 1): the first at 2000, the
            // fourth at 8000. These are whole numbers a float holds exactly, which lets the
            // positions be compared without a tolerance.
            const float z = 2000.0f * static_cast<float>(k + 1);
            EXPECT_EQ(world.loop->Currenttracknumber, c.next[k]) << c.what << ", add " << k;
            EXPECT_EQ(piece->transform().position(), Vec3(0.0f, 0.0f, z)) << c.what << ", add " << k;
            EXPECT_EQ(world.loop->Trackpos, Vec3(0.0f, 0.0f, z)) << c.what << ", add " << k;
            EXPECT_TRUE(piece->Triggerobj->activeSelf()) << c.what << ": its marker is armed again";
            placed.insert(c.next[k]);
            for (int p : placed)
                EXPECT_TRUE(shown(pieces[static_cast<size_t>(p)])) << c.what << ": never hidden";
        }
    }
}

TEST(ThemeManager, ShowsTheDrawnThemeWithItsPiecesSkyAndFog) {
    // Three themes of three pieces, with the draws scripted to theme 2 and start piece 0. The
    // fixture leaves every theme root hidden, so the one found active below was switched on by the
    // manager.
    LoopWorld world(3, 3, 2, 0);
    ThemeManager* m = world.manager;
    EXPECT_EQ(ThemeManager::_instance.get(), m);
    EXPECT_EQ(m->randomThemeNum, 2);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(m->gameThemes[static_cast<size_t>(t)]->activeSelf(), t == 2) << t;
    EXPECT_EQ(Themes::_instance.get(), m->gameThemes[2]->GetComponent<Themes>())
        << "the chosen one woke last";
    ASSERT_EQ(m->activeThemePieces.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m->activeThemePieces[i].get(), world.pieces[2][i]);
    EXPECT_EQ(RenderSettings::skybox, world.skies[2]);
    // The fixture gives theme t a fog red of 40 * t, so 80 can only come from theme 2.
    EXPECT_EQ(RenderSettings::fogColor, rgba8(80, 100, 200));
    EXPECT_EQ(world.loop->Alltracks[0].get(), world.pieces[2][0]) << "the loop rides the chosen theme";
}

// ---- The theme table -----------------------------------------------------------------------

json shippedTable() {
    // Reads the file anew on each call, so every case below spoils its own copy and no damage
    // carries over to the next.
    std::ifstream in(dataFile("themes.json"));
    return json::parse(in);
}

TEST(ThemeTable, ShipsThreeDifferentThemesOfThreePiecesEach) {
    ThemeTable t;
    std::string error;
    ASSERT_TRUE(ThemeTable::load(dataFile("themes.json"), t, error)) << error;
    ASSERT_GE(t.themes.size(), 3u);
    std::set<int> sceneries;
    for (const ThemeSpec& theme : t.themes) {
        sceneries.insert(static_cast<int>(theme.scenery));
        EXPECT_GE(theme.pieces.size(), 3u) << theme.name;
        // A set drops duplicates, so equal sizes mean no landmark is used twice within a theme.
        // The value "none" counts like any other, so at most one piece of a theme may have it.
        std::set<std::string> landmarks;
        for (const PieceSpec& p : theme.pieces) landmarks.insert(p.landmark);
        EXPECT_EQ(landmarks.size(), theme.pieces.size()) << theme.name << ": each piece has its own landmark";
        EXPECT_EQ(theme.fog, theme.skyHorizon) << theme.name << ": no seam where the fog meets the sky";
    }
    EXPECT_EQ(sceneries.size(), 3u) << "city, desert and snowy forest";
}

TEST(ThemeTable, BadInputNamesTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* message;
    };
    // Each case breaks one field of the shipped table and depends on its layout: the second theme
    // must have exactly three pieces for erase(2) to leave two, and the third must be the snow
    // theme for "canyon" to be foreign to it. Reordering or extending themes.json means updating
    // these indices.
    const std::vector<Case> cases = {
        {"no themes", [](json& j) { j["themes"] = json::array(); },
         "themes.json: themes: expected at least one"},
        {"a theme of two pieces", [](json& j) { j["themes"][1]["pieces"].erase(2); },
         "themes.json: themes[1].pieces: expected at least 3 pieces"},
        {"unknown scenery", [](json& j) { j["themes"][0]["scenery"] = "moon"; },
         "themes.json: themes[0].scenery: expected one of city, desert, snow"},
        {"a landmark of another scenery", [](json& j) { j["themes"][2]["pieces"][0]["landmark"] = "canyon"; },
         "themes.json: themes[2].pieces[0].landmark: expected one of none, lake, cabins, bridge for snow"},
        {"a broken colour", [](json& j) { j["themes"][1]["sky"]["horizon"] = "#fff"; },
         "themes.json: themes[1].sky.horizon: expected a colour"},
        {"a missing colour", [](json& j) { j["themes"][0]["colours"].erase("asphalt"); },
         "themes.json: themes[0].colours.asphalt: missing"},
        {"a negative seed", [](json& j) { j["themes"][0]["pieces"][1]["seed"] = -4; },
         "themes.json: themes[0].pieces[1].seed: expected a whole number"},
    };
    for (const Case& c : cases) {
        json j = shippedTable();
        c.spoil(j);
        // Starts from a filled table, because an empty one could not show whether a failed parse
        // had cleared it.
        ThemeTable t = ThemeTable::fallback();
        std::string error;
        EXPECT_FALSE(ThemeTable::parse(j.dump(), "themes.json", t, error)) << c.what;
        // rfind with position 0 matches only at the very start, so this is a prefix test: the
        // message must open with the file and field but may go on with more detail.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(t.themes.size(), 3u) << c.what << ": a failed read leaves the table alone";
    }
    ThemeTable t;
    std::string error;
    EXPECT_FALSE(ThemeTable::parse("{\"themes\": [", "themes.json", t, error));
    EXPECT_EQ(error.rfind("themes.json: not valid JSON", 0), 0u) << error;
    // load reports the path it was given, so the whole message can be compared. The name must not
    // exist in the temp directory.
    const std::string missing = (std::filesystem::temp_directory_path() / "lanerush-no-themes.json").string();
    EXPECT_FALSE(ThemeTable::load(missing, t, error));
    EXPECT_EQ(error, missing + ": cannot be read");
}

// ---- The pieces as built -------------------------------------------------------------------

TEST(TrackContent, EveryPieceIsRoadWithEdgesAndAMarker) {
    lr::test::RaceWorld r;
    ThemeManager* manager = nullptr;
    GameObject* rig = nullptr;
    Random::script({1.0});  // the desert, so the backdrop check below sees the second theme
    {
        BuildScope scope(r.w.rt);
        rig = GameObject::Create("Rig");
        rig->transform().setPosition(Vec3(1.0f, 3.0f, -9.0f));
        manager = buildTrack(ThemeTable::loadDefault(), rig);
    }
    ASSERT_EQ(manager->gameThemes.size(), 3u);
    std::set<std::string> meshes;
    for (size_t t = 0; t < manager->gameThemes.size(); ++t) {
        GameObject* root = manager->gameThemes[t].get();
        Themes* theme = root->GetComponent<Themes>();
        ASSERT_NE(theme, nullptr);
        ASSERT_GE(theme->allChildPieces.size(), 3u);
        for (const Ref<Trackpiece>& ref : theme->allChildPieces) {
            Trackpiece* piece = ref.get();
            ASSERT_NE(piece, nullptr) << root->name;
            const std::string where = root->name + "/" + piece->gameObject().name;
            EXPECT_FALSE(piece->gameObject().activeSelf()) << where << ": waits hidden for the loop";
            int surfaces = 0, edges = 0;
            // The argument true takes in inactive objects. The pieces are still hidden here, so
            // without it the search would find no colliders and the counts below would be 0.
            for (BoxCollider* c : piece->gameObject().GetComponentsInChildren<BoxCollider>(true)) {
                // The box's corners in the collider's own space, from its centre and half its
                // size. The object's position is not added, so the limits below are piece
                // coordinates only while that object sits unmoved at the piece's origin.
                const Vec3 lo = c->center - c->size * 0.5f, hi = c->center + c->size * 0.5f;
                if (c->gameObject().CompareTag(Tags::Base)) {
                    ++surfaces;
                    // A surface 2000 long matches the 2000 step between pieces, so one piece's end
                    // falls exactly where the next begins. A different length or start would leave
                    // a gap or an overlap at each joint.
                    EXPECT_NEAR(lo.z, L::kPieceStart, 1e-3f) << where;
                    EXPECT_NEAR(hi.z - lo.z, 2000.0f, 1e-3f) << where << ": joins the next piece";
                    EXPECT_LE(lo.x, -6.0f) << where;
                    EXPECT_GE(hi.x, 6.0f) << where;
                    EXPECT_NEAR(hi.y, 0.0f, 1e-4f) << where;
                } else if (c->gameObject().layer == Layers::RoadEdges) {
                    ++edges;
                    EXPECT_NEAR(std::fabs(c->center.x), L::kRailX, 1e-4f) << where;
                    // The inner face of the rail: the centre's distance from the middle of the
                    // road less half the rail's width.
                    EXPECT_GT(std::fabs(c->center.x) - c->size.x * 0.5f, 5.5f)
                        << where << ": clear of a bike at +-5";
                    EXPECT_NEAR(hi.z - lo.z, 2000.0f, 1e-3f) << where;
                }
            }
            EXPECT_EQ(surfaces, 1) << where;
            EXPECT_EQ(edges, 2) << where;
            GameObject* marker = piece->Triggerobj.get();
            ASSERT_NE(marker, nullptr) << where;
            EXPECT_TRUE(marker->CompareTag(Tags::Attachtrack)) << where;
            EXPECT_TRUE(marker->transform().isChildOf(&piece->transform()))
                << where << ": it moves with its piece";
            EXPECT_TRUE(marker->GetComponent<BoxCollider>()->isTrigger) << where;
            // The track ray sees past lorry bodies, which are on this layer, so a marker placed on
            // it could be passed over as well and no further road would be laid.
            EXPECT_NE(marker->layer, Layers::TrafficBodies) << where;
            EXPECT_NEAR(marker->transform().localPosition().z, L::kMarkerZ, 1e-4f) << where;
            for (MeshRenderer* mr : piece->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
                // Compares both ways: theme 1, the scripted draw, must have a mesh on each
                // renderer, and the other two themes must have none.
                EXPECT_EQ(mr->mesh != nullptr, t == 1) << where << ": only the ridden theme's meshes are made";
                if (mr->mesh) meshes.insert(mr->mesh->name);
            }
        }
    }
    EXPECT_GE(meshes.size(), 7u) << "the desert draws its own scenery";
    // The chosen theme's far scenery rides along with the camera rig.
    r.step();
    Transform* backdrop = manager->gameThemes[1]->transform().find("Backdrop");
    ASSERT_TRUE(backdrop && backdrop->gameObject().GetComponent<Followcam>());
    // With the rig at (1, 3, -9) the backdrop must stand at (1, 0, -9): moved along with the rig
    // in x and z, but down at road level.
    EXPECT_EQ(backdrop->position(), rig->transform().position() + Vec3(0.0f, -3.0f, 0.0f));
}

// ---- The road in a race --------------------------------------------------------------------

TEST(EndlessRoad, IsAlwaysLaidWellPastTheFogAndNeverTakenFromUnderTheBike) {
    RoadRace r;
    r.load();
    r.step();
    ASSERT_NE(r.loop(), nullptr);
    // Through the intro the camera casts no ray: the road stays as the start piece laid it.
    while (Gamecontrol::Intronow) {
        r.step();
        ASSERT_EQ(r.loop()->Trackpos.z, 0.0f) << "at " << r.time() << " s";
    }
    Gamecontrol* bike = r.bike();
    int added = 0;
    // worstAhead keeps the shortest stretch of road left in front of the bike over the whole ride.
    // It starts far too large, so the first frame replaces it.
    float lastEnd = r.roadEnd(), worstAhead = 1e9f;
    // Flat out with the booster kept full for some 10 km: five pieces and more.
    while (bike->transform().position().z < 10000.0f && r.time() < 300.0f) {
        Gamecontrol::Accel = true;
        Gamecontrol::Boosterclicked = true;
        bike->Boostercount = 100.0f;
        r.step();
        const Vec3 p = bike->transform().position();
        worstAhead = std::min(worstAhead, r.roadEnd() - p.z);
        if (r.roadEnd() != lastEnd) {
            ++added;
            lastEnd = r.roadEnd();
        }
        // A hit alone is not enough: the collider must carry the road's tag. If the loop moved a
        // piece away too early, the ray would find nothing, or something that is not road.
        RaycastHit ground;
        // Beside the bike's own body, straight down.
        ASSERT_TRUE(Physics::Raycast(p + Vec3(0.6f, 0.5f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), ground, 3.0f) &&
                    ground.gameObject()->CompareTag(Tags::Base))
            << "road under the bike at z " << p.z;
    }
    EXPECT_GE(bike->transform().position().z, 10000.0f);
    // The start piece and four more make 5 * 2000 = 10000 units of road, about the distance
    // ridden.
    EXPECT_GE(added, 4);
    // The fog ends at 700 and the camera sees 900 ahead: the next piece is there long before.
    EXPECT_GT(worstAhead, 900.0f);
}

// A race makes only its own theme's meshes, all of them before the theme's first piece is laid.
// A window's renderer keeps them in the driver alone (it drops the lists once they are
// uploaded): they stay for a race on the same theme, are freed once another theme is ridden,
// and are made afresh, whole, when the theme returns.
TEST(ThemeScenery, IsMadeForTheRiddenThemeAloneAndAfreshWhenItReturns) {
    RoadRace r;
    std::map<int, std::set<std::string>> names;  // by theme
    // Holds one mesh per theme between races. An entry stays in the map after its pointer is
    // cleared, so the key still tells that the theme was ridden before.
    std::map<int, std::shared_ptr<Mesh>> lastSeen;
    int previous = -1, returns = 0, repeats = 0;
    // Tries seeds until all three themes have been drawn, one has come back after another, and one
    // has come twice running. The checks after the loop fail if 59 seeds do not bring all of that.
    for (uint64_t seed = 1; seed < 60 && (names.size() < 3 || returns == 0 || repeats == 0); ++seed) {
        Random::seed(seed);
        r.load();
        ThemeManager* m = ThemeManager::_instance.get();
        ASSERT_NE(m, nullptr);
        const int chosen = m->randomThemeNum;
        // Ends up as the last mesh found in the ridden theme, and stands for the whole theme in
        // the checks below.
        std::shared_ptr<Mesh> any;
        for (size_t t = 0; t < m->gameThemes.size(); ++t)
            for (MeshRenderer* mr : m->gameThemes[t]->GetComponentsInChildren<MeshRenderer>(true)) {
                const std::string where = m->gameThemes[t]->name + "/" + mr->gameObject().name;
                if (static_cast<int>(t) != chosen) {
                    EXPECT_EQ(mr->mesh, nullptr) << where << ": a theme not ridden makes nothing";
                    continue;
                }
                ASSERT_NE(mr->mesh, nullptr) << where << " at seed " << seed;
                names[chosen].insert(mr->mesh->name);
                any = mr->mesh;
            }
        ASSERT_TRUE(any);
        if (chosen == previous) {
            ++repeats;
            EXPECT_EQ(any, lastSeen[chosen]) << "the same theme again is taken from the cache";
        } else {
            // The lists of draw-only meshes are dropped at the end of each round, so one handed
            // back from an earlier ride would show up here as dropped.
            EXPECT_FALSE(any->listsDropped()) << "theme " << chosen << " is made afresh";
            if (lastSeen.count(chosen)) ++returns;
        }
        // The map's own reference has to go first, or it would keep the mesh alive itself. The
        // weak pointer is taken before that reset, and if it has then expired, neither a cache nor
        // the scene still holds the mesh. Entries cleared in an earlier round are null and
        // skipped.
        for (auto& [t, mesh] : lastSeen)
            if (t != chosen && mesh) {
                const std::weak_ptr<Mesh> gone = mesh;
                mesh.reset();
                EXPECT_TRUE(gone.expired()) << "theme " << t << " is freed once another is ridden";
            }
        // What the window's renderer does once it has drawn them.
        for (MeshRenderer* mr : m->gameThemes[static_cast<size_t>(chosen)]->GetComponentsInChildren<MeshRenderer>(true))
            if (mr->mesh->drawOnly && !mr->mesh->listsDropped()) mr->mesh->dropLists();
        lastSeen[chosen] = any;
        previous = chosen;
        // Steps the race after the lists are gone, so the frame has to run without them and still
        // leave the current piece shown.
        r.step();
        EXPECT_TRUE(r.loop()->Alltracks[static_cast<size_t>(r.loop()->Currenttracknumber)]->gameObject().activeSelf());
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_GT(returns, 0);
    EXPECT_GT(repeats, 0);
    for (auto& [t, n] : names) {
        EXPECT_GE(n.size(), 7u) << "theme " << t << " draws its own scenery";
        // Compares each theme's mesh names with every other theme's, so a mesh name shared by two
        // themes fails.
        for (auto& [u, other] : names)
            if (u != t) {
                for (const std::string& name : n) EXPECT_FALSE(other.count(name)) << name;
            }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/PlaceholderBikes.h"
#include "engine/store/Store.h"
#include "game/menu/Menupage.h"
#include "game/menu/Upgradepage.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/CreateAIplayer.h"
#include "game/shared/Createplayer.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIcontrol.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::Recorder;
using lr::test::TestWorld;

namespace {

// The hooks take no arguments, so the controllers reach the current test's recorder through this
// pointer. The fixture sets it before any bike can be made.
Recorder* rec = nullptr;

// Bike controllers that write down every hook they get, and which resource they came from.
template <class Base>
struct Recording : Base {
    // Filled in by the resource's factory after AddComponent returns, so the names in the log
    // depend on Awake coming only later. The hooks below do not call the base class, so the real
    // controllers' own hook code stays out of these tests.
    std::string who;
    std::string from;
    void Awake() override { rec->add(who + ".Awake"); }
    void OnEnable() override { rec->add(who + ".OnEnable"); }
    void Start() override { rec->add(who + ".Start"); }
    void Update() override { rec->add(who + ".Update"); }
    void OnDestroy() override { rec->add(who + ".OnDestroy"); }
};
using PlayerCtl = Recording<Gamecontrol>;
using RiderCtl = Recording<AIcontrol>;

// Members are destroyed in reverse order: the store, then the world, then the recorder. The
// destructor body detaches PlayerPrefs before all of them, so nothing is left pointing at a store
// that is gone.
struct SpawnerTest : ::testing::Test {
    Recorder r;  // outlives the world, whose teardown still calls OnDestroy
    TestWorld w;
    std::unique_ptr<Store> store = Store::openMemory();

    SpawnerTest() {
        rec = &r;
        PlayerPrefs::use(store.get());
        // Static values outlive a test, so a multiplayer choice or a bike index from an earlier
        // one would otherwise decide what spawns here.
        Menupage::IsMultiplayer = false;
        Upgradepage::Bikeindexvalue = 0;
        Gamecontrol::Obj.reset();
        AIcontrol::Obj.reset();
        // Bike resources as the real ones are: both controllers on one body, under a root.
        for (int i = 0; i < Paths::BikeCount; ++i) {
            std::string path = Paths::Bike(i);
            // The path is captured by value because the factory runs later, when this pass of the
            // loop and its local string are gone.
            w.rt.resources().registerPrefab(path, [path] {
                GameObject* root = GameObject::Create(path);
                root->tag = Tags::Player;
                GameObject* body = GameObject::Create("Body", root);
                auto* p = body->AddComponent<PlayerCtl>();
                p->who = "player";
                p->from = path;
                auto* a = body->AddComponent<RiderCtl>();
                a->who = "ai";
                a->from = path;
                return root;
            });
        }
        // The race scene: both spawners at their start positions, turned to show that the
        // bikes come without rotation.
        w.rt.scenes().registerScene("Ingame", 2, [] {
            GameObject* p = GameObject::Create("Createplayer");
            p->transform().setPosition(Vec3(0.0f, 0.5f, 10.0f));
            p->transform().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
            p->AddComponent<Createplayer>();
            GameObject* a = GameObject::Create("CreateAIplayer");
            a->transform().setPosition(Vec3(2.5f, 0.5f, 10.0f));
            a->AddComponent<CreateAIplayer>();
        });
        // An empty scene to go to: loading it takes the race's bikes away with their scene.
        w.rt.scenes().registerScene("Menu", 1, [] {});
    }
    ~SpawnerTest() override { PlayerPrefs::use(nullptr); }

    // By the end of the second tick a new bike has had its Awake, OnEnable and Start and exactly
    // one Update, which is what the hook list in the first test expects. Another tick would add a
    // second Update.
    void loadRace() {
        ASSERT_TRUE(Scenes::LoadScene("Ingame"));
        w.tick();
        w.tick();
    }
    // Matches the name together with the dot at the start of the entry, and keeps the order of the
    // calls.
    std::vector<std::string> hooksOf(const std::string& who) const {
        std::vector<std::string> out;
        for (auto& c : r.calls)
            if (c.rfind(who + ".", 0) == 0) out.push_back(c);
        return out;
    }
};

TEST_F(SpawnerTest, PlayerBikeIsTheGarageChoiceWithOnlyThePlayerController) {
    struct Row {
        int bikeIndex;
        const char* resource;
    };
    // The first and the last bike: the index counts from 0 but the resource names count from 1, so
    // 19 gives SportCar20.
    const Row rows[] = {{0, "SportCar1"}, {19, "SportCar20"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.resource);
        ASSERT_TRUE(Scenes::LoadScene("Menu"));
        w.tick();
        // Clears the log only after the tick that unloads the previous row's race, so that bike's
        // OnDestroy does not show up in this row's hooks.
        r.clear();
        Upgradepage::Bikeindexvalue = row.bikeIndex;
        loadRace();

        GameObject* bike = GameObject::Find("Player");
        ASSERT_NE(bike, nullptr);
        EXPECT_EQ(bike->tag, "Player");
        EXPECT_NEAR(glm::distance(bike->transform().position(), Vec3(0.0f, 0.5f, 10.0f)), 0.0f, 1e-5f);
        // Quat takes w first, so this is the identity; the spawner itself is turned by 90 degrees,
        // and a bike that took over its rotation would fail.
        EXPECT_NEAR(math::angle(bike->transform().rotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-3f);
        EXPECT_EQ(bike->GetComponentInChildren<AIcontrol>(), nullptr);
        auto* ctl = dynamic_cast<PlayerCtl*>(bike->GetComponentInChildren<Gamecontrol>());
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(ctl->from, row.resource);
        EXPECT_EQ(Gamecontrol::Obj.get(), ctl);
        EXPECT_TRUE(hooksOf("ai").empty()) << "the removed controller never ran a step";
        EXPECT_EQ(hooksOf("player"), (std::vector<std::string>{"player.Awake", "player.OnEnable",
                                                               "player.Start", "player.Update"}));
        EXPECT_EQ(GameObject::Find("AIPlayer"), nullptr) << "no AI rider outside multiplayer";
        EXPECT_FALSE(AIcontrol::Obj);
    }
}

TEST_F(SpawnerTest, MultiplayerAddsTheAIRiderOnARandomBike) {
    Menupage::IsMultiplayer = true;
    Upgradepage::Bikeindexvalue = 2;
    // The draw is used as the resource number as it stands, so 7 gives SportCar7, while the
    // player's index 2 below gives SportCar3.
    Random::script({7});  // the AI rider's draw from 1..20
    loadRace();

    GameObject* ai = GameObject::Find("AIPlayer");
    ASSERT_NE(ai, nullptr);
    EXPECT_NEAR(glm::distance(ai->transform().position(), Vec3(2.5f, 0.5f, 10.0f)), 0.0f, 1e-5f);
    EXPECT_EQ(ai->GetComponentInChildren<Gamecontrol>(), nullptr);
    auto* rider = dynamic_cast<RiderCtl*>(ai->GetComponentInChildren<AIcontrol>());
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->from, "SportCar7");
    EXPECT_EQ(AIcontrol::Obj.get(), rider);

    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    auto* ctl = dynamic_cast<PlayerCtl*>(player->GetComponentInChildren<Gamecontrol>());
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->from, "SportCar3");
    EXPECT_EQ(Gamecontrol::Obj.get(), ctl) << "the AI bike's player controller never registers";
    EXPECT_EQ(hooksOf("player").size(), hooksOf("ai").size()) << "one live controller per bike";
}

TEST_F(SpawnerTest, FreeRideAfterMultiplayerFindsTheOldRiderGone) {
    Menupage::IsMultiplayer = true;
    loadRace();
    // Makes sure that there was a rider to lose, without which the later checks would prove
    // nothing.
    ASSERT_TRUE(AIcontrol::Obj);
    ASSERT_TRUE(Scenes::LoadScene("Menu"));
    w.tick();
    EXPECT_FALSE(AIcontrol::Obj) << "the rider went with its scene";
    EXPECT_FALSE(Gamecontrol::Obj);

    Menupage::IsMultiplayer = false;
    loadRace();
    EXPECT_FALSE(AIcontrol::Obj);
    EXPECT_EQ(GameObject::Find("AIPlayer"), nullptr);
    EXPECT_TRUE(Gamecontrol::Obj);
}

TEST_F(SpawnerTest, MissingBikeResourceIsReportedAndNothingSpawns) {
    std::vector<std::string> errors;
    // Collects error messages in a local vector. The old sink must be back before that vector goes
    // out of scope, and it is restored ahead of the checks; a failed ASSERT inside loadRace leaves
    // only loadRace, so the restoring line still runs.
    auto old = Log::setSink([&](LogLevel l, std::string_view s) {
        if (l == LogLevel::Error) errors.emplace_back(s);
    });
    // Index 25 asks for SportCar26, beyond the twenty resources the fixture registers.
    Upgradepage::Bikeindexvalue = 25;
    loadRace();
    Log::setSink(old);
    EXPECT_EQ(GameObject::Find("Player"), nullptr);
    EXPECT_FALSE(Gamecontrol::Obj);
    bool named = false;
    for (auto& e : errors) named = named || e.find("SportCar26") != std::string::npos;
    EXPECT_TRUE(named) << "the error names the missing resource";
}

TEST(PlaceholderBikes, EveryGarageBikeHasAResourceWithBothControllers) {
    TestWorld w;
    registerPlaceholderBikes(w.rt.resources());
    for (int i = 0; i < Paths::BikeCount; ++i) {
        GameObject* bike = Instantiate(Paths::Bike(i));
        ASSERT_NE(bike, nullptr) << Paths::Bike(i);
        EXPECT_EQ(bike->tag, "Player");
        EXPECT_NE(bike->GetComponentInChildren<Gamecontrol>(), nullptr);
        EXPECT_NE(bike->GetComponentInChildren<AIcontrol>(), nullptr);
    }
    // Indices 0 to 19 end at SportCar20, so one more would be a resource that no index can name.
    EXPECT_FALSE(w.rt.resources().has("SportCar21"));
}

}  // namespace

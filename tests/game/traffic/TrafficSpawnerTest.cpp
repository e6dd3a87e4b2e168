// The spawner: the first ten vehicles, the spawn tick, lanes on one-way and two-way roads,
// the ramp vehicle's exception, reuse from the pool, template numbers, the density
// schedule, coin rows and pickups.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Autopilot.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "game/menu/Menupage.h"
#include "game/traffic/Checkbooster.h"
#include "game/traffic/Coinset.h"
#include "game/traffic/TrafficFixture.h"

namespace lr::test {
namespace {

MovingAICar* carOf(const Ref<GameObject>& root) {
    return root->transform().child(0)->gameObject().GetComponent<MovingAICar>();
}

TEST(TrafficSpawner, ASlowRiderSeesOnlyTheFirstTenVehicles) {
    TrafficWorld t;
    GameObject* player = t.runner(30.0f);  // exactly 30 is not faster than 30
    AIvehilcecontrol* s = t.liveSpawner(player);
    t.ride(0.1);
    EXPECT_TRUE(s->Allvehilces.empty()) << "the ten wait 0.15 s";
    t.ride(0.1);
    ASSERT_EQ(s->Allvehilces.size(), 10u);
    const float playerAt = 0.16f * 30.0f;  // where the player was when the ten woke
    std::vector<float> ahead;
    for (auto& root : s->Allvehilces) {
        const Vec3 p = root->transform().position();
        ahead.push_back(p.z - playerAt);
        EXPECT_LE(std::fabs(p.x), 4.0f);
        EXPECT_FALSE(carOf(root)->Istwoway) << "nothing is oncoming on a one-way road";
    }
    std::sort(ahead.begin(), ahead.end());
    for (size_t i = 0; i < ahead.size(); ++i)
        EXPECT_NEAR(ahead[i], 250.0f + 50.0f * static_cast<float>(i), 0.7f);
    EXPECT_EQ(s->Allvehiclesrigidbodies.size(), 10u);

    t.ride(12.0);
    EXPECT_EQ(s->Allvehilces.size(), 10u);
    EXPECT_TRUE(s->Coinsets.empty());
    EXPECT_TRUE(s->Boosters.empty());
}

TEST(TrafficSpawner, TwoWayLinesCarryOncomingTrafficOnTheLeftOnly) {
    TrafficWorld t;
    Menupage::Checkistwoway = true;
    GameObject* player = t.runner(45.0f);
    AIvehilcecontrol* s = t.liveSpawner(player);
    EXPECT_TRUE(AIvehilcecontrol::Istwoway);
    t.ride(8.0);
    ASSERT_GT(s->Allvehilces.size(), 15u);
    for (auto& root : s->Allvehilces) {
        MovingAICar* car = carOf(root);
        const float x = root->transform().position().x;
        if (car->Rampobj) {
            EXPECT_FALSE(car->Istwoway);
            EXPECT_GE(x, 0.0f);
            continue;
        }
        EXPECT_TRUE(x == -4.0f || x == -2.0f || x == 0.0f || x == 2.0f || x == 4.0f) << x;
        EXPECT_EQ(car->Istwoway, x < 0.0f) << x;
    }
    EXPECT_FALSE(s->Coinsets.empty());
    EXPECT_FALSE(s->Boosters.empty());
}

// Drawn on the oncoming side, the ramp vehicle moves over and drives forwards, whether it
// is new or taken from the pool.
TEST(TrafficSpawner, TheRampVehicleDrawnOncomingDrivesForwardsOnTheRight) {
    for (bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "reused" : "new");
        TrafficWorld t;
        Menupage::Checkistwoway = true;  // the spawner takes it up as it is made
        Gamecontrol::Intronow = false;
        GameObject* player = t.runner(0.0f);
        AIvehilcecontrol* s = t.handSpawner(player);
        ASSERT_TRUE(AIvehilcecontrol::Istwoway);
        MovingAICar* car = nullptr;
        if (reused) {
            car = t.vehicle(14, Vec3(0.0f, 0.0f, -500.0f));
            for (int i = 0; i < 20; ++i)
                t.vehicle(1, Vec3(0.0f, 0.0f, -600.0f - 20.0f * static_cast<float>(i)));
            t.step();  // they all fall behind and pool themselves, the transporter first
            ASSERT_EQ(s->Poolvehicles.size(), 21u);
            ASSERT_EQ(s->Poolvehicles[0].get(), &car->gameObject());
            Random::script({0});  // line -4
        } else {
            Random::script({0, 14});  // line -4, the transporter
        }
        s->CreatePlayernow();
        if (!reused) car = carOf(s->Allvehilces.back());
        ASSERT_TRUE(car->Rampobj);
        EXPECT_FALSE(car->Istwoway);
        const float x = car->transform().position().x;
        EXPECT_TRUE(x >= 0.0f && x <= 4.0f) << x;
        t.step(2);
        EXPECT_NEAR(TrafficWorld::yaw(car), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(TrafficWorld::vz(car), 20.0f);
    }
}

TEST(TrafficSpawner, ThePoolIsUsedOnlyPastTwentyVehicles) {
    TrafficWorld t;
    GameObject* player = t.runner(0.0f, Vec3(0.0f, 0.0f, 1000.0f));
    AIvehilcecontrol* s = t.handSpawner(player);
    for (int i = 0; i < 20; ++i) t.vehicle(1 + i % 15, Vec3(0.0f, 0.0f, 10.0f * static_cast<float>(i)));
    t.step();
    ASSERT_EQ(s->Poolvehicles.size(), 20u);

    s->CreatePlayernow();
    EXPECT_EQ(s->Allvehilces.size(), 1u) << "twenty waiting: still a new one";
    EXPECT_EQ(s->Poolvehicles.size(), 20u);

    t.vehicle(2, Vec3(0.0f));
    t.step();
    ASSERT_EQ(s->Poolvehicles.size(), 21u);
    GameObject* first = s->Poolvehicles[0].get();
    player->transform().setPosition(Vec3(0.0f, 0.0f, 1100.0f));  // clear of the one just placed
    s->CreatePlayernow();
    EXPECT_EQ(s->Allvehilces.size(), 1u) << "twenty-one waiting: the first is reused";
    EXPECT_EQ(s->Poolvehicles.size(), 20u);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_NEAR(first->transform().position().z, 1100.0f + s->randomgap, 1e-3f);
    EXPECT_TRUE(std::none_of(s->Poolvehicles.begin(), s->Poolvehicles.end(),
                             [&](const Ref<GameObject>& r) { return r.get() == first; }));
}

// On a road that must be the same however it is ridden, every placement draws its template,
// and the pool gives back only a vehicle of that template: with none waiting a new one is made
// and the pool is left as it was. The transporter's ramp rule holds either way.
TEST(TrafficSpawner, OnTheSameRoadAPooledVehicleComesBackOnlyAsTheTemplateDrawn) {
    TrafficWorld t;
    Menupage::Checkistwoway = true;  // the spawner takes it up as it is made
    Gamecontrol::Intronow = false;
    GameObject* player = t.runner(0.0f);
    AIvehilcecontrol* s = t.handSpawner(player);
    ASSERT_TRUE(AIvehilcecontrol::Istwoway);
    s->Sameroad = true;
    auto place = [&](int line, int n) {  // line: index into -4, -2, 0, 2, 4
        const bool redrawn = s->Vehicleindex.size() <= 15u &&
                             std::count(s->Vehicleindex.begin(), s->Vehicleindex.end(), n) > 0;
        Random::script({static_cast<double>(line), static_cast<double>(n)});
        if (redrawn) Random::script({static_cast<double>(n)});
        s->CreatePlayernow();
        Random::clearScript();
    };
    auto templateOf = [](const GameObject* vehicle) {
        return vehicle->transform().parent()->gameObject().name;
    };
    auto passAll = [&](float z) {  // the player leaps ahead and every vehicle pools itself
        player->transform().setPosition(Vec3(0.0f, 0.0f, z));
        t.ride(1.1);
    };
    // Drawn on the oncoming side, the transporter still drives forwards, on the right.
    auto forwardsOnTheRight = [&](MovingAICar* car) {
        ASSERT_TRUE(car->gameObject().activeSelf());
        EXPECT_FALSE(car->Istwoway);
        const float x = car->transform().position().x;
        EXPECT_TRUE(x >= 0.0f && x <= 4.0f) << x;
        t.step(2);
        EXPECT_NEAR(TrafficWorld::yaw(car), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(TrafficWorld::vz(car), 20.0f);
    };
    for (int n = 1; n <= 13; ++n) place(4, n);
    for (int n = 1; n <= 8; ++n) place(4, n);  // 21, and no transporter (14) among them
    passAll(10000.0f);
    ASSERT_EQ(s->Poolvehicles.size(), 21u);

    place(0, 14);
    ASSERT_EQ(s->Allvehilces.size(), 22u) << "no transporter waiting: a new one";
    EXPECT_EQ(s->Poolvehicles.size(), 21u);
    MovingAICar* transporter = carOf(s->Allvehilces.back());
    EXPECT_EQ(s->Allvehilces.back()->name, "Vehicle14");
    forwardsOnTheRight(transporter);

    auto firstPooled = [&](const std::string& name) -> GameObject* {
        for (const auto& v : s->Poolvehicles)
            if (templateOf(v.get()) == name) return v.get();
        return nullptr;
    };
    GameObject* bus = firstPooled("Vehicle3");
    ASSERT_NE(bus, nullptr);
    place(1, 3);
    EXPECT_EQ(s->Allvehilces.size(), 22u) << "the first of the two waiting comes back";
    EXPECT_EQ(s->Poolvehicles.size(), 20u);
    EXPECT_TRUE(bus->activeSelf());
    EXPECT_FLOAT_EQ(bus->transform().position().x, -2.0f);
    EXPECT_EQ(s->Vehicleindex.size(), 23u) << "every placement drew its template";

    t.step(2);
    EXPECT_NEAR(TrafficWorld::vz(bus->GetComponent<MovingAICar>()), -20.0f, 1e-3f) << "oncoming";
    passAll(20000.0f);
    ASSERT_EQ(s->Poolvehicles.size(), 22u);
    place(0, 14);
    EXPECT_EQ(s->Allvehilces.size(), 22u) << "the transporter comes back";
    forwardsOnTheRight(transporter);
}

// A rider only just over 30 gains a few units a tick on the traffic, so each tick's vehicle
// would land on the last one placed. One on the same line goes ahead of it, past the probe's
// reach, and both drive on at full speed on their lines; one beside it stays where it fell.
TEST(TrafficSpawner, AVehicleIsNeverPlacedOnTopOfTheLastOne) {
    struct Case {
        const char* what;
        int first, second;  // templates
        double secondX;
        bool pushed;
    };
    const Case cases[] = {
        {"a coach behind a bus on its line", 11, 12, 2.0, true},
        {"a hatchback beside a hatchback", 1, 1, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficWorld t;
        Gamecontrol::Intronow = false;
        GameObject* player = t.runner(31.0f);
        AIvehilcecontrol* s = t.handSpawner(player);
        auto place = [&](double x, int n) {
            const bool drawnBefore = std::count(s->Vehicleindex.begin(), s->Vehicleindex.end(), n) > 0;
            Random::script({x, static_cast<double>(n)});
            if (drawnBefore) Random::script({static_cast<double>(n)});  // its one redraw
            s->CreatePlayernow();
            return carOf(s->Allvehilces.back());
        };
        MovingAICar* a = place(2.0, c.first);
        t.ride(0.45);  // the densest tick
        const float expected = player->transform().position().z + s->randomgap;
        MovingAICar* b = place(c.secondX, c.second);
        ASSERT_NE(a, b);
        auto span = [](MovingAICar* car) {  // along the road, of its body colliders
            std::pair<float, float> z(1e9f, -1e9f);
            for (Collider* col : car->Bodyobj->GetComponentsInChildren<Collider>()) {
                z.first = std::min(z.first, col->bounds().min().z);
                z.second = std::max(z.second, col->bounds().max().z);
            }
            return z;
        };
        if (c.pushed) {
            EXPECT_GE(span(b).first, span(a).second + AIvehilcecontrol::kSpawnClearance - 1e-3f);
        } else {
            EXPECT_NEAR(b->transform().position().z, expected, 1e-3f);
        }
        t.ride(2.0);
        for (MovingAICar* car : {a, b}) {
            EXPECT_FLOAT_EQ(TrafficWorld::vz(car), 20.0f);
            EXPECT_FALSE(car->Isslowdown);
        }
        EXPECT_FLOAT_EQ(a->transform().position().x, 2.0f) << "nobody was shoved off its line";
        EXPECT_FLOAT_EQ(b->transform().position().x, static_cast<float>(c.secondX));
    }
}

// Until more numbers than templates are drawn, a number already drawn gets one redraw, which
// stands whatever it is; from the sixteenth on the draw stands as it is.
TEST(TrafficSpawner, TemplateNumbersRedrawOnceForTheFirstSixteen) {
    TrafficWorld t;
    AIvehilcecontrol* s = t.handSpawner(nullptr);
    struct Case {
        std::vector<double> draws;
        int expected;
    };
    const Case firsts[] = {
        {{3}, 3},     // new
        {{3, 3}, 3},  // a repeat, redrawn to the same: taken
        {{5}, 5},
        {{3, 9}, 9},  // a repeat, redrawn
    };
    for (const Case& c : firsts) {
        Random::clearScript();
        for (double d : c.draws) Random::script({d});
        EXPECT_EQ(s->GetNumber(), c.expected);
    }
    while (s->Vehicleindex.size() < 15) s->Vehicleindex.push_back(7);
    Random::script({7, 8});
    EXPECT_EQ(s->GetNumber(), 8) << "the sixteenth still gets its redraw";
    Random::script({7, 8});
    EXPECT_EQ(s->GetNumber(), 7) << "the seventeenth does not";
    Random::clearScript();
    for (int i = 0; i < 200; ++i) {
        const int n = s->GetNumber();
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 15);
    }
}

// The density schedule: one step 1 s after the start and every 60 s after, each shortening
// the gap by 5 and the tick by 0.15 s (one-way) or 0.05 s (two-way), down to 15 and 0.45 s.
TEST(TrafficSpawner, TrafficThickensToItsDensestOnSchedule) {
    struct Row {
        double at;
        float gap, tick;
    };
    const Row oneWay[] = {{0.5, 40, 1.0f},    {1.5, 35, 0.85f},   {61.5, 30, 0.7f},   {121.5, 25, 0.55f},
                          {181.5, 20, 0.45f}, {241.5, 15, 0.45f}, {301.5, 15, 0.45f}, {361.5, 15, 0.45f}};
    const Row twoWay[] = {{0.5, 50, 0.8f},   {1.5, 45, 0.75f},   {61.5, 40, 0.7f},  {121.5, 35, 0.65f},
                          {181.5, 30, 0.6f}, {241.5, 25, 0.55f}, {301.5, 20, 0.5f}, {361.5, 15, 0.45f}};
    for (bool twoway : {false, true}) {
        SCOPED_TRACE(twoway ? "two-way" : "one-way");
        TrafficWorld t;
        Menupage::Checkistwoway = twoway;
        AIvehilcecontrol* s = t.liveSpawner(t.runner(0.0f));
        for (const Row& r : twoway ? twoWay : oneWay) {
            t.ride(r.at - t.time());
            SCOPED_TRACE(r.at);
            EXPECT_NEAR(s->randomgap, r.gap, 1e-3f);
            EXPECT_NEAR(s->AIgeneratetime, r.tick, 1e-4f);
            EXPECT_TRUE(s->IsInvoking("CheckPlayerspeed"));
        }
    }
}

TEST(TrafficSpawner, TheSpaceBarThickensTrafficAtOnce) {
    TrafficWorld t;
    AIvehilcecontrol* s = t.liveSpawner(t.runner(0.0f));
    t.ride(1.5);
    ASSERT_FLOAT_EQ(s->randomgap, 35.0f);
    t.input->feedKey(KeyCode::Space, true);
    t.step();
    EXPECT_FLOAT_EQ(s->randomgap, 30.0f);
    EXPECT_NEAR(s->AIgeneratetime, 0.7f, 1e-5f);
}

TEST(TrafficSpawner, SpawnTicksPlaceVehicleAndCoinRowAheadOfAFastRider) {
    TrafficWorld t;
    GameObject* player = t.runner(40.0f);
    AIvehilcecontrol* s = t.liveSpawner(player);
    t.ride(0.5);
    const float offset = s->offsetvalue;
    EXPECT_NEAR(offset, 700.0f, 1e-3f);
    t.ride(1.6);  // the first tick at 1 s, the next 0.85 s later
    ASSERT_EQ(s->Allvehilces.size(), 12u);
    ASSERT_EQ(s->Coinsets.size(), 2u);
    const float zAtTick = 40.0f * 1.04f;  // the spawner started with the first frame
    EXPECT_NEAR(s->Allvehilces[10]->transform().position().z, zAtTick + 40.0f + offset, 0.5f);
    EXPECT_NEAR(s->Coinsets[0]->transform().position().z, zAtTick + 250.0f, 0.5f);
    EXPECT_NEAR(s->Coinsets[0]->transform().position().y, 0.0f, 1e-4f);
}

TEST(TrafficSpawner, FiveCoinRowsAreReusedOnlyOnceBehindThePlayer) {
    TrafficWorld t;
    GameObject* player = t.runner(0.0f);
    AIvehilcecontrol* s = t.handSpawner(player);
    for (int i = 0; i < 5; ++i) s->Createcoins();
    ASSERT_EQ(s->Coinsets.size(), 5u);
    EXPECT_TRUE(s->Stopcreatingcoins);
    std::vector<Vec3> before;
    for (auto& g : s->Coinsets) before.push_back(g->transform().position());

    s->Createcoins();  // all five are still ahead: nothing is placed
    EXPECT_EQ(s->Coinsets.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(s->Coinsets[i]->transform().position(), before[i]);

    player->transform().setPosition(Vec3(0.0f, 0.0f, 400.0f));  // all behind now, by 150
    auto* second = s->Coinsets[1]->GetComponent<Coinset>();
    s->Coinsets[0]->transform().setPosition(Vec3(0.0f, 0.0f, 360.0f));  // only 40 behind
    second->Allcoins[0]->transform().setLocalScale(Vec3(0.0f));         // the bike took a coin
    s->Createcoins();
    EXPECT_NEAR(s->Coinsets[1]->transform().position().z, 650.0f, 1e-3f);
    EXPECT_EQ(second->Allcoins[0]->transform().localScale(), Vec3(1.0f)) << "dealt again";
    EXPECT_NEAR(s->Coinsets[0]->transform().position().z, 360.0f, 1e-3f);
}

TEST(TrafficSpawner, PickupsComeFarAheadAndCollectedOnesReturn) {
    TrafficWorld t;
    GameObject* player = t.runner(40.0f);
    AIvehilcecontrol* s = t.handSpawner(player);
    s->CheckBoosters();
    ASSERT_EQ(s->Boosters.size(), 1u);
    EXPECT_EQ(s->Boosters[0]->transform().position().z, 800.0f);
    EXPECT_EQ(s->Boosters[0]->transform().position().y, 1.0f);
    for (int i = 0; i < 30; ++i) {
        const float d = s->Boosteraddeddistance;
        EXPECT_TRUE(d >= 1000.0f && d <= 1499.0f && d == std::floor(d)) << d;
        s->CreateBoosters();
    }
    EXPECT_EQ(s->Boosters.size(), 5u) << "only five ever exist";
    EXPECT_TRUE(s->Stopcreatingboosters);

    GameObject* taken = s->Boosters[2].get();
    taken->SetActive(false);  // the bike rode through it
    const float next = s->Boosteraddeddistance;
    s->CheckBoosters();
    EXPECT_TRUE(taken->activeSelf());
    EXPECT_EQ(taken->transform().position().z, next);

    player->GetComponent<Rigidbody>()->setVelocity(Vec3(0.0f, 0.0f, 20.0f));
    taken->SetActive(false);
    s->CheckBoosters();
    EXPECT_FALSE(taken->activeSelf()) << "a slow rider gets no pickups";
}

// Ridden in the race scene as built, to the results page through the pause page's buttons:
// every engine loop and siren of the traffic, driving or pooled, is silent there.
TEST(TrafficSpawner, TheResultsPageSilencesEveryVehicle) {
    TrafficRace r;
    r.w.rt.addSystem(std::make_unique<Autopilot>());  // rides through the HUD's own buttons
    UIcontrol* hud = r.loadAndStart();
    r.ride(25.0);
    AIvehilcecontrol* s = r.spawner();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(Gamecontrol::Gamestopnow) << "the ride must reach the pause page unhurt";
    ASSERT_FALSE(s->Poolvehicles.empty()) << "some vehicles were passed and pooled";
    int sounding = 0;
    for (auto& root : s->Allvehilces)
        if (carOf(root)->Thisaudio->isPlaying()) ++sounding;
    ASSERT_GT(sounding, 0);

    ASSERT_TRUE(r.ui->click("Showpauseset"));
    ASSERT_TRUE(r.ui->click("Homeclicked"));
    ASSERT_TRUE(shown(hud->Levelcompleteset));
    r.ride(0.5);
    for (auto& root : s->Allvehilces) {
        const MovingAICar* car = carOf(root);
        SCOPED_TRACE(root->name);
        EXPECT_FALSE(car->Thisaudio->isPlaying());
        if (car->Siresound) {
            EXPECT_FALSE(car->Siresound->isPlaying());
        }
    }
}

}  // namespace
}  // namespace lr::test

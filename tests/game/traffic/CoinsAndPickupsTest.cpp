// Coin rows, the magnet and its loose coins, and the booster/magnet pickup: dealing,
// drifting, the magnet band, retirement behind the player, and freezing on a halt.
#include <gtest/gtest.h>

#include <set>

#include "app/Autopilot.h"
#include "engine/anim/Animator.h"
#include "game/race/RotateScript.h"
#include "game/traffic/Checkbooster.h"
#include "game/traffic/Coinset.h"
#include "game/traffic/TrafficFixture.h"

namespace lr::test {
namespace {

Coinset* row(Vec3 at) {
    return Instantiate(Paths::Coinset, at)->GetComponent<Coinset>();
}

int shown(const Coinset* set) {
    int n = 0;
    for (auto& c : set->Allcoins) n += c->activeSelf() && c->transform().localScale() != Vec3(0.0f);
    return n;
}

// Before each coin a fresh draw from 2 .. count - 1; a coin shows while its index is below
// the draw, and the first draw not above the index ends the row.
TEST(CoinsAndPickups, ARowDealsItsCoinsFromTheFront) {
    TrafficWorld t;
    struct Case {
        std::vector<double> draws;
        int shown;
    };
    const Case cases[] = {
        {{2, 2, 2}, 2},     // the first two always show
        {{7, 7, 7, 3}, 3},  // the fourth draw is not above 3
        {{7, 7, 7, 7, 7, 7, 7, 7}, 7},
    };
    Coinset* set = row(Vec3(0.0f));
    for (const Case& c : cases) {
        for (double d : c.draws) Random::script({d});
        set->Resetelements();
        Random::clearScript();
        EXPECT_EQ(shown(set), c.shown);
        for (int i = 0; i < static_cast<int>(set->Allcoins.size()); ++i) {
            const bool on = i < c.shown;
            EXPECT_EQ(set->Allcoins[static_cast<size_t>(i)]->activeSelf(), on) << i;
            EXPECT_EQ(set->Allanimators[static_cast<size_t>(i)]->enabled() || !on, true);
        }
    }
    for (int i = 0; i < 200; ++i) {
        set->Resetelements();
        ASSERT_GE(shown(set), 2);
        ASSERT_TRUE(set->Allcoins[0]->activeSelf() && set->Allcoins[1]->activeSelf());
    }
}

// A row placed 250 ahead drifts once a check finds it more than 100 ahead: only riders
// slower than 150 ever see it drift.
TEST(CoinsAndPickups, RowsDriftOnlyForRidersSlowerThan150) {
    for (float speed : {100.0f, 160.0f}) {
        SCOPED_TRACE(speed);
        TrafficWorld t;
        Gamecontrol* bike = t.ridingBike(speed);
        bike->speed = speed;
        Gamecontrol::Accel = true;
        Coinset* set = row(bike->transform().position() + Vec3(0.0f, 0.0f, 250.0f));
        t.ride(1.1);
        EXPECT_EQ(set->Movenow, speed < 150.0f);
        t.step();
        EXPECT_NEAR(set->_Coinsetrigidbody->velocity().z, speed < 150.0f ? 25.0f : 0.0f, 1e-3f);
        t.ride(4.0);
        if (speed >= 150.0f) {
            EXPECT_FALSE(set->Movenow);
        }
    }
}

// With the magnet on, each shown coin of a drifting row goes as it passes 20..30 ahead of
// the bike, whatever its sideways distance, and counts once; its loose twin flies to the
// bike and counts nothing more.
TEST(CoinsAndPickups, TheMagnetTakesEachShownCoinOnceInItsBand) {
    TrafficWorld t;
    Gamecontrol* bike = t.ridingBike(60.0f);
    bike->speed = 60.0f;
    Gamecontrol::Accel = true;
    Coinpool* pool = GameObject::Create("Coinpool")->AddComponent<Coinpool>();
    t.step();
    ASSERT_EQ(pool->Allcoins.size(), 10u);
    Coinset* set = row(bike->transform().position() + Vec3(4.0f, 0.0f, 250.0f));
    Random::script({7, 7, 7, 7, 3});  // four coins shown
    set->Resetelements();
    Random::clearScript();
    t.ride(1.2);
    ASSERT_TRUE(set->Movenow);
    bike->EnableMagnet();
    Gamecontrol::Collectedcoins = 0;

    std::vector<bool> was(set->Allcoins.size());
    for (size_t i = 0; i < was.size(); ++i) was[i] = set->Allcoins[i]->activeSelf();
    int taken = 0, flying = 0;
    for (int step = 0; step < 600 && taken < 4; ++step) {
        t.step();
        const float bz = simulated(bike).z;
        for (size_t i = 0; i < was.size(); ++i) {
            const bool now = set->Allcoins[i]->activeSelf();
            if (was[i] && !now) {
                ++taken;
                const float ahead = set->Allcoins[i]->transform().position().z - bz;
                EXPECT_GT(ahead, 20.0f);
                EXPECT_LT(ahead, 30.0f);
            }
            was[i] = now;
        }
        int f = 0;
        for (auto& c : pool->Allcoins) f += c->activeSelf();
        flying = std::max(flying, f);
        if (Gamecontrol::Gamestopnow) break;
    }
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(Gamecontrol::Collectedcoins, 4);
    EXPECT_GE(flying, 1);
    t.ride(2.0);  // the loose coins reach the bike and vanish without counting
    for (auto& c : pool->Allcoins) EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(Gamecontrol::Collectedcoins, 4);
}

TEST(CoinsAndPickups, TheEleventhMagnetCoinCountsWithoutATwin) {
    TrafficWorld t;
    Gamecontrol* bike = t.ridingBike();
    Coinpool* pool = GameObject::Create("Coinpool")->AddComponent<Coinpool>();
    t.step();
    for (int i = 0; i < 10; ++i) pool->Enablecoinnow(Vec3(0.0f, 1.0f, 500.0f + static_cast<float>(i)));
    for (auto& c : pool->Allcoins) ASSERT_TRUE(c->activeSelf());
    pool->Enablecoinnow(Vec3(0.0f, 1.0f, 600.0f));  // nothing left to send
    for (auto& c : pool->Allcoins) EXPECT_LT(c->transform().position().z, 600.0f);

    // A row's coin in the band still counts, and one the bike already took does not.
    Coinset* set = row(Vec3(3.0f, 0.0f, 300.0f));  // clear of the bike until moved into the band
    t.step();
    set->Movenow = true;
    Gamecontrol::Magnetpower = true;
    Gamecontrol::Collectedcoins = 0;
    const float bz = bike->transform().position().z;
    set->transform().setPosition(
        Vec3(3.0f, 0.0f, bz + 25.0f - set->Allcoins[0]->transform().localPosition().z));
    set->Allcoins[1]->transform().setPosition(Vec3(3.0f, 1.0f, bz + 26.0f));
    set->Allcoins[1]->transform().setLocalScale(Vec3(0.0f));  // touched by the bike already
    for (size_t i = 2; i < set->Allcoins.size(); ++i) set->Allcoins[i]->SetActive(false);
    set->LateUpdate();
    EXPECT_EQ(Gamecontrol::Collectedcoins, 1);
    EXPECT_FALSE(set->Allcoins[0]->activeSelf());
    EXPECT_TRUE(set->Allcoins[1]->activeSelf()) << "counted when it was touched, not again";
}

TEST(CoinsAndPickups, RowsRetireBehindThePlayerUntilDealtAgain) {
    TrafficWorld t;
    GameObject* player = t.runner(0.0f, Vec3(0.0f, 0.0f, 80.0f));
    Coinset* set = row(Vec3(0.0f, 0.0f, 40.0f));
    set->Playerobj = player;
    t.ride(1.1);
    EXPECT_TRUE(set->IsInvoking("CheckPlayerDistance")) << "40 behind is not past 50";
    player->transform().setPosition(Vec3(0.0f, 0.0f, 200.0f));
    t.ride(2.1);
    EXPECT_FALSE(set->IsInvoking("CheckPlayerDistance"));
    EXPECT_FALSE(set->Movenow);
    EXPECT_FALSE(set->Allanimators[0]->enabled());
    set->Resetelements();
    EXPECT_TRUE(set->IsInvoking("CheckPlayerDistance"));
    EXPECT_TRUE(set->Allanimators[0]->enabled());
}

TEST(CoinsAndPickups, APickupIsAMagnetFiveTimesInNine) {
    TrafficWorld t;
    struct Case {
        double draw;
        const char* tag;
    };
    const Case cases[] = {{1, Tags::Booster}, {4, Tags::Booster}, {5, Tags::Magnet}, {9, Tags::Magnet}};
    GameObject* pickup = Instantiate(Paths::Booster, Vec3(0.0f, 1.0f, 0.0f));
    auto* b = pickup->GetComponent<Checkbooster>();
    for (const Case& c : cases) {
        pickup->SetActive(false);
        Random::script({c.draw});
        pickup->SetActive(true);
        EXPECT_EQ(pickup->tag, c.tag);
        EXPECT_EQ(b->Magnetobj->activeSelf(), std::string(c.tag) == Tags::Magnet);
        EXPECT_EQ(b->Boosterobj->activeSelf(), std::string(c.tag) == Tags::Booster);
        EXPECT_FALSE(b->Movenow);
    }
    int magnets = 0;
    Random::clearScript();
    for (int i = 0; i < 900; ++i) {
        pickup->SetActive(false);
        pickup->SetActive(true);
        magnets += pickup->tag == Tags::Magnet;
    }
    EXPECT_NEAR(magnets / 900.0, 5.0 / 9.0, 0.06);
}

TEST(CoinsAndPickups, APickupDriftsFarAheadAndHidesItselfBehind) {
    TrafficWorld t;
    GameObject* player = t.runner(0.0f);
    Gamecontrol::Obj.reset();
    GameObject* pickup = Instantiate(Paths::Booster, Vec3(0.0f, 1.0f, 80.0f));
    auto* b = pickup->GetComponent<Checkbooster>();
    b->Playerobj = player;
    t.ride(1.1);
    EXPECT_TRUE(b->Movenow);
    t.step();
    EXPECT_NEAR(b->_Currentboosterrigidbody->velocity().z, 25.0f, 1e-3f);
    player->transform().setPosition(Vec3(0.0f, 0.0f, pickup->transform().position().z + 150.0f));
    t.ride(2.1);
    EXPECT_FALSE(pickup->activeSelf()) << "free for the spawner again";
}

// On a halt, rows and pickups stop at once; the traffic keeps its speed for a second.
TEST(CoinsAndPickups, AHaltFreezesCoinsAndPickupsAtOnceAndTrafficASecondLater) {
    TrafficWorld t;
    Gamecontrol* bike = t.ridingBike();
    AIvehilcecontrol* s = t.handSpawner(&bike->gameObject());
    s->CreatePlayernow();
    MovingAICar* car = s->Allvehilces[0]->transform().child(0)->gameObject().GetComponent<MovingAICar>();
    Coinset* set = row(Vec3(0.0f, 0.0f, 300.0f));
    GameObject* pickup = Instantiate(Paths::Booster, Vec3(0.0f, 1.0f, 900.0f));
    t.step();
    set->Movenow = true;
    pickup->GetComponent<Checkbooster>()->Movenow = true;
    t.step(3);
    ASSERT_NEAR(set->_Coinsetrigidbody->velocity().z, 25.0f, 1e-3f);
    ASSERT_FLOAT_EQ(TrafficWorld::vz(car), 20.0f);

    bike->Stopgamenow();
    t.step();
    EXPECT_TRUE(set->_Coinsetrigidbody->isKinematic());
    EXPECT_TRUE(pickup->GetComponent<Rigidbody>()->isKinematic());
    const float setZ = set->transform().position().z;
    t.ride(0.9);
    EXPECT_FLOAT_EQ(set->transform().position().z, setZ);
    EXPECT_FALSE(car->Myrigidbody->isKinematic());
    EXPECT_FLOAT_EQ(TrafficWorld::vz(car), 20.0f) << "not driven any more, but still rolling";
    t.ride(0.2);
    EXPECT_TRUE(car->Myrigidbody->isKinematic());

    bike->Resumegamenow();
    t.step();
    EXPECT_FALSE(car->Myrigidbody->isKinematic());
    EXPECT_FALSE(set->_Coinsetrigidbody->isKinematic());
    EXPECT_FLOAT_EQ(TrafficWorld::vz(car), 20.0f);
}

// Everything that spins in a ride of the race scene as built (the coins of the rows, the
// pickups, the bike's magnet effect) turns at 50 degrees a second, one way or the other.
TEST(CoinsAndPickups, EverythingThatSpinsInARideTurnsAtFiftyDegreesASecond) {
    TrafficRace r;
    r.w.rt.addSystem(std::make_unique<Autopilot>());
    r.loadAndStart();
    r.ride(12.0);
    ASSERT_FALSE(r.spawner()->Coinsets.empty());
    ASSERT_FALSE(r.spawner()->Boosters.empty());
    std::set<std::string> spinning;
    for (GameObject* root : r.w.rt.rootObjects())
        for (RotateScript* spin : root->GetComponentsInChildren<RotateScript>(true)) {
            spinning.insert(spin->gameObject().name);
            EXPECT_EQ(std::abs(spin->counterwise), 1) << spin->gameObject().name << " under " << root->name;
        }
    EXPECT_GE(spinning.size(), 3u) << "coins, pickups and the bike's magnet";
}

}  // namespace
}  // namespace lr::test

// What the player's bike touches and rides through: traffic and the crash sequence, scrapes,
// ramps and stunts, overtaking zones, coins, boosters, magnets and checkpoints.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/traffic/TrafficFixture.h"

namespace lr::test {
namespace {

using Kind = UIcontrol::Missiondata::Missiontype;

/// The traffic world with a bare HUD (it never starts: no countdown, no music) holding the
/// panels the bike's contacts switch, and the player's bike already riding.
struct ContactWorld : TrafficWorld {
    UIcontrol* hud = nullptr;
    Gamecontrol* bike = nullptr;

    explicit ContactWorld(float maxspeed = 50.0f) {
        GameObject* h = GameObject::Create("HUD");
        hud = h->AddComponent<UIcontrol>();
        hud->setEnabled(false);
        hud->Ingamecontrols = GameObject::Create("Ingamecontrols", h);
        GameObject* glass = GameObject::Create("Glasseffectimage", h);
        hud->Glasseffectimage = glass->AddComponent<Image>();
        glass->SetActive(false);
        GameObject* resume = GameObject::Create("Resumpageset", h);
        resume->SetActive(false);
        hud->Resumpageset = resume;
        // Both score labels start hidden, so shownScores counts only those that a contact has
        // switched on.
        for (int i = 0; i < 2; ++i) {
            GameObject* label = GameObject::Create("Scoretext", h);
            hud->Scoretexts.push_back(label->AddComponent<Text>());
            label->SetActive(false);
        }
        bike = ridingBike(maxspeed);
    }

    /// Holds the bike at `v` along the road (the accelerator down against its top speed).
    void cruise(float v) {
        bike->Maxspeed = v;
        bike->speed = v;
        Gamecontrol::Accel = true;
    }
    float z() const { return bike->transform().position().z; }

    /// A collider tagged `tag` the handlers can be handed directly.
    Collider& zone(const char* tag, const char* name = "Zone") {
        GameObject* g = GameObject::Create(name);
        g->tag = tag;
        g->transform().setPosition(Vec3(50.0f, 0.0f, 0.0f));  // well off the road
        auto* c = g->AddComponent<SphereCollider>();
        c->isTrigger = true;
        return *c;
    }
    // Fills in just the collider and the object and calls the bike's handler directly, with no
    // physics step. The result therefore depends only on the tag and on the state the test has
    // set.
    void touch(const char* tag) {
        GameObject* g = GameObject::Create(std::string("Touched ") + tag);
        g->tag = tag;
        g->transform().setPosition(Vec3(-50.0f, 0.0f, 0.0f));
        Collision c;
        c.collider = g->AddComponent<BoxCollider>();
        c.gameObject = g;
        bike->OnCollisionEnter(c);
    }
    // activeSelf is a bool and adds 0 or 1 for each label.
    int shownScores() const {
        int n = 0;
        for (auto& t : hud->Scoretexts) n += t->gameObject().activeSelf();
        return n;
    }
};

TEST(BikeContact, RidingIntoTrafficCrashesOnceAndOffersTheResumePage) {
    ContactWorld t;
    AIvehilcecontrol* spawner = t.handSpawner(&t.bike->gameObject());
    t.cruise(30.0f);
    MovingAICar* car = t.vehicle(1, Vec3(0.0f, 0.0f, 25.0f));
    car->IsRedSignal = true;  // stands in the bike's way
    // Close behind, a vehicle that cannot see the bike: still rolling at 20 when the bike
    // stops dead, it runs into it in the second before the traffic freezes.
    MovingAICar* blind = t.vehicle(2, Vec3(0.0f, 0.0f, -8.0f));
    Destroy(blind->Raycastobj.get());
    spawner->Allvehiclesrigidbodies = {car->Myrigidbody, blind->Myrigidbody};
    // The limit of 200 steps turns a missed collision into a failed ASSERT below instead of an
    // endless loop.
    int steps = 0;
    while (!Gamecontrol::Gamestopnow && steps++ < 200) t.step();
    ASSERT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_FLOAT_EQ(t.bike->Health, 0.0f);
    EXPECT_TRUE(t.bike->Crashsound->isPlaying());
    // The sequence is timed from the halt, not from the start of the test, because the step in
    // which the bike hits the car is not fixed.
    const float haltedAt = t.time();
    const Transform* burst = t.bike->transform().find("Crashburst");
    ASSERT_TRUE(burst);
    EXPECT_GT(burst->gameObject().GetComponent<ParticleSystem>()->particles().size(), 20u)
        << "the crash throws sparks";

    // The two short rides bracket the glass effect: still hidden 0.25 s after the halt, shown by
    // 0.35 s, when the controls are gone too.
    t.ride(0.25);
    EXPECT_FALSE(shown(Ref<GameObject>(&t.hud->Glasseffectimage->gameObject())));
    t.ride(0.1);
    EXPECT_FALSE(shown(t.hud->Ingamecontrols));
    EXPECT_TRUE(shown(Ref<GameObject>(&t.hud->Glasseffectimage->gameObject())));
    t.ride(0.5);
    // The first hit took the health from 100 to 0 and the second takes another 100. Health is not
    // held at 0, and the second hit must still not start a second sequence.
    EXPECT_FLOAT_EQ(t.bike->Health, -100.0f) << "the second contact is felt";
    EXPECT_FALSE(shown(t.hud->Resumpageset));
    // Rides only what is left up to 2.05 s after the halt, so rounding in the earlier rides does
    // not add up.
    t.ride(haltedAt + 2.05 - t.time());
    EXPECT_TRUE(shown(t.hud->Resumpageset));
    // Only one sequence was ever started: nothing of a second one is still pending.
    EXPECT_FALSE(t.bike->IsInvoking("Showcrashedpage"));
    EXPECT_FALSE(t.bike->IsInvoking("Makeallplayersstatic"));
    EXPECT_FALSE(t.hud->IsInvoking("Showresumepage"));
    EXPECT_TRUE(blind->Myrigidbody->isKinematic()) << "traffic freezes a second after the halt";
}

TEST(BikeContact, InAMultiplayerRaceACrashCostsTwoSeconds) {
    ContactWorld t;
    Menupage::IsMultiplayer = true;
    t.cruise(30.0f);
    t.vehicle(1, Vec3(0.0f, 0.0f, 30.0f))->IsRedSignal = true;
    int steps = 0;
    while (!Gamecontrol::Gamestopnow && steps++ < 200) t.step();
    ASSERT_TRUE(Gamecontrol::Gamestopnow);
    // Brackets the two seconds: still halted after 1.9 s, and riding again after 2.1 s with full
    // health and the shield on.
    t.ride(1.9);
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    t.ride(0.2);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    EXPECT_TRUE(t.bike->Dontcrashnow);
    EXPECT_FLOAT_EQ(t.bike->Health, 100.0f);
    // By now about 5 s have passed since the halt, far beyond the 2 s or so after which a crash
    // outside multiplayer shows the page.
    t.ride(3.0);
    EXPECT_FALSE(shown(t.hud->Resumpageset)) << "no resume page and no video in multiplayer";
}

// Physical contacts other than ramps, by what the bike touches and how it rides.
TEST(BikeContact, ContactsByWhatIsTouched) {
    struct Case {
        const char* what;
        const char* tag;
        float speed;
        bool shielded, boosting;
        float health;  // afterwards, from 100
        bool halted;
    };
    // The shield stops both kinds of damage, while a boost stops only the scrape. A scrape costs
    // 10, so 100 becomes 90, and traffic takes all 100 and halts the ride. The last case sits just
    // under the speed limit of 8.
    const Case cases[] = {
        {"traffic", Tags::AI, 30.0f, false, false, 0.0f, true},
        {"traffic while shielded does no damage", Tags::AI, 30.0f, true, false, 100.0f, false},
        {"traffic while boosting still crashes", Tags::AI, 30.0f, false, true, 0.0f, true},
        {"a barrier scrapes", "Untagged", 30.0f, false, false, 90.0f, false},
        {"a barrier while shielded", "Untagged", 30.0f, true, false, 100.0f, false},
        {"a barrier while boosting is nothing", "Untagged", 30.0f, false, true, 100.0f, false},
        {"the road is never damage", Tags::Base, 30.0f, false, false, 100.0f, false},
        {"traffic below speed 8 is ignored", Tags::AI, 7.9f, false, false, 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for every case, so health is back at 100 and no halt is carried over from
        // the case before.
        ContactWorld t;
        t.bike->speed = c.speed;
        t.bike->Dontcrashnow = c.shielded;
        t.bike->IsBooster = c.boosting;
        t.touch(c.tag);
        EXPECT_FLOAT_EQ(t.bike->Health, c.health);
        EXPECT_EQ(Gamecontrol::Gamestopnow, c.halted);
        // Covers the shielded case too: traffic at speed 8 or more plays the crash sound even when
        // it does no damage.
        if (std::string(c.tag) == Tags::AI && c.speed >= 8.0f) {
            EXPECT_TRUE(t.bike->Crashsound->isPlaying());
        }
    }
}

// Off the transporter's ramp: up in the air, over the vehicle, down a second later with a
// stunt, and the landing back on the road.
TEST(BikeContact, ARampJumpLandsAndCountsAStuntOneSecondLater) {
    ContactWorld t;
    Menupage::Missionmode = true;
    t.hud->Missiontype = static_cast<int32_t>(Kind::Stunts);
    // A target of one stunt, so this single jump is enough to finish the mission.
    t.hud->Stuntstarget = 1;
    t.cruise(50.0f);
    MovingAICar* carrier = t.vehicle(14, Vec3(0.0f, 0.0f, 60.0f));
    Gamecontrol::Intronow = false;
    int steps = 0;
    while (!t.bike->IsInAir && steps++ < 300) t.step();
    ASSERT_TRUE(t.bike->IsInAir);
    EXPECT_FALSE(carrier->Rampobj->activeSelf()) << "the bike takes the ramp away with it";
    const float jumpedAt = t.time();
    // Taken after take-off, so the gain checked later is the stunt's reward alone.
    const float boost = t.bike->Boostercount;

    float highest = 0.0f;
    // Stops just short of one second after take-off, while the stunt must not have counted yet;
    // the 0.1 s ride after the loop carries the time past the full second.
    while (t.time() < jumpedAt + 0.98f) {
        t.step();
        highest = std::max(highest, t.bike->transform().position().y);
        EXPECT_FALSE(Gamecontrol::Gamestopnow) << "it clears the transporter";
    }
    EXPECT_GT(highest, 3.0f);
    // The bike was cruising at 50 before the ramp, so reaching 60 shows that the jump itself lifts
    // the speed.
    EXPECT_GE(t.bike->speed, 60.0f) << "in the air it cannot be slower than 60";
    EXPECT_EQ(t.hud->Performedstunts, 0);
    t.ride(0.1);
    EXPECT_EQ(t.hud->Performedstunts, 1);
    EXPECT_FLOAT_EQ(t.bike->Boostercount, boost + 10.0f);
    EXPECT_TRUE(t.bike->Missionfinished);
    EXPECT_GE(t.shownScores(), 1);

    // The count starts again from 0 so that the landing gets its own 300 steps, whatever the
    // take-off used up.
    steps = 0;
    while (t.bike->IsInAir && steps++ < 300) t.step();
    EXPECT_FALSE(t.bike->IsInAir) << "landed on the road";
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
}

TEST(BikeContact, SlowRidersDoNotJump) {
    ContactWorld t;
    // Speed 7 is too slow for a jump, so the contact must leave the ramp active as well as the
    // bike on the ground. A real jump takes the ramp away.
    t.bike->speed = 7.0f;
    Collider& ramp = t.zone(Tags::Ramp, "Ramp");
    Collision c;
    c.collider = &ramp;
    c.gameObject = &ramp.gameObject();
    t.bike->OnCollisionEnter(c);
    EXPECT_FALSE(t.bike->IsInAir);
    EXPECT_TRUE(ramp.gameObject().activeSelf());
}

// Riding past a vehicle counts an overtake once; the vehicle counts again after it comes
// back from the pool. Heavy ones also count towards an overtaking challenge.
TEST(BikeContact, OvertakesCountOncePerVehicleAndAgainAfterReuse) {
    ContactWorld t;
    Menupage::Missionmode = true;
    t.hud->Missiontype = static_cast<int32_t>(Kind::Overtake);
    // Two heavy overtakes are needed, so the first pass must leave the mission open and the second
    // must finish it.
    t.hud->Overtakevehicletarget = 2;
    t.cruise(40.0f);
    MovingAICar* bus = t.vehicle(11, Vec3(2.2f, 0.0f, 40.0f));
    bus->IsRedSignal = true;
    // Two seconds at 40 cover about 80 units, well past the standing bus at 40; the next check
    // confirms this before anything is counted.
    t.ride(2.0);
    ASSERT_GT(t.z(), 60.0f);
    EXPECT_EQ(t.hud->Overtakenvehiclecount, 1);
    EXPECT_EQ(t.hud->OvertakeHeavyvehilcecount, 1);
    // Passing the bus switches its score trigger off, which is what keeps one vehicle from
    // counting twice.
    EXPECT_FALSE(bus->Scoretriggerobj->activeSelf());
    EXPECT_FLOAT_EQ(t.bike->Boostercount, 10.0f);
    EXPECT_EQ(t.shownScores(), 1);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    EXPECT_FALSE(t.bike->Missionfinished);

    // Back from the pool further up the road.
    bus->gameObject().SetActive(false);
    // Moved while inactive, then switched on again, as a reused vehicle would be. The second
    // overtake can count only if being enabled brings back the score trigger that the first one
    // switched off.
    bus->transform().setPosition(Vec3(2.2f, 0.0f, t.z() + 40.0f));
    bus->gameObject().SetActive(true);
    t.ride(2.0);
    EXPECT_EQ(t.hud->Overtakenvehiclecount, 2);
    EXPECT_EQ(t.hud->OvertakeHeavyvehilcecount, 2);
    EXPECT_TRUE(t.bike->Missionfinished) << "two heavy overtakes reach the target";
    EXPECT_TRUE(t.bike->Dontcrashnow);
}

TEST(BikeContact, PickupsAndCheckpoints) {
    {
        ContactWorld t;
        t.bike->OnTriggerEnter(t.zone(Tags::Coin));
        EXPECT_EQ(Gamecontrol::Collectedcoins, 1);
        // The two coin effects tell the pickups apart: entry 0 is for a coin ridden through, entry
        // 1 for a loose one.
        EXPECT_TRUE(t.bike->Coineffect[0]->activeSelf());

        Collider& loose = t.zone(Tags::Dummycoin);
        t.bike->OnTriggerEnter(loose);
        EXPECT_EQ(Gamecontrol::Collectedcoins, 1) << "a loose coin was counted when the magnet took it";
        EXPECT_FALSE(loose.gameObject().activeSelf());
        EXPECT_TRUE(t.bike->Coineffect[1]->activeSelf());

        t.bike->Boostercount = 80.0f;
        Collider& booster = t.zone(Tags::Booster);
        t.bike->OnTriggerEnter(booster);
        EXPECT_FLOAT_EQ(t.bike->Boostercount, 100.0f);
        EXPECT_FALSE(booster.gameObject().activeSelf());

        // Checked just before the checkpoint, so the finish that follows can only come from the
        // checkpoint and not from an earlier pickup.
        EXPECT_FALSE(t.bike->Missionfinished);
        t.bike->OnTriggerEnter(t.zone(Tags::Checkpoint));
        EXPECT_TRUE(t.bike->Missionfinished);
        EXPECT_TRUE(t.bike->Dontcrashnow);
        EXPECT_TRUE(t.bike->Shieldobj->activeSelf());
    }
    // A second world, because the mission in the first is already finished. The inner block has
    // destroyed that one before this one is built.
    ContactWorld t;
    t.bike->OnTriggerEnter(t.zone(Tags::Multiplayercheckpoint));
    // No rival has crossed the line in this world, so the player comes in first and the challenge
    // is not failed.
    EXPECT_EQ(t.hud->Playerpostion, 1);
    EXPECT_FALSE(t.hud->Challengefailed) << "first at the finish";
    EXPECT_TRUE(t.bike->Missionfinished);
}

TEST(BikeContact, ASecondMagnetRunsSevenSecondsFromItsPickup) {
    ContactWorld t;
    t.bike->OnTriggerEnter(t.zone(Tags::Magnet));
    EXPECT_TRUE(Gamecontrol::Magnetpower);
    EXPECT_TRUE(t.bike->Magneteffect->activeSelf());
    t.ride(4.0);
    t.bike->OnTriggerEnter(t.zone(Tags::Magnet));
    // Now 7.5 s after the first pickup. If that pickup's end were still pending, it would have
    // switched the magnet off at 7 s.
    t.ride(3.5);
    EXPECT_TRUE(Gamecontrol::Magnetpower) << "7.5 s after the first, 3.5 s after the second";
    // Brings the time since the second pickup to 7.1 s, just past its own seven seconds.
    t.ride(3.6);
    EXPECT_FALSE(Gamecontrol::Magnetpower);
    EXPECT_FALSE(t.bike->Magneteffect->activeSelf());
}

TEST(BikeContact, ChallengesAreWonOnTheTargetNotBefore) {
    struct Case {
        Kind kind;
        // One action that adds exactly one to the count. It takes the world as an argument because
        // each case builds its own further down.
        std::function<void(ContactWorld&)> once;
    };
    // The stunt is counted by calling the operation Downforce by name, which spares the test a
    // real jump and its one-second wait.
    const Case cases[] = {
        {Kind::Coins, [](ContactWorld& t) { t.bike->OnTriggerEnter(t.zone(Tags::Coin)); }},
        {Kind::Stunts, [](ContactWorld& t) { t.bike->callOperation("Downforce"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ContactWorld t;
        Menupage::Missionmode = true;
        t.hud->Missiontype = static_cast<int32_t>(c.kind);
        t.hud->Coinstarget = 3;
        t.hud->Stuntstarget = 3;
        // The check comes before each action, so the mission must still be open after 0, 1 and 2
        // of them; the third reaches the target, and the check after the loop sees it finished.
        for (int i = 1; i <= 3; ++i) {
            EXPECT_FALSE(t.bike->Missionfinished) << i;
            c.once(t);
        }
        EXPECT_TRUE(t.bike->Missionfinished);
    }
}

}  // namespace
}  // namespace lr::test

/*
 * Steps a headless world frame by frame and checks how many particles are alive, where they are
 * and how they look. ParticleWorld supplies the clock and a null renderer that drives the
 * simulation, and each test sets up a system through make, advances time with run and then reads
 * the particles back. The look test is the exception: it fills in one particle by hand and needs
 * no world. Bursts, stops and hiding are checked straight after the call, with no frame in
 * between.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "support/TestWorld.h"

using namespace lr;

namespace {

// A headless world: the null renderer simulates particles once a frame, as in a real run.
struct ParticleWorld : test::TestWorld {
    // The frame step is 0.02 s, so one simulated second is about 50 steps; the tolerances below
    // allow for this step size.
    ParticleWorld() {
        frame = 0.02f;
        rt.addSystem(Renderer::createNull());
    }
    // A cone angle of 0 sends particles straight along the object's forward axis, so positions can
    // be predicted; tests that want spread set the angle again afterwards.
    ParticleSystem* make(float rate, float lifetime) {
        auto* ps = GameObject::Create("Dust")->AddComponent<ParticleSystem>();
        ps->emissionRate = rate;
        ps->lifetime = lifetime;
        ps->coneAngle = 0.0f;
        return ps;
    }
};

}  // namespace

TEST(ParticleSimulation, EmitsAtTheRateAndKeepsEachParticleForItsLifetime) {
    struct Case {
        float rate, lifetime, seconds;
        size_t expected;  // live particles at the end
    };
    const Case cases[] = {
        {10, 5, 1.0f, 10},    // nothing has died yet: rate x time
        {50, 5, 2.0f, 100},   // a higher rate over longer
        {10, 0.5f, 3.0f, 5},  // steady state: rate x lifetime
        {0, 5, 1.0f, 0},      // no emission
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " lifetime " << c.lifetime);
        // A new world for each case starts with no particles and no leftover emission from the
        // case before.
        ParticleWorld w;
        ParticleSystem* ps = w.make(c.rate, c.lifetime);
        w.run(c.seconds);
        // One particle of slack covers a birth or death that falls right on the last frame.
        EXPECT_NEAR(double(ps->particleCount()), double(c.expected), 1.0);
        for (const Particle& p : ps->particles()) EXPECT_LT(p.age, p.lifetime);
    }
}

TEST(ParticleSimulation, StopEndsEmissionAndTheRestDieOut) {
    ParticleWorld w;
    ParticleSystem* ps = w.make(20, 1.0f);
    w.run(0.5);
    ASSERT_TRUE(ps->isPlaying());
    size_t before = ps->particleCount();
    ps->stop();
    EXPECT_FALSE(ps->isPlaying());
    w.run(0.5);
    EXPECT_LE(ps->particleCount(), before) << "no new particles after stop";
    EXPECT_GT(ps->particleCount(), 0u) << "live ones finish their life";
    // Together with the 0.5 s before it this makes 1.1 s since stop, more than the 1.0 s lifetime,
    // so even a particle born just before the stop has expired.
    w.run(0.6);
    EXPECT_EQ(ps->particleCount(), 0u);
    // Turning emission off is the per-frame switch the bikes use; a burst works regardless.
    ps->play();
    ps->emissionEnabled = false;
    w.run(0.5);
    EXPECT_EQ(ps->particleCount(), 0u);
    // The burst is counted at once, without a run in between.
    ps->emit(7);
    EXPECT_EQ(ps->particleCount(), 7u);
    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST(ParticleSimulation, MotionGravityAndTheCap) {
    ParticleWorld w;
    // With a rate of 0 the single burst particle is the only one, so particles()[0] below is known
    // to be it.
    ParticleSystem* ps = w.make(0, 10.0f);
    ps->gameObject().transform().setPosition({1, 2, 3});
    ps->startSpeed = 4.0f;
    ps->gravityModifier = 1.0f;
    ps->emit(1);
    // Elapsed time is taken from the clock because whole frames need not add up to exactly the
    // second asked for.
    double start = w.rt.time().time();
    w.run(1.0);
    auto t = float(w.rt.time().time() - start);
    ASSERT_EQ(ps->particleCount(), 1u);
    const Particle& p = ps->particles()[0];
    // Forward (+z) at 4 units/s, falling under gravity.
    EXPECT_NEAR(p.position.z, 3.0f + 4.0f * t, 1e-3f);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -9.81f * t, 1e-3f);
    // Stepwise integration drifts from the exact parabola: after 1 s of 0.02 s steps a first-order
    // method is off by about 0.5 * 9.81 * 0.02 = 0.098, hence the wider tolerance.
    EXPECT_NEAR(p.position.y, 2.0f - 0.5f * 9.81f * t * t, 0.15f);

    ps->maxParticles = 5;
    // One particle is still alive, so the cap of 5 leaves room for 4 of the 100.
    ps->emit(100);
    EXPECT_EQ(ps->particleCount(), 5u);
}

TEST(ParticleSimulation, PausedTimeFreezesAndHidingClears) {
    ParticleWorld w;
    ParticleSystem* ps = w.make(10, 5.0f);
    w.run(1.0);
    size_t n = ps->particleCount();
    Vec3 at = ps->particles()[0].position;
    w.rt.time().setTimeScale(0.0f);
    w.run(1.0);
    EXPECT_EQ(ps->particleCount(), n);
    EXPECT_EQ(ps->particles()[0].position, at);
    w.rt.time().setTimeScale(1.0f);
    Ref<ParticleSystem> handle(ps);  // game code keeps weak handles to its effects
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0u);
    // Hiding drops the particles but not the component, so the weak handle must still resolve.
    EXPECT_TRUE(handle);
    ps->gameObject().SetActive(true);
    w.run(0.5);
    EXPECT_GT(ps->particleCount(), 0u) << "plays again when shown (play on awake)";
}

TEST(ParticleLook, SizeAndColourFollowTheLife) {
    ParticleSystem ps;
    ps.startSize = 2.0f;
    ps.sizeOverLife = {1.0f, 0.0f};
    ps.startColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    ps.colorOverLifeStart = Color(1.0f);
    ps.colorOverLifeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    Particle p;
    p.lifetime = 2.0f;
    p.size = ps.startSize;
    p.color = ps.startColor;
    // Age 1 of lifetime 2 is halfway: size is 2.0 * 0.5 = 1.0, alpha is 1.0 * 0.5 = 0.5, and green
    // stays 0.5 because both life colours have green 1.
    p.age = 1.0f;
    EXPECT_FLOAT_EQ(ps.sizeOf(p), 1.0f);
    EXPECT_FLOAT_EQ(ps.colorOf(p).a, 0.5f);
    EXPECT_FLOAT_EQ(ps.colorOf(p).g, 0.5f);
}

TEST(ParticleDeterminism, SameSeedSameParticlesAndTheGameRandomUntouched) {
    // Returns a copy of the particles, since the world dies with the call, and hands back the
    // first game random number drawn after the simulation.
    auto runOnce = [](float* gameDraw) {
        ParticleWorld w;
        ParticleSystem* ps = w.make(30, 2.0f);
        ps->coneAngle = 40.0f;
        ps->startSpeedVariation = 0.5f;
        ps->seed(99);
        w.run(1.0);
        *gameDraw = Random::value();
        return ps->particles();
    };
    float drawA = 0, drawB = 0;
    auto a = runOnce(&drawA);
    auto b = runOnce(&drawB);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    // drawA can match the first number after seed 12345 only if the run left the game's sequence
    // at that same starting point.
    Random::seed(12345);
    EXPECT_EQ(drawA, Random::value()) << "particles must not draw from the game's random source";
}

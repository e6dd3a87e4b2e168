/*
 * Runs a pool of particles: simulate() ages and moves the living, removes the expired, then turns
 * elapsed time into births through emit() and spawnOne(). Births draw their angles, offsets, speed
 * and lifetime from one private random stream, so the order of the draws is part of the result for
 * a given seed. Going live joins the render world and may start emission; going out of it empties
 * the pool.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace lr {
namespace {
constexpr float kGravity = 9.81f;
uint64_t nextSeed() {
    static uint64_t n = 0;
    // Counting from 1 keeps the first seed off zero, a state xorshift can never leave.
    return 0x9E3779B97F4A7C15ull * ++n;
}
}  // namespace

void ParticleSystem::play() {
    playing_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    emitDebt_ = 0.0f;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int n) {
    for (int i = 0; i < n && particles_.size() < maxParticles; ++i) spawnOne();
}

float ParticleSystem::random01() {
    // xorshift64*: cheap, and separate from the game's random source.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return float((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / float(1ull << 24);
}

void ParticleSystem::spawnOne() {
    const Transform& t = transform();
    Quat rot = t.rotation();
    Particle p;
    float phi = random01() * 2.0f * math::kPi;
    // The square root evens out density across the cone; without it, directions would bunch around
    // the axis.
    float theta = std::sqrt(random01()) * coneAngle * math::kDeg2Rad;
    Vec3 dir(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    Vec3 offset(0.0f);
    if (shapeRadius > 0.0f) {
        float r = shapeRadius * std::sqrt(random01());
        float a = random01() * 2.0f * math::kPi;
        offset = Vec3(r * std::cos(a), r * std::sin(a), 0.0f);
    }
    p.position = t.position() + rot * offset;
    float speed = startSpeed * (1.0f + startSpeedVariation * (random01() * 2.0f - 1.0f));
    p.velocity = rot * dir * speed;
    // The floor keeps age / lifetime in sizeOf() and colorOf() from dividing by zero.
    p.lifetime = std::max(1e-3f, lifetime * (1.0f - lifetimeVariation * random01()));
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;  // paused: everything holds still
    float fall = kGravity * gravityModifier * dt;
    size_t n = particles_.size();
    for (size_t i = 0; i < n;) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last living particle fills the gap and i stays put, so that particle is still
            // processed in this step. Removal is cheap, but particle order is not kept.
            particles_[i] = particles_[n - 1];
            --n;
            continue;
        }
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
        ++i;
    }
    particles_.resize(n);
    if (playing_ && emissionEnabled && emissionRate > 0.0f) {
        // The fraction carries over to later steps: rate 10 and dt 0.25 make 2.5, so two are born
        // and 0.5 stays. Births that maxParticles blocks are dropped, not owed.
        emitDebt_ += emissionRate * dt;
        int due = int(emitDebt_);
        emitDebt_ -= float(due);
        emit(due);
    } else {
        emitDebt_ = 0.0f;
    }
}

float ParticleSystem::sizeOf(const Particle& p) const {
    float t = math::clamp01(p.age / p.lifetime);
    return p.size * math::lerp(sizeOverLife.x, sizeOverLife.y, t);
}

Color ParticleSystem::colorOf(const Particle& p) const {
    float t = math::clamp01(p.age / p.lifetime);
    return p.color * (colorOverLifeStart + (colorOverLifeEnd - colorOverLifeStart) * t);
}

void ParticleSystem::onAwake() {
    // A seed() call made before awakening wins over the automatic seed.
    if (!seeded_) rng_ = nextSeed();
}

void ParticleSystem::onLiveChanged(bool live) {
    if (live) {
        world_ = &RenderWorld::current();
        RenderWorld::join(world_->particles, this);
        if (playOnAwake) play();
    } else {
        // A hidden effect starts afresh when shown again.
        stop(true);
        if (world_) RenderWorld::leave(world_->particles, this);
        world_ = nullptr;
    }
}

}  // namespace lr

#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace lr {

class RenderWorld;

enum class ParticleBlend { Alpha, Additive };

/// One live particle, in world space.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;  // start size; the drawn size follows sizeOverLife
    Color color{1.0f};  // start colour; the drawn colour follows colorOverLife
};

/// Simple particles: emitted from the object's position into a cone around its +z, moving
/// in world space, drawn as camera-facing squares. Simulated once a frame in scaled time by
/// whichever renderer runs, the headless one included, so the state matches in every mode.
/// Has its own random stream, so particles never shift the game's random draws.
/// Main thread only.
class ParticleSystem : public Component {
  public:
    /// Particles per second while playing and emissionEnabled.
    float emissionRate = 10.0f;
    bool emissionEnabled = true;
    /// Seconds each particle lives.
    float lifetime = 1.0f;
    /// Random spread of the lifetime, 0..1 of it.
    float lifetimeVariation = 0.0f;
    /// World units per second.
    float startSpeed = 5.0f;
    float startSpeedVariation = 0.0f;
    /// World units.
    float startSize = 0.5f;
    Color startColor{1.0f};
    /// Size multiplier at birth and at death (linear in between).
    Vec2 sizeOverLife{1.0f, 1.0f};
    /// Colour multiplier at birth and at death, alpha included (linear in between).
    Color colorOverLifeStart{1.0f};
    Color colorOverLifeEnd{1.0f, 1.0f, 1.0f, 0.0f};
    /// Multiplier of world gravity (9.81 units/s^2 down).
    float gravityModifier = 0.0f;
    /// Half angle of the emission cone in degrees (0: straight along +z).
    float coneAngle = 25.0f;
    /// Birth positions spread over a disc of this radius.
    float shapeRadius = 0.0f;
    ParticleBlend blend = ParticleBlend::Alpha;
    size_t maxParticles = 1000;
    bool playOnAwake = true;
    /// Null draws a soft round spot.
    std::shared_ptr<Texture> texture;

    void play();
    /// Stops emitting; live particles fade out over their life (or vanish with clear).
    void stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    /// Emits n particles at once (even when stopped).
    void emit(int n);
    void clear() { particles_.clear(); }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Advances by dt seconds: ages and moves particles, drops the dead, emits new ones.
    void simulate(float dt);
    /// Current size and colour of a particle.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;
    /// Fixes the random stream (otherwise each system gets its own from its creation order).
    void seed(uint64_t s) {
        rng_ = s ? s : 1;
        seeded_ = true;
    }

  protected:
    void onAwake() override;
    void onLiveChanged(bool live) override;

  private:
    float random01();
    void spawnOne();
    RenderWorld* world_ = nullptr;
    std::vector<Particle> particles_;
    float emitDebt_ = 0.0f;
    bool playing_ = false;
    bool seeded_ = false;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace lr

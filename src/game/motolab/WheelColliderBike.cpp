/*
 * Drives a two-wheeled bike by feeding torque, brake and steering to wheel colliders in the
 * physics step, and poses body and handlebar once per frame. A physics step goes from inputs to
 * gear choice, through the front and then the rear wheel, and on to engine speed, torque and
 * sound. That order matters because accel, slip, wantedRPM and curTorque are handed on through
 * members. Awake has to build the wheel records first. The frame update turns the power shift into
 * Wheelie, which later physics steps read to treat the front wheel as lifted. A crash ends the
 * roll lock, the uprighting and the wheel colliders together.
 */
#include "game/motolab/WheelColliderBike.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/shared/KeyBindings.h"

using lr::Vec3;
namespace math = lr::math;

namespace {

// Fixed parts of the model that are not tuning.
constexpr float kSpeedFigure = 2.7f;        // speed figure per unit of velocity
// Also scales the throttle into wantedRPM, so full throttle asks for a wheel speed approaching
// 5500 rpm.
constexpr float kRedline = 5500.0f;         // engine speed above which the limiter cuts in
// Lies 300 rpm below the redline, so motorRPM saws between the two while the wheel keeps pushing
// it up.
constexpr float kLimiterRPM = 5200.0f;      // where the limiter drops it to
constexpr float kCoastBrake = 3000.0f;      // engine braking with the throttle shut
constexpr float kOverLimitBrake = 2000.0f;  // holds the bike at its speed limits
constexpr float kAirPull = 10000.0f;        // newtons down while no wheel touches
constexpr float kBrakeLightOn = 8.0f;

float timeSinceLoad() {
    return static_cast<float>(lr::Runtime::current().time().timeSinceLevelLoad());
}

float stepTime() {
    return lr::Runtime::current().time().deltaTime();
}

void setVolume(lr::AudioSource* s, float v) {
    if (s) s->volume = math::clamp01(v);
}

// `t` is a fixed share per call, not scaled by time here, so the fade speed depends on how often
// the caller runs.
void lerpVolume(const lr::Ref<lr::AudioSource>& ref, float target, float t) {
    if (lr::AudioSource* s = ref.get()) s->volume = math::lerp(s->volume, target, t);
}

void lerpEmission(const lr::Ref<lr::ParticleSystem>& ref, float target, float t) {
    if (lr::ParticleSystem* p = ref.get()) p->emissionRate = math::lerp(p->emissionRate, target, t);
}

// The skid-mark component is whatever behaviour the scene put on a wheel's collider object.
void enableSkidMarks(lr::WheelCollider* collider, bool on) {
    if (!collider) return;
    for (lr::Behaviour* b : collider->gameObject().GetComponents<lr::Behaviour>()) b->setEnabled(on);
}

// Callers ask again on each step; the test keeps a running sound from being restarted every time.
void playIfSilent(lr::AudioSource* s) {
    if (s && !s->isPlaying()) s->Play();
}

}  // namespace

const lr::OpTable* AIControl::operations() const {
    // Built on the first call and shared by all bikes; being static, it outlives the call that
    // returns its address.
    static const lr::OpTable table = lr::OpTable::of<AIControl>({
        {"ShiftUp", &AIControl::ShiftUp},
        {"ShiftDown", &AIControl::ShiftDown},
    });
    return &table;
}

AIControl::WheelComponent AIControl::SetWheelComponent(lr::GameObject* wheel, lr::GameObject* axle,
                                                       bool drive, float maxSteer, float pos_y) {
    (void)pos_y;  // the record takes the collider object's own height
    WheelComponent w;
    w.drive = drive;
    w.maxSteer = maxSteer;
    w.wheel = wheel;
    w.axle = axle;
    // The record returned here has no collider, so users of `collider` must test it. `drive` is
    // already set: a missing rear wheel still counts in the engine sum, as 0 rpm.
    if (!wheel) {
        lr::Log::error("AIControl on '" + gameObject().name +
                       "': a wheel model is missing; that wheel is left out");
        return w;
    }
    lr::GameObject* holder = lr::GameObject::Create(wheel->name + kColliderSuffix, &gameObject());
    holder->transform().setPosition(wheel->transform().position());
    holder->transform().setRotation(transform().rotation());
    w.collider = holder->AddComponent<lr::WheelCollider>();
    // Read after the holder has been placed, since the local height follows from the world
    // position set above.
    w.pos_y = holder->transform().localPosition().y;
    if (axle) w.startPos = axle->transform().localPosition();
    return w;
}

void AIControl::Awake() {
    lr::Log::info("Calling Ai Script...");
    // The automatic branches of the shift methods never touch NeutralGear. Left true, it would
    // hold the drive torque at zero for good.
    if (bikeSetting.automaticGear) NeutralGear = false;
    myRigidbody = gameObject().GetComponent<lr::Rigidbody>();
    // The handlebar's rest pose; Update multiplies the steering angle onto it, so the turn does
    // not accumulate.
    if (lr::GameObject* s = bikeSetting.bikeSteer.get()) SteerRotation = s->transform().localRotation();

    const ConnectWheel& parts = bikeWheels.wheels;
    // The front wheel steers and is not driven; the rear is driven and has a steering limit of 0.
    // Index 0 as front and 1 as rear is relied on throughout the wheel code.
    wheels[0] = SetWheelComponent(parts.wheelFront.get(), parts.AxleFront.get(), false,
                                  bikeSetting.maxSteerAngle, 0.0f);
    wheels[1] = SetWheelComponent(parts.wheelBack.get(), parts.AxleBack.get(), true, 0.0f, 0.0f);

    const WheelSetting& ws = bikeWheels.setting;
    for (WheelComponent& w : wheels) {
        lr::WheelCollider* c = w.collider.get();
        if (!c) continue;
        // Both wheels run on the bike's centre line, whatever the models' offsets.
        lr::Transform& t = c->transform();
        Vec3 p = t.localPosition();
        t.setLocalPosition(Vec3(0.0f, p.y, p.z));

        c->suspensionDistance = ws.Distance;
        c->suspensionSpring.spring = bikeSetting.springs;
        c->suspensionSpring.damper = bikeSetting.dampers;
        c->radius = ws.Radius;
        c->mass = ws.Weight;
        c->forwardFriction.asymptoteValue = 0.5f;
        c->forwardFriction.extremumSlip = 0.4f;
        c->forwardFriction.asymptoteSlip = 0.8f;
        c->forwardFriction.stiffness = bikeSetting.stiffness;
        c->sidewaysFriction.asymptoteValue = 0.75f;
        c->sidewaysFriction.extremumSlip = 0.2f;
        c->sidewaysFriction.asymptoteSlip = 0.5f;
        c->sidewaysFriction.stiffness = bikeSetting.stiffness;
    }
}

// Manual order is reverse, neutral, first: reverse is gear 0 with NeutralGear false, neutral is
// gear 0 with it true. Leaving reverse therefore takes two calls. The last gear is the end of the
// list, and an empty list blocks shifting up.
void AIControl::ShiftUp() {
    float now = timeSinceLoad();
    if (now < shiftDelay || currentGear >= static_cast<int32_t>(bikeSetting.gears.size()) - 1) return;
    if (lr::AudioSource* s = bikeSounds.switchGear.get()) s->Play();
    if (bikeSetting.automaticGear || currentGear > 0) {
        ++currentGear;
    } else if (NeutralGear) {
        currentGear = 1;
        NeutralGear = false;
    } else {
        NeutralGear = true;
    }
    // Both shift methods share this lock: after an upshift neither works for a second, after a
    // downshift for a tenth. shiftTime is a separate countdown used by the engine sound.
    shiftDelay = now + 1.0f;
    shiftTime = 1.0f;
}

void AIControl::ShiftDown() {
    float now = timeSinceLoad();
    // Gear 0 without neutral is reverse, the lowest position; stopping here keeps currentGear from
    // going below 0.
    if (now < shiftDelay || (currentGear == 0 && !NeutralGear)) return;
    if (lr::AudioSource* s = bikeSounds.switchGear.get()) s->Play();
    if (bikeSetting.automaticGear) {
        --currentGear;
    } else if (currentGear == 0) {
        NeutralGear = false;  // neutral down to reverse
    } else if (currentGear > 1) {
        --currentGear;
    } else if (!NeutralGear) {
        currentGear = 0;
        NeutralGear = true;
    }
    shiftTime = 2.0f;
    shiftDelay = now + 0.1f;
}

// An index outside the gear list gives 0, which means no added torque and an engine speed that
// decays. Neutral keeps gear 0 and so gets reverse's ratio.
float AIControl::gearRatio() const {
    const std::vector<float>& g = bikeSetting.gears;
    if (currentGear < 0 || static_cast<size_t>(currentGear) >= g.size()) return 0.0f;
    return g[static_cast<size_t>(currentGear)];
}

void AIControl::OnCollisionEnter(const lr::Collision&) {
    if (lr::AudioSource* s = bikeSounds.lowCrash.get()) s->Play();
}

// Keyboard and touch steering move by a limited amount per step: from 0 to full lock takes 10
// steps at 0.1 and about 15 at 0.07. Touch leaves `brake` and `shift` as they are, and a forward
// touch value wins over a backward one.
void AIControl::readInputs() {
    if (!activeControl) {
        accel = 0.0f;
        steer = 0.0f;
        shift = false;
        brake = false;
        return;
    }
    if (controlMode == ControlMode::touch) {
        accel = accelFwd != 0.0f ? accelFwd : accelBack;
        steer = math::moveTowards(steer, steerAmount, 0.07f);
    } else if (controlMode == ControlMode::simple) {
        accel = 0.0f;
        shift = false;
        brake = false;
        if (crash) {
            steer = 0.0f;
        } else {
            steer = math::moveTowards(steer, lr::Input::GetAxis("Horizontal"), 0.1f);
            accel = lr::Input::GetAxis("Vertical");
            brake = lr::Input::GetButton("Jump");
            shift = KeyBindings::held(KeyBindings::Action::PowerShift);
        }
    }
}

// First and reverse swap only near standstill. The shift points lie far enough apart to avoid
// hunting: leaving first at 4000 rpm, ratio 9 to 6 brings the engine to about 2667, well above the
// 1500 that shifts down.
void AIControl::automaticGearbox() {
    const BikeSetting& s = bikeSetting;
    if (currentGear == 1 && accel < 0.0f) {
        if (speed < 1.0f) ShiftDown();
    } else if (currentGear == 0 && accel > 0.0f) {
        if (speed < 5.0f) ShiftUp();
    } else if (motorRPM > s.shiftUpRPM && accel > 0.0f && speed > 10.0f && !brake) {
        ShiftUp();
    } else if (motorRPM < s.shiftDownRPM && currentGear >= 2) {
        ShiftDown();
    }
}

void AIControl::FixedUpdate() {
    lr::Rigidbody* rb = myRigidbody.get();
    if (!rb) return;
    const float dt = stepTime();
    const BikeSetting& s = bikeSetting;

    speed = glm::length(rb->velocity()) * kSpeedFigure;

    if (crash) {
        rb->setConstraints(lr::RigidbodyConstraints::None);
        rb->setCenterOfMass(Vec3(0.0f));
    } else {
        // Two wheels in line cannot balance by themselves, so physics may not roll the bike;
        // Update turns it upright instead. The centre of mass is set anew each step because
        // groundContact moves it while airborne.
        rb->setConstraints(lr::RigidbodyConstraints::FreezeRotationZ);
        rb->setCenterOfMass(s.shiftCentre);
    }

    readInputs();

    // Uses accel before reversing flips its sign, so the lights burn while the bike is driven
    // backwards. Each step closes a tenth of the remaining gap.
    for (const lr::Ref<lr::Light>& ref : bikeLights.brakeLights)
        if (lr::Light* l = ref.get())
            l->intensity =
                math::lerp(l->intensity, (accel < 0.0f || speed < 1.0f) ? kBrakeLightOn : 0.0f, 0.1f);

    if (s.automaticGear) automaticGearbox();

    // Stopped in reverse, the brake input drives the bike backwards.
    if (speed < 1.0f) Backward = true;
    // Backward latches at standstill and lasts until another gear is engaged. With a reverse ratio
    // of -10 the flip works below speed 100: an input of -1 becomes +1, so the wheel code sees
    // throttle rather than brake, and the negative ratio turns the torque backwards. Fresh inputs
    // each step keep the flip from alternating.
    if (currentGear != 0 || !Backward) {
        Backward = false;
    } else if (!s.gears.empty() && speed < s.gears[0] * -10.0f) {
        accel = -accel;
    }

    // Settles at accel times 5500: full throttle from rest gives 550, then 1045, and so on.
    // Braking resets it to 0 in wheelStep.
    wantedRPM = accel * kRedline * 0.1f + wantedRPM * 0.9f;

    // These totals belong to one step; without the reset, engine speed would grow from step to
    // step and the airborne pull would be applied only once.
    engineSum_ = 0.0f;
    engineCount_ = 0;
    pulledDown_ = false;
    for (size_t i = 0; i < wheels.size(); ++i) wheelStep(i, dt);

    float sum = engineSum_;
    if (engineCount_ >= 2) sum /= static_cast<float>(engineCount_);
    // Smoothed towards wheel speed times ratio: a rear wheel at 500 rpm in first (ratio 9) aims at
    // 4500, and the first step from 0 gives 225.
    motorRPM = motorRPM * 0.95f + std::fabs(sum * gearRatio()) * 0.05f;
    if (motorRPM > kRedline) motorRPM = kLimiterRPM;

    // Has to follow the wheel loop: it needs the new curTorque and motorRPM, and its speed-limit
    // brake must overwrite the brake torque set there.
    motorAndSteering();
    engineSound();
}

void AIControl::wheelStep(size_t i, float dt) {
    WheelComponent& w = wheels[i];
    lr::WheelCollider* col = w.collider.get();
    lr::GameObject* model = w.wheel.get();
    const BikeSetting& s = bikeSetting;
    const bool front = i == 0;

    if (w.drive) {
        // With no load the throttle alone revs the engine. Full throttle gives 1400, which gear
        // 0's ratio of -10 turns into a target of 14000, so the limiter is soon reached.
        if (NeutralGear)
            engineSum_ += s.idleRPM * 2.0f * accel;
        else if (brake && (currentGear == 0 || currentGear == 1))
            engineSum_ += accel * s.idleRPM;
        else
            engineSum_ += col ? col->rpm() : 0.0f;
        ++engineCount_;
    }

    // Crashed, the bike rolls on the models' own colliders instead of its suspension.
    if (col) col->setEnabled(!crash);
    if (model)
        if (lr::Collider* own = model->GetComponent<lr::Collider>()) own->setEnabled(crash);

    // accel may already be flipped here: in reverse a negative value means the rider is pushing
    // forward, which brakes.
    if (brake || accel < 0.0f) {
        if (front && brake && accel >= 0.0f) {
            // The handbrake holds the rear wheel only: the front rolls as it would without it,
            // rather than keeping whatever brake it had in the step before.
            if (col) col->brakeTorque = accel == 0.0f ? kCoastBrake : 0.0f;
        } else {
            if (!front && brake && accel > 0.0f)
                slip = math::lerp(slip, s.slipBrake, accel * 0.01f);
            else
                slip = math::lerp(slip, 1.0f, speed > 1.0f ? 0.002f : 0.02f);
            // Zero makes motorAndSteering cut the torque as soon as the wheel turns, so the drive
            // does not work against the brake.
            wantedRPM = 0.0f;
            if (col) col->brakeTorque = s.brakePower;
            // Returns the model to the angle stored while last rolling, so a braked wheel looks
            // locked. Both wheels share that one angle; the rear, stepped last, leaves its own.
            w.rotation = w_rotate;
        }
    } else {
        if (col) col->brakeTorque = accel == 0.0f ? kCoastBrake : 0.0f;
        slip = math::lerp(slip, 1.0f, 0.02f);
        w_rotate = w.rotation;
    }

    // More slip means less rear grip: at slip 3 the stiffness is a third of its setting. slip
    // starts at 0, so the test also prevents a division by zero.
    if (!front && col && slip > 0.0f) {
        col->forwardFriction.stiffness = s.stiffness / slip;
        col->sidewaysFriction.stiffness = s.stiffness / slip;
    }

    // Runs once per wheel, hence twice a step, which doubles its rates.
    powerShiftStep(dt);

    // Rpm to degrees: at 500 rpm a step of 0.02 s adds 60 degrees.
    if (col) w.rotation = math::repeat(w.rotation + dt * col->rpm() * 360.0f / 60.0f, 360.0f);
    if (model) model->transform().setLocalRotation(math::euler(w.rotation, 0.0f, 0.0f));

    groundContact(i, dt);
}

// powerShift is a charge from 0 to 100. With two calls per step it drains at 20 a second, so a
// full charge lasts 5 s, and refills at 10 a second. Once empty, shifmotor blocks it until the
// charge passes 20, about 2 s; released early, it can resume at once.
void AIControl::powerShiftStep(float dt) {
    const BikeSetting& s = bikeSetting;
    lr::AudioSource* nitro = bikeSounds.nitro.get();
    if (shift && currentGear >= 2 && speed > 50.0f && shifmotor) {
        shifting = true;
        if (powerShift == 0.0f) shifmotor = false;
        powerShift = math::moveTowards(powerShift, 0.0f, 10.0f * dt);
        if (nitro) {
            nitro->volume = math::lerp(nitro->volume, 1.0f, 10.0f * dt);
            playIfSilent(nitro);
        }
        curTorque = powerShift > 0.0f ? s.shiftPower : s.bikePower;
        float rate = powerShift > 0.0f ? 50.0f : 0.0f;
        lerpEmission(bikeParticles.shiftParticle1, rate, 10.0f * dt);
        lerpEmission(bikeParticles.shiftParticle2, rate, 10.0f * dt);
    } else {
        shifting = false;
        if (powerShift > 20.0f) shifmotor = true;
        if (nitro) {
            nitro->volume = math::moveTowards(nitro->volume, 0.0f, 2.0f * dt);
            if (nitro->volume == 0.0f) nitro->Stop();
        }
        powerShift = math::moveTowards(powerShift, 100.0f, 5.0f * dt);
        curTorque = s.bikePower;
        lerpEmission(bikeParticles.shiftParticle1, 0.0f, 10.0f * dt);
        lerpEmission(bikeParticles.shiftParticle2, 0.0f, 10.0f * dt);
    }
}

void AIControl::groundContact(size_t i, float dt) {
    WheelComponent& w = wheels[i];
    lr::WheelCollider* col = w.collider.get();
    lr::GameObject* axle = w.axle.get();
    lr::Rigidbody* rb = myRigidbody.get();
    const float travel = bikeWheels.setting.Distance;
    float axleY = axle ? axle->transform().localPosition().y : 0.0f;
    const bool rear = i == 1;

    lr::WheelHit hit;
    // While a wheelie is shown, the front counts as off the ground even if its collider still
    // touches.
    if (col && col->getGroundHit(hit) && (rear || Wheelie == 0.0f)) {
        surfaceEffects(i, hit.collider, hit.sidewaysSlip, dt);
        if (lr::GameObject* model = w.wheel.get()) {
            // Shifts the axle until the wheel centre is one radius above the contact: with radius
            // 0.3 and a height of 0.35 it drops by 0.05, within the suspension travel either way.
            float above = glm::dot(model->transform().position() - hit.point, transform().up());
            axleY = math::clamp(axleY - (above - col->radius), w.startPos.y - travel, w.startPos.y + travel);
        }
        if (rb) rb->angularDrag = crash ? 0.0f : 10.0f;
        // Written by both wheels, so after a step it holds the rear wheel's result.
        grounded = true;
        enableSkidMarks(col, true);
    } else {
        grounded = false;
        enableSkidMarks(col, false);
        if (lr::GameObject* fx = Particle[i].get())
            if (auto* ps = fx->GetComponentInChildren<lr::ParticleSystem>(true)) ps->emissionEnabled = false;
        axleY = w.startPos.y - travel;
        auto touches = [](const WheelComponent& c) { return c.collider && c.collider->isGrounded(); };
        // Asks the colliders themselves, because a front wheel lifted only by the wheelie must not
        // trigger the airborne handling.
        if (rb && !touches(wheels[0]) && !touches(wheels[1])) {
            rb->setCenterOfMass(Vec3(0.0f, 0.2f, 0.0f));
            rb->angularDrag = 1.0f;
            // One steady pull per step, however many wheels find themselves in the air.
            if (!pulledDown_) rb->addForce(Vec3(0.0f, -kAirPull, 0.0f));
            pulledDown_ = true;
        }
    }
    if (axle) {
        Vec3 p = axle->transform().localPosition();
        axle->transform().setLocalPosition(Vec3(p.x, axleY, p.z));
    }
}

void AIControl::surfaceEffects(size_t i, const lr::Collider* ground, float sidewaysSlip, float dt) {
    if (bikeParticles.brakeParticlePrefab.empty()) return;
    WheelComponent& w = wheels[i];
    if (!Particle[i]) {
        Vec3 at = w.wheel ? w.wheel->transform().position() : transform().position();
        lr::GameObject* fx = lr::Instantiate(bikeParticles.brakeParticlePrefab, at);
        if (!fx) return;
        fx->name = "WheelParticle";
        fx->setParent(&gameObject());
        fx->AddComponent<lr::AudioSource>();
        Particle[i] = fx;
    }
    lr::GameObject* fx = Particle[i].get();
    auto* sound = fx->GetComponent<lr::AudioSource>();
    auto* ps = fx->GetComponentInChildren<lr::ParticleSystem>(true);

    bool dusty = false;
    const std::string* tag = ground ? &ground->gameObject().tag : nullptr;
    // There is no early exit, so if several entries share the tag, the last one decides colour and
    // dust. Untagged or unlisted ground keeps the current clip. A ground sound replaces a skid
    // sound only after that has stopped playing.
    for (const HitGround& g : bikeSetting.hitGround) {
        if (!tag || g.tag != *tag) continue;
        lr::AudioClipPtr want;
        if ((brake || std::fabs(sidewaysSlip) > 0.5f) && speed > 1.0f)
            want = g.brakeSound;
        else if (sound && sound->clip != g.groundSound && !sound->isPlaying())
            want = g.groundSound;
        if (sound && want && sound->clip != want) {
            sound->Stop();  // a new clip starts from its beginning
            sound->clip = want;
        }
        if (ps) ps->startColor = g.brakeColor;
        dusty = g.grounded;
    }

    if (dusty && speed > 5.0f && !brake) {
        if (ps) ps->emissionEnabled = true;
        setVolume(sound, 0.5f);
        playIfSilent(sound);
    } else if ((brake || std::fabs(sidewaysSlip) > 0.6f) && speed > 1.0f) {
        // The front wheel skids only under the main brake, as the handbrake leaves it rolling.
        // Loudness grows with speed: 30 gives 0.5, and 60 or more gives full volume.
        if (accel < 0.0f || i == 1) {
            playIfSilent(sound);
            if (ps) ps->emissionEnabled = true;
            setVolume(sound, math::clamp(speed / 60.0f, 0.0f, 1.0f));
        }
    } else {
        if (ps) ps->emissionEnabled = false;
        if (sound) sound->volume = math::lerp(sound->volume, 0.0f, 10.0f * dt);
    }
}

void AIControl::motorAndSteering() {
    const BikeSetting& s = bikeSetting;
    float g = gearRatio();
    float step = efficiencyTableStep > 0.0f ? motorRPM / efficiencyTableStep : 0.0f;
    // Picks the torque-curve entry: 4000 rpm / 250 gives entry 16, factor 0.36. The clamp matters
    // at the redline, where 5500 / 250 = 22 would pass the last index, 21. The finite test keeps
    // NaN out of the integer cast.
    int e = std::isfinite(step) ? static_cast<int>(math::clamp(step, 0.0f, 21.0f)) : 0;

    for (WheelComponent& w : wheels) {
        lr::WheelCollider* col = w.collider.get();
        if (!col) continue;
        if (w.drive) {
            // wantedRPM acts as a ceiling: a wheel already turning faster gets no drive.
            if (std::fabs(col->rpm()) > std::fabs(wantedRPM) || brake || accel == 0.0f || NeutralGear) {
                col->motorTorque = 0.0f;
            } else if ((speed < s.LimitForwardSpeed && currentGear > 0) ||
                       (speed < s.LimitBackwardSpeed && currentGear == 0)) {
                // Carrying over nine tenths makes torque build up to ten times the fresh share:
                // 120 x 9 x 1.0 gives 1080 in the first step and tends to 10800.
                col->motorTorque =
                    curTorque * g * efficiencyTable[static_cast<size_t>(e)] + col->motorTorque * 0.9f;
            } else {
                col->motorTorque = 0.0f;
                // Holds for this step; wheelStep sets the brake torque again in the next one.
                col->brakeTorque = kOverLimitBrake;
            }
        }
        // Steering tightens with speed: at 60 the divisor is 2, leaving 15 of 30 degrees. Below 30
        // the lower clamp keeps the full angle and avoids dividing by zero.
        col->steerAngle = steer * w.maxSteer / math::clamp(speed / s.maxSteerAngle, 1.0f, s.maxSteerAngle);
    }
}

void AIControl::engineSound() {
    const BikeSetting& s = bikeSetting;
    // With idle at 700 and upshift at 4000, the pitch is 1.2 at idle and 2.2 at the shift point.
    // It bottoms out at 1.0 at about 40 rpm.
    Pitch = math::clamp((motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM) + 1.2f, 1.0f, 10.0f);
    // Counts physics steps, not seconds: 1.0 after an upshift lasts 10 steps, 2.0 after a
    // downshift 20.
    shiftTime = math::moveTowards(shiftTime, 0.0f, 0.1f);
    BikeSounds& b = bikeSounds;
    if (currentGear == 0 || Pitch == 1.0f) {
        lerpVolume(b.IdleEngine, 1.0f, 0.1f);
        lerpVolume(b.LowEngine, 0.5f, 0.1f);
        lerpVolume(b.HighEngine, 0.0f, 0.1f);
        return;
    }
    // The idle note fades out as the pitch reaches 1.8, about 2680 rpm.
    if (lr::AudioSource* idle = b.IdleEngine.get())
        idle->volume = math::clamp01(math::moveTowards(idle->volume, 1.8f - Pitch, 0.1f));
    // Past a gear change and pulling: the high note takes over.
    if ((Pitch > PitchDelay || accel > 0.0f) && shiftTime == 0.0f) {
        lerpVolume(b.LowEngine, 0.0f, 0.2f);
        lerpVolume(b.HighEngine, 1.0f, 0.2f);
    } else {
        lerpVolume(b.LowEngine, 1.0f, 0.2f);
        lerpVolume(b.HighEngine, 0.0f, 0.2f);
    }
    if (lr::AudioSource* hi = b.HighEngine.get()) hi->pitch = Pitch;
    if (lr::AudioSource* lo = b.LowEngine.get()) lo->pitch = Pitch;
    // Kept for the next step, where a higher Pitch means the engine is revving up.
    PitchDelay = Pitch;
}

void AIControl::Update() {
    const float dt = stepTime();
    const BikeSetting& s = bikeSetting;

    if (activeControl && !s.automaticGear) {
        if (lr::Input::GetKeyDown(lr::KeyCode::PageUp)) ShiftUp();
        if (lr::Input::GetKeyDown(lr::KeyCode::PageDown)) ShiftDown();
    }

    steer2 = math::lerpAngle(steer2, -steer * s.maxSteerAngle, 10.0f * dt);
    // Lean grows with steering and speed: full lock at speed 50 aims at 30 x 1.5 x 0.5 = 22.5
    // degrees, and at 100 or more at 45.
    MotorRotation = math::lerpAngle(MotorRotation,
                                    steer2 * s.maxTurn * math::clamp(speed / 100.0f, 0.0f, 1.0f), 5.0f * dt);

    if (lr::GameObject* bar = s.bikeSteer.get()) {
        float angle = wheels[0].collider ? wheels[0].collider->steerAngle : 0.0f;
        bar->transform().setLocalRotation(SteerRotation * math::euler(0.0f, angle, 0.0f));
    }

    lr::GameObject* body = s.MainBody.get();
    // Returning here skips the uprighting below, which would otherwise fight the tumbling.
    if (crash) {
        if (body) body->transform().setLocalRotation(lr::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        Wheelie = 0.0f;
        return;
    }
    float worldZ = transform().eulerAngles().z;
    // Past 90 degrees of roll the nearer level pose is upside down. At 170 the correction is 180 -
    // 170 = 10 degrees, so an overturned bike settles on its back instead of snapping upright.
    flipRotate = (worldZ > 90.0f && worldZ < 270.0f) ? 180.0f : 0.0f;
    // Clamped before this frame's growth, so the angle can pass maxWheelie by one frame's step
    // until the next update.
    Wheelie = math::clamp(Wheelie, 0.0f, s.maxWheelie);
    // The lift is slower at higher speed: 30 degrees a second becomes 15 at speed 100. shifting
    // requires more than 50, so the divisor stays above 1. Without it the front drops at 78
    // degrees a second.
    if (shifting)
        Wheelie += s.speedWheelie * dt / (speed / 50.0f);
    else
        Wheelie = math::moveTowards(Wheelie, 0.0f, s.speedWheelie * 2.0f * dt * 1.3f);

    float localZ = transform().localEulerAngles().z;
    deltaRotation1 = math::euler(-Wheelie, 0.0f, MotorRotation + flipRotate - localZ);
    deltaRotation2 = math::euler(0.0f, 0.0f, flipRotate - localZ);
    // Keep the bike upright about its length; the lean is only shown on the body.
    if (lr::Rigidbody* rb = myRigidbody.get()) rb->moveRotation(rb->rotation() * deltaRotation2);
    if (body) body->transform().setLocalRotation(deltaRotation1);
}

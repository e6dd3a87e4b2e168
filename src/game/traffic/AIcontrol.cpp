#include "game/traffic/AIcontrol.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "game/menu/Menupage.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"
#include "game/shared/GameNames.h"

using lr::Vec3;
namespace math = lr::math;

float AIcontrol::Steerinput = 0.0f;
bool AIcontrol::Leftlean = false;
bool AIcontrol::Rightlean = false;
bool AIcontrol::Accel = false;
bool AIcontrol::Deaccel = false;
bool AIcontrol::Boosterclicked = false;
lr::Ref<AIcontrol> AIcontrol::Obj;
bool AIcontrol::Intronow = false;
int32_t AIcontrol::Collectedcoins = 0;
float AIcontrol::Travelleddistance = 0.0f;

namespace {

constexpr float kRate = 10.0f;  // speed change per second, and the steps' blend rate
constexpr float kMinSpeed = 5.0f;
constexpr float kBoostBonus = 20.0f;
constexpr float kAfterBoostSpeed = 40.0f;
constexpr float kDistanceUnit = 0.25f;  // a distance unit is 4 world units
constexpr float kFrontYaw = 10.0f;      // degrees of front yaw per unit of steering

void showObject(const lr::Ref<lr::GameObject>& obj, bool on) {
    if (lr::GameObject* g = obj.get()) g->SetActive(on);
}

bool hitsLayer(const Vec3& from, const Vec3& dir, float length, int layer) {
    lr::RaycastHit hit;
    if (!lr::Physics::Raycast(from, dir, hit, length)) return false;
    const lr::GameObject* g = hit.gameObject();
    return g && g->layer == layer;
}

}  // namespace

void AIcontrol::Start() {
    speed = kStartSpeed;
    Maxspeed = 10.0f * static_cast<float>(lr::Random::Range(5, 15));
    showObject(Nitroeffect, false);
    Intronow = true;
    Invoke("Startnow", 5.0f);
    Boostermaxspeed = Maxspeed + kBoostBonus;
    if (Sportlightobj) {
        Sportlightobj->gameObject().SetActive(false);
        if (Menupage::Nightmode) Sportlightobj->gameObject().SetActive(true);
    }
    _Bikerigidbody = gameObject().GetComponent<lr::Rigidbody>();
    Accel = true;
    Initialpos = transform().position().z;
    if (Sportlightobj) Sportlightobj->intensity = 0.1f;

    // The channel is class-level and outlives the race scene. A race that ended while the
    // rider was held back after a touch, or in the middle of a boost, lost the timer that
    // would have let go; carried over, the new rider would never pass 60 or never meet its
    // top speed. Every race starts its rider with its hands free.
    Leftlean = Rightlean = false;
    Deaccel = false;
    Boosterclicked = false;
    Steerinput = 0.0f;
    Travelleddistance = 0.0f;
}

void AIcontrol::Startnow() {
    if (Bikesound) Bikesound->Play();
    Intronow = false;
    if (_Bikerigidbody)
        _Bikerigidbody->setConstraints(lr::RigidbodyConstraints::FreezePositionY |
                                       lr::RigidbodyConstraints::FreezeRotation);
    InvokeRepeating("Enablebooster", 30.0f, 45.0f);
}

void AIcontrol::Update() {
    if (Gamecontrol::Gamestopnow || Intronow) return;
    const float dt = lr::Runtime::current().time().deltaTime();
    // Per frame, as a thumb on a button would lean: the faster, the sharper.
    if (Leftlean) Steerinput = math::clamp(Steerinput - speed / 100.0f, -1.0f, 1.0f);
    if (Rightlean) Steerinput = math::clamp(Steerinput + speed / 100.0f, -1.0f, 1.0f);
    if (Accel)
        speed += kRate * dt;
    else if (speed > kStartSpeed)
        speed -= kRate * dt;
    if (Deaccel) speed -= kRate * dt;
}

void AIcontrol::Decidesides() {
    const Vec3 at = transform().position();
    const Vec3 right = transform().right();
    if (hitsLayer(at, right, kEdgeProbe, Layers::RoadEdges)) {
        Rightlean = false;
        Leftlean = true;
        Checkedges = true;
    }
    if (hitsLayer(at, -right, kEdgeProbe, Layers::RoadEdges)) {
        Leftlean = false;
        Rightlean = true;
        Checkedges = true;
    }
    if (Checkedges || !RaycastLeft) return;
    const lr::Transform& gap = RaycastLeft->transform();
    if (lr::Physics::Raycast(gap.position(), gap.forward(), kProbeLength))
        Rightlean = true;  // the left is taken: round it on the right
    else
        Leftlean = true;
}

void AIcontrol::Getfree() {
    const lr::Collider* other = _Pressedobj.get();
    if (!other || !other->gameObject().activeInHierarchy()) {
        _Pressedobj.reset();
        _Gettingfree = false;
        return;
    }
    const lr::Bounds box = other->bounds();
    const bool clear = pos.x + kClearance < box.min().x || pos.x - kClearance > box.max().x ||
                       pos.z - kClearance > box.max().z;
    if (!_Gettingfree) {
        const float sent = Forcedir.z * lr::Runtime::current().time().deltaTime();
        const bool held = _Haslaststep && sent > 0.0f && pos.z - _Laststepz < sent * 0.5f;
        if (!held || clear) {
            _Pressedobj.reset();  // a glancing touch: the bike rode on
            return;
        }
        // Round the nearer side of it, unless that side runs off the road.
        _Freeleft = pos.x - box.min().x <= box.max().x - pos.x;
        if (_Freeleft && box.min().x - kClearance < -kRoadHalfWidth) _Freeleft = false;
        if (!_Freeleft && box.max().x + kClearance > kRoadHalfWidth) _Freeleft = true;
        _Gettingfree = true;
    } else if (clear) {
        _Pressedobj.reset();
        _Gettingfree = false;
        return;
    }
    // The side holds until the bike is clear, whatever the probes make of the view meanwhile.
    Leftlean = _Freeleft;
    Rightlean = !_Freeleft;
}

void AIcontrol::FixedUpdate() {
    if (Gamecontrol::Gamestopnow || Intronow) {
        _Haslaststep = false;
        return;
    }
    const float dt = lr::Runtime::current().time().deltaTime();
    const float blend = std::min(1.0f, dt * kRate);
    pos = transform().position();

    lr::RaycastHit ahead;
    const bool seen =
        RaycastForward && lr::Physics::Raycast(RaycastForward->transform().position(),
                                               RaycastForward->transform().forward(), ahead, kProbeLength);
    if (!seen) {
        CheckLeftandRight = Leftlean = Rightlean = Checkedges = false;
        Steerinput += (0.0f - Steerinput) * blend;
    } else if (const lr::GameObject* g = ahead.gameObject(); g && g->CompareTag(Tags::AI)) {
        CheckLeftandRight = true;
    }
    // The lean chosen here holds until the way ahead is clear again.
    if (CheckLeftandRight) Decidesides();
    if (_Pressedobj) Getfree();
    _Laststepz = pos.z;
    _Haslaststep = true;

    pos.x = math::clamp(pos.x + Steerinput * kSidewaysStep, -kRoadHalfWidth, kRoadHalfWidth);
    Reachedboundaries = pos.x <= -kRoadHalfWidth || pos.x >= kRoadHalfWidth;

    if (Carbody) {
        lr::Transform& body = Carbody->transform();
        carbodyeuler = body.eulerAngles();
        const lr::Quat target = math::euler(carbodyeuler.x, carbodyeuler.y, -Steerinput * Rotatinvalue);
        body.setRotation(math::nlerp(body.rotation(), target, blend));
    }
    if (Chasisobj) {
        // The front turns against the rolled body it hangs from, so it leans with it.
        lr::Transform& front = Chasisobj->transform();
        const float yaw = Reachedboundaries ? 0.0f : Steerinput * kFrontYaw;
        front.setLocalRotation(math::nlerp(front.localRotation(), math::euler(0.0f, yaw, 0.0f), blend));
    }

    if (!Boosterclicked) speed = math::clamp(speed, kMinSpeed, Maxspeed);
    lr::Rigidbody* rb = _Bikerigidbody.get();
    Forcedir = Vec3(0.0f, rb ? rb->velocity().y : 0.0f, speed);
    if (rb && !IsInAir) rb->setVelocity(Forcedir);
    transform().setPosition(pos);
    Travelleddistance = (pos.z - Initialpos) * kDistanceUnit;

    if (Boosterclicked && Boostercount > 0.0f) {
        Boostercount -= kRate * dt;
        if (!IsBooster) {
            IsBooster = true;
            showObject(Nitroeffect, true);
            Boostermaxspeed = math::clamp(speed + kBoostBonus, Maxspeed, Maxspeed + kBoostBonus);
        }
        speed = Boostermaxspeed;
    } else if (IsBooster) {
        showObject(Nitroeffect, false);
        IsBooster = false;
    }
}

void AIcontrol::Enablebooster() {
    speed = Boostermaxspeed;
    Maxspeed = Boostermaxspeed;
    Boosterclicked = true;
    showObject(Nitroeffect, true);
    CancelInvoke("Resetbooster");
    Invoke("Resetbooster", 4.0f);
}

void AIcontrol::Resetbooster() {
    speed = kAfterBoostSpeed;
    Maxspeed = Boostermaxspeed - kBoostBonus;
    Boosterclicked = false;
    showObject(Nitroeffect, false);
}

void AIcontrol::Accelarateagain() {
    Accel = true;
    Deaccel = false;
}

void AIcontrol::OnCollisionEnter(const lr::Collision& collision) {
    const lr::GameObject* other = collision.gameObject;
    if (!other) return;
    // A touch never crashes the rider; it only stops gaining speed for a while.
    if (other->CompareTag(Tags::AI) && !Deaccel) {
        Deaccel = true;
        Invoke("Accelarateagain", 2.0f);
    }
    // Held at its height from the start on, the rider cannot ride up a transporter's ramp:
    // to it the ramp is as much in the way as the vehicle.
    if ((other->CompareTag(Tags::AI) || other->CompareTag(Tags::Ramp)) && !_Gettingfree)
        _Pressedobj = collision.collider;
    if (other->CompareTag(Tags::Base) && IsInAir) IsInAir = false;
}

void AIcontrol::OnTriggerEnter(lr::Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Multiplayercheckpoint)) return;
    UIcontrol* hud = UIcontrol::Obj.get();
    if (!hud) return;
    hud->Playerpostion += 1;
    if (hud->Playerpostion == 1) {
        hud->Challengefailed = true;
        hud->Invoke("ShowmultiplayerLevelfinished", 2.0f);
    }
}

const lr::OpTable* AIcontrol::operations() const {
    static const lr::OpTable table = lr::OpTable::of<AIcontrol>({
        {"Startnow", &AIcontrol::Startnow},
        {"Enablebooster", &AIcontrol::Enablebooster},
        {"Resetbooster", &AIcontrol::Resetbooster},
        {"Accelarateagain", &AIcontrol::Accelarateagain},
    });
    return &table;
}

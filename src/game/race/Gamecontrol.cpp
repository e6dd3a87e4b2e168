#include "game/race/Gamecontrol.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/engagement/PopupManager.h"
#include "game/menu/Menupage.h"
#include "game/race/Camfollow.h"
#include "game/race/UIcontrol.h"
#include "game/shared/GameNames.h"
#include "game/shared/KeyBindings.h"
#include "game/traffic/AIcontrol.h"
#include "game/traffic/AIvehilcecontrol.h"

using lr::Vec3;
namespace math = lr::math;

float Gamecontrol::Steerinput = 0.0f;
bool Gamecontrol::Leftlean = false;
bool Gamecontrol::Rightlean = false;
bool Gamecontrol::Accel = false;
bool Gamecontrol::Deaccel = false;
bool Gamecontrol::Boosterclicked = false;
bool Gamecontrol::Magnetpower = false;
lr::Ref<Gamecontrol> Gamecontrol::Obj;
bool Gamecontrol::Gamestopnow = false;
bool Gamecontrol::Intronow = true;
int32_t Gamecontrol::Collectedcoins = 0;
float Gamecontrol::Travelleddistance = 0.0f;

namespace {

// The motion's constants. Rates are per second of physics time; the steering step and the
// sideways move are per physics step.
constexpr float kSteerStep = 0.05f;     // steering change per step: a full lean in 20 steps
constexpr float kAccelRate = 10.0f;     // accelerator
constexpr float kCoastRate = 8.0f;      // slowing without the accelerator, down to initialSpeed
constexpr float kBrakeRate = 10.0f;     // brake
constexpr float kSidewaysStep = 0.15f;  // world units per step at full lean
constexpr float kMinSpeed = 5.0f;       // at or below it the bike cannot move sideways
constexpr float kRoadHalfWidth = 5.0f;  // usable road: x from -5 to +5
constexpr float kMaxHeight = 10.0f;
constexpr float kAirSpeedFloor = 60.0f;  // a jump taken slowly still lands fast
constexpr float kBoostBonus = 20.0f;
constexpr float kBoostDrain = 10.0f;    // charge per second: a full charge lasts 10 s
constexpr float kFrontYaw = 5.0f;       // degrees of front yaw per unit of steering
constexpr float kBlendRate = 5.0f;      // body roll following the steering
constexpr float kUprightRate = 25.0f;   // back to upright at an edge or at minimum speed
constexpr float kDistanceUnit = 0.25f;  // a distance unit is 4 world units
constexpr float kWheelSpin = 45.0f;     // degrees per frame, a fixed look, not a speed

constexpr int kFirstPersonView = 4;

void showObject(const lr::Ref<lr::GameObject>& obj, bool on) {
    if (lr::GameObject* g = obj.get()) g->SetActive(on);
}

void setTrafficKinematic(AIvehilcecontrol* spawner, bool on) {
    if (!spawner) return;
    for (auto& body : spawner->Allvehiclesrigidbodies)
        if (body) body->setKinematic(on);
}

void clearButtons() {
    Gamecontrol::Boosterclicked = false;
    Gamecontrol::Deaccel = false;
    Gamecontrol::Accel = false;
    Gamecontrol::Rightlean = false;
    Gamecontrol::Leftlean = false;
}

}  // namespace

void Gamecontrol::Awake() {
    clearButtons();
}

void Gamecontrol::Start() {
    _Controltype = Controltype::Mobile;
    speed = initialSpeed;
    showObject(Nitroeffect, false);
    showObject(Magneteffect, false);

    Intronow = true;

    // With a pre-race pop-up open the countdown, started when it closes, starts the bike.
    if (!PopupManager::Showing()) Invoke("Startnow", 5.0f);

    if (UIcontrol::Obj) _UIcontrolobj = UIcontrol::Obj;
    if (Camfollow::Obj) _camfollowobj = Camfollow::Obj;

    Boostermaxspeed = Maxspeed + kBoostBonus;
    if (Sportlightobj) {
        Sportlightobj->gameObject().SetActive(false);
        if (Menupage::Nightmode) Sportlightobj->gameObject().SetActive(true);
    }

    _Bikerigidbody = gameObject().GetComponent<lr::Rigidbody>();
    initialpos = transform().position().z;
    showObject(Handsobj, false);
    Magnetpower = false;
}

void Gamecontrol::Startnow() {
    if (Bikesound) Bikesound->Play();  // from the start of the loop
    Intronow = false;
    if (_Bikerigidbody) _Bikerigidbody->setConstraints(lr::RigidbodyConstraints::FreezeRotation);
}

void Gamecontrol::FixedUpdate() {
    if (Gamestopnow || Intronow) return;
    const float dt = lr::Runtime::current().time().deltaTime();
    Camfollow* cam = _camfollowobj.get();
    const bool firstPerson = cam && cam->Camviewvalue == kFirstPersonView;

    // 1. Steering.
    if (_Controltype == Controltype::Keys) {
        Steerinput = math::clamp(lr::Input::GetAxis("Horizontal"), -1.0f, 1.0f);
    } else if (!UIcontrol::IsTilt) {
        if (Leftlean) {
            Steerinput = math::clamp(Steerinput - kSteerStep, -1.0f, 1.0f);
        } else if (Rightlean) {
            Steerinput = math::clamp(Steerinput + kSteerStep, -1.0f, 1.0f);
        } else if (Steerinput > 0.0f) {
            Steerinput = std::max(0.0f, Steerinput - kSteerStep);
        } else {
            Steerinput = std::min(0.0f, Steerinput + kSteerStep);
        }
    } else {
        Steerinput = math::clamp(lr::Input::acceleration().x * Gamecontrol::kTiltGain, -1.0f, 1.0f);
    }

    // 2. Speed.
    if (Accel) {
        speed += kAccelRate * dt;
        if (cam && !firstPerson) cam->offsetzvalue = 2.0f;
    } else {
        if (speed > initialSpeed) speed -= kCoastRate * dt;
        if (cam) cam->offsetzvalue = 0.0f;
    }
    if (Deaccel) speed -= kBrakeRate * dt;

    // 3. Sideways move, applied in step 7.
    pos = transform().position();
    pos.x += Steerinput * kSidewaysStep;

    // 4. Body roll and front yaw, for show.
    Rotatinvalue = (cam && cam->Camviewvalue == 2) ? 5 : 2;
    if (Carbody) {
        carbodyeuler = Carbody->transform().localEulerAngles();
        carbodyeuler.z = -Steerinput * static_cast<float>(Rotatinvalue);
    }
    if (!firstPerson && !IsInAir) {
        float factor = kBlendRate * dt;
        float frontYaw = Steerinput * kFrontYaw;
        if (speed <= kMinSpeed || Reachedboundarieds) {
            carbodyeuler.z = 0.0f;
            frontYaw = 0.0f;
            factor = kUprightRate * dt;
        }
        if (Carbody) {
            lr::Transform& body = Carbody->transform();
            body.setLocalRotation(math::nlerp(body.localRotation(), math::euler(carbodyeuler), factor));
        }
        if (Chasisobj) {
            lr::Transform& front = Chasisobj->transform();
            front.setLocalRotation(
                math::nlerp(front.localRotation(), math::euler(0.0f, frontYaw, 0.0f), factor));
        }
    }

    // 5. Speed limits; a held booster lifts them.
    if (!Boosterclicked) speed = math::clamp(speed, kMinSpeed, Maxspeed);

    // 6. Velocity: forward from speed, gravity left alone.
    lr::Rigidbody* body = _Bikerigidbody.get();
    Forcedir = Vec3(0.0f, 0.0f, speed);
    if (body) {
        Forcedir.y = body->velocity().y;
        body->setVelocity(Forcedir);
    }
    if (IsInAir && speed < kAirSpeedFloor) speed = kAirSpeedFloor;

    // 7. Road edges.
    pos.x = math::clamp(pos.x, -kRoadHalfWidth, kRoadHalfWidth);
    pos.y = math::clamp(pos.y, 0.0f, kMaxHeight);
    Reachedboundarieds = pos.x <= -kRoadHalfWidth || pos.x >= kRoadHalfWidth;
    if (speed > kMinSpeed) transform().setPosition(pos);

    // 8. Distance, from where the bike stood at the start of this step.
    Travelleddistance = (pos.z - initialpos) * kDistanceUnit;

    // 9. Booster.
    if (Boosterclicked && Boostercount > 0.0f) {
        Boostercount -= kBoostDrain * dt;
        Showbooster(Boostercount);
        if (!IsBooster) {
            IsBooster = true;
            if (cam) showObject(cam->Boostereffect, true);
            showObject(Nitroeffect, true);
            Boostermaxspeed = math::clamp(speed + kBoostBonus, Maxspeed, Maxspeed + kBoostBonus);
        }
        speed = Boostermaxspeed;
        if (cam && !firstPerson) cam->offsetzvalue = 5.0f;
    } else if (IsBooster) {
        if (cam) showObject(cam->Boostereffect, false);
        showObject(Nitroeffect, false);
        IsBooster = false;
        if (Nitrosound && Nitrosound->isPlaying()) Nitrosound->Stop();
    }
}

void Gamecontrol::LateUpdate() {
    // Development shortcuts on a keyboard, also while the race is halted.
    using KeyBindings::pressed;
    using Keys = KeyBindings::Action;
    if (pressed(Keys::FillBooster)) {
        Boostercount = 100.0f;
        Showbooster(Boostercount);
    }
    if (pressed(Keys::DriftLeft) || pressed(Keys::DriftRight)) {
        if (Carjumpanim) Carjumpanim->SetTrigger(pressed(Keys::DriftLeft) ? "Leftdrift" : "Rightdrift");
        for (auto& p : Allwheelparticles) showObject(p, true);
    }
    if (pressed(Keys::Magnet)) EnableMagnet();

    if (Gamestopnow || Intronow) return;

    if (UIcontrol* hud = _UIcontrolobj.get()) {
        if (hud->Ingamedistancetravelled)
            hud->Ingamedistancetravelled->text =
                std::to_string(static_cast<int>(std::ceil(Travelleddistance)));
        if (hud->Bikespeedtext && _Bikerigidbody) {
            const float v = glm::length(_Bikerigidbody->velocity());
            hud->Bikespeedtext->text = std::to_string(static_cast<int>(std::ceil(v)));
        }
        if (Menupage::Missionmode && Travelleddistance >= hud->Distancetarget &&
            hud->Missiontype == static_cast<int32_t>(UIcontrol::Missiondata::Missiontype::Distance))
            Missionsuccess();
    }

    if (!IsInAir)
        for (auto& w : Allwheels)
            if (w) w->transform().rotate(Vec3(1.0f, 0.0f, 0.0f), kWheelSpin);
}

void Gamecontrol::Stopgamenow() {
    if (_Bikerigidbody) _Bikerigidbody->setKinematic(true);
    Gamestopnow = true;
    Magnetpower = false;
    if (Bikesound) Bikesound->Stop();
    if (Nitrosound) Nitrosound->Stop();
    showObject(Nitroeffect, false);
    showObject(Magneteffect, false);
    Invoke("Makeallplayersstatic", 1.0f);
}

void Gamecontrol::Resumegamenow() {
    setTrafficKinematic(AIvehilcecontrol::Obj.get(), false);

    UIcontrol* hud = _UIcontrolobj ? _UIcontrolobj.get() : UIcontrol::Obj.get();
    if (hud) {
        if (hud->Ingamecontrols) hud->Ingamecontrols->SetActive(true);
        if (hud->Glasseffectimage) hud->Glasseffectimage->gameObject().SetActive(false);
    }

    if (_Bikerigidbody) _Bikerigidbody->setKinematic(false);
    Gamestopnow = false;
    if (Bikesound) Bikesound->Play();

    Health = 100.0f;
    showObject(Shieldobj, true);
    Dontcrashnow = true;
    Invoke("Disableshieldnow", 3.0f);

    clearButtons();
    if (Chasisobj) Chasisobj->transform().setLocalRotation(lr::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    Steerinput = 0.0f;

    if (Menupage::IsMultiplayer && hud && hud->_AIplayerref)
        if (auto* ai = hud->_AIplayerref->gameObject().GetComponent<lr::Rigidbody>()) ai->setKinematic(false);
}

void Gamecontrol::Makeallplayersstatic() {
    setTrafficKinematic(AIvehilcecontrol::Obj.get(), true);
}

void Gamecontrol::Disableshieldnow() {
    showObject(Shieldobj, false);
    Dontcrashnow = false;
}

void Gamecontrol::EnableMagnet() {
    Magnetpower = true;
    CancelInvoke("ResetMagnet");
    Invoke("ResetMagnet", 7.0f);
    showObject(Magneteffect, true);
}

void Gamecontrol::ResetMagnet() {
    Magnetpower = false;
    showObject(Magneteffect, false);
}

void Gamecontrol::Missionsuccess() {
    Dontcrashnow = true;
    showObject(Shieldobj, true);
    if (Missionfinished) return;
    if (UIcontrol* hud = _UIcontrolobj.get()) hud->Invoke("ShowmissionFinished", 0.0f);
    Missionfinished = true;
}

void Gamecontrol::Showbooster(float charge) {
    if (UIcontrol* hud = _UIcontrolobj.get())
        if (hud->Boosterfillimg) hud->Boosterfillimg->setFillAmount(charge / 100.0f);
}

// ---- Contacts -------------------------------------------------------------------------------
// What the bike touches (traffic, the road, ramps) and the zones it rides through (overtakes,
// coins, boosters, magnets, checkpoints) are handled here, with the crash sequence.

namespace {

void shakeCamera(Camfollow* cam, const char* trigger) {
    if (cam && cam->Cameranim) cam->Cameranim->SetTrigger(trigger);
}

void askHud(UIcontrol* hud, const char* op, float delay) {
    if (hud) hud->Invoke(op, delay);
}

constexpr int32_t kKindCoins = static_cast<int32_t>(UIcontrol::Missiondata::Missiontype::Coins);
constexpr int32_t kKindOvertake = static_cast<int32_t>(UIcontrol::Missiondata::Missiontype::Overtake);
constexpr int32_t kKindStunts = static_cast<int32_t>(UIcontrol::Missiondata::Missiontype::Stunts);

}  // namespace

UIcontrol* Gamecontrol::hud() const {
    return _UIcontrolobj ? _UIcontrolobj.get() : UIcontrol::Obj.get();
}

void Gamecontrol::OnCollisionEnter(const lr::Collision& collision) {
    if (speed < kContactSpeed) return;
    const lr::GameObject* other = collision.gameObject;
    Camfollow* cam = _camfollowobj.get();

    if (other && other->CompareTag(Tags::AI)) {
        if (lr::AudioSource* s = Crashsound.get(); s && !Crashsounds.empty()) {
            s->clip = Crashsounds[static_cast<size_t>(
                lr::Random::SideRange(0, static_cast<int>(Crashsounds.size())))];
            s->Play();
        }
        if (!Dontcrashnow) Health -= 100.0f;
        shakeCamera(cam, "Shakenow");
        // A vehicle that runs into the bike after it has stopped finds the race already
        // halted: one crash, one sequence.
        if (Health <= 0.0f && !Gamestopnow) {
            Stopgamenow();
            Invoke("Showcrashedpage", 0.3f);
            if (Menupage::IsMultiplayer)
                Invoke("Resumegamenow", 2.0f);
            else
                askHud(hud(), "Showresumepage", 2.0f);
        }
    } else if (other && !other->CompareTag(Tags::Base) && !IsBooster) {
        // Scrapes lower the budget for the next traffic contact but never halt the race.
        if (!Dontcrashnow) Health -= 10.0f;
        shakeCamera(cam, "Shakeslight");
    }

    if (other && other->CompareTag(Tags::Base) && IsInAir) {
        IsInAir = false;
        shakeCamera(cam, "Shakenow");
        PlayCarlandsound();
    }
    if (collision.gameObject && collision.gameObject->CompareTag(Tags::Ramp)) {
        collision.gameObject->SetActive(false);
        IsInAir = true;
        if (Carjumpanim) Carjumpanim->SetTrigger("Jump");
        CancelInvoke("Downforce");
        Invoke("Downforce", 1.0f);
    }
}

void Gamecontrol::OnTriggerEnter(lr::Collider& other) {
    lr::GameObject& zone = other.gameObject();
    UIcontrol* ui = hud();
    // A halted race takes nothing more: the bike stands frozen, but the physics still finds the
    // zones it had just reached (in the step of a crash, or right after the home button), and
    // a coin found then would count after the results have been paid. The finish lines still
    // count: a bike that crashes on one would otherwise never reach it.
    if (Gamestopnow && !zone.CompareTag(Tags::Checkpoint) && !zone.CompareTag(Tags::Multiplayercheckpoint))
        return;

    if (zone.CompareTag(Tags::Scoretrigger)) {
        // A vehicle scores once; it shows its zone again when it comes back from the pool.
        zone.SetActive(false);
        value = lr::Random::SideRange(3, 10);
        if (ui) ui->ShowScoretext(value);
        Addboostercharge(10.0f);
        if (ui) {
            ui->Overtakenvehiclecount += 1;
            if (Menupage::Missionmode && zone.name.find(Objects::HeavyMarker) != std::string::npos &&
                ui->Missiontype == kKindOvertake) {
                ui->OvertakeHeavyvehilcecount += 1;
                if (ui->overTakeUpdateTxt)
                    ui->overTakeUpdateTxt->text = std::to_string(ui->OvertakeHeavyvehilcecount);
                if (ui->OvertakeHeavyvehilcecount >= ui->Overtakevehicletarget) Missionsuccess();
            }
        }
    }
    if (zone.CompareTag(Tags::Coin)) {
        // The coin row restores the scale when it deals its coins again.
        zone.transform().setLocalScale(Vec3(0.0f));
        Showpickupeffect();
        CheckCoincollectfunc();
    }
    if (zone.CompareTag(Tags::Booster)) {
        Addboostercharge(30.0f);
        zone.SetActive(false);
    }
    if (zone.CompareTag(Tags::Checkpoint)) Missionsuccess();
    if (zone.CompareTag(Tags::Dummycoin)) {
        // A loose coin of the magnet: counted when the magnet took it from its row.
        zone.SetActive(false);
        Showpickupeffect();
    }
    if (zone.CompareTag(Tags::Multiplayercheckpoint) && ui) {
        ui->Playerpostion += 1;
        if (ui->Playerpostion <= 1) ui->Challengefailed = false;
        if (!Missionfinished) {
            askHud(ui, "ShowmultiplayerLevelfinished", 2.0f);
            Missionfinished = true;
        }
    }
    if (zone.CompareTag(Tags::Magnet)) {
        zone.SetActive(false);
        EnableMagnet();
    }
}

void Gamecontrol::CheckCoincollectfunc() {
    if (Gamestopnow) return;  // the race's coins are settled once it halts
    Collectedcoins += 1;
    UIcontrol* ui = hud();
    if (!ui) return;
    ui->Showcollectedcoins();
    if (ui->Coinstarget > 0 && Menupage::Missionmode) {
        ui->Collectedcoincount += 1;
        if (ui->Collectedcoincount >= ui->Coinstarget && ui->Missiontype == kKindCoins) Missionsuccess();
    }
}

void Gamecontrol::Showcrashedpage() {
    UIcontrol* ui = hud();
    if (!ui) return;
    if (ui->Ingamecontrols) ui->Ingamecontrols->SetActive(false);
    if (ui->Glasseffectimage) ui->Glasseffectimage->gameObject().SetActive(true);
}

void Gamecontrol::Downforce() {
    if (lr::Rigidbody* body = _Bikerigidbody.get())
        body->addForce(-transform().up() * (body->mass * 10.0f), lr::ForceMode::Impulse);
    UIcontrol* ui = hud();
    if (ui) ui->ShowScoretext(lr::Random::SideRange(8, 11));
    Addboostercharge(10.0f);
    if (ui && ui->Missiontype == kKindStunts && Menupage::Missionmode) {
        ui->Performedstunts += 1;
        if (ui->Performedstunts >= ui->Stuntstarget) Missionsuccess();
    }
}

void Gamecontrol::PlayCarlandsound() {
    lr::AudioSource* s = Landsoundsource.get();
    if (!s || s->isPlaying() || Carlandclips.empty()) return;
    s->clip =
        Carlandclips[static_cast<size_t>(lr::Random::SideRange(0, static_cast<int>(Carlandclips.size())))];
    s->Play();
}

void Gamecontrol::Shakecamnow() {
    shakeCamera(_camfollowobj.get(), "Shakenow");
    PlayCarlandsound();
}

void Gamecontrol::Showpickupeffect() {
    // The effects hide themselves a moment later; with all of them showing, none is added.
    for (auto& fx : Coineffect)
        if (lr::GameObject* g = fx.get(); g && !g->activeSelf()) {
            g->SetActive(true);
            return;
        }
}

void Gamecontrol::Addboostercharge(float amount) {
    Boostercount = math::clamp(Boostercount + amount, 0.0f, 100.0f);
    Showbooster(Boostercount);
}

const lr::OpTable* Gamecontrol::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Gamecontrol>({
        {"Startnow", &Gamecontrol::Startnow},
        {"Stopgamenow", &Gamecontrol::Stopgamenow},
        {"Resumegamenow", &Gamecontrol::Resumegamenow},
        {"Makeallplayersstatic", &Gamecontrol::Makeallplayersstatic},
        {"Disableshieldnow", &Gamecontrol::Disableshieldnow},
        {"EnableMagnet", &Gamecontrol::EnableMagnet},
        {"ResetMagnet", &Gamecontrol::ResetMagnet},
        {"CheckCoincollectfunc", &Gamecontrol::CheckCoincollectfunc},
        {"Showcrashedpage", &Gamecontrol::Showcrashedpage},
        {"Downforce", &Gamecontrol::Downforce},
        {"PlayCarlandsound", &Gamecontrol::PlayCarlandsound},
        {"Shakecamnow", &Gamecontrol::Shakecamnow},
    });
    return &table;
}

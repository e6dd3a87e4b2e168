#include "game/race/Camfollow.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "game/race/Gamecontrol.h"
#include "game/race/Loopcontrol.h"
#include "game/race/UIcontrol.h"
#include "game/shared/GameNames.h"
#include "game/shared/StoredBool.h"

using lr::Quat;
using lr::Vec3;
namespace math = lr::math;

lr::Ref<Camfollow> Camfollow::Obj;

namespace {

constexpr float kIntroTime = 4.5f;       // seconds along the intro path
constexpr float kLookAheadAt = 4.0f;     // when the intro turns to look down the road
constexpr float kTurnRate = 3.0f;        // of the intro's look
constexpr float kIntroEndPitch = 12.0f;  // looking down the road at the end of the intro
constexpr float kPullBackRate = 2.0f;
constexpr float kMountTime = 0.5f;  // settling onto the first-person mount

}  // namespace

void Camfollow::Awake() {
    Obj = this;
}

void Camfollow::Start() {
    if (Gamecontrol* bike = Gamecontrol::Obj.get()) {
        Player = &bike->gameObject();
        Gamecontrolref = bike;
    }
    Camviewvalue = 1;
    Camview1();
    if (lr::GameObject* effect = Boostereffect.get()) effect->SetActive(false);
    lr::Tween::MoveToPath(&gameObject(), {{"path", Objects::IntroPath},
                                          {"time", kIntroTime},
                                          {"easetype", lr::Ease::Linear},
                                          {"movetopath", false}});
    Lookcarnowvar = false;
    Invoke("Lookcarnow", kLookAheadAt);
}

void Camfollow::Lookcarnow() {
    Lookcarnowvar = true;
}

void Camfollow::LateUpdate() {
    const float dt = lr::Runtime::current().time().deltaTime();
    lr::Transform& rig = transform();

    // 1. The intro: only the look turns; the path tween carries the rig.
    if (Gamecontrol::Intronow) {
        Quat target = rig.rotation();
        if (Lookcarnowvar) {
            target = math::euler(kIntroEndPitch, 0.0f, 0.0f);
        } else if (lr::GameObject* look = Lookobj.get()) {
            dir = look->transform().position() - rig.position();
            if (glm::length(dir) > 1e-4f) {
                Newdir = math::toEuler(math::lookRotation(dir));
                target = math::euler(Newdir);
            }
        }
        rig.setRotation(math::nlerp(rig.rotation(), target, kTurnRate * dt));
        return;
    }

    // 2. Follow the bike, at once, where it is drawn: between physics steps that is a pose
    // blended between the last two, so the view glides as the bike does.
    const bool followsX = Camviewvalue == 1 || Camviewvalue == 3;
    Vec3 drawnAhead(0.0f);  // how far the drawn bike trails the simulated one
    if (lr::GameObject* bike = Player.get()) {
        const Vec3 b = bike->transform().position();
        const float x = followsX ? b.x : 0.0f;
        if (Camviewvalue != 4) rig.setPosition(Vec3(x, b.y + Height, b.z - Distance));
        if (const lr::Rigidbody* body = bike->GetComponent<lr::Rigidbody>()) {
            drawnAhead = body->simulatedPosition() - b;
            if (Camviewvalue == 2) drawnAhead.x = 0.0f;
        }
    }

    // 3. The road grows when the ray meets a piece's marker. Everything on the ray is looked
    // at, not just the first thing, so a lorry in front of the camera cannot hide the marker
    // and leave the bike riding off the end of the road. The ray starts where the rig stands
    // for the simulated bike, so the road grows at the same moment however frames fall.
    for (const lr::RaycastHit& h : lr::Physics::RaycastAll(
             rig.position() + drawnAhead, Vec3(0.0f, 0.0f, 1.0f), kTrackRayLength, lr::Physics::AllLayers)) {
        lr::GameObject* g = h.gameObject();
        if (!g || !g->CompareTag(Tags::Attachtrack)) continue;
        hit = h;
        if (Loopcontrol* loop = Loopcontrol::Obj.get()) loop->Addtracknow();
        g->SetActive(false);  // each marker grows the road once
        break;
    }

    // 4. The speed pull-back of the camera inside the rig.
    Campos = _Camobj ? _Camobj->transform().localPosition() : Vec3(0.0f);
    Campos.z = -offsetzvalue;
    if (Camviewvalue != 4) {
        if (_Camobj)
            _Camobj->transform().setLocalPosition(
                math::lerp(_Camobj->transform().localPosition(), Campos, kPullBackRate * dt));
    } else {
        offsetzvalue = 0.0f;
        if (_Camobj) _Camobj->transform().setLocalPosition(Campos);
    }
}

void Camfollow::Checkcamveiew() {
    const int32_t previous = Camviewvalue;
    Camviewvalue = (Camviewvalue >= 1 && Camviewvalue < 4) ? Camviewvalue + 1 : 1;
    // Leaving the first-person view before it has settled: its mount tweens must not go on
    // turning the rig once it is off the bike.
    if (previous == 4) lr::Tween::Stop(&gameObject());
    switch (Camviewvalue) {
        case 1:
            Camview1();
            break;
        case 2:
            Camview2();
            break;
        case 3:
            Camview3();
            break;
        default:
            Camview4();
            break;
    }
}

void Camfollow::chaseView(float height, float distance, int32_t fieldOfView) {
    Height = height;
    Distance = distance;
    Fieldofview = fieldOfView;
    if (_Camobj) _Camobj->fieldOfView = static_cast<float>(Fieldofview);
    transform().setParent(nullptr, true);
    showHands(false);
}

void Camfollow::Camview1() {
    // The rotation stays as it was, even the first-person pitch.
    chaseView(3.0f, 9.0f, 40);
}

void Camfollow::Camview2() {
    chaseView(5.5f, 12.0f, 40);
    xrot = 22.0f;
    rot = Vec3(xrot, 0.0f, 0.0f);
    transform().setEulerAngles(rot);
}

void Camfollow::Camview3() {
    chaseView(1.5f, 0.0f, 30);
    xrot = 12.0f;
    rot = Vec3(xrot, 0.0f, 0.0f);
    transform().setEulerAngles(rot);
}

void Camfollow::Camview4() {
    Fieldofview = 40;
    if (_Camobj) _Camobj->fieldOfView = static_cast<float>(Fieldofview);
    xrot = 14.0f;
    rot = Vec3(xrot, 0.0f, 0.0f);
    transform().setEulerAngles(rot);
    Gamecontrol* bike = Gamecontrolref.get();
    lr::GameObject* mount = bike ? bike->Fpsviewobj.get() : nullptr;
    if (mount) {
        transform().setParent(&mount->transform(), true);
        lr::Tween::MoveTo(&gameObject(), {{"position", Vec3(-0.05f, 0.24f, -0.4f)},
                                          {"time", kMountTime},
                                          {"islocal", true},
                                          {"easetype", lr::Ease::Linear}});
        lr::Tween::RotateTo(&gameObject(), {{"rotation", Vec3(22.0f, 0.0f, 0.0f)},
                                            {"time", kMountTime},
                                            {"islocal", true},
                                            {"easetype", lr::Ease::Linear}});
    } else {
        lr::Log::warning("Camfollow: the bike has no first-person mount; the camera stays where it is");
    }
    showHands(true);

    // Once the rider's view has been found, the hint to try it is not needed any more.
    UIcontrol* hud = UIcontrol::Obj.get();
    lr::GameObject* help = hud ? hud->Camerahelpobj.get() : nullptr;
    if (help && help->activeSelf()) {
        help->SetActive(false);
        if (!lr::PlayerPrefs::HasKey(StoredKeys::Camhelp)) StoredBool::Set(StoredKeys::Camhelp, true);
    }
}

void Camfollow::showHands(bool on) {
    Gamecontrol* bike = Gamecontrolref.get();
    if (lr::GameObject* hands = bike ? bike->Handsobj.get() : nullptr) hands->SetActive(on);
}

const lr::OpTable* Camfollow::operations() const {
    static const lr::OpTable table = lr::OpTable::of<Camfollow>({
        {"Checkcamveiew", &Camfollow::Checkcamveiew},
        {"Lookcarnow", &Camfollow::Lookcarnow},
    });
    return &table;
}

#pragma once
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace lr {
class Animator;
class Camera;
}  // namespace lr

class Gamecontrol;

/// The race camera rig. While the race has not started it flies the scene's intro path
/// "Path", looking at `Lookobj`, then turns to look down the road; after that it follows the
/// player's bike in one of four views that the HUD's camera button cycles (three chase views
/// and a first-person view riding on the bike). The camera itself (`_Camobj`) is a child of
/// the rig and only slides along its local z for the speed pull-back. A forward ray from the
/// rig finds the track pieces' markers, which is what makes the road grow ahead.
/// Distances in world units, angles in degrees. Main thread only.
class Camfollow : public lr::Behaviour {
  public:
    lr::Ref<lr::GameObject> Player;   // the bike followed
    float Height = 2.0f;              // above the bike; set by each view
    float Distance = 5.0f;            // behind the bike; set by each view
    lr::Ref<lr::Animator> Cameranim;  // shakes: triggers "Shakenow" and "Shakeslight"
    static lr::Ref<Camfollow> Obj;
    lr::Ref<lr::Camera> _Camobj;            // the camera inside the rig
    int32_t Camviewvalue = 1;               // 1..4; 2 rolls the body more, 4 is first person
    lr::Ref<Gamecontrol> Gamecontrolref;    // for the hands and the first-person mount
    lr::Ref<lr::GameObject> Boostereffect;  // shown while boosting
    lr::Ref<lr::GameObject> Lookobj;        // what the intro looks at
    lr::Vec3 dir{0.0f};                     // intro look direction
    lr::Vec3 Newdir{0.0f};                  // and its angles
    bool Lookcarnowvar = false;             // the intro's final look down the road has begun
    lr::Vec3 Campos{0.0f};                  // where the camera slides to inside the rig
    float offsetzvalue = 0.0f;              // pull-back: 0 coasting, 2 accelerating, 5 boosting
    float xrot = 0.0f;                      // pitch of the current view
    int32_t Fieldofview = 40;               // vertical, of the current view
    lr::Vec3 rot{0.0f};                     // angles the view set-ups give the rig
    lr::RaycastHit hit;                     // what the forward ray met last

    /// How far ahead the forward ray looks for track markers.
    static constexpr float kTrackRayLength = 50.0f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    /// The camera button: the next view of 1 -> 2 -> 3 -> 4 -> 1.
    void Checkcamveiew();
    /// End of the intro's look at the bike: from now on it turns to look down the road.
    void Lookcarnow();

    const lr::OpTable* operations() const override;

  private:
    void Camview1();
    void Camview2();
    void Camview3();
    void Camview4();
    /// Height, distance and field of view of a view, with the rig back on its own.
    void chaseView(float height, float distance, int32_t fieldOfView);
    void showHands(bool on);
};

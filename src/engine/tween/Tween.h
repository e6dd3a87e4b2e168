#pragma once
#include <functional>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/tween/TweenArgs.h"

namespace lr {

class GameObject;

/// Tweening operations on game objects, run by the TweenSystem of the current runtime (added
/// on first use). Main thread only.
///
/// Common parameters: "time" (seconds, default 1; 0 jumps at once when the tween starts),
/// "delay" (seconds before starting), "easetype" (default EaseOutExpo), "looptype" (none,
/// loop, pingPong; pingPong forth and back forever), "ignoretimescale" (run on unscaled time,
/// also while the time scale is 0), "oncomplete" (operation sent with SendMessage at the end,
/// to "oncompletetarget" or the tweened object). Targets: "x", "y", "z" per axis or a Vec3
/// under "position" / "rotation" / "scale" / "amount"; axes not given keep their value.
/// Moves and rotations are in world coordinates unless "islocal" is true; scale is always
/// local. "speed" (units or degrees per second) may replace "time". When a tween starts
/// (after its delay) it replaces the running tween of the same property of that object: the
/// newest wins; tweens of other properties run on. Tweens start in the next tween pass.
class Tween {
  public:
    /// From the current position to the target.
    static void MoveTo(GameObject* obj, const TweenArgs& args);
    static void MoveTo(GameObject* obj, const Vec3& position, float time);
    /// Jumps to the given position at once, then runs back to the current one.
    static void MoveFrom(GameObject* obj, const TweenArgs& args);
    /// Adds the amount to the current position.
    static void MoveBy(GameObject* obj, const TweenArgs& args);
    /// Along the named path ("path" names a TweenPath) from its first node to its last, on a
    /// Catmull-Rom curve at constant speed. "speed" (units per second) replaces "time";
    /// "orienttopath" faces along the curve; "looktarget" (Vec3 or object) with "looktime"
    /// turns towards a point. With "movetopath" false (default true) the move starts at the
    /// first node; otherwise it starts from where the object is.
    static void MoveToPath(GameObject* obj, const TweenArgs& args);
    /// Same, along explicit world points.
    static void MoveToPath(GameObject* obj, const std::vector<Vec3>& points, const TweenArgs& args);
    /// Euler angles in degrees.
    static void RotateTo(GameObject* obj, const TweenArgs& args);
    static void RotateFrom(GameObject* obj, const TweenArgs& args);
    /// Adds degrees to the current angles (several turns allowed).
    static void RotateBy(GameObject* obj, const TweenArgs& args);
    static void ScaleTo(GameObject* obj, const TweenArgs& args);
    static void ScaleTo(GameObject* obj, const Vec3& scale, float time);
    static void ScaleFrom(GameObject* obj, const TweenArgs& args);
    /// Multiplies the current local scale by the factors given.
    static void ScaleBy(GameObject* obj, const TweenArgs& args);
    /// Calls `onUpdate` with a value running from `from` to `to`; owned by `obj` (stops with it).
    static void ValueTo(GameObject* obj, float from, float to, std::function<void(float)> onUpdate,
                        const TweenArgs& args = {});
    /// Stops every tween of the object, leaving it where it is.
    static void Stop(GameObject* obj);
    /// Number of tweens (running or waiting for their delay) of the object.
    static int Count(GameObject* obj);
};

}  // namespace lr

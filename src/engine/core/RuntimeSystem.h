#pragma once

namespace lr {

class Runtime;
class GameObject;

/// An engine subsystem driven by the runtime's tick (input, physics, tweens, animation,
/// audio, rendering). Each hook runs at its fixed place in the frame order.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    /// Start of the frame: poll the platform, deliver pointer events.
    virtual void onInput(Runtime&) {}
    /// After every FixedUpdate of one fixed step: step the simulation, deliver contacts.
    virtual void onFixedStep(Runtime&, float dt) { (void)dt; }
    /// After timers and routines.
    virtual void onTween(Runtime&, float scaledDt, float unscaledDt) {
        (void)scaledDt;
        (void)unscaledDt;
    }
    /// After LateUpdate: animators and IK.
    virtual void onAnimate(Runtime&, float dt) { (void)dt; }
    virtual void onAudio(Runtime&) {}
    virtual void onRender(Runtime&) {}
    /// After destruction and scene loads were applied.
    virtual void onEndFrame(Runtime&) {}
};

}  // namespace lr

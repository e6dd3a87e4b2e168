#pragma once
#include <cstdint>

namespace lr {

/// The clocks of one runtime. Seconds throughout; main thread only.
class Time {
public:
    /// Scaled game time since start (every delayed call counts this clock).
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    double timeSinceLevelLoad() const { return time() - levelLoadTime_; }
    /// The frame's scaled delta; inside FixedUpdate the fixed step.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    /// Upper bound of one frame's scaled delta (a long stall does not fling the world).
    float maximumDeltaTime = 0.1f;

private:
    friend class Runtime;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double levelLoadTime_ = 0.0;
    double accumulator_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace lr

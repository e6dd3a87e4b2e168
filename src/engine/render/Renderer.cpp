/*
 * Runs the frame step that the backends share: particles are simulated first, then drawFrame does
 * the backend's part, then a waiting screenshot callback hears the result. Requests are stored
 * until a frame takes them, and a later one replaces an earlier one. The null backend reports
 * failure for a screenshot and drops a scene capture uncalled.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

namespace lr {
namespace {

/// Headless: the world still runs (particles included), nothing is drawn.
class NullRenderer final : public Renderer {
  public:
    bool isHeadless() const override { return true; }

  protected:
    void drawFrame(Runtime&, const std::string& shot, bool& ok) override {
        if (!shot.empty()) Log::warning("Renderer: no screenshot without a window: " + shot);
        ok = false;
        // Nothing is drawn, so there is no picture of the world to hand over.
        if (sceneCapturePending()) requestSceneCapture(0, {});
    }
};

}  // namespace

std::unique_ptr<Renderer> Renderer::createNull() {
    return std::make_unique<NullRenderer>();
}

void Renderer::requestScreenshot(std::string path, ScreenshotDone done) {
    screenshotPath_ = std::move(path);
    screenshotDone_ = std::move(done);
}

void Renderer::requestSceneCapture(int maxWidth, SceneCaptured done) {
    sceneCaptureWidth_ = maxWidth;
    sceneCaptured_ = std::move(done);
}

void Renderer::deliverSceneCapture(int width, int height, std::vector<uint8_t> rgba) {
    // The member is emptied before the call, so a request made inside the callback is kept for
    // later.
    SceneCaptured done;
    done.swap(sceneCaptured_);
    if (done) done(width, height, std::move(rgba));
}

void Renderer::onRender(Runtime& rt) {
    float dt = rt.time().deltaTime();
    size_t live = 0;
    for (ParticleSystem* ps : RenderWorld::of(rt).particles) {
        ps->simulate(dt);
        live += ps->particleCount();
    }

    // Taking path and callback out first leaves the members free for a request made while this
    // frame is drawn or reported.
    std::string shot;
    shot.swap(screenshotPath_);
    ScreenshotDone done;
    if (!shot.empty()) done.swap(screenshotDone_);
    bool ok = false;
    drawFrame(rt, shot, ok);
    stats_.particles = static_cast<int>(live);
    if (!shot.empty() && done) done(shot, ok);
}

}  // namespace lr

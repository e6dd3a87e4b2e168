#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/render/Color.h"

namespace lr {

class Window;

/// A line in world space for the debug overlay (collider outlines, rays).
struct RenderLine {
    Vec3 a{0.0f}, b{0.0f};
    Color color{0.0f, 1.0f, 0.0f, 1.0f};
};

/// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int particles = 0;
    int uiDrawCalls = 0;
    int flushes = 0;  // work handed to the driver before the swap
    int uiPixels = 0;  // pixels the UI's triangles covered, each layer counted
};

/// What the renderer keeps for the driver, in bytes: pictures (with their mipmaps), meshes
/// (vertices and indices) and the UI atlas. A software driver holds them in main memory.
struct RenderMemory {
    size_t textureBytes = 0;
    size_t meshBytes = 0;
    size_t atlasBytes = 0;
};

/// Draws the world at the end of each frame: the 3D scene from the main camera, then the UI.
/// Two backends behind this one interface: GL (a window) and null (headless: draws nothing,
/// costs nothing). Both simulate particles, so the world is the same in every mode.
/// Main thread only.
class Renderer : public RuntimeSystem {
  public:
    /// Called with the path and whether the PNG was written.
    using ScreenshotDone = std::function<void(const std::string& path, bool ok)>;
    /// Called with a frame's picture of the world: RGBA8, top row first.
    using SceneCaptured = std::function<void(int width, int height, std::vector<uint8_t> rgba)>;

    static std::unique_ptr<Renderer> createNull();
    /// GL renderer drawing into the window's context; null with `error` when GL set-up fails.
    static std::unique_ptr<Renderer> createGl(Window& window, std::string* error = nullptr);

    void onRender(Runtime& rt) final;

    /// Writes a PNG of the next rendered frame (the null renderer reports failure).
    void requestScreenshot(std::string path, ScreenshotDone done = {});
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    /// Hands the next drawn frame's picture of the world, before the UI goes over it and
    /// shrunk by whole pixels to at most `maxWidth` across, to `done`. A later request replaces
    /// an earlier one; the null renderer draws nothing and never calls it.
    void requestSceneCapture(int maxWidth, SceneCaptured done);
    /// Lines drawn over the scene until replaced; empty turns the overlay off.
    void setDebugLines(std::vector<RenderLine> lines) { debugLines_ = std::move(lines); }
    const std::vector<RenderLine>& debugLines() const { return debugLines_; }

    /// Set by a program that draws through this renderer alone for as long as it runs: meshes
    /// marked draw-only then keep their triangles in the driver only, freed here once uploaded.
    /// Left unset wherever another renderer may later draw the same meshes (tests, benchmarks).
    void setSoleRenderer(bool sole) { soleRenderer_ = sole; }

    virtual bool isHeadless() const = 0;
    virtual RenderMemory memory() const { return {}; }
    const RenderStats& stats() const { return stats_; }

  protected:
    /// Draws one frame; a pending screenshot is taken from this frame when `screenshotPath` is set.
    virtual void drawFrame(Runtime& rt, const std::string& screenshotPath, bool& screenshotOk) = 0;
    bool sceneCapturePending() const { return static_cast<bool>(sceneCaptured_); }
    int sceneCaptureWidth() const { return sceneCaptureWidth_; }
    void deliverSceneCapture(int width, int height, std::vector<uint8_t> rgba);
    RenderStats stats_;
    std::vector<RenderLine> debugLines_;
    bool soleRenderer_ = false;

  private:
    std::string screenshotPath_;
    ScreenshotDone screenshotDone_;
    SceneCaptured sceneCaptured_;
    int sceneCaptureWidth_ = 0;
};

}  // namespace lr

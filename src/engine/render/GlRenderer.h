#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlUiPainter.h"
#include "engine/render/Renderer.h"

namespace lr {

class Camera;
class Material;
class Mesh;
class ParticleSystem;
class RenderWorld;
class Texture;
class Window;

/// The OpenGL 3.3 core backend (kept to what OpenGL ES 3.0 also has). Per camera: opaque
/// meshes sorted by material and drawn instanced, the sky behind them, transparent meshes
/// and particles back to front, debug lines; then the UI; then the swap. Main thread only.
class GlRenderer final : public Renderer {
  public:
    /// Null with `error` when a shader does not build.
    static std::unique_ptr<GlRenderer> create(Window& window, std::string* error);
    ~GlRenderer() override;

    bool isHeadless() const override { return false; }
    RenderMemory memory() const override;

  protected:
    void drawFrame(Runtime& rt, const std::string& screenshotPath, bool& screenshotOk) override;

  private:
    explicit GlRenderer(Window& window) : window_(window) {}
    bool init(std::string* error);

    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        uint32_t version = 0;
        size_t bytes = 0;
        std::weak_ptr<Mesh> owner;
    };
    struct GpuTexture {
        uint32_t tex = 0;
        uint32_t version = 0;
        size_t bytes = 0;
        std::weak_ptr<Texture> owner;
    };
    struct Instance {
        float model[16];
        float normal[9];
    };
    struct DrawItem {
        const Material* material;
        const Mesh* mesh;
        GpuMesh* gpu;
        int submesh;
        uint32_t instance;  // index into instances_ (filled while gathering)
        float distance;     // to the camera, for transparent sorting
        bool textured;
    };
    /// Opaque items drawn as one instanced draw: opaque_[first, end), nearest first.
    struct Batch {
        uint32_t first, end;
        float nearest;
    };
    static bool sameBatch(const DrawItem& a, const DrawItem& b) {
        return a.material == b.material && a.mesh == b.mesh && a.submesh == b.submesh;
    }
    struct ParticleVertex {
        float pos[3];
        float uv[2];
        uint8_t color[4];
    };
    struct LitProgram {
        uint32_t id = 0;
        bool failed = false;
        uint64_t pass = 0;  // the camera pass whose uniforms it holds
        int viewProj, camPos, camForward, color, emission, unlit, ambient, sunDir, sunColor, lightPos,
            lightColor, lightDir, uvTransform, tex, fogColor, fogParams;
    };

    bool buildLit(LitProgram& p, bool textured, int lights, std::string* error);
    /// The lit program for this pass's light count, bound, with the pass's uniforms set.
    const LitProgram* useLit(bool textured);
    void renderCamera(Runtime& rt, RenderWorld& world, Camera& cam, int width, int height);
    void drawOpaque();
    void drawTransparent();
    /// Light added onto the picture: in any order, so grouped into instanced draws like the
    /// opaque items, after the blended ones.
    void drawAdditive();
    void drawSky(const Camera& cam, const Mat4& viewProj);
    void drawParticles(RenderWorld& world, const Camera& cam, const Mat4& viewProj);
    void drawLines(const Mat4& viewProj);
    bool particleProgramReady();
    bool lineProgramReady();
    void drawUi(Runtime& rt, int width, int height);
    bool saveScreenshot(const std::string& path, int width, int height);
    void captureScene(int width, int height);

    GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh);
    uint32_t gpuTexture(const std::shared_ptr<Texture>& texture);
    void bindMaterial(const LitProgram& p, const Material& m, bool transparentPass);
    void setInstanceAttributes(size_t firstInstance);
    /// Sends what has been drawn so far on to the driver without waiting for it.
    void flushWork();
    void sweepCaches();

    Window& window_;
    LitProgram lit_[2][5];  // [textured][point and spot lights]
    uint64_t pass_ = 0;
    Mat4 passViewProj_{1.0f};
    Vec3 passCamPos_{0.0f}, passCamForward_{0.0f, 0.0f, 1.0f}, passSunDir_{0.0f, 1.0f, 0.0f},
        passSunColor_{0.0f}, passFogParams_{0.0f};
    uint32_t skyProgram_ = 0, particleProgram_ = 0, lineProgram_ = 0;
    bool particleProgramFailed_ = false, lineProgramFailed_ = false;
    int skyInvViewProj_ = -1, skyCamPos_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyBottom_ = -1, skyFog_ = -1,
        skyTex_ = -1, skyTextured_ = -1;
    int partViewProj_ = -1, partCamPos_ = -1, partFogColor_ = -1, partFogParams_ = -1, partAdditive_ = -1,
        partTex_ = -1;
    int lineViewProj_ = -1;
    uint32_t emptyVao_ = 0, instanceVbo_ = 0, particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0,
             lineVao_ = 0, lineVbo_ = 0, whiteTex_ = 0;
    size_t instanceCapacity_ = 0, particleCapacity_ = 0, particleIndexQuads_ = 0, lineCapacity_ = 0;

    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::shared_ptr<Texture> disc_;

    // Frame scratch, kept between frames so a steady frame allocates nothing.
    std::vector<DrawItem> opaque_, transparent_, additive_, sorted_;
    std::vector<Batch> batches_;
    std::vector<Instance> instances_, ordered_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<uint32_t> particleOrder_;
    std::vector<ParticleVertex> particleVerts_;
    std::vector<float> lineVerts_;
    std::vector<uint8_t> shotPixels_;
    float lightPos_[16] = {}, lightColor_[16] = {}, lightDir_[16] = {};
    int lightCount_ = 0;
    int trianglesSinceFlush_ = 0;
    int flushTriangles_ = 6000;  // triangles handed to the driver at once, set for its threads
    std::unique_ptr<GlUiPainter> ui_;
    uint64_t frame_ = 0;
};

}  // namespace lr

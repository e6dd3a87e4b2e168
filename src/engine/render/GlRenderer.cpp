/*
 * Draws a frame with OpenGL: each live camera's view of the world in depth order, then the UI over
 * it, then the buffer swap. For a camera, renderCamera gathers the visible meshes into opaque,
 * transparent and additive lists, sorts them, writes their instance records into one shared buffer
 * in draw order, picks the lights and hands over to the draw methods, which rely on the per-pass
 * values it set. Meshes and textures are uploaded on first use and cached by id and version;
 * sweepCaches frees those whose owners are gone. The GL calls need a current context.
 */
#include "engine/render/GlRenderer.h"

#include <SDL.h>
#if defined(__linux__)
#include <sched.h>
#endif
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Gl.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/UiSystem.h"

namespace lr {
namespace {

// The lit vertex shader spells this number out as the size of its light arrays, and lit_ is
// indexed by light counts from 0 up to and including it, so a change here has to be made there
// too.
constexpr int kMaxLights = 4;
// A software rasteriser bins a whole batch of draws on our thread and only then shades it on
// its own threads, so one frame in one batch runs the two halves back to back. Handing over
// the work every few thousand triangles lets the shading of one part overlap the binning of
// the next; the frame is done in about the longer half instead of the sum. But every hand-over
// wakes each of the rasteriser's threads and has them walk every tile once more: with eight
// of them, a hand-over every 6000 triangles cost a tenth of the frame's CPU for under a
// millisecond of overlap, while two threads need the overlap most. So the part grows with the
// threads: 3000 triangles for each. A GPU driver takes a flush as a hint and gets on with it.
constexpr int kFlushTrianglesPerThread = 3000;

// The rasteriser's threads: as many as the CPUs this process may run on, or as set for the
// driver, at least two and at most sixteen.
int rasteriserThreads() {
    // Stays 0 where the affinity call is not available or fails, and the clamp at the end then
    // gives two threads.
    int n = 0;
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
#endif
    // The driver's own setting wins over the CPU count. atoi gives 0 for text that does not start
    // with a number, so such a value is ignored, as are zero and negative ones.
    if (const char* e = std::getenv("LP_NUM_THREADS"); e && std::atoi(e) > 0) n = std::atoi(e);
    return std::clamp(n, 2, 16);
}

// Lighting runs per vertex (the shapes are flat-shaded, so a face is one colour anyway);
// only the texture and the fog are worked out per pixel. Cheap on a software rasteriser.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform vec4 uColor;
uniform float uUnlit;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec4 uLightPos[4];
uniform vec4 uLightColor[4];
uniform vec4 uLightDir[4];
uniform vec4 uUvTransform;
out vec4 vTint;
out float vDepth;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 wp = model * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    // Soft sun: a little wrap so faces turned away are not black, ambient brighter from above.
    float sun = max(dot(n, uSunDir) * 0.85 + 0.15, 0.0);
    vec3 light = uAmbient * (0.85 + 0.15 * n.y) + uSunColor * sun;
    // LIGHTS is fixed per program: a loop with a constant bound is nearly free on a software
    // rasteriser, one that breaks on a uniform is not.
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - wp.xyz;
        float d2 = dot(d, d);
        vec3 l = d * inversesqrt(max(d2, 1e-6));
        float att = clamp(1.0 - d2 * uLightPos[i].w, 0.0, 1.0);
        float spot = 1.0;
        vec4 sd = uLightDir[i];
        if (sd.w > -1.5) spot = smoothstep(sd.w, sd.w + 0.06, dot(-l, sd.xyz));
        light += uLightColor[i].rgb * (max(dot(n, l), 0.0) * att * att * spot);
    }
    light = mix(light, vec3(1.0), uUnlit);
    vTint = vec4(aColor.rgb * uColor.rgb * light, aColor.a * uColor.a);
#ifdef TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
    // Fog by depth along the view: linear over a triangle, so exact per pixel with one varying.
    vDepth = dot(wp.xyz - uCamPos, uCamForward);
    gl_Position = uViewProj * wp;
}
)";

// Emission is added after the texture and the vertex lighting, so neither dims it, but fog still
// covers it. uFogParams holds the start depth, one over the fog's length, and 1 or 0 for fog on or
// off; with 0 the mix leaves the colour alone.
const char* kLitFs = R"(
in vec4 vTint;
in float vDepth;
#ifdef TEXTURED
in vec2 vUv;
#endif
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 oColor;
void main() {
    vec4 c = vTint;
#ifdef TEXTURED
    c *= texture(uTex, vUv);
#endif
    c.rgb += uEmission;
    float f = clamp((vDepth - uFogParams.x) * uFogParams.y, 0.0, 1.0) * uFogParams.z;
    oColor = vec4(mix(c.rgb, uFogColor, f), c.a);
}
)";

// One triangle covering the screen at the far plane; the view ray of each corner is
// interpolated, which is exact for directions.
const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w - uCamPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient reaches uTop where the ray's y is 0.625 (times 1.6 is 1) and uBottom at y = -0.25.
// A sky texture replaces it, with u from the compass angle and v from the angle off straight up,
// so v = 0 is overhead. The fog band goes over either one; it is full at the horizon and gone at y
// = 0.18 up or down.
const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec4 uFog;
uniform sampler2D uTex;
uniform float uTextured;
out vec4 oColor;
void main() {
    vec3 d = normalize(vDir);
    float y = d.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y * 1.6, 0.0, 1.0), 0.7))
                      : mix(uHorizon, uBottom, smoothstep(0.0, 0.25, -y));
    if (uTextured > 0.5) {
        vec2 uv = vec2(atan(d.z, d.x) * 0.15915494 + 0.5, acos(clamp(y, -1.0, 1.0)) * 0.31830989);
        c = texture(uTex, uv).rgb;
    }
    // The fogged road ends in a band of fog colour at the horizon, so there is no seam.
    float band = (1.0 - smoothstep(0.0, 0.18, abs(y))) * uFog.a;
    oColor = vec4(mix(c, uFog.rgb, band), 1.0);
}
)";

// There is no model matrix because drawParticles writes the quad corners in world space. Fog goes
// by straight distance from the camera here, not by depth along the view as in the lit shader.
const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
    vUv = aUv;
    vColor = aColor;
    vDist = distance(aPos, uCamPos);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// In the additive case alpha is multiplied in here, which is why drawParticles blends those
// systems with GL_ONE, GL_ONE; a source-alpha blend factor would apply it twice.
const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vDist;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform float uAdditive;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    float f = clamp((vDist - uFogParams.x) * uFogParams.y, 0.0, 1.0) * uFogParams.z;
    // Additive light fades out in fog; blended smoke takes the fog colour.
    if (uAdditive > 0.5) c.rgb *= (1.0 - f) * c.a;
    else c.rgb = mix(c.rgb, uFogColor, f);
    oColor = c;
}
)";

// Takes world-space points, seven floats a vertex: position, then colour. The layout has to match
// the attribute pointers set in init and the array filled in drawLines.
const char* kLineVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFs = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// The vertex layout as uploaded, 36 bytes: the colour is packed into four normalised bytes instead
// of four floats. The attribute pointers in gpuMesh take their offsets from this struct, but their
// component counts and types must be changed by hand along with it.
struct GpuVertex {
    float pos[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
};

// Clamps first, so an over-bright colour saturates instead of wrapping round, then rounds to
// nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t byteOf(float v) {
    return static_cast<uint8_t>(math::clamp01(v) * 255.0f + 0.5f);
}

// Planes of the view frustum from a view-projection matrix (inward normals, not normalised).
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        // glm stores columns, so after the transpose t[i] is row i of the matrix. A point is
        // inside when -w <= x <= w, and likewise for y and z; each of these six tests is the last
        // row plus or minus another row.
        Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // Dividing by the length of the normal makes the plane equation give a signed distance in
        // world units, positive on the inside.
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool sphereVisible(const Vec3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
    /// A box by its world centre and half extents along the world axes.
    bool boxVisible(const Vec3& c, const Vec3& e) const {
        // The right-hand side is how far the box reaches along the plane's normal. Half extents
        // (10, 1, 5) against a normal (0.6, 0.8, 0) reach 6.8, so a box whose centre lies 6 units
        // outside is kept and one 7 units outside is dropped. The test errs towards visible: a box
        // near a corner of the frustum can pass while being out of view.
        for (const auto& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -glm::dot(glm::abs(Vec3(p)), e)) return false;
        return true;
    }
};

}  // namespace

std::unique_ptr<Renderer> Renderer::createGl(Window& window, std::string* error) {
    return GlRenderer::create(window, error);
}

std::unique_ptr<GlRenderer> GlRenderer::create(Window& window, std::string* error) {
    // Creation has two steps because init can fail. Returning null destroys the half-built
    // renderer, and its destructor releases what init had already made.
    std::unique_ptr<GlRenderer> r(new GlRenderer(window));
    if (!r->init(error)) return nullptr;
    return r;
}

// Builds one variant of the lit program. The light count and the texture switch are compiled in as
// defines, so the shader has no branches for them at run time. On failure p.id is 0 and the reason
// is in error.
bool GlRenderer::buildLit(LitProgram& p, bool textured, int lights, std::string* error) {
    std::string defines = "#define LIGHTS " + std::to_string(lights) + "\n";
    if (textured) defines += "#define TEXTURED 1\n";
    p.id = gl::buildProgram(kLitVs, kLitFs, defines, error);
    if (!p.id) return false;
    {
        // A uniform that a variant does not use, such as the light arrays with no lights, gives
        // location -1, and GL ignores values set to -1. The callers can therefore treat the
        // variants alike.
        auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        p.viewProj = u("uViewProj");
        p.camPos = u("uCamPos");
        p.camForward = u("uCamForward");
        p.color = u("uColor");
        p.emission = u("uEmission");
        p.unlit = u("uUnlit");
        p.ambient = u("uAmbient");
        p.sunDir = u("uSunDir");
        p.sunColor = u("uSunColor");
        p.lightPos = u("uLightPos");
        p.lightColor = u("uLightColor");
        p.lightDir = u("uLightDir");
        p.uvTransform = u("uUvTransform");
        p.tex = u("uTex");
        p.fogColor = u("uFogColor");
        p.fogParams = u("uFogParams");
    }
    // glUniform writes to the program in use, hence the bind first. The sampler's unit is kept by
    // the program, so setting it once here is enough.
    glUseProgram(p.id);
    glUniform1i(p.tex, 0);
    return true;
}

// Makes the lit variant for the current lightCount_ the active program and returns it, or null if
// it cannot be built; callers then skip the items. renderCamera must have set lightCount_ and the
// pass values before this is called.
const GlRenderer::LitProgram* GlRenderer::useLit(bool textured) {
    LitProgram& p = lit_[textured ? 1 : 0][lightCount_];
    if (!p.id && !p.failed) {
        // Built on first use: most scenes need only one or two of the variants.
        std::string error;
        if (!buildLit(p, textured, lightCount_, &error)) {
            // Marks the variant so that a broken shader is compiled and logged once, not again for
            // each batch in each frame.
            p.failed = true;
            Log::error("Renderer: " + error);
        }
    }
    if (!p.id) return nullptr;
    glUseProgram(p.id);
    // The values that are the same for a whole camera pass are uploaded once per program and pass.
    // The stamp is compared with pass_, which renderCamera raises for each camera, so a program
    // left from an earlier pass gets fresh values on its first use.
    if (p.pass != pass_) {
        p.pass = pass_;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &passViewProj_[0][0]);
        glUniform3fv(p.camPos, 1, &passCamPos_[0]);
        glUniform3fv(p.camForward, 1, &passCamForward_[0]);
        glUniform3fv(p.ambient, 1, &RenderSettings::ambientLight[0]);
        glUniform3fv(p.sunDir, 1, &passSunDir_[0]);
        glUniform3fv(p.sunColor, 1, &passSunColor_[0]);
        // The full arrays are sent even when fewer lights are set. Slots past lightCount_ may hold
        // lights of an earlier pass, but the variant's loop ends at its own LIGHTS and does not
        // read them.
        if (lightCount_ > 0) {
            glUniform4fv(p.lightPos, kMaxLights, lightPos_);
            glUniform4fv(p.lightColor, kMaxLights, lightColor_);
            glUniform4fv(p.lightDir, kMaxLights, lightDir_);
        }
        glUniform3fv(p.fogColor, 1, &RenderSettings::fogColor[0]);
        glUniform3fv(p.fogParams, 1, &passFogParams_[0]);
    }
    return &p;
}

bool GlRenderer::init(std::string* error) {
    // With four threads this is 12000 triangles between hand-overs, with eight 24000.
    flushTriangles_ = kFlushTrianglesPerThread * rasteriserThreads();
    // Build the plain variant now, so a driver that cannot compile our shaders fails here.
    if (!buildLit(lit_[0][0], false, 0, error)) return false;

    skyProgram_ = gl::buildProgram(kSkyVs, kSkyFs, "", error);
    if (!skyProgram_) return false;
    skyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
    skyCamPos_ = glGetUniformLocation(skyProgram_, "uCamPos");
    skyTop_ = glGetUniformLocation(skyProgram_, "uTop");
    skyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
    skyBottom_ = glGetUniformLocation(skyProgram_, "uBottom");
    skyFog_ = glGetUniformLocation(skyProgram_, "uFog");
    skyTex_ = glGetUniformLocation(skyProgram_, "uTex");
    skyTextured_ = glGetUniformLocation(skyProgram_, "uTextured");

    // The sky's triangle comes from gl_VertexID and has no attributes, but a core profile still
    // refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glGenBuffers(1, &particleIbo_);
    // The vertex array must be bound before the index buffer: it records that binding, together
    // with the attribute pointers and the buffer each pointer was set from. Drawing later needs
    // only the vertex array.
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          (void*)offsetof(ParticleVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          (void*)offsetof(ParticleVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                          (void*)offsetof(ParticleVertex, color));

    // One vertex is seven floats, 28 bytes, with the colour starting at byte 12.
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), (void*)(3 * sizeof(float)));
    glBindVertexArray(0);

    // Stands in where a texture is asked for but there is none with pixels: multiplying by white
    // changes nothing.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. With only level 0 present the texture would
    // count as incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The picture for particle systems that bring no texture of their own.
    disc_ = Texture::softDisc(32);

    ui_ = std::make_unique<GlUiPainter>();
    // Meshes wind clockwise seen from the front, as in the left-handed world; the z mirror
    // of the view keeps that winding on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    return true;
}

// The context has to be current still, since GL deletes act on whichever context is. Deleting the
// name 0 is ignored, so buffers and arrays that were never made need no check.
GlRenderer::~GlRenderer() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
    for (auto& row : lit_)
        for (auto& p : row)
            if (p.id) glDeleteProgram(p.id);
    for (uint32_t p : {skyProgram_, particleProgram_, lineProgram_})
        if (p) glDeleteProgram(p);
    uint32_t vaos[] = {emptyVao_, particleVao_, lineVao_};
    glDeleteVertexArrays(3, vaos);
    uint32_t bufs[] = {instanceVbo_, particleVbo_, particleIbo_, lineVbo_};
    glDeleteBuffers(4, bufs);
    glDeleteTextures(1, &whiteTex_);
}

// Returns the mesh's GL copy, uploading it when it is new or its version has moved on.
// renderCamera keeps the returned pointer in its draw items while later calls add more meshes, so
// this counts on meshes_ not moving its entries as it grows.
GlRenderer::GpuMesh* GlRenderer::gpuMesh(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh->id()];
    if (g.vao && g.version == mesh->version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, pos));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              (void*)offsetof(GpuVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                              (void*)offsetof(GpuVertex, color));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, uv));
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Locations 4 to 7 are the model matrix's columns and 8 to 10 those of the normal matrix.
        // Divisor 1 moves them on once per instance instead of once per vertex. Their pointers are
        // left to setInstanceAttributes, which sets them before each draw.
        for (int a = 4; a <= 10; ++a) {
            glEnableVertexAttribArray(GLuint(a));
            glVertexAttribDivisor(GLuint(a), 1);
        }
    } else {
        // Binding the vertex array also brings back this mesh's index buffer, which the index
        // upload below writes to.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    std::vector<GpuVertex> verts(mesh->vertices.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const MeshVertex& v = mesh->vertices[i];
        GpuVertex& o = verts[i];
        // Copies straight from the vector's memory, so this needs the mesh's position, normal and
        // uv to be plain packed floats.
        std::memcpy(o.pos, &v.position, sizeof o.pos);
        std::memcpy(o.normal, &v.normal, sizeof o.normal);
        for (int c = 0; c < 4; ++c) o.color[c] = byteOf(v.color[c]);
        std::memcpy(o.uv, &v.uv, sizeof o.uv);
    }
    // A new mesh arrives here with instanceVbo_ still bound from the set-up above; without this
    // bind its vertices would go into the instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later index-buffer bind cannot change this mesh's vertex array.
    glBindVertexArray(0);
    g.version = mesh->version();
    g.owner = mesh;
    g.bytes = verts.size() * sizeof(GpuVertex) + mesh->indices.size() * sizeof(uint32_t);
    // Has to stay last: the uploads and the byte count above read mesh->vertices and
    // mesh->indices. renderCamera goes on asking such a mesh for its index count, bounds and
    // sub-meshes in later frames.
    if (soleRenderer_ && mesh->drawOnly) mesh->dropLists();
    return &g;
}

// Returns the GL name for a texture, uploading when it is new or its version changed. A null or
// empty texture gives the white pixel. An upload leaves the texture bound on the active unit, but
// a cache hit binds nothing, so callers bind the result themselves.
uint32_t GlRenderer::gpuTexture(const std::shared_ptr<Texture>& t) {
    if (!t || t->width() <= 0) return whiteTex_;
    GpuTexture& g = textures_[t->id()];
    if (g.tex && g.version == t->version()) return g.tex;
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    bool linear = t->filter == Texture::Filter::Linear;
    // Mipmaps are made just for linear filtering, and the minifying filter below has to agree: a
    // mipmap filter on a texture with one level would make it incomplete.
    if (linear) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    GLint wrap = t->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t->version();
    g.owner = t;
    // Multiplies before dividing so that nothing is lost early: 256 by 256 is 262144 bytes, or
    // 349525 with mipmaps.
    g.bytes = size_t(t->width()) * size_t(t->height()) * 4 * (linear ? 4 : 3) / 3;  // mipmaps: a third more
    return g.tex;
}

// Adds up the sizes noted at upload and the UI atlas at four bytes a pixel. The instance, particle
// and line buffers are not counted.
RenderMemory GlRenderer::memory() const {
    RenderMemory m;
    for (const auto& [id, g] : meshes_) m.meshBytes += g.bytes;
    for (const auto& [id, g] : textures_) m.textureBytes += g.bytes;
    m.atlasBytes = size_t(ui_->atlasSide()) * size_t(ui_->atlasSide()) * 4;
    return m;
}

// The caches hold their meshes and textures weakly, so an entry does not keep its owner alive. An
// expired owner can no longer be drawn, and its GL objects are freed here. erase returns the next
// entry, which is why the iterator advances only in the other branch.
void GlRenderer::sweepCaches() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.tex);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    ui_->trimCache();
}

// The order here matters: the scene capture is taken before the UI is painted, so it shows the
// world alone, while the screenshot comes after the UI and before the swap, since the back
// buffer's contents are undefined once swapped.
void GlRenderer::drawFrame(Runtime& rt, const std::string& shotPath, bool& shotOk) {
    stats_ = {};
    ++frame_;
    glm::ivec2 size = window_.size();
    // A minimised window can report a size of 0; at least one pixel keeps the aspect ratio from
    // dividing by zero.
    int width = std::max(1, size.x), height = std::max(1, size.y);
    glViewport(0, 0, width, height);
    // Clears obey the scissor box and the write masks, so state left over from the last frame
    // would make the clears below partial or void.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    RenderWorld& world = RenderWorld::of(rt);
    particleSystems_.clear();
    // This is the world's own list, so the sort below reorders it for others too: when no camera
    // carries the main tag, Camera::main returns the one with the lowest depth. Cameras of equal
    // depth keep their order.
    std::vector<Camera*>& cams = world.cameras;
    if (cams.empty()) {
        Color c = RenderSettings::sky().horizon;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Few cameras: an insertion sort by depth allocates nothing.
        for (size_t i = 1; i < cams.size(); ++i)
            for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j)
                std::swap(cams[j], cams[j - 1]);
        for (Camera* cam : cams) renderCamera(rt, world, *cam, width, height);
    }
    if (sceneCapturePending()) captureScene(width, height);
    // The world goes to the rasteriser while the UI is laid out and painted.
    if (!cams.empty()) flushWork();
    drawUi(rt, width, height);
    if (!shotPath.empty()) shotOk = saveScreenshot(shotPath, width, height);
    window_.swap();
    // Runs after the drawing is done because the draw lists still hold pointers to cached meshes.
    // renderCamera clears those lists before it reads them again, so an entry freed here is not
    // used afterwards.
    if (frame_ % 300 == 0) sweepCaches();
}

// One camera's pass over the whole window: clear, gather and cull, sort, upload the instance
// records, choose the lights, then draw. The draw methods read the lists, pass values and
// lightCount_ left in members, so they must not run before these are filled.
void GlRenderer::renderCamera(Runtime&, RenderWorld& world, Camera& cam, int width, int height) {
    float aspect = float(width) / float(height);
    Mat4 view = cam.viewMatrix();
    Mat4 proj = cam.projectionMatrix(aspect);
    Mat4 viewProj = proj * view;
    Vec3 camPos = cam.transform().position();
    Vec3 camForward = glm::normalize(cam.transform().forward());
    Frustum frustum(viewProj);
    // Past the fog's end everything is fog colour, as is the sky behind it: skip it.
    const float fogCull = RenderSettings::fog ? std::max(RenderSettings::fogEndDistance, 0.0f) : -1.0f;

    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            // No colour clear: the sky, drawn after the opaque world at the far plane, fills
            // every pixel the world leaves open.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the colours that cameras of lower depth have drawn and lets this one draw over
        // them, whatever their depths were.
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
    }

    // Gather what this camera sees.
    opaque_.clear();
    transparent_.clear();
    additive_.clear();
    instances_.clear();
    for (MeshRenderer* mr : world.meshes) {
        // The null check on the mesh has to come before the lines below, which use it freely. An
        // empty mesh would only cost an upload and a draw of nothing.
        if (!mr->visible || !mr->mesh || mr->mesh->indexCount() == 0) continue;
        if (!cam.hiddenRoots.empty() && cam.hides(mr->gameObject())) continue;
        const std::shared_ptr<Mesh>& mesh = mr->mesh;
        Mat4 model = mr->transform().localToWorldMatrix();
        const MeshBounds& b = mesh->bounds();
        Vec3 centre(model * Vec4(b.center(), 1.0f));
        // The bounds through the transform, as a box along the world axes: a long, low chunk
        // of road side is culled by its own shape, not by a sphere round all of it.
        const glm::mat3 axes(model);
        // Each local axis adds the size of its own contribution. A box with half extents (10, 1,
        // 1) turned 45 degrees about y gets x = 7.07 + 0.71 = 7.78, y = 1 and z = 7.78.
        const Vec3 half = glm::abs(axes[0]) * b.extents().x + glm::abs(axes[1]) * b.extents().y +
                          glm::abs(axes[2]) * b.extents().z;
        // Half the box's diagonal, so no part of the mesh is nearer in depth than the centre's
        // depth less this. With fog ending at 250 and a radius of 20, a centre at depth 260 is
        // still drawn, since it may reach in to 240, and one at 280 is culled. Depth is measured
        // along the view, as the lit shader's fog does.
        float radius = glm::length(half);
        if (!frustum.boxVisible(centre, half) ||
            (fogCull >= 0.0f && mr->fogCulled && glm::dot(centre - camPos, camForward) - radius > fogCull)) {
            ++stats_.meshesCulled;
            continue;
        }
        ++stats_.meshesDrawn;
        // Uploading happens after the culling, so a mesh costs GPU memory only once some camera
        // has seen it.
        GpuMesh* gpu = gpuMesh(mesh);
        auto instance = static_cast<uint32_t>(instances_.size());
        Instance& inst = instances_.emplace_back();
        std::memcpy(inst.model, &model[0][0], sizeof inst.model);
        // The inverse transpose keeps normals perpendicular under uneven scale: for a scale of (2,
        // 1, 1) they are scaled by (0.5, 1, 1). The shader normalises the result.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        std::memcpy(inst.normal, &nm[0][0], sizeof inst.normal);
        float dist = glm::length(centre - camPos);
        int subs = mesh->subMeshCount();
        for (int s = 0; s < subs; ++s) {
            const Material* mat = mr->materialFor(s);
            // Being static, it has one address for good, so the stored pointer stays valid and
            // items with a missing material compare equal and can share a batch.
            static const Material kFallback(Color(1.0f, 0.0f, 1.0f, 1.0f));  // missing material shows magenta
            if (!mat) mat = &kFallback;
            if (mesh->subMesh(s).indexCount == 0) continue;
            // The sub-meshes of one renderer share its instance record and its distance for now;
            // the records are copied out per item further down. The textured flag picks the
            // program variant.
            DrawItem item{mat, mesh.get(), gpu, s, instance, dist, mat->mainTexture != nullptr};
            (!mat->transparent ? opaque_ : mat->additive ? additive_ : transparent_).push_back(item);
        }
    }

    // Opaque: grouped by program, material and mesh so that equal items become one instanced
    // draw. Their instance records are rewritten in draw order.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        // Materials and meshes are compared by address. Which one goes first has no meaning; the
        // point is that equal items end up side by side, where sameBatch can join them.
        if (a.textured != b.textured) return a.textured < b.textured;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.submesh != b.submesh) return a.submesh < b.submesh;
        return a.distance < b.distance;  // near first inside a batch: hidden pixels fail the depth test early
    });
    // Then the batches themselves go near first, each by its nearest item: what is drawn first
    // hides what lies behind it, and a software rasteriser skips the shading of pixels that
    // fail the depth test. The road side and the traffic go before the towers, the ground and
    // the backdrop they cover.
    batches_.clear();
    for (size_t i = 0; i < opaque_.size();) {
        size_t j = i + 1;
        while (j < opaque_.size() && sameBatch(opaque_[j], opaque_[i])) ++j;
        // Distance was the last sort key, so the first item of a run is its nearest and speaks for
        // the whole batch.
        batches_.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j), opaque_[i].distance});
        i = j;
    }
    // Stable, so batches at the same distance, such as the sub-meshes of a single object, keep the
    // grouping by program and material from the first sort.
    std::stable_sort(batches_.begin(), batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    sorted_.clear();
    for (const Batch& b : batches_)
        sorted_.insert(sorted_.end(), opaque_.begin() + b.first, opaque_.begin() + b.end);
    // Batches were moved whole, so drawOpaque finds the same runs again when it compares
    // neighbours. Swapping lets both vectors keep their memory for the next pass.
    opaque_.swap(sorted_);
    // Farthest first, by the centre of each mesh's bounds, because alpha blending depends on what
    // is already in the picture. These items are drawn one at a time, so they are not grouped.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    // Added light comes out the same in any order: grouped for instancing.
    std::sort(additive_.begin(), additive_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.textured != b.textured) return a.textured < b.textured;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.submesh < b.submesh;
    });

    // Rewrites the records in draw order, one per item, so that a batch's records lie next to each
    // other and one offset serves its instanced draw. An object with three sub-meshes gets three
    // copies. Each item's index is moved to its new record.
    ordered_.clear();
    for (DrawItem& d : opaque_) {
        ordered_.push_back(instances_[d.instance]);
        d.instance = static_cast<uint32_t>(ordered_.size() - 1);
    }
    for (auto* list : {&transparent_, &additive_})
        for (DrawItem& d : *list) {
            ordered_.push_back(instances_[d.instance]);
            d.instance = static_cast<uint32_t>(ordered_.size() - 1);
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = ordered_.size() * sizeof(Instance);
    // Grows at least twofold so that a slowly rising count does not resize each frame: from 1000
    // bytes, a need for 1100 gives 2000 and a need for 5000 gives 5000.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphan last frame's buffer rather than wait for the GPU to finish with it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), ordered_.data());

    // Lights: the sun, then up to four point or spot lights nearest the camera.
    Vec3 sunDir(0.0f, 1.0f, 0.0f), sunColor(0.0f);
    // Counts the point and spot lights only. It also chooses the lit program variant, so a scene
    // without them runs no light loop.
    lightCount_ = 0;
    Light* nearest[kMaxLights] = {};
    float nearestD[kMaxLights] = {};
    bool haveSun = false;
    for (Light* l : world.lights) {
        if (l->intensity <= 0.0f) continue;
        if (l->type == LightType::Directional) {
            // The first directional light with a positive intensity is the sun; further ones are
            // ignored.
            if (haveSun) continue;
            haveSun = true;
            // Turned round to point towards the sun, as the shader's dot product with the normal
            // expects.
            sunDir = -glm::normalize(l->transform().forward());
            sunColor = Vec3(l->color) * l->intensity;
            continue;
        }
        // Measured to the edge of the light's reach, so it is negative when the camera is inside
        // it. A light of range 50 at 60 units counts as 10 and beats one of range 5 at 20 units,
        // which counts as 15.
        float d = glm::length(l->transform().position() - camPos) - l->range;
        int slot = lightCount_ < kMaxLights ? lightCount_++ : -1;
        if (slot < 0) {
            // With the slots full, a new light replaces the farthest one held if it is nearer; on
            // a tie the one already held stays.
            int worst = 0;
            for (int i = 1; i < kMaxLights; ++i)
                if (nearestD[i] > nearestD[worst]) worst = i;
            if (d >= nearestD[worst]) continue;
            slot = worst;
        }
        nearest[slot] = l;
        nearestD[slot] = d;
    }
    for (int i = 0; i < lightCount_; ++i) {
        Light* l = nearest[i];
        Vec3 p = l->transform().position();
        // A range of zero would divide by zero just below.
        float range = std::max(l->range, 1e-3f);
        Vec3 c = Vec3(l->color) * l->intensity;
        Vec3 dir = glm::normalize(l->transform().forward());
        // The shader compares cosines: a 60 degree cone gives cos 30 = 0.866, and the light fades
        // in over the next 0.06 inside that edge. -2 lies below any cosine and marks a point
        // light, for which the shader skips the cone test.
        float cutoff = l->type == LightType::Spot
                           ? std::cos(math::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad)
                           : -2.0f;
        // The fourth position value is one over the range squared, so the shader needs no square
        // root for the falloff. With range 10 it is 0.01; at 5 units the light keeps 1 - 0.25 =
        // 0.75, squared 0.5625, and at 10 units nothing.
        float pos[4] = {p.x, p.y, p.z, 1.0f / (range * range)}, col[4] = {c.x, c.y, c.z, 1.0f},
              sd[4] = {dir.x, dir.y, dir.z, cutoff};
        std::memcpy(lightPos_ + 4 * i, pos, sizeof pos);
        std::memcpy(lightColor_ + 4 * i, col, sizeof col);
        std::memcpy(lightDir_ + 4 * i, sd, sizeof sd);
    }

    float fogOn = RenderSettings::fog ? 1.0f : 0.0f;
    // If the fog ends at or before its start, the floor avoids a division by zero and the fog
    // becomes almost a hard edge at the start.
    float span = std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-3f);
    // Makes useLit upload the values below again for each program used in this pass; without it
    // the programs would keep the previous camera's matrices and lights.
    ++pass_;
    passViewProj_ = viewProj;
    passCamPos_ = camPos;
    passCamForward_ = camForward;
    passSunDir_ = sunDir;
    passSunColor_ = sunColor;
    // With fog from 50 to 250 the factor is 1/200, so a pixel at depth 150 gets (150 - 50) / 200 =
    // half fog.
    passFogParams_ = Vec3(RenderSettings::fogStartDistance, 1.0f / span, fogOn);

    glEnable(GL_DEPTH_TEST);
    // The sky is drawn at depth 1.0, the very value the depth buffer is cleared to, so a plain
    // less-than test would reject all of it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    drawOpaque();
    if (trianglesSinceFlush_ > 0) flushWork();
    // After the opaque world, so that covered pixels are not shaded, and before the blended
    // passes, which need the sky behind them already in place.
    if (cam.clearFlags == CameraClearFlags::Skybox) drawSky(cam, viewProj);
    drawTransparent();
    drawAdditive();
    drawParticles(world, cam, viewProj);
    if (!debugLines_.empty()) drawLines(viewProj);
    // The next camera's depth clear does nothing while depth writes are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Sets the per-material uniforms and state. p must be the program in use, since glUniform writes
// to that one.
void GlRenderer::bindMaterial(const LitProgram& p, const Material& m, bool transparentPass) {
    glUniform4fv(p.color, 1, &m.color[0]);
    glUniform3fv(p.emission, 1, &m.emission[0]);
    glUniform1f(p.unlit, m.unlit ? 1.0f : 0.0f);
    float uvt[4] = {m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y};
    glUniform4fv(p.uvTransform, 1, uvt);
    if (m.mainTexture) {
        glActiveTexture(GL_TEXTURE0);
        // An upload inside gpuTexture binds to the active unit, so unit 0 is chosen first. An
        // untextured material sets nothing here; its program variant does not sample.
        glBindTexture(GL_TEXTURE_2D, gpuTexture(m.mainTexture));
    }
    // Set both ways each time because the sky, the particles and the UI turn culling off and do
    // not turn it back on.
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    (void)transparentPass;
}

void GlRenderer::setInstanceAttributes(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    auto base = static_cast<uintptr_t>(first * sizeof(Instance));
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(GLuint(4 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + size_t(c) * 16));
    // The three normal columns follow the 64 bytes of the model matrix, 12 bytes each; a change to
    // Instance has to be matched here.
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(GLuint(8 + c), 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + 64 + size_t(c) * 12));
}

void GlRenderer::drawOpaque() {
    glDepthMask(GL_TRUE);
    const LitProgram* prog = nullptr;
    const Material* bound = nullptr;
    bool wantTextured = false;
    for (size_t i = 0; i < opaque_.size();) {
        const DrawItem& d = opaque_[i];
        size_t j = i + 1;
        while (j < opaque_.size() && sameBatch(opaque_[j], d)) ++j;
        if (!prog || d.textured != wantTextured) {
            wantTextured = d.textured;
            prog = useLit(d.textured);
            // Uniforms belong to a program, so after a switch the material has to be set again
            // even if it is the same one.
            bound = nullptr;
            if (!prog) {
                // Without a program the whole batch is skipped. prog stays null, so the next batch
                // asks again, which is cheap because a failed variant is not rebuilt.
                i = j;
                continue;
            }
        }
        if (d.material != bound) {
            bindMaterial(*prog, *d.material, false);
            bound = d.material;
        }
        glBindVertexArray(d.gpu->vao);
        setInstanceAttributes(d.instance);
        SubMesh sm = d.mesh->subMesh(d.submesh);
        // The offset is in bytes at four per index: first index 300 starts at byte 1200. The
        // instance count is the length of the run.
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(uintptr_t(sm.firstIndex) * 4), GLsizei(j - i));
        ++stats_.drawCalls;
        // A sub-mesh of 36 indices drawn ten times counts as 120 triangles.
        const int tris = int(sm.indexCount / 3 * (j - i));
        stats_.triangles += tris;
        trianglesSinceFlush_ += tris;
        // Checked after each batch, so one large batch may overshoot the limit but is not split.
        if (trianglesSinceFlush_ >= flushTriangles_) flushWork();
        i = j;
    }
    glBindVertexArray(0);
}

// Passes the queued commands on without waiting for them and starts the triangle count afresh.
void GlRenderer::flushWork() {
    glFlush();
    trianglesSinceFlush_ = 0;
    ++stats_.flushes;
}

void GlRenderer::drawTransparent() {
    if (transparent_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against the opaque depths but leave none of their own, so one
    // does not cut out another drawn after it.
    glDepthMask(GL_FALSE);
    const LitProgram* prog = nullptr;
    bool wantTextured = false;
    for (const DrawItem& d : transparent_) {
        // The order by distance can mix textured and untextured items, so the program may change
        // many times here, unlike in a grouped list.
        if (!prog || d.textured != wantTextured) {
            wantTextured = d.textured;
            prog = useLit(d.textured);
            if (!prog) continue;
        }
        bindMaterial(*prog, *d.material, true);
        glBindVertexArray(d.gpu->vao);
        setInstanceAttributes(d.instance);
        SubMesh sm = d.mesh->subMesh(d.submesh);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(uintptr_t(sm.firstIndex) * 4), 1);
        ++stats_.drawCalls;
        stats_.triangles += int(sm.indexCount / 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::drawAdditive() {
    if (additive_.empty()) return;
    glEnable(GL_BLEND);
    // Adds colour weighted by the source's alpha and leaves the alpha already in the buffer as it
    // is.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    // Light added onto the picture fades into the fog: fogging it towards black does that.
    static const Vec3 kNoFog(0.0f);
    const LitProgram* prog = nullptr;
    bool wantTextured = false;
    for (size_t i = 0; i < additive_.size();) {
        const DrawItem& d = additive_[i];
        size_t j = i + 1;
        while (j < additive_.size() && sameBatch(additive_[j], d)) ++j;
        if (!prog || d.textured != wantTextured) {
            // useLit sends the fog colour only once per pass, so the black set below would stay in
            // the program. It is put back while this program is still the active one; the line
            // after the loop does the same for the last.
            if (prog) glUniform3fv(prog->fogColor, 1, &RenderSettings::fogColor[0]);
            wantTextured = d.textured;
            prog = useLit(d.textured);
            if (!prog) {
                i = j;
                continue;
            }
            glUniform3fv(prog->fogColor, 1, &kNoFog[0]);
        }
        bindMaterial(*prog, *d.material, true);
        glBindVertexArray(d.gpu->vao);
        setInstanceAttributes(d.instance);
        SubMesh sm = d.mesh->subMesh(d.submesh);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(uintptr_t(sm.firstIndex) * 4), GLsizei(j - i));
        ++stats_.drawCalls;
        stats_.triangles += int(sm.indexCount / 3 * (j - i));
        i = j;
    }
    if (prog) glUniform3fv(prog->fogColor, 1, &RenderSettings::fogColor[0]);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::drawSky(const Camera& cam, const Mat4& viewProj) {
    SkyColors sky = RenderSettings::sky();
    // The shader uses it to take the screen's corners at the far plane back into the world and so
    // get the view rays.
    Mat4 inv = glm::inverse(viewProj);
    Vec3 camPos = cam.transform().position();
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(skyCamPos_, 1, &camPos[0]);
    glUniform3fv(skyTop_, 1, &sky.top[0]);
    glUniform3fv(skyHorizon_, 1, &sky.horizon[0]);
    glUniform3fv(skyBottom_, 1, &sky.bottom[0]);
    // The fourth value switches the horizon's fog band on or off.
    Vec4 fog(Vec3(RenderSettings::fogColor), RenderSettings::fog ? 1.0f : 0.0f);
    glUniform4fv(skyFog_, 1, &fog[0]);
    const auto& skyTex = RenderSettings::skybox ? RenderSettings::skybox->mainTexture : nullptr;
    glUniform1f(skyTextured_, skyTex ? 1.0f : 0.0f);
    glUniform1i(skyTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    // The sampler gets a complete texture even when the gradient is drawn and its result is not
    // used.
    glBindTexture(GL_TEXTURE_2D, skyTex ? gpuTexture(skyTex) : whiteTex_);
    glDepthMask(GL_FALSE);
    // The triangle's corners run counter-clockwise on screen, which is the back side under the
    // clockwise setting made in init; with culling on, the sky would vanish.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

// The particle and debug-line programs are built when first needed: a compile is a few
// milliseconds on a software driver, and the menu's first frame needs neither.
bool GlRenderer::particleProgramReady() {
    if (!particleProgram_ && !particleProgramFailed_) {
        std::string error;
        particleProgram_ = gl::buildProgram(kParticleVs, kParticleFs, "", &error);
        if (!particleProgram_) {
            // One failed attempt is enough: the flag stops a compile and a log line in each later
            // frame.
            particleProgramFailed_ = true;
            Log::error("Renderer: " + error);
            return false;
        }
        partViewProj_ = glGetUniformLocation(particleProgram_, "uViewProj");
        partCamPos_ = glGetUniformLocation(particleProgram_, "uCamPos");
        partFogColor_ = glGetUniformLocation(particleProgram_, "uFogColor");
        partFogParams_ = glGetUniformLocation(particleProgram_, "uFogParams");
        partAdditive_ = glGetUniformLocation(particleProgram_, "uAdditive");
        partTex_ = glGetUniformLocation(particleProgram_, "uTex");
    }
    return particleProgram_ != 0;
}

// Works as particleProgramReady does: built on the first call, tried once, and false from then on
// if it failed.
bool GlRenderer::lineProgramReady() {
    if (!lineProgram_ && !lineProgramFailed_) {
        std::string error;
        lineProgram_ = gl::buildProgram(kLineVs, kLineFs, "", &error);
        if (!lineProgram_) {
            lineProgramFailed_ = true;
            Log::error("Renderer: " + error);
            return false;
        }
        lineViewProj_ = glGetUniformLocation(lineProgram_, "uViewProj");
    }
    return lineProgram_ != 0;
}

// Turns the particles of all drawn systems into camera-facing quads in one vertex array, uploads
// it once, then draws it in runs of equal blend and texture. It comes after the meshes, and depth
// testing is still on, so the opaque world hides particles behind it.
void GlRenderer::drawParticles(RenderWorld& world, const Camera& cam, const Mat4& viewProj) {
    particleSystems_.clear();
    for (ParticleSystem* ps : world.particles)
        if (ps->particleCount() > 0) particleSystems_.push_back(ps);
    if (particleSystems_.empty() || !particleProgramReady()) return;
    Vec3 camPos = cam.transform().position();
    Quat camRot = cam.transform().rotation();
    // The camera's own axes in the world. Quads spanned by right and up lie parallel to the
    // picture plane, so no rotation per particle is needed.
    Vec3 right = camRot * Vec3(1, 0, 0), up = camRot * Vec3(0, 1, 0), fwd = camRot * Vec3(0, 0, 1);
    // Systems back to front; within an alpha-blended system, particles back to front too.
    std::sort(particleSystems_.begin(), particleSystems_.end(), [&](ParticleSystem* a, ParticleSystem* b) {
        return glm::dot(a->transform().position() - camPos, fwd) >
               glm::dot(b->transform().position() - camPos, fwd);
    });

    particleVerts_.clear();
    struct Run {
        size_t firstQuad, quads;
        ParticleSystem* ps;
    };
    // Runs are few (one per system); a fixed array avoids a per-frame allocation.
    constexpr size_t kMaxRuns = 256;
    Run runs[kMaxRuns];
    size_t runCount = 0;
    for (ParticleSystem* ps : particleSystems_) {
        // Systems past the 256th are left out of this pass.
        if (runCount == kMaxRuns) break;
        const auto& parts = ps->particles();
        particleOrder_.resize(parts.size());
        // Sorting indices leaves the system's own particle list untouched. Additive systems keep
        // the list's order, as the sum is the same either way.
        for (uint32_t i = 0; i < parts.size(); ++i) particleOrder_[i] = i;
        if (ps->blend == ParticleBlend::Alpha)
            std::sort(particleOrder_.begin(), particleOrder_.end(), [&](uint32_t a, uint32_t b) {
                return glm::dot(parts[a].position - camPos, fwd) > glm::dot(parts[b].position - camPos, fwd);
            });
        size_t first = particleVerts_.size() / 4;
        for (uint32_t idx : particleOrder_) {
            const Particle& p = parts[idx];
            float h = ps->sizeOf(p) * 0.5f;
            Color c = ps->colorOf(p);
            uint8_t col[4] = {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
            Vec3 r = right * h, u = up * h;
            // From bottom left round to the top right and top left. The uvs below put v = 1 at the
            // bottom because the first row of a texture is its top.
            const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                     p.position - r + u};
            const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 4; ++k) {
                ParticleVertex v;
                std::memcpy(v.pos, &corners[k], sizeof v.pos);
                v.uv[0] = uvs[k][0];
                v.uv[1] = uvs[k][1];
                std::memcpy(v.color, col, 4);
                particleVerts_.push_back(v);
            }
        }
        runs[runCount++] = {first, parts.size(), ps};
        stats_.particles += int(parts.size());
    }
    size_t quads = particleVerts_.size() / 4;
    // Must come before the index upload, which goes to whichever index buffer the bound vertex
    // array holds.
    glBindVertexArray(particleVao_);
    // The index pattern does not depend on the particles, so it is rebuilt only when more quads
    // are needed than before. Quad 2 gets 8, 9, 10 and 8, 10, 11: two triangles sharing a
    // diagonal.
    if (quads > particleIndexQuads_) {
        particleIndexQuads_ = std::max(quads, particleIndexQuads_ * 2);
        std::vector<uint32_t> idx(particleIndexQuads_ * 6);
        for (uint32_t q = 0; q < particleIndexQuads_; ++q) {
            uint32_t b = q * 4;
            const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, idx.begin() + std::ptrdiff_t(q * 6));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    size_t bytes = particleVerts_.size() * sizeof(ParticleVertex);
    if (bytes > particleCapacity_) particleCapacity_ = std::max(bytes, particleCapacity_ * 2);
    // Passing null gives the buffer fresh storage, so the upload need not wait for draws that
    // still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleVerts_.data());

    float fogOn = RenderSettings::fog ? 1.0f : 0.0f;
    float span = std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-3f);
    Vec3 fogParams(RenderSettings::fogStartDistance, 1.0f / span, fogOn);
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(partViewProj_, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(partCamPos_, 1, &camPos[0]);
    glUniform3fv(partFogColor_, 1, &RenderSettings::fogColor[0]);
    glUniform3fv(partFogParams_, 1, &fogParams[0]);
    glUniform1i(partTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (size_t i = 0; i < runCount;) {
        // Neighbouring systems with the same look share one draw.
        ParticleSystem* ps = runs[i].ps;
        size_t j = i + 1;
        // Runs lie one after another in the vertex array, so merging only adds up counts: 10 quads
        // at 0 and 5 quads at 10 become one draw of 15 quads, 90 indices.
        size_t count = runs[i].quads;
        while (j < runCount && runs[j].ps->blend == ps->blend && runs[j].ps->texture == ps->texture)
            count += runs[j++].quads;
        bool additive = ps->blend == ParticleBlend::Additive;
        if (additive)
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(partAdditive_, additive ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, gpuTexture(ps->texture ? ps->texture : disc_));
        // Six indices of four bytes make 24 bytes a quad, so a run starting at quad 10 begins at
        // byte 240.
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(runs[i].firstQuad) * 24));
        ++stats_.drawCalls;
        i = j;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::drawLines(const Mat4& viewProj) {
    if (!lineProgramReady()) return;
    lineVerts_.clear();
    for (const RenderLine& l : debugLines_) {
        // Two vertices of seven floats, with the line's colour repeated so that it is even along
        // its length.
        const float v[14] = {l.a.x, l.a.y, l.a.z, l.color.r, l.color.g, l.color.b, l.color.a,
                             l.b.x, l.b.y, l.b.z, l.color.r, l.color.g, l.color.b, l.color.a};
        lineVerts_.insert(lineVerts_.end(), v, v + 14);
    }
    glUseProgram(lineProgram_);
    glUniformMatrix4fv(lineViewProj_, 1, GL_FALSE, &viewProj[0][0]);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    size_t bytes = lineVerts_.size() * sizeof(float);
    if (bytes > lineCapacity_) lineCapacity_ = std::max(bytes, lineCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lineCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), lineVerts_.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Outlines show through what hides them, which is the point of a debug view.
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, 0, GLsizei(debugLines_.size() * 2));
    // The transform passes and the next camera expect the depth test on, so it is put back at
    // once.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    ++stats_.drawCalls;
}

// Paints the UI over the finished picture, in the order it is drawn and with no depth test.
// Without a UI system the frame is left as it is and the UI counters keep the zeros set at its
// start.
void GlRenderer::drawUi(Runtime& rt, int width, int height) {
    UiSystem* ui = rt.system<UiSystem>();
    if (!ui) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    ui->draw(*ui_, width, height);
    // Read after the drawing, since the painter's counters describe what it has just done.
    stats_.uiDrawCalls = ui_->drawCalls();
    stats_.uiPixels = int(ui_->coveredPixels());
    stats_.drawCalls += ui_->drawCalls();
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::captureScene(int width, int height) {
    // Down to the width asked for by whole-pixel boxes, read a band of rows at a time so a
    // big window never needs a whole frame's copy; rows turned top-down, opaque.
    const int box = std::max(1, (width + sceneCaptureWidth() - 1) / std::max(1, sceneCaptureWidth()));
    // Box rounds up, so the result is no wider than asked: 1920 wide with 500 wanted gives a box
    // of 4 and 480 by 270 from 1920 by 1080. Columns on the right and rows at the bottom that do
    // not fill a box are dropped.
    const int w = width / box, h = height / box;
    std::vector<uint8_t> band(size_t(width) * size_t(box) * 4);
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int y = 0; y < h; ++y) {
        // GL counts rows from the bottom: this output row's band starts box rows lower.
        glReadPixels(0, height - (y + 1) * box, width, box, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        for (int x = 0; x < w; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < box; ++dy) {
                // The first pixel of this box in row dy of the band. The rows inside a band are
                // still bottom-up, which does not matter for an average.
                const uint8_t* p = band.data() + (size_t(dy) * size_t(width) + size_t(x * box)) * 4;
                for (int dx = 0; dx < box; ++dx, p += 4)
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
            }
            uint8_t* q = out.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            // The plain mean, rounded down: a sum of 2040 over a box of 16 pixels gives 127.
            for (int c = 0; c < 3; ++c) q[c] = uint8_t(sum[c] / unsigned(box * box));
            q[3] = 255;
        }
    }
    deliverSceneCapture(w, h, std::move(out));
}

bool GlRenderer::saveScreenshot(const std::string& path, int width, int height) {
    size_t row = size_t(width) * 4;
    // A member, so repeated screenshots reuse the memory.
    shotPixels_.resize(row * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shotPixels_.data());
    // GL rows run bottom-up; PNG rows top-down. The picture is opaque whatever alpha was written.
    std::vector<uint8_t> flipped(shotPixels_.size());
    for (int y = 0; y < height; ++y) {
        // At a height of 720, output row 0 is taken from GL row 719.
        const uint8_t* src = shotPixels_.data() + size_t(height - 1 - y) * row;
        uint8_t* dst = flipped.data() + size_t(y) * row;
        std::memcpy(dst, src, row);
        for (size_t x = 3; x < row; x += 4) dst[x] = 255;
    }
    std::string why;
    if (!writePng(path, width, height, flipped, why)) {
        Log::error("Renderer: cannot write screenshot " + path + ": " + why);
        return false;
    }
    Log::info("Renderer: screenshot written to " + path);
    return true;
}

}  // namespace lr

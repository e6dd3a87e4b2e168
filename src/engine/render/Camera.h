#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace lr {

class RenderWorld;

/// What the camera paints before the scene.
enum class CameraClearFlags { Skybox, SolidColor, DepthOnly };

/// Looks along its object's +z (left-handed world: x right, y up). Projection maps into
/// OpenGL's clip space with x mirrored correctly, so negative world x shows on the left.
/// Angles in degrees, distances in world units. Main thread only.
class Camera : public Component {
  public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    /// Cameras draw in increasing depth order.
    float depth = 0.0f;
    /// Objects this camera leaves out of its picture, with everything under them (a replay's
    /// view of the road without the race's own actors). Most cameras leave none out.
    std::vector<Ref<GameObject>> hiddenRoots;

    /// True when `object` is one of hiddenRoots or under one.
    bool hides(const GameObject& object) const;

    /// The first live camera tagged "MainCamera", else any live camera, else null.
    static Camera* main();

    /// World to OpenGL eye space (right-handed, looking down -z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    /// Width over height of the screen.
    static float screenAspect();
    /// Pixels with the origin at the top-left of the screen (y down, as pointer events);
    /// z is the distance in front of the camera along its forward axis (negative behind).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    /// 0..1 across the screen, origin bottom-left; z as above.
    Vec3 worldToViewportPoint(const Vec3& world) const;

  protected:
    void onLiveChanged(bool live) override;

  private:
    RenderWorld* world_ = nullptr;
};

}  // namespace lr

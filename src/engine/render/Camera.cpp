/*
 * Turns a camera's pose and lens into view and projection matrices, projects world points onto the
 * screen, and keeps the camera listed in the current RenderWorld while it is live.
 * worldToScreenPoint builds on worldToViewportPoint, which chains the two matrices. The world's
 * camera list is shared: main() searches it, and onLiveChanged adds this camera to it or takes it
 * out.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderWorld.h"

namespace lr {

Camera* Camera::main() {
    auto& cams = RenderWorld::current().cameras;
    for (Camera* c : cams)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

bool Camera::hides(const GameObject& object) const {
    for (const GameObject* g = &object; g; g = g->parent())
        for (const Ref<GameObject>& root : hiddenRoots)
            if (root.get() == g) return true;
    return false;
}

Mat4 Camera::viewMatrix() const {
    // The world is left-handed (z forward); GL's eye space looks down -z. Invert the camera's
    // pose (scale ignored), then mirror z: screen x keeps its sign, so -x stays on the left.
    const Transform& t = transform();
    Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float fov = math::clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad;
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspective(fov, aspect > 0.0f ? aspect : 1.0f, n, f);
}

float Camera::screenAspect() {
    int h = Screen::height();
    return h > 0 ? float(Screen::width()) / float(h) : 1.0f;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    Vec4 eye = viewMatrix() * Vec4(world, 1.0f);
    Vec4 clip = projectionMatrix(screenAspect()) * eye;
    // For a point behind the camera clip.w is negative, so x and y come out mirrored; callers tell
    // by z. The floor only prevents a division by zero in the camera's own plane.
    float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    Vec3 v = worldToViewportPoint(world);
    return {v.x * float(Screen::width()), (1.0f - v.y) * float(Screen::height()), v.z};
}

void Camera::onLiveChanged(bool live) {
    if (live) {
        // Remembered so that leaving goes to the world that was joined, even if current() has
        // changed by then.
        world_ = &RenderWorld::current();
        RenderWorld::join(world_->cameras, this);
    } else if (world_) {
        RenderWorld::leave(world_->cameras, this);
        world_ = nullptr;
    }
}

}  // namespace lr

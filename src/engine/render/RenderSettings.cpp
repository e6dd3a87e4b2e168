/*
 * Resolves the sky colours and the linear fog factor from the shared static settings, and restores
 * their defaults.
 */
#include "engine/render/RenderSettings.h"

namespace lr {

SkyColors RenderSettings::sky() {
    if (skybox) return {skybox->skyTop, skybox->skyHorizon, skybox->skyBottom};
    return {skyTop, skyHorizon, skyBottom};
}

float RenderSettings::fogAmount(float distance) {
    if (!fog) return 0.0f;
    float span = fogEndDistance - fogStartDistance;
    // An empty or reversed range becomes a hard step instead of a division by zero. With 50 and
    // 400, distance 225 gives 175 / 350 = 0.5.
    if (span <= 0.0f) return distance >= fogEndDistance ? 1.0f : 0.0f;
    return math::clamp01((distance - fogStartDistance) / span);
}

void RenderSettings::reset() {
    ambientLight = {0.45f, 0.47f, 0.52f, 1.0f};
    fog = false;
    fogColor = {0.75f, 0.85f, 0.95f, 1.0f};
    fogStartDistance = 50.0f;
    fogEndDistance = 400.0f;
    skybox.reset();
    skyTop = {0.25f, 0.45f, 0.85f, 1.0f};
    skyHorizon = {0.75f, 0.85f, 0.95f, 1.0f};
    skyBottom = {0.35f, 0.38f, 0.42f, 1.0f};
}

}  // namespace lr

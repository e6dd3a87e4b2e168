/*
 * Reads the accelerometer through SDL, with the one handle in g_sensor deciding what the calls do:
 * open fills it, close clears it and read needs it.
 */
#include "engine/input/MotionSensor.h"

#include <SDL.h>

namespace lr::motion {
namespace {
SDL_Sensor* g_sensor = nullptr;
}  // namespace

bool open() {
    // Stops at the first accelerometer that opens, passing over one that fails; with a sensor
    // already open the loop does nothing.
    for (int i = 0, n = SDL_NumSensors(); i < n && !g_sensor; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) g_sensor = SDL_SensorOpen(i);
    return g_sensor != nullptr;
}

void close() {
    if (g_sensor) SDL_SensorClose(g_sensor);
    g_sensor = nullptr;
}

bool available() {
    return g_sensor != nullptr;
}

bool read(Vec3& out) {
    if (!g_sensor) return false;
    float d[3] = {0.0f, 0.0f, 0.0f};
    if (SDL_SensorGetData(g_sensor, d, 3) != 0) return false;
    Vec3 a(d[0], d[1], d[2]);
#ifdef __ANDROID__
    // Device axes follow the portrait frame; turn them into the screen's.
    switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_LANDSCAPE:
            // A quarter turn: a device reading of (9.81, 0, 0) comes out as (0, 9.81, 0), pointing
            // up the screen.
            a = Vec3(-a.y, a.x, a.z);
            break;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            a = Vec3(a.y, -a.x, a.z);
            break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            a = Vec3(-a.x, -a.y, a.z);
            break;
        default:
            break;
    }
#endif
    out = a;
    return true;
}

}  // namespace lr::motion

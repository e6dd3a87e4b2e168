// A page learns of the accelerometer from device motion events (the reading with gravity, in
// the device's portrait frame) or, where a browser gives only those, device orientation events
// (the device's angles, from which gravity follows). Some browsers want the player's leave
// first; the page asks for it at the first tap (shell.js) and the events start after that.
#include <emscripten.h>

#include "engine/input/MotionSensor.h"

// clang-format off
EM_JS(void, lr_motion_open, (), {
    if (Module.lrMotion) return;
    const m = Module.lrMotion = { motion: null, orientation: null, motionAt: 0 };
    // iOS reports motion with the opposite signs of the standard's (and of every other system).
    const flip = /iPad|iPhone|iPod/.test(navigator.userAgent) ||
                 (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1) ? -1 : 1;
    window.addEventListener('devicemotion', (e) => {
        const g = e.accelerationIncludingGravity;
        if (!g || g.x === null) return;
        m.motion = [flip * g.x, flip * g.y, flip * g.z];
        m.motionAt = performance.now();
    });
    window.addEventListener('deviceorientation', (e) => {
        if (e.beta === null || e.gamma === null) return;
        const r = Math.PI / 180, b = e.beta * r, c = e.gamma * r, G = 9.80665;
        m.orientation = [-G * Math.cos(b) * Math.sin(c), G * Math.sin(b), G * Math.cos(b) * Math.cos(c)];
    });
});
// Fills out[0..2] with the reading turned into the screen's frame; 0 while there is none.
EM_JS(int, lr_motion_read, (float* out), {
    const m = Module.lrMotion;
    if (!m) return 0;
    // Motion where it comes; orientation where the motion has stopped coming or never did.
    const a = m.motion && performance.now() - m.motionAt < 1000 ? m.motion : m.orientation;
    if (!a) return 0;
    let angle = screen.orientation ? screen.orientation.angle : (window.orientation || 0);
    angle = ((angle % 360) + 360) % 360;
    let x = a[0], y = a[1];
    if (angle === 90) { x = -a[1]; y = a[0]; }
    else if (angle === 180) { x = -a[0]; y = -a[1]; }
    else if (angle === 270) { x = a[1]; y = -a[0]; }
    HEAPF32[out >> 2] = x;
    HEAPF32[(out >> 2) + 1] = y;
    HEAPF32[(out >> 2) + 2] = a[2];
    return 1;
});
EM_JS(int, lr_motion_seen, (), {
    return Module.lrMotion && (Module.lrMotion.motion || Module.lrMotion.orientation) ? 1 : 0;
});
// clang-format on

namespace lr::motion {

bool open() {
    lr_motion_open();
    return true;
}

void close() {}  // the listeners cost nothing while no event comes

bool available() {
    return lr_motion_seen() != 0;
}

bool read(Vec3& out) {
    float a[3];
    if (!lr_motion_read(a)) return false;
    out = Vec3(a[0], a[1], a[2]);
    return true;
}

}  // namespace lr::motion

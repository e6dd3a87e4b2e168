#pragma once
#include "engine/core/Mathf.h"

// The device's accelerometer, one file per target (desktop/: SDL's sensors, which is how a
// phone's arrives; web/: the page's device motion and orientation events).
namespace lr::motion {

/// Starts listening; false where the device can have no accelerometer at all.
bool open();
void close();
/// True once the sensor has given a reading (a page learns that only from its first event).
bool available();
/// The latest reading in the screen's frame (x right, y up, z out of the screen) in m/s^2,
/// the push against gravity as sensors report it: a device lying face up reads z = +9.81.
bool read(Vec3& out);

}  // namespace lr::motion

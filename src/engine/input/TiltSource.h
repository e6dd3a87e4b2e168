#pragma once

namespace lr {

/// Where Input::acceleration() comes from. Auto picks Sensor when the device has an
/// accelerometer and Keyboard otherwise; Script follows InputSystem::setTilt only.
enum class TiltSource { Auto, Keyboard, Mouse, Sensor, Script };

}  // namespace lr

#pragma once
#include <cstdint>

/// The colours that signal by colour, in the colour-blind-safe palette (RGB):
/// apart from one another under the common kinds of colour blindness, where the standard
/// green, red and orange run together.
namespace Safepalette {
inline constexpr uint32_t Throttle = 0x0072b2;  // GAS
inline constexpr uint32_t Brake = 0xd55e00;     // BRAKE
inline constexpr uint32_t Boost = 0xcc79a7;
inline constexpr uint32_t Player = 0x56b4e9;  // the two markers on the bar of a race against the rider
inline constexpr uint32_t Rival = 0xd55e00;
inline constexpr uint32_t Brakelamp = 0xff7a1a;  // brighter than red, which some eyes see dark
inline constexpr uint32_t Magnet = 0x0072b2;     // apart from the orange booster pickup
}  // namespace Safepalette

#pragma once
#include <cstdint>

#include "engine/core/Mathf.h"

namespace lr {

/// RGBA colour, straight alpha, each channel 0..1.
using Color = Vec4;

inline Color rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}
/// From 8-bit channels (the themes' fog colours are stored like this).
inline Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
/// From 0xRRGGBB.
inline Color hexColor(uint32_t rgbHex, float a = 1.0f) {
    return rgba8(uint8_t(rgbHex >> 16), uint8_t(rgbHex >> 8), uint8_t(rgbHex), uint8_t(a * 255.0f + 0.5f));
}

}  // namespace lr

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lr {

/// Writes RGBA8 pixels (top row first) as a PNG file; false with the reason in `why`.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& why);

}  // namespace lr

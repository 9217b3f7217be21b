// Writes RGB24 pixels (rows from the top down) as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False when the file cannot be written or the pixels do not fill width x height.
bool WritePngRgb24(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

} // namespace engine

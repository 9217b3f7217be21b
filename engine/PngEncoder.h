// PNG files from 8-bit pixels: the bytes in memory, or written to a file. Rows run from the top of the
// picture down, as PNG stores them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// `channels` is 1 (grey), 3 (RGB) or 4 (RGBA). Empty when the size is not positive, the channel count is not
// one of those, or the pixels do not fill width x height.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels);

// False when the pixels cannot be encoded or the file cannot be written whole. Created 0600; a link at the
// path is followed unless it lies in one of `ownFolders` (see platform::CreateNamedFile).
bool WritePngFile(const std::string& path, int width, int height, int channels,
                  std::span<const std::uint8_t> pixels, const std::vector<std::string>& ownFolders = {});

} // namespace engine

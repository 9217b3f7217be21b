/*
 * Encodes 8-bit pixels as PNG through stb_image_write. Append gathers the encoder's output in a
 * vector, which EncodePng returns and WritePngFile hands to the platform layer to be written. An
 * empty vector is the sign of failure between the two.
 */
#include "engine/PngEncoder.h"

#include <stb/stb_image_write.h>
#include <string_view>

#include "platform/Files.h"

namespace engine {

namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels) {
    std::vector<std::uint8_t> png;
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4)) {
        return png;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // The exact match keeps the encoder from reading past the span: 2 x 2 RGB pixels need 12
    // bytes. The row length must also fit the int stride passed below.
    if (pixels.size() != rowBytes * static_cast<std::size_t>(height) || rowBytes > 0x7fffffff) {
        return png;
    }
    if (stbi_write_png_to_func(Append, &png, width, height, channels, pixels.data(),
                               static_cast<int>(rowBytes)) == 0) {
        // Drops anything already appended, so a failed encode reads as empty.
        png.clear();
    }
    return png;
}

bool WritePngFile(const std::string& path, int width, int height, int channels,
                  std::span<const std::uint8_t> pixels, const std::vector<std::string>& ownFolders) {
    std::vector<std::uint8_t> png = EncodePng(width, height, channels, pixels);
    if (png.empty()) {
        return false;
    }
    std::string error;
    return platform::WriteNamedFile(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), ownFolders, error);
}

} // namespace engine

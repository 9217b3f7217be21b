// A PNG file the program wrote, decoded to 8-bit RGB with stb_image; rows from the top of the screen.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stb/stb_image.h>
#include <vector>

namespace apptest {

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0; // as stored in the file
    std::vector<unsigned char> rgb;

    std::array<int, 3> At(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Nothing when the file is missing or not a picture.
inline std::optional<Picture> ReadPng(const std::filesystem::path& path) {
    Picture picture;
    unsigned char* pixels =
        stbi_load(path.string().c_str(), &picture.width, &picture.height, &picture.channels, 3);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    picture.rgb.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return picture;
}

} // namespace apptest

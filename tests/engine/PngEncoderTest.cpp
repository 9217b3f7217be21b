// PNG encoding refuses pixels that do not match their size, and a file write reports a failure.
#include "engine/PngEncoder.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(PngEncoderTest, RefusesPixelsThatDoNotMatchTheSize) {
    // The same six bytes serve each case, so only the size differs: 2 x 2 x 3 needs 12 bytes and 1
    // x 1 x 3 needs 3, while the two accepted sizes below, 1 x 2 x 3 and 6 x 1 x 1, need exactly
    // 6.
    std::vector<std::uint8_t> six(6, 0);
    struct Case {
        int w, h, channels;
        const char* what;
    };
    const Case bad[] = {{0, 2, 3, "no width"},
                        {1, -2, 3, "negative height"},
                        {1, 2, 2, "two channels"},
                        {2, 2, 3, "too few bytes"},
                        {1, 1, 3, "too many bytes"}};
    for (const Case& c : bad) {
        EXPECT_TRUE(engine::EncodePng(c.w, c.h, c.channels, six).empty()) << c.what;
    }
    EXPECT_FALSE(engine::EncodePng(1, 2, 3, six).empty());
    EXPECT_FALSE(engine::EncodePng(6, 1, 1, six).empty()) << "grey";
}

TEST(PngEncoderTest, WritesAFileOrSaysItCouldNot) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("png-encoder-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::uint8_t> rgb{10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(engine::WritePngFile((dir / "two.png").string(), 2, 1, 3, rgb));
    int w = 0, h = 0, channels = 0;
    // The last argument, 0, keeps the channel count stored in the file, so the product below is 2
    // * 1 * 3 only if the file was written as RGB.
    stbi_uc* pixels = stbi_load((dir / "two.png").string().c_str(), &w, &h, &channels, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w * h * channels, 6);
    // With three channels, byte 3 is the red of the second pixel.
    EXPECT_EQ(pixels[3], 40);
    stbi_image_free(pixels);

    EXPECT_FALSE(engine::WritePngFile((dir / "missing" / "x.png").string(), 2, 1, 3, rgb));
    // Three RGB pixels need 9 bytes and rgb holds 6.
    EXPECT_FALSE(engine::WritePngFile((dir / "short.png").string(), 3, 1, 3, rgb));
    EXPECT_FALSE(fs::exists(dir / "short.png")) << "nothing is written for pixels that cannot be encoded";
    fs::remove_all(dir);
}

} // namespace

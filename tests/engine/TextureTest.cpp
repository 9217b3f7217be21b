// Texture pixels as game code writes and samples them, screen read-back through the frame output, and the
// PNG bytes a texture encodes to (decoded again here to check size, channels and a pixel).
#include "engine/Texture.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stdexcept>
#include <vector>

#include "tests/engine/EngineFixture.h"

namespace {

using engine::Color;
using engine::Texture;

// A byte channel moves in steps of 1/255, about 0.004, so the 0.01 tolerance absorbs the rounding
// of values such as 0.5.
void ExpectColor(Color actual, Color expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 0.01f) << what;
    EXPECT_NEAR(actual.g, expected.g, 0.01f) << what;
    EXPECT_NEAR(actual.b, expected.b, 0.01f) << what;
    EXPECT_NEAR(actual.a, expected.a, 0.01f) << what;
}

TEST(TextureTest, PixelsAreStoredAsClampedBytes) {
    Texture rgba(2, 2);
    ExpectColor(rgba.GetPixel(1, 1), Color::Clear(), "new RGBA texture");
    rgba.SetPixel(1, 0, Color(2.0f, -1.0f, 0.5f, 0.25f));
    ExpectColor(rgba.GetPixel(1, 0), Color(1, 0, 0.5f, 0.25f), "clamped");
    // Row by row from the bottom: (1, 0) is the second pixel of the first stored row.
    EXPECT_EQ(rgba.Data()[4], 255);

    Texture rgb(1, 1, engine::TextureFormat::RGB24);
    // The alpha of 0.1 has nowhere to go in three bytes per pixel, and reading gives 1 instead.
    rgb.SetPixel(0, 0, Color(0, 1, 0, 0.1f));
    EXPECT_EQ(rgb.Data().size(), 3u);
    ExpectColor(rgb.GetPixel(0, 0), Color(0, 1, 0, 1), "RGB24 has no alpha");
}

TEST(TextureTest, RefusesBadSizesCoordinatesAndBlocks) {
    EXPECT_THROW(Texture(0, 2), std::invalid_argument);
    EXPECT_THROW(Texture(2, -1), std::invalid_argument);
    Texture t(1, 2);
    EXPECT_THROW(t.SetPixel(1, 0, Color::White()), std::out_of_range);
    EXPECT_THROW((void)t.GetPixel(0, 2), std::out_of_range);
    std::vector<Color> two{Color::White(), Color::White()};
    // The two colours match the 1 by 2 block, so only its place is wrong: starting at row 1 it
    // would need row 2, and the last row is 1.
    EXPECT_THROW(t.SetPixels(0, 1, 1, 2, two), std::out_of_range);
    // Here the block fits, but one pixel is given two colours.
    EXPECT_THROW(t.SetPixels(0, 0, 1, 1, two), std::invalid_argument);
}

TEST(TextureTest, ApplyChangesTheVersionAndNoTwoTexturesShareOne) {
    Texture a(1, 1);
    Texture b(1, 1);
    // Both textures are new and the same size, yet their versions differ, so a version also tells
    // one texture from another.
    EXPECT_NE(a.Version(), b.Version());
    auto before = a.Version();
    a.SetPixel(0, 0, Color::White());
    EXPECT_EQ(a.Version(), before) << "writing pixels alone does not mark them";
    a.Apply();
    EXPECT_NE(a.Version(), before);
    EXPECT_NE(a.Version(), b.Version());
}

// The two-pixel vertical gradient: red at the bottom, blue at the top.
class GradientTest : public ::testing::Test {
protected:
    // Colours are given bottom row first, so red fills y 0 and blue y 1. Clamp is set here for the
    // whole fixture; the wrapping test replaces it.
    GradientTest() {
        std::vector<Color> colors{Color(1, 0, 0), Color(0, 0, 1)};
        gradient.SetPixels(0, 0, 1, 2, colors);
        gradient.wrapMode = engine::TextureWrapMode::Clamp;
    }
    Texture gradient{1, 2};
};

TEST_F(GradientTest, BilinearBlendsBetweenPixelCentresAndClampsToTheEdges) {
    struct Case {
        float u, v;
        Color expected;
        const char* what;
    };
    // With two rows the pixel centres lie at v 0.25 and 0.75. A v of 0.375 gives 0.375 * 2 - 0.5 =
    // 0.25, a quarter of the way from red to blue, hence (0.75, 0, 0.25). Beyond the outer centres
    // the edge colour holds.
    const Case cases[] = {
        {0.5f, 0.5f, Color(0.5f, 0, 0.5f), "half height: the mean"},
        {0.5f, 0.25f, Color(1, 0, 0), "bottom pixel centre"},
        {0.5f, 0.75f, Color(0, 0, 1), "top pixel centre"},
        {0.5f, 0.375f, Color(0.75f, 0, 0.25f), "a quarter of the way up between the centres"},
        {0.5f, 0.0f, Color(1, 0, 0), "bottom edge"},
        {0.5f, -3.0f, Color(1, 0, 0), "below: the edge colour"},
        {7.0f, 4.0f, Color(0, 0, 1), "above and beside: the edge colour"},
    };
    for (const Case& c : cases) {
        ExpectColor(gradient.GetPixelBilinear(c.u, c.v), c.expected, c.what);
    }
}

TEST_F(GradientTest, RepeatWrapsAndPointPicksOnePixel) {
    gradient.wrapMode = engine::TextureWrapMode::Repeat;
    // At v 0 the sample lies half a pixel below the red centre. The row beneath wraps round to
    // blue, so the two mix equally, where Clamp would give plain red.
    ExpectColor(gradient.GetPixelBilinear(0.5f, 0.0f), Color(0.5f, 0, 0.5f), "the bottom edge meets the top");
    ExpectColor(gradient.GetPixelBilinear(0.5f, 1.25f), Color(1, 0, 0), "one period up");
    gradient.filterMode = engine::FilterMode::Point;
    // Point sampling takes the row that contains v: 0.49 * 2 = 0.98 falls in row 0, and 0.51 * 2 =
    // 1.02 in row 1. No blending happens however near the border is.
    ExpectColor(gradient.GetPixelBilinear(0.5f, 0.49f), Color(1, 0, 0), "point: lower half");
    ExpectColor(gradient.GetPixelBilinear(0.5f, 0.51f), Color(0, 0, 1), "point: upper half");
    // Adding one period turns -0.25 into 0.75, which lies in the blue row.
    ExpectColor(gradient.GetPixelBilinear(0.5f, -0.25f), Color(0, 0, 1), "point, wrapped from below");
}

TEST_F(GradientTest, EncodesToAPngWithTheTopRowFirst) {
    std::vector<std::uint8_t> png = gradient.EncodeToPNG();
    // A PNG signature alone takes 8 bytes, so anything useful must be longer.
    ASSERT_GT(png.size(), 8u);
    int w = 0, h = 0, channels = 0;
    // The final 0 asks for no channel conversion, so the count returned is the one the file itself
    // holds.
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 0);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(channels, 4);
    EXPECT_EQ((std::vector<int>{pixels[0], pixels[1], pixels[2], pixels[3]}),
              (std::vector<int>{0, 0, 255, 255}))
        << "the first PNG row is the top: blue";
    // Four bytes per pixel put the red channel of the second row at index 4.
    EXPECT_EQ(pixels[4], 255) << "then red";
    stbi_image_free(pixels);
}

TEST(TextureTest, Rgb24EncodesWithThreeChannels) {
    Texture t(3, 1, engine::TextureFormat::RGB24);
    t.SetPixel(2, 0, Color(0, 1, 0));
    std::vector<std::uint8_t> png = t.EncodeToPNG();
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(channels, 3);
    EXPECT_EQ(w, 3);
    // The green pixel is the third one, so its green byte is at 2 * 3 + 1 = 7.
    EXPECT_EQ(pixels[7], 255);
    stbi_image_free(pixels);
}

// A frame output whose screen is a known pattern: each pixel's red is its x, its green its y.
class PatternOutput : public engine::FrameOutput {
public:
    // Writes three bytes per pixel, in rows of rising y, and counts the calls so that a test can
    // tell whether the screen was asked for at all. The blue value is constant and carries no
    // position.
    bool ReadScreen(engine::Engine& /*engine*/, int x, int y, int w, int h,
                    std::vector<std::uint8_t>& rgb) override {
        ++reads;
        rgb.clear();
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                rgb.push_back(static_cast<std::uint8_t>(x + column));
                rgb.push_back(static_cast<std::uint8_t>(y + row));
                rgb.push_back(7);
            }
        }
        return true;
    }
    int reads = 0;
};

class ReadPixelsTest : public enginetest::EngineTest {
protected:
    ReadPixelsTest() {
        engine.screen = {8, 6};
        engine.output = &output;
    }
    // The output member is destroyed before the base fixture, so the engine must let go of its
    // pointer first.
    ~ReadPixelsTest() override { engine.output = nullptr; }
    PatternOutput output;
};

TEST_F(ReadPixelsTest, CopiesTheScreenRectangleIntoTheTexture) {
    Texture t(4, 4, engine::TextureFormat::RGB24);
    // The arguments are the screen corner (5, 2), the size 3 by 4 and the texture corner (1, 0).
    // The source covers x 5 to 7 and y 2 to 5, which just fits the 8 by 6 screen, and column 0 of
    // the texture is left alone.
    ASSERT_TRUE(t.ReadPixels(engine, 5, 2, 3, 4, 1, 0));
    // Screen pixel (6, 5) lands at (2, 3).
    EXPECT_EQ(t.GetPixel(2, 3).r * 255, 6.0f);
    EXPECT_EQ(t.GetPixel(2, 3).g * 255, 5.0f);
    EXPECT_EQ(t.GetPixel(0, 0), Color::Black()) << "outside the destination stays as it was";

    Texture rgba(8, 6);
    ASSERT_TRUE(rgba.ReadPixels(engine, 0, 0, 8, 6, 0, 0));
    EXPECT_EQ(rgba.GetPixel(7, 5).a, 1.0f) << "the screen is opaque";
}

TEST_F(ReadPixelsTest, RefusesWhatDoesNotFitOrCannotBeRead) {
    Texture t(4, 4);
    // Columns 6 to 8 are wanted, but the screen ends at column 7.
    EXPECT_FALSE(t.ReadPixels(engine, 6, 0, 3, 1, 0, 0)) << "past the screen's right edge";
    EXPECT_FALSE(t.ReadPixels(engine, 0, 0, 2, 2, 3, 0)) << "past the texture's right edge";
    EXPECT_FALSE(t.ReadPixels(engine, -1, 0, 2, 2, 0, 0));
    EXPECT_FALSE(t.ReadPixels(engine, 0, 0, 0, 2, 0, 0));
    // Every rectangle above must be turned down before the output is called.
    EXPECT_EQ(output.reads, 0);

    engine::FrameOutput none; // an output that cannot read its screen
    engine.output = &none;
    EXPECT_FALSE(t.ReadPixels(engine, 0, 0, 2, 2, 0, 0));
    // With no output at all the read also fails. This also drops the pointer to the local output
    // before it goes out of scope.
    engine.output = nullptr;
    EXPECT_FALSE(t.ReadPixels(engine, 0, 0, 2, 2, 0, 0));
}

} // namespace

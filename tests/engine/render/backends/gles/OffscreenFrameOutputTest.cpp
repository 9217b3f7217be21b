// Reading the screen back without a window: the offscreen output draws the scene at the engine's screen
// size when asked and gives the rectangle's pixels, bottom row first, to the caller and to textures.
#include "engine/render/backends/gles/OffscreenFrameOutput.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Texture.h"
#include "engine/render/backends/gles/EglOffscreenContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/EngineFixture.h"

namespace {

using engine::Color;

class OffscreenFrameOutputTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        {
            // The probe lives in a scope of its own, so its context is gone before the output
            // under test comes to draw.
            engine::EglOffscreenContext probe;
            std::string error;
            if (!probe.Create(error)) {
                GTEST_SKIP() << "no offscreen OpenGL ES 3 context on this machine: " << error;
            }
        }
        // A twelfth of the 1080x1920 reference screen, so the 108 unit square below covers 9x9
        // pixels, columns 0 to 8.
        engine.screen = {90, 160};
        engine.output = &output;
        auto& cameraObject = Make("Camera");
        cameraObject.tag = "MainCamera";
        cameraObject.AddComponent<engine::Camera>().backgroundColor = Color(0, 0, 1);
        // A green square in the bottom left corner, a tenth of the screen wide.
        auto& canvas = Make("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& square = Make("Square", &canvas.GetTransform());
        auto& rect = square.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.sizeDelta = {108, 108};
        square.AddComponent<engine::Image>().color = Color(0, 1, 0);
        engine.RunFrames(1);
    }
    // The engine belongs to the base class and outlives the output declared here, so its pointer
    // is cleared before the output is destroyed.
    void TearDown() override { engine.output = nullptr; }

    engine::OffscreenFrameOutput output;
};

TEST_F(OffscreenFrameOutputTest, ReadsTheScreenAsDrawnBottomRowFirst) {
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(output.ReadScreen(engine, 0, 0, 90, 160, rgb));
    ASSERT_EQ(rgb.size(), 90u * 160u * 3u);
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{0, 255, 0}))
        << "bottom left: green";
    // Rows run upwards from the bottom, so the last three bytes are the top right pixel.
    const std::size_t last = rgb.size() - 3;
    EXPECT_EQ((std::vector<int>{rgb[last], rgb[last + 1], rgb[last + 2]}), (std::vector<int>{0, 0, 255}))
        << "top right: the background";

    // A part of the screen is packed without gaps: byte 1 is the green of column 8, the square's
    // last, and byte 3 * 3 + 2 = 11 is the blue of column 11 in the same row.
    ASSERT_TRUE(output.ReadScreen(engine, 8, 0, 4, 2, rgb));
    ASSERT_EQ(rgb.size(), 4u * 2u * 3u);
    EXPECT_EQ(rgb[1], 255) << "x 8 is inside the square";
    EXPECT_EQ(rgb[3 * 3 + 2], 255) << "x 11 is past it";

    // Columns 80 to 99 do not fit a screen 90 wide. The read is refused as a whole instead of
    // being cut to size, and the next check shows that this logs no warning.
    EXPECT_FALSE(output.ReadScreen(engine, 80, 0, 20, 2, rgb)) << "past the screen";
    EXPECT_EQ(engine.log.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(OffscreenFrameOutputTest, FillsATextureOfTheScreenSize) {
    engine::Texture shot(engine.screen.width, engine.screen.height, engine::TextureFormat::RGB24);
    ASSERT_TRUE(shot.ReadPixels(engine, 0, 0, engine.screen.width, engine.screen.height, 0, 0));
    // Texture rows count from the bottom as the screen read does, so (2, 2) lies in the square and
    // (89, 159) is the top right corner.
    EXPECT_EQ(shot.GetPixel(2, 2), Color(0, 1, 0));
    EXPECT_EQ(shot.GetPixel(89, 159), Color(0, 0, 1));

    engine.screen = {45, 80}; // the window changed size: drawn again at the new size
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(output.ReadScreen(engine, 0, 0, 45, 80, rgb));
    EXPECT_EQ(rgb.size(), 45u * 80u * 3u);
}

TEST_F(OffscreenFrameOutputTest, CapturesAPictureTopRowFirst) {
    std::vector<std::uint8_t> rgb;
    std::string error;
    // Capture takes a size of its own, independent of engine.screen, and its rows run downwards,
    // the reverse of ReadScreen.
    ASSERT_TRUE(output.Capture(engine, 20, 40, rgb, error)) << error;
    ASSERT_EQ(rgb.size(), 20u * 40u * 3u);
    EXPECT_EQ(rgb[2], 255) << "top left: the background";
    // Row 39 is the bottom one and starts at byte 39 * 20 * 3 = 2340; the next byte is its green
    // channel.
    EXPECT_EQ(rgb[(39 * 20) * 3 + 1], 255) << "bottom left: green";
}

// Runs where no EGL display exists (ctest runs it once with EGL's vendor list pointing nowhere).
TEST(OffscreenWithoutDisplay, ReadsFailWithOneLogLine) {
    {
        engine::EglOffscreenContext probe;
        std::string error;
        // The reverse of the fixture's check: a working context means the failure path cannot be
        // reached here.
        if (probe.Create(error)) {
            GTEST_SKIP() << "this machine has an EGL display";
        }
    }
    engine::Engine engine{std::make_unique<engine::FixedClock>(1.0 / 60.0)};
    engine.log.echo = false;
    engine::OffscreenFrameOutput output;
    engine.output = &output;
    engine.RunFrames(1);
    std::vector<std::uint8_t> rgb;
    EXPECT_FALSE(output.ReadScreen(engine, 0, 0, 4, 4, rgb));
    engine::Texture shot(4, 4, engine::TextureFormat::RGB24);
    EXPECT_FALSE(shot.ReadPixels(engine, 0, 0, 4, 4, 0, 0));
    // Two reads have failed by now, one direct and one through the texture, but the warning is
    // logged once, so reading every frame does not flood the log.
    EXPECT_EQ(engine.log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(engine.log.Contains("cannot read the screen back"));
    std::string error;
    // Capture hands its reason to the caller through error as well as returning false.
    EXPECT_FALSE(output.Capture(engine, 4, 4, rgb, error));
    EXPECT_FALSE(error.empty());
    // The output was declared after the engine and is destroyed first, so the engine must let go
    // of it here.
    engine.output = nullptr;
}

} // namespace

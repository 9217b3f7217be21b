/*
 * Checks the two-pixel texture that a gradient background makes for itself on creation, and how
 * setting its colours changes it. The fixture builds the object inactive, sets the fields that
 * creation reads and then activates it, so a test gets a background that has already been through
 * creation. Colours are read back from the texture, by pixel or by filtered sample, not from a
 * drawn frame.
 */
#include "ui/GradientBackground.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/RawImage.h"

using engine::Color;
using engine::Texture;
using ringfall::GradientBackground;

namespace {

// One step of an 8-bit channel: RGBA32 cannot hold 0.5 exactly, so colours are compared to within
// this.
constexpr float BYTE = 1.0f / 255.0f;

void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, BYTE);
    EXPECT_NEAR(actual.g, expected.g, BYTE);
    EXPECT_NEAR(actual.b, expected.b, BYTE);
    EXPECT_NEAR(actual.a, expected.a, BYTE);
}

class GradientBackgroundTest : public uitest::UiTest {
protected:
    GradientBackground& Make(bool initOnCreate, bool withImage = true) {
        auto& object = UiTest::Make("Background", nullptr, false);
        auto& background = object.AddComponent<GradientBackground>();
        if (withImage) {
            image = &object.AddComponent<engine::RawImage>();
            background.backgroundImage = image;
        }
        background.initOnCreate = initOnCreate;
        object.SetActive(true);
        return background;
    }

    engine::RawImage* image = nullptr;
};

TEST_F(GradientBackgroundTest, CreationMakesTheTwoPixelTextureAndShowsIt) {
    struct Case {
        bool initOnCreate, withImage;
        Color pixels; // both
    };
    for (Case c : {Case{true, true, Color::White()}, Case{false, true, Color::Clear()},
                   Case{true, false, Color::White()}}) {
        SCOPED_TRACE(testing::Message() << "initOnCreate " << c.initOnCreate << ", image " << c.withImage);
        // Make leaves the pointer alone when no image is wanted, so the previous case's image
        // would be checked against the new texture.
        image = nullptr;
        GradientBackground& background = Make(c.initOnCreate, c.withImage);
        const Texture* texture = background.BackgroundTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Width(), 1);
        EXPECT_EQ(texture->Height(), 2);
        EXPECT_EQ(texture->Format(), engine::TextureFormat::RGBA32);
        EXPECT_EQ(texture->wrapMode, engine::TextureWrapMode::Clamp);
        EXPECT_EQ(texture->filterMode, engine::FilterMode::Bilinear);
        if (image != nullptr) {
            EXPECT_EQ(image->texture, texture);
        }
        ExpectColor(texture->GetPixel(0, 0), c.pixels);
        ExpectColor(texture->GetPixel(0, 1), c.pixels);
    }
}

TEST_F(GradientBackgroundTest, SetColorBlendsBottomToTopAndHoldsTheEdges) {
    GradientBackground& background = Make(false);
    const Texture& texture = *background.BackgroundTexture();
    const auto versionBefore = texture.Version();
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    background.SetColor(red, blue);
    EXPECT_GT(texture.Version(), versionBefore); // handed to the renderer again
    ExpectColor(texture.GetPixel(0, 0), red);
    ExpectColor(texture.GetPixel(0, 1), blue);
    // The centres of the two pixels lie at v 0.25 and 0.75, so 0.5 is halfway and gives an even
    // mix; beyond the centres clamping holds the edge colour, even outside 0 to 1.
    ExpectColor(texture.GetPixelBilinear(0.5f, 0.5f), Color(0.5f, 0, 0.5f, 1));
    for (float v : {-0.5f, 0.0f, 0.25f}) {
        ExpectColor(texture.GetPixelBilinear(0.5f, v), red);
    }
    for (float v : {0.75f, 1.0f, 1.5f}) {
        ExpectColor(texture.GetPixelBilinear(0.5f, v), blue);
    }
}

} // namespace

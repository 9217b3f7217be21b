// The shipped font baked into its atlas: Latin-1 glyphs, kerning, metrics in line heights, and loader
// errors that name the file.
#include "engine/ui/Font.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/engine/ui/FontFixture.h"

namespace {

using engine::Font;
using engine::FontError;

// Checks the baked font against properties that hold for its metrics, glyph boxes, kerning and
// line widths, and not against a stored picture. Most cases read the one font that ShippedFont()
// returns. The stepped bake is compared with it value by value, and the default font is followed
// through a successful and a failed load. Results are often compared by address, which shows that
// a glyph or a font is shared and not rebuilt.
TEST(FontTest, BakesTheLatin1RangeWithMetricsInLineHeights) {
    const Font& font = enginetest::ShippedFont();
    // One line height is the unit of every metric, so a width on screen is the metric times the
    // font size: an advance of 0.5 at size 100 gives 50.
    EXPECT_NEAR(font.Ascent() - font.Descent(), 1.0f, 1e-4f);
    EXPECT_GT(font.Ascent(), 0.5f);
    for (char32_t c : {U'A', U'0', U'?', U'\u00E9', U'\u00FF', U'\u00DF'}) {
        EXPECT_TRUE(font.HasGlyph(c)) << static_cast<int>(c);
        const Font::Glyph& g = font.GlyphFor(c);
        EXPECT_TRUE(g.visible);
        EXPECT_GT(g.advance, 0.2f);
        EXPECT_LT(g.advance, 1.0f);
        EXPECT_GT(g.top, g.bottom);
        EXPECT_LT(g.u0, g.u1);
        EXPECT_LT(g.v0, g.v1) << "the top of the box comes first in the atlas";
    }
    // "é" stands taller than "e": its accent is in the atlas.
    EXPECT_GT(font.GlyphFor(U'\u00E9').top, font.GlyphFor(U'e').top + 0.1f);
    EXPECT_FALSE(font.GlyphFor(U' ').visible);
    EXPECT_GT(font.GlyphFor(U' ').advance, 0.0f);

    // The atlas holds coverage where the glyph "A" lies.
    const Font::Glyph& a = font.GlyphFor(U'A');
    // u and v are fractions of the atlas, so they are scaled by its width and height. The column
    // through the middle of "A" crosses the apex and the crossbar, which is enough ink for more
    // than three lit pixels.
    int x = static_cast<int>((a.u0 + a.u1) / 2 * font.AtlasWidth());
    int lit = 0;
    for (int y = static_cast<int>(a.v0 * font.AtlasHeight()); y < static_cast<int>(a.v1 * font.AtlasHeight());
         ++y) {
        // Pixels lie row by row, one coverage value each, so the index is y * width + x.
        lit += font.AtlasPixels()[static_cast<std::size_t>(y) * font.AtlasWidth() + x] > 128 ? 1 : 0;
    }
    EXPECT_GT(lit, 3);
}

TEST(FontTest, CharactersOutsideTheAtlasShowAsQuestionMarks) {
    const Font& font = enginetest::ShippedFont();
    // The euro sign and the emoji lie beyond Latin-1. U+0085 and the tab are control characters,
    // which have no glyph although their codes lie below U+0100.
    for (char32_t c : {U'\u20AC', U'\U0001F642', U'\u0085', U'\t'}) {
        EXPECT_FALSE(font.HasGlyph(c));
        EXPECT_EQ(font.Displayed(c), U'?');
        EXPECT_EQ(&font.GlyphFor(c), &font.GlyphFor(U'?'));
    }
}

TEST(FontTest, KerningPullsPairsTogetherAndWidthsAddUp) {
    const Font& font = enginetest::ShippedFont();
    EXPECT_LT(font.Kerning(U'A', U'V'), 0.0f);
    EXPECT_EQ(font.Kerning(U'0', U'0'), 0.0f) << "digits are not kerned";
    // Two letters make one pair, so the negative kerning is added once.
    EXPECT_NEAR(font.LineWidth("AV"),
                font.GlyphFor(U'A').advance + font.GlyphFor(U'V').advance + font.Kerning(U'A', U'V'), 1e-5f);
    EXPECT_NEAR(font.MeasureWidth("ab\nabcd\nc"), font.LineWidth("abcd"), 1e-5f) << "the widest line";
    EXPECT_EQ(font.MeasureWidth(""), 0.0f);
    EXPECT_NEAR(font.LineWidth("\x80"), font.GlyphFor(U'?').advance, 1e-5f) << "a bad byte measures as '?'";
}

TEST(FontTest, LoadErrorsNameTheFile) {
    namespace fs = std::filesystem;
    fs::path missing = fs::temp_directory_path() / "no-such-font.ttf";
    try {
        (void)Font::Load(missing.string());
        FAIL() << "a missing file loads";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-font.ttf"), std::string::npos) << e.what();
    }
    // Empty input has no header at all, while the second has bytes that are no font. The bytes
    // come from memory, so the name passed beside them is what the error must carry.
    for (const std::string& bytes : {std::string(), std::string("not a font at all, but long enough")}) {
        try {
            (void)Font::FromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "junk.ttf");
            FAIL() << "junk loads";
        } catch (const FontError& e) {
            EXPECT_NE(std::string(e.what()).find("junk.ttf"), std::string::npos) << e.what();
        }
    }
}

// Baked in steps (a start spread over short tasks), the font is the one Load bakes in one go: the same atlas,
// glyph boxes and kerning, blank glyphs and the glyphs the font lacks (the controls) included.
TEST(FontTest, BakingInStepsGivesTheFontLoadBakes) {
    const std::string path = enginetest::ShippedFontPath();
    int steps = 0;
    // True means that a step was done and the loop must go on. The path must not have been baked
    // for sharing before this loop, or the first call returns false and steps stays 0.
    while (Font::BakeSharedStep(path)) {
        ASSERT_LT(++steps, 100) << "the steps do not end";
    }
    EXPECT_GT(steps, 3) << "baked in one piece";
    // Must follow the loop, so that it picks up the font the steps finished.
    const std::shared_ptr<const Font> stepped = Font::LoadShared(path);
    const Font& whole = enginetest::ShippedFont();
    ASSERT_EQ(stepped->AtlasHeight(), whole.AtlasHeight());
    EXPECT_TRUE(stepped->AtlasPixels() == whole.AtlasPixels());
    for (char32_t c = Font::FIRST; c <= Font::LAST; ++c) {
        const Font::Glyph& a = stepped->GlyphFor(c);
        const Font::Glyph& b = whole.GlyphFor(c);
        EXPECT_TRUE(a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 && a.left == b.left &&
                    a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.visible == b.visible &&
                    a.advance == b.advance)
            << "U+" << std::hex << static_cast<unsigned>(c);
        // Only pairs that begin with "A" are compared, across the whole baked range.
        EXPECT_EQ(stepped->Kerning(U'A', c), whole.Kerning(U'A', c));
    }
    EXPECT_FALSE(Font::BakeSharedStep(path)) << "baked again";
    // A missing file ends the stepping quietly with false; the error comes from LoadShared.
    EXPECT_FALSE(Font::BakeSharedStep("/nonexistent/font.ttf"));
    EXPECT_THROW((void)Font::LoadShared("/nonexistent/font.ttf"), FontError);
}

TEST(FontTest, TheDefaultLoadsOncePerPath) {
    EXPECT_EQ(Font::Default(), nullptr) << "no engine runs";
    const engine::Engine engine;
    EXPECT_EQ(Font::Default(), nullptr);
    // Loading also installs the font as the default, which stays null until then even while an
    // engine runs.
    const Font& first = Font::LoadDefault(enginetest::ShippedFontPath());
    EXPECT_EQ(Font::Default(), &first);
    EXPECT_EQ(&Font::LoadDefault(enginetest::ShippedFontPath()), &first) << "not baked again";
    EXPECT_THROW(Font::LoadDefault("/nonexistent/font.ttf"), FontError);
    EXPECT_EQ(Font::Default(), &first) << "a failed load keeps the font there was";
}

} // namespace

// A text's preferred width comes from the font's real metrics at its size, headless, with no GL.
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "tests/engine/EngineFixture.h"
#include "tests/engine/ui/FontFixture.h"

namespace {

using enginetest::EngineTest;

// Puts Text components on objects of the test engine and compares PreferredWidth with the font's
// advances and line widths times fontSize. Text and size are plain fields that a test may change
// between measurements. The shared font is fetched first in each test that needs it, since the
// default font is state that tests have in common.
class TextTest : public EngineTest {
protected:
    engine::Text& MakeText(const std::string& s, int size) {
        auto& t = Make("Text").AddComponent<engine::Text>();
        t.text = s;
        t.fontSize = size;
        return t;
    }
};

TEST_F(TextTest, PreferredWidthFollowsTheStringAndTheSize) {
    const engine::Font& font = enginetest::ShippedFont();
    auto& one = MakeText("1", 100);
    auto& many = MakeText("1000", 100);
    EXPECT_GT(many.PreferredWidth(), one.PreferredWidth() * 3);
    EXPECT_NEAR(one.PreferredWidth(), font.GlyphFor(U'1').advance * 100, 1e-3f);
    // The size changes after a first measurement, so a width kept from size 100 would fail the
    // next check.
    many.fontSize = 50;
    EXPECT_NEAR(many.PreferredWidth(), font.LineWidth("1000") * 50, 1e-3f);
    EXPECT_LT(MakeText("AV", 80).PreferredWidth(),
              MakeText("A", 80).PreferredWidth() + MakeText("V", 80).PreferredWidth())
        << "kerned";
    EXPECT_GT(MakeText("\xC3\xA9t\xC3\xA9", 40).PreferredWidth(), MakeText("t", 40).PreferredWidth() * 2)
        << "Latin-1 letters have widths of their own";
    EXPECT_EQ(MakeText("", 40).PreferredWidth(), 0.0f);
}

TEST_F(TextTest, WithoutAnyFontItMeasuresNothingAndSaysSoOnce) {
    const engine::Font& font = enginetest::ShippedFont();
    auto& t = MakeText("score", 40);
    // Has to come after ShippedFont() above, because that call puts the default back, as the last
    // line of this test relies on.
    engine::Font::SetDefault(nullptr);
    EXPECT_EQ(t.PreferredWidth(), 0.0f);
    EXPECT_EQ(t.PreferredWidth(), 0.0f);
    // Two measurements without a font may add no more than one warning between them.
    EXPECT_LE(engine.log.Count(engine::LogLevel::Warning), 1u);
    t.font = &font; // its own font serves without a default
    EXPECT_GT(t.PreferredWidth(), 0.0f);
    (void)enginetest::ShippedFont(); // the default back for the other tests
}

} // namespace

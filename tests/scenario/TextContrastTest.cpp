// Every text of the built UI reads against what it sits on: the text's colour, over the panels it lies on
// and the world behind them (anything from black to white), is at least 4.5:1 from that backdrop (WCAG AA).
// Hidden panels are checked too, as they will be shown.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace scenario {

namespace {

using engine::Color;

constexpr float AA_CONTRAST = 4.5f;

Color Over(Color under, Color top) {
    const float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
float Contrast(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

struct Failure {
    std::string text;
    float contrast;
};

// The text's worst contrast over a world from black to white, given its backdrop over either: the backdrop
// over any grey between is the same mix of the two, as blending is linear in what lies under it.
float WorstContrast(Color text, Color overBlack, Color overWhite) {
    float worst = 1000;
    for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20;
        const Color under(overBlack.r + t * (overWhite.r - overBlack.r),
                          overBlack.g + t * (overWhite.g - overBlack.g),
                          overBlack.b + t * (overWhite.b - overBlack.b), 1);
        worst = std::min(worst, Contrast(Luminance(Over(under, text)), Luminance(under)));
    }
    return worst;
}

void Walk(const engine::SceneObject& o, Color overBlack, Color overWhite, std::vector<Failure>& failures,
          int& texts) {
    if (const auto* image = o.GetComponent<engine::Image>(); image != nullptr && image->color.a > 0) {
        overBlack = Over(overBlack, image->color);
        overWhite = Over(overWhite, image->color);
    }
    if (const auto* text = o.GetComponent<engine::Text>()) {
        ++texts;
        const float c = WorstContrast(text->color, overBlack, overWhite);
        if (c < AA_CONTRAST) {
            failures.push_back({o.name, c});
        }
    }
    for (const engine::Transform* child : o.GetTransform().Children()) {
        Walk(child->Object(), overBlack, overWhite, failures, texts);
    }
}

class TextContrastTest : public PlayTest {
protected:
    // Every text under every canvas of the scenes open now, shown or not.
    std::string Check(int& texts) {
        std::vector<Failure> failures;
        for (const engine::Canvas* canvas : engine::Canvas::Enabled(engine)) {
            if (!canvas->IsNested()) {
                Walk(canvas->Object(), Color(0, 0, 0, 1), Color(1, 1, 1, 1), failures, texts);
            }
        }
        std::ostringstream out;
        for (const Failure& f : failures) {
            out << f.text << " reads at " << f.contrast << ":1\n";
        }
        return out.str();
    }
};

TEST_F(TextContrastTest, EveryTextOfTheConsentGateAndTheGameReadsOnItsBackdrop) {
    Make({{"00000000", "00000000"}});
    Open();
    Frames(5);
    int texts = 0;
    EXPECT_EQ(Check(texts), "") << "in the Init scene";
    EXPECT_GT(texts, 5); // the consent gate, the pause panel, the toast, the advert screen

    prefs.SetInt("isconsentapproved", 1);
    engine.LoadSceneNow("Init");
    ASSERT_TRUE(RunUntilPlayable());
    texts = 0;
    EXPECT_EQ(Check(texts), "") << "in the Game scene";
    EXPECT_GT(texts, 30); // the HUD, the result and win panels, the shop, the daily gift
}

TEST(TextContrast, TheMeasureTellsReadableFromUnreadable) {
    const Color black(0, 0, 0, 1), white(1, 1, 1, 1);
    // White on opaque black, mid grey on mid grey, grey on pale grey (the old shop note).
    EXPECT_NEAR(WorstContrast(white, black, black), 21.0f, 0.01f);
    EXPECT_LT(
        WorstContrast(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 1)),
        1.01f);
    const Color card(0.98f, 0.98f, 1.0f, 1);
    EXPECT_LT(WorstContrast(Color(0.55f, 0.57f, 0.63f, 1), card, card), AA_CONTRAST);
    // White on a half-clear dark plate reads over a black world but not over a white one.
    const Color plate(0.06f, 0.07f, 0.12f, 0.5f);
    EXPECT_LT(WorstContrast(white, Over(black, plate), Over(white, plate)), AA_CONTRAST);
}

} // namespace

} // namespace scenario

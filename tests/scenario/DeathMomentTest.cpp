// The moment the ball breaks: the game-over panel is there at once, as the game flow has it, while its dark
// backdrop fades in over the shattering ball; the flash and the camera's shake, toned down when the player
// asks for reduced motion (stored) or the system does.
#include <algorithm>
#include <cmath>

#include "PlayFixture.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "game/PlayEffects.h"
#include "scenes/UiBuilder.h"

namespace scenario {
namespace {

using ringfall::PlayEffects;

const std::string N = "00000000";
const std::string X = "11111111";

class DeathMomentTest : public PlayTest {
protected:
    ~DeathMomentTest() override { PlayEffects::SetSystemPrefersReducedMotion(false); }

    float Alpha(const char* name) const { return engine.Find(name)->GetComponent<engine::Image>()->color.a; }

    // Breaks the ball on the first probe; returns the flash's strength at the death and the camera's widest
    // swing from where it stood over the shake.
    std::pair<float, float> Die() {
        Play({X, N});
        const float restX = engine::Camera::Main()->GetTransform().Position().x;
        Press();
        Through(3);
        EXPECT_FALSE(Ball()->isEnabled);
        const float flash = Alpha("DeathFlash");
        float swing = 0;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            swing = std::max(swing, std::abs(engine::Camera::Main()->GetTransform().Position().x - restX));
        }
        return {flash, swing};
    }
};

TEST_F(DeathMomentTest, ThePanelShowsAtOnceWhileItsBackdropFadesInOverTheBrokenBall) {
    Play({X, N});
    Press();
    Through(3);
    ASSERT_FALSE(Ball()->isEnabled);
    ASSERT_NE(engine.Find("GameOverPanel"), nullptr);
    EXPECT_LT(Alpha("GameOverPanel"), 0.1f);
    Frames(static_cast<int>(PlayEffects::DEATH_REVEAL_TIME * 60) / 2);
    const float halfway = Alpha("GameOverPanel");
    EXPECT_GT(halfway, 0.05f);
    EXPECT_LT(halfway, ringfall::ui::colors::SCREEN.a);
    Frames(static_cast<int>(PlayEffects::DEATH_REVEAL_TIME * 60));
    EXPECT_FLOAT_EQ(Alpha("GameOverPanel"), ringfall::ui::colors::SCREEN.a);
}

// Where reduced motion comes from: nowhere, the stored setting, the system's wish.
struct Motion {
    const char* what;
    bool stored, system;
};

class ReducedMotionTest : public DeathMomentTest, public ::testing::WithParamInterface<Motion> {};

TEST_P(ReducedMotionTest, TonesDownTheFlashAndTheShake) {
    const Motion m = GetParam();
    PlayEffects::SetSystemPrefersReducedMotion(m.system);
    if (m.stored) {
        prefs.SetInt("reducedmotion", 1);
    }
    const auto [flash, swing] = Die();
    const bool reduced = m.stored || m.system;
    const float flashShare = reduced ? PlayEffects::REDUCED_FLASH : 1;
    const float shakeShare = reduced ? PlayEffects::REDUCED_SHAKE : 1;
    EXPECT_FLOAT_EQ(flash, PlayEffects::FLASH_ALPHA * flashShare);
    EXPECT_GT(swing, PlayEffects::SHAKE_AMPLITUDE * shakeShare * 0.5f);
    EXPECT_LE(swing, PlayEffects::SHAKE_AMPLITUDE * shakeShare + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Sources, ReducedMotionTest,
                         ::testing::Values(Motion{"none", false, false}, Motion{"stored", true, false},
                                           Motion{"system", false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace scenario

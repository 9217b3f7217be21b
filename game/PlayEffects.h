// The moments of play a player should feel: a white flash and a short camera shake when the ball breaks, with
// the game-over backdrop fading in over the broken ball rather than covering it at once; a confetti burst
// over the ball and the win banner popping in when a level is complete. With reduced motion (the stored
// setting, or the system's wish where the platform tells it) the shake and the flash are toned down.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Image;
class ParticleSystem;
class Transform;
} // namespace engine

namespace ringfall {

class PlayEffects : public engine::Component {
public:
    // Designer references; each effect is left out when its reference is missing.
    engine::Image* flashImage = nullptr;      // full screen, inactive until a death
    engine::Transform* shakeTarget = nullptr; // the camera
    engine::Transform* ball = nullptr;
    engine::ParticleSystem* confetti = nullptr; // moved above the ball at a win
    engine::Transform* winBanner = nullptr;     // scaled in at a win
    engine::Image* deathBackdrop = nullptr;     // the game-over panel's backdrop: faded in at a death
    engine::Vector3 confettiOffset{0, 1.2f, 0}; // from the ball, in world axes

    static constexpr float FLASH_ALPHA = 0.75f;
    static constexpr float FLASH_TIME = 0.35f;
    static constexpr float SHAKE_TIME = 0.3f;
    static constexpr float SHAKE_AMPLITUDE = 0.14f; // world units, sideways
    static constexpr float SHAKE_FREQUENCY = 28.0f; // swings per second
    static constexpr float BANNER_START_SCALE = 0.4f;
    static constexpr float BANNER_TIME = 0.45f;
    // The backdrop reaches its own opacity this long after the death; the panel itself shows at once.
    static constexpr float DEATH_REVEAL_TIME = 0.45f;
    // With reduced motion: the share of the flash's strength and of the shake's swing that is kept.
    static constexpr float REDUCED_FLASH = 0.3f;
    static constexpr float REDUCED_SHAKE = 0.2f;

    // What the system says of motion (the browser's prefers-reduced-motion); the door sets it. Never stored.
    static void SetSystemPrefersReducedMotion(bool reduced) { systemPrefersReducedMotion = reduced; }
    // The stored setting or the system's wish.
    static bool ReducedMotion();

    void OnDeath();
    void OnWin();
    bool IsShaking() const { return shakeLeft > 0; }

protected:
    void OnUpdate() override;

private:
    void HideFlash();

    float shakeLeft = 0;
    float shakeRestX = 0;
    float shakeAmplitude = SHAKE_AMPLITUDE;
    float backdropAlpha = -1; // the backdrop's own opacity, read at the first death
    static inline bool systemPrefersReducedMotion = false;
};

} // namespace ringfall

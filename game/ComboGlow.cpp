/*
 * Shows the glow while a combo is both reached and enabled, pulsing its alpha; OnStart must save
 * the original alpha before OnUpdate overwrites it.
 */
#include "game/ComboGlow.h"

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/PlayerController.h"

namespace ringfall {

void ComboGlow::OnStart() {
    brightest = glow->color.a;
}

void ComboGlow::OnUpdate() {
    bool reached = playerController->isComboReached && playerController->isComboEnabled;
    if (glow->Object().ActiveSelf() != reached) {
        glow->Object().SetActive(reached);
    }
    if (!reached) {
        return;
    }
    // Shifts the sine from -1..1 to 0..1, so the alpha swings between 0.45 and 1 times brightest.
    float wave =
        0.5f + 0.5f * engine::math::Sin(engine::Time::ScaledTime() * PULSE_PER_SECOND * 2 * engine::PI);
    engine::Color c = glow->color;
    c.a = brightest * (DIMMEST + (1 - DIMMEST) * wave);
    glow->color = c;
}

} // namespace ringfall

#include "game/PlayEffects.h"

#include "app/PreferenceKeys.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "framework/Ease.h"
#include "framework/TweenExtensions.h"
#include "platform/Preferences.h"

namespace ringfall {

bool PlayEffects::ReducedMotion() {
    return systemPrefersReducedMotion || platform::Preferences::GetInt(keys::REDUCED_MOTION, 0) != 0;
}

void PlayEffects::OnDeath() {
    const bool reduced = ReducedMotion();
    if (deathBackdrop != nullptr) {
        // Clear at first, so the shattering ball shows through; then as dark as the panel's own colour.
        if (backdropAlpha < 0) {
            backdropAlpha = deathBackdrop->color.a;
        }
        engine::Color c = deathBackdrop->color;
        c.a = 0;
        deathBackdrop->color = c;
        DOFade(*deathBackdrop, backdropAlpha, DEATH_REVEAL_TIME).SetEasing(Ease::Type::QuadIn);
    }
    if (flashImage != nullptr) {
        engine::Color c = flashImage->color;
        c.a = FLASH_ALPHA * (reduced ? REDUCED_FLASH : 1);
        flashImage->color = c;
        flashImage->Object().SetActive(true);
        DOFade(*flashImage, 0, FLASH_TIME)
            .OnComplete(engine::Delegate<void()>::Bind(this, &PlayEffects::HideFlash));
    }
    if (shakeTarget != nullptr) {
        // A second death within the shake keeps the first rest position.
        if (shakeLeft <= 0) {
            shakeRestX = shakeTarget->Position().x;
        }
        shakeLeft = SHAKE_TIME;
        shakeAmplitude = SHAKE_AMPLITUDE * (reduced ? REDUCED_SHAKE : 1);
    }
}

void PlayEffects::OnWin() {
    if (confetti != nullptr && ball != nullptr) {
        confetti->GetTransform().SetPosition(ball->Position() + confettiOffset);
    }
    if (winBanner != nullptr) {
        winBanner->SetLocalScale({BANNER_START_SCALE, BANNER_START_SCALE, 1});
        DOScale(*winBanner, engine::Vector3{1, 1, 1}, BANNER_TIME).SetEasing(Ease::Type::BackOut);
    }
}

void PlayEffects::HideFlash() {
    flashImage->Object().SetActive(false);
}

void PlayEffects::OnUpdate() {
    if (shakeLeft <= 0 || shakeTarget == nullptr) {
        return;
    }
    shakeLeft -= engine::Time::DeltaTime();
    engine::Vector3 p = shakeTarget->Position();
    if (shakeLeft <= 0) {
        shakeTarget->SetPosition({shakeRestX, p.y, p.z});
        return;
    }
    // A sideways swing that dies away; the camera's follow only ever moves its height, so x is free here.
    float left = shakeLeft / SHAKE_TIME;
    float swing = engine::math::Sin((SHAKE_TIME - shakeLeft) * SHAKE_FREQUENCY * 2 * engine::PI);
    shakeTarget->SetPosition({shakeRestX + shakeAmplitude * left * swing, p.y, p.z});
}

} // namespace ringfall

#include "game/PlayEffects.h"

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "framework/Ease.h"
#include "framework/TweenExtensions.h"

namespace ringfall {

void PlayEffects::OnDeath() {
    if (flashImage != nullptr) {
        engine::Color c = flashImage->color;
        c.a = FLASH_ALPHA;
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
    shakeTarget->SetPosition({shakeRestX + SHAKE_AMPLITUDE * left * swing, p.y, p.z});
}

} // namespace ringfall

/*
 * Borrows particle bursts from a pool and hands them all back when a ring breaks. OnCreate builds
 * the pool, OnHit takes a free burst and hangs it on the next ring, and the smash event,
 * subscribed in OnEnable and dropped in OnDisable, frees the bursts for reuse.
 */
#include "game/PlayerHitParticle.h"

#include "app/AudioController.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "game/LevelController.h"
#include "game/Platform.h"
#include "game/PlayerController.h"
#include "game/ProjectData.h"

namespace ringfall {

namespace {
constexpr float HIT_VOLUME = 0.5f;
}

PlayerHitParticle::PlayerHitParticle() = default;
PlayerHitParticle::~PlayerHitParticle() = default;

void PlayerHitParticle::OnCreate() {
    hitParticlePool = std::make_unique<PoolComponent<engine::ParticleSystem>>(
        "HitParticle", hitParticleTemplate, POOL_SIZE, true, nullptr);
}

void PlayerHitParticle::OnEnable() {
    if (playerController != nullptr) {
        playerController->onPlayerDestructPlatform +=
            engine::Delegate<void(Platform*)>::Bind(this, &PlayerHitParticle::OnPlayerDestructPlatform);
    }
}

void PlayerHitParticle::OnDisable() {
    // The ball may be freed before this component, and its events go with it, so unsubscribing is
    // tried only while it is the live one.
    if (PlayerController::IsAlive(playerController)) {
        playerController->onPlayerDestructPlatform -=
            engine::Delegate<void(Platform*)>::Bind(this, &PlayerHitParticle::OnPlayerDestructPlatform);
    }
}

void PlayerHitParticle::OnHit() {
    // Chosen by the burst's own flag, so one hanging on an inactive ring still counts as taken.
    if (engine::ParticleSystem* ps = hitParticlePool->GetPooledComponent(true)) {
        ps->Object().SetActive(true);
        engine::Transform& burst = ps->GetTransform();
        Platform* ring = levelController->NextPlatform();
        burst.SetParent(ring != nullptr ? &ring->GetTransform() : nullptr, true);
        // Set after the parent change, so the burst ends up at the ball wherever the ring stands.
        burst.SetPosition(playerPosition->Position() + particleOffset);
        ps->Play();
    }
    AudioController::PlaySound(projectData->playerHitAudioClip, AudioController::AudioType::Sound, HIT_VOLUME,
                               1.0f);
}

void PlayerHitParticle::OnPlayerDestructPlatform(Platform* /*platform*/) {
    hitParticlePool->ReturnToPoolEverything();
}

} // namespace ringfall

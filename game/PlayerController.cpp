/*
 * Turns a held press into a chain of drops. OnUpdate starts JumpRoutine on a press; after each
 * wait the routine probes the next ring, then either ends the run or starts a short descent whose
 * completion, SmashStep, scores, smashes the ring and feeds the combo. The routine, the descent
 * callbacks and OnUpdate share mouseDown, destructInARow and the combo flags, so the loop notices
 * a release only at its next check. OnCreate has to run first, since it sets the tuning and the
 * static instance. Winning and death both clear isEnabled, which halts input and the combo drain;
 * Revive sets it again.
 */
#include "game/PlayerController.h"

#include "app/AudioController.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/RigidBody.h"
#include "engine/ui/EventSystem.h"
#include "framework/Ease.h"
#include "framework/TweenExtensions.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/Platform.h"
#include "game/ProjectData.h"

namespace ringfall {

namespace {
constexpr float COMBO_WARNING_FILL = 0.2f;
constexpr float DESCENT_DEPTH = 0.5f;
constexpr float EXPLOSION_FORCE = 5.0f;
constexpr float EXPLOSION_RADIUS = 10.0f;
} // namespace

void PlayerController::OnCreate() {
    instance = this;
    downParameterHash = engine::Animator::StringToHash("Down");
    destructRigidbodies.clear();
    if (playerDestructedModel != nullptr) {
        playerDestructedModel->GetComponentsInChildren(destructRigidbodies, true);
    }
    // Rest positions run parallel to destructRigidbodies, index for index. DestructPlayer relies
    // on that to reassemble the shards, so both lists must be rebuilt together.
    destructPlayerPositions.clear();
    for (engine::RigidBody* body : destructRigidbodies) {
        destructPlayerPositions.push_back(body->GetTransform().LocalPosition());
    }
    comboStartColums = projectData->comboStartColums;
    comboRequireColums = projectData->comboRequireColums;
    comboActiveTime = projectData->comboActiveTime;
    // The share of the bar that one ring fills: 10 required rings give 0.1 each. LoadProjectData
    // refuses a requirement below 1, which keeps zero out of this division.
    comboTimePerDestruct = 1.0f / static_cast<float>(comboRequireColums);
    probeHits.reserve(16);
}

void PlayerController::OnDestroy() {
    // A newer ball may already have registered itself, and its entry must survive the destruction
    // of the older one.
    if (instance == this) {
        instance = nullptr;
    }
}

void PlayerController::Init() {
    if (Platform* ring = levelController->NextPlatform()) {
        engine::Vector3 p = playerTransform->Position();
        playerTransform->SetPosition({p.x, ring->GetTransform().Position().y + playerOffset, p.z});
    }
}

// The UI blocks presses only until the game starts; from then on a press counts wherever it lands.
bool PlayerController::IsPointerOverUIObject() const {
    if (isGameStarted) {
        return false;
    }
    return engine::EventSystem::IsPointerOverUI(engine::Input::PointerPosition());
}

bool PlayerController::IsSmashLoopRunning() const {
    return GetEngine().routines.IsRunning(jumpRoutine);
}

void PlayerController::OnUpdate() {
    if (IsPointerOverUIObject() || !isEnabled) {
        return;
    }
    if (engine::Input::GetPointerDown()) {
        if (!isGameStarted) {
            onGameStarted.Invoke();
            isGameStarted = true;
        }
        playerAnimator->SetBool(downParameterHash, true);
        // A press while the earlier loop still waits for its next step ends that loop first, so two loops
        // never step side by side.
        StopRoutine(jumpRoutine);
        jumpRoutine = StartRoutine(JumpRoutine());
        onPlayerDown.Invoke(true);
        mouseDown = true;
    }
    // Checked after the press, so a press and release within one frame still leave mouseDown
    // false, and the loop quits after its first wait without a drop.
    if (engine::Input::GetPointerUp()) {
        MouseUp();
    }
    if (isComboEnabled) {
        float delta = engine::Time::DeltaTime();
        if (mouseDown) {
            if (isComboReached) {
                // A full bar empties in comboActiveTime seconds: at 2 s, a frame of 0.02 s takes
                // 0.01. During a press it drains only once the combo is reached, so a bar still
                // being filled loses nothing until the release.
                comboTimer -= delta / comboActiveTime;
                if (comboTimer <= COMBO_WARNING_FILL) {
                    comboWarningObject->SetActive(true);
                }
            }
        } else {
            comboTimer -= delta / comboActiveTime;
        }
        comboFillbarImage->SetFillAmount(comboTimer);
        if (comboTimer <= 0) {
            playerTrailParticleSystem->Play();
            comboParticleSystem->Stop();
            isComboEnabled = false;
            isComboReached = false;
            comboObject->SetActive(false);
            comboWarningObject->SetActive(false);
            // Restarting the count means that the combo needs its opening run again, and that an
            // obstacle met next is fatal at once, because JumpRoutine grants the grace window only
            // after at least one smash.
            destructInARow = 0;
        }
    }
}

// Waits before each look at the tower, so a tap shorter than one step drops nothing. A missing
// next ring merely skips the step; the loop ends on a release, a death or a win.
engine::Routine PlayerController::JumpRoutine() {
    jumpRecord = JumpRecord{};
    engine::WaitSeconds step{STEP_TIME};
    destructInARow = 0;
    while (jumpRecord.jump) {
        co_await step;
        if (!mouseDown) {
            co_return;
        }
        jumpRecord.tempPlatform = levelController->NextPlatform();
        Platform* ring = jumpRecord.tempPlatform;
        if (ring == nullptr) {
            continue;
        }
        bool isObstacleHit = CheckPlatformGround(ring);
        if (isObstacleHit && !isComboReached) {
            if (destructInARow == 0) {
                Death(ring);
                co_return;
            }
            // The grace window: a release within 0.05 s of game time saves the ball.
            float timer = STEP_TIME;
            while (true) {
                // With frames of 0.02 s the timer reads 0.03, 0.01, -0.01, so death follows the
                // third wait.
                timer -= engine::Time::DeltaTime();
                if (!mouseDown) {
                    co_return;
                }
                co_await engine::WaitFrame{};
                if (timer <= 0) {
                    Death(ring);
                    co_return;
                }
            }
        }
        // Half a unit below the resting height on this ring: with a ring at height 3 and an offset
        // of 0.45, a resting ball goes from 3.45 to 2.95.
        float targetY = ring->GetTransform().Position().y - DESCENT_DEPTH + playerOffset;
        // The callback carries its own copies of both pointers, because a new press can end this
        // routine before the descent completes.
        PlayerController* self = this;
        DOMoveY(*playerTransform, targetY, STEP_TIME)
            .SetEasing(Ease::Type::BounceOut)
            .OnComplete([self, ring] { self->SmashStep(ring); });
    }
}

// Runs when a descent completes, which can be after the release. The tower is updated before the
// event goes out, and the count that decides the win is read after both.
void PlayerController::SmashStep(Platform* ring) {
    GameController::AddScore(1);
    destructInARow += 1;
    levelController->DestructPlatform(ring);
    onPlayerDestructPlatform.Invoke(ring);
    if (levelController->PlatformsQueueCount() == 0) {
        playerTrailParticleSystem->Play();
        comboParticleSystem->Stop();
        comboObject->SetActive(false);
        GameController::WinGame();
        // Cleared before MouseUp so that the release skips its bounce probe.
        isEnabled = false;
        MouseUp();
        jumpRecord.jump = false;
        return;
    }
    // With a start of 5 and 10 required, the sixth ring of a press begins the bar and, if it was
    // empty, the fifteenth fills it. Once the combo is reached, further smashes add nothing, so
    // they cannot stretch the invulnerable time.
    if (!isComboReached && destructInARow > comboStartColums) {
        if (!isComboEnabled) {
            comboObject->SetActive(true);
            comboFillbarImage->color = engine::Color::White();
            isComboEnabled = true;
        }
        comboTimer += comboTimePerDestruct;
        if (comboTimer >= 1) {
            playerTrailParticleSystem->Stop();
            comboParticleSystem->Play();
            isComboReached = true;
            comboFillbarImage->color = engine::Color(1, 0, 0, 1);
            comboFillbarImage->SetFillAmount(1);
        }
    }
    if (destructInARow >= 2 && !mouseDown) {
        // Released during the descent: the ball now rests on the next ring.
        jumpRecord.tempPlatform = levelController->NextPlatform();
        if (jumpRecord.tempPlatform != nullptr && CheckPlatformGround(jumpRecord.tempPlatform)) {
            jumpRecord.tempPlatform->ScalePlatform();
            PlayBounceSound();
        }
    }
}

// Shared by the immediate hit and the expired grace window. isEnabled goes false before MouseUp,
// so the release still resets the animation and informs subscribers but does not probe for a
// bounce.
void PlayerController::Death(Platform* ring) {
    ring->ScalePlatform();
    DestructPlayer();
    AudioController::PlaySound(projectData->playerDeathAudioClip, AudioController::AudioType::Sound, 1, 1);
    isEnabled = false;
    comboObject->SetActive(false);
    MouseUp();
    GameController::GameOver();
}

void PlayerController::BounceIfObstacleBelow() {
    Platform* ring = levelController->NextPlatform();
    if (ring != nullptr && CheckPlatformGround(ring)) {
        ring->ScalePlatform();
        PlayBounceSound();
    }
}

// Also called on a win and on death, not just for the pointer. A run of fewer than two smashes
// ends without a bounce.
void PlayerController::MouseUp() {
    if (isEnabled && destructInARow >= 2) {
        BounceIfObstacleBelow();
    }
    playerAnimator->SetBool(downParameterHash, false);
    onPlayerDown.Invoke(false);
    mouseDown = false;
}

// The probe sits at the ring's height in line with the ball, so the answer does not depend on how
// far the ball has descended.
bool PlayerController::CheckPlatformGround(const Platform* platform) {
    engine::Vector3 ball = playerTransform->Position();
    engine::Vector3 center{ball.x, platform->GetTransform().Position().y, ball.z};
    engine::Physics::OverlapSphere(center, PROBE_RADIUS, probeHits);
    for (const engine::Collider* c : probeHits) {
        if (c->Object().CompareTag("Obstacle")) {
            return true;
        }
    }
    return false;
}

// Swaps the ball for its shards. They return to their recorded places first, because an earlier
// death may have scattered them.
void PlayerController::DestructPlayer() {
    for (std::size_t i = 0; i < destructRigidbodies.size(); ++i) {
        destructRigidbodies[i]->GetTransform().SetLocalPosition(destructPlayerPositions[i]);
        destructRigidbodies[i]->Object().SetActive(true);
    }
    playerTransform->Object().SetActive(false);
    playerDestructedModel->GetTransform().SetPosition(playerTransform->Position());
    playerDestructedModel->SetActive(true);
    engine::Vector3 model = playerDestructedModel->GetTransform().Position();
    engine::Vector3 center{model.x, model.y, 0};
    for (engine::RigidBody* body : destructRigidbodies) {
        body->AddExplosionForce(EXPLOSION_FORCE, center, EXPLOSION_RADIUS, 0, engine::ForceMode::Impulse);
    }
}

// Reverses the swap made by DestructPlayer. Death left mouseDown false, so smashing resumes only
// with a new press.
void PlayerController::Revive() {
    for (engine::RigidBody* body : destructRigidbodies) {
        body->Object().SetActive(false);
    }
    playerDestructedModel->SetActive(false);
    playerTransform->Object().SetActive(true);
    isEnabled = true;
    GameController::Revive();
}

void PlayerController::PlayDestructSound(float pitchValue) {
    if (instance == nullptr) {
        return;
    }
    // Falls linearly as the input rises: 0 gives 2, 0.25 gives 1.75, and 1 or more gives 1.
    float pitch = PITCH_MAX + (PITCH_MIN - PITCH_MAX) * engine::math::Clamp01(pitchValue);
    AudioController::PlaySound(instance->projectData->destructAudioClip, AudioController::AudioType::Sound, 1,
                               pitch);
}

void PlayerController::PlayBounceSound() {
    if (instance == nullptr) {
        return;
    }
    AudioController::PlaySound(instance->projectData->bounceAudioClip, AudioController::AudioType::Sound, 1,
                               1);
}

} // namespace ringfall

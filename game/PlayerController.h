// The ball. It reads the primary touch, runs the smash loop while the touch is held (every 0.05 s the ball
// drops onto the next ring and smashes it), probes for an obstacle under the ball before every drop, fills
// and drains the combo bar that makes the ball invulnerable for a while, shatters on death, is restored on
// revive, and publishes the three player events.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class Collider;
class Image;
class ParticleSystem;
class RigidBody;
class SceneObject;
class Transform;
} // namespace engine

namespace ringfall {

class LevelController;
class Platform;
struct ProjectData;

// The player events: published by the ball, subscribed to by the game flow, the HUD and the hit effects.
using OnPlayerDown = engine::Multicast<bool>;
using OnPlayerDestructPlatform = engine::Multicast<Platform*>;
using OnGameStarted = engine::Multicast<>;

class PlayerController : public engine::Component {
public:
    inline static PlayerController* instance = nullptr;

    // Designer references.
    engine::Transform* playerTransform = nullptr;
    engine::Animator* playerAnimator = nullptr;
    engine::SceneObject* playerDestructedModel = nullptr;
    engine::ParticleSystem* playerTrailParticleSystem = nullptr;
    const ProjectData* projectData = nullptr;
    float playerOffset = 0.45f;
    LevelController* levelController = nullptr;
    engine::SceneObject* comboObject = nullptr;
    engine::Image* comboFillbarImage = nullptr;
    engine::SceneObject* comboWarningObject = nullptr;
    engine::ParticleSystem* comboParticleSystem = nullptr;

    // Combo tuning (from the project data on creation) and state.
    int comboStartColums = 5;
    int comboRequireColums = 10;
    float comboActiveTime = 1;
    float comboTimePerDestruct = 0;
    bool isComboEnabled = false;
    float comboTimer = 0;
    bool isComboReached = false;
    int destructInARow = 0;

    int downParameterHash = 0;
    std::vector<engine::RigidBody*> destructRigidbodies;
    std::vector<engine::Vector3> destructPlayerPositions;

    // The ball's events, which live and die with it. Raised with true when a press starts, with false on
    // every release.
    OnPlayerDown onPlayerDown;
    // Raised after each smashed ring, with that ring, once the score and the tower are updated.
    OnPlayerDestructPlatform onPlayerDestructPlatform;
    // Raised once per game, at the first press.
    OnGameStarted onGameStarted;

    bool isEnabled = true;
    bool isGameStarted = false;
    bool mouseDown = false;

    static constexpr float PITCH_MIN = 1.0f;
    static constexpr float PITCH_MAX = 2.0f;
    static constexpr float STEP_TIME = 0.05f;
    static constexpr float PROBE_RADIUS = 0.1f;

    // Puts the ball on the top ring.
    void Init();
    // Restores the ball where it died and gives input back.
    void Revive();
    // The smash sound of a ring at pitch 2 - pitchValue (clamped to 1..2); nothing while there is no ball.
    static void PlayDestructSound(float pitchValue);
    static void PlayBounceSound();

    // Whether `player` is the live ball: a subscriber that leaves its events must not reach a ball that an
    // unloading scene has already freed.
    static bool IsAlive(const PlayerController* player) { return player != nullptr && player == instance; }

    // Whether a smash loop is running (for tests and the headless runner).
    bool IsSmashLoopRunning() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // What one smash loop shares with the completions of its descents.
    struct JumpRecord {
        Platform* tempPlatform = nullptr;
        bool jump = true;
    };

    bool IsPointerOverUIObject() const;
    void MouseUp();
    bool CheckPlatformGround(const Platform* platform);
    void DestructPlayer();
    void Death(Platform* platform);
    void SmashStep(Platform* platform);
    void BounceIfObstacleBelow();
    engine::Routine JumpRoutine();

    JumpRecord jumpRecord;
    engine::RoutineHandle jumpRoutine;
    std::vector<engine::Collider*> probeHits;
};

} // namespace ringfall

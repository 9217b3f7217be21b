// Puts a pooled particle burst and the hit sound where the ball touches its ring, attaches the burst to that
// ring so that it turns with the tower, and switches every burst off whenever a ring is smashed.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Template.h"
#include "game/Pool.h"

namespace engine {
class ParticleSystem;
class Transform;
} // namespace engine

namespace ringfall {

class LevelController;
class Platform;
class PlayerController;
struct ProjectData;

class PlayerHitParticle : public engine::Component {
public:
    static constexpr int POOL_SIZE = 5;

    PlayerController* playerController = nullptr;
    LevelController* levelController = nullptr;
    engine::Transform* playerPosition = nullptr;
    const ProjectData* projectData = nullptr;
    // Must carry a particle system on its root.
    engine::Template hitParticleTemplate;
    // From the ball, in world axes.
    engine::Vector3 particleOffset{};
    std::unique_ptr<PoolComponent<engine::ParticleSystem>> hitParticlePool;

    PlayerHitParticle();
    ~PlayerHitParticle() override;

    // One burst at the ball, on the ring under it, and the hit sound.
    void OnHit();
    // The platform-destroyed handler: every burst goes off at once, whichever ring it is on.
    void OnPlayerDestructPlatform(Platform* platform);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace ringfall

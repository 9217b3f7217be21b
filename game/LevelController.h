// Builds and runs the tower of one level: the rings stand in a spinning container, each half a unit above the
// one below and turned 5 degrees further, tinted along the level's colour preset. Only the top of a tall
// tower stands: the queue holds the standing rings, top ring first; each smashed ring leaves its top and the
// next unspawned ring further down joins its bottom, until the tower runs out.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace ringfall {

class Pool;
class Platform;
struct Level;

class LevelController : public engine::Component {
public:
    engine::Transform* platformsContainer = nullptr;
    engine::Transform* pillarTransform = nullptr;
    float rotateSpeed = 0; // degrees per second
    Pool* platformPool = nullptr;
    Level* level = nullptr;
    int lastSpawnedPlatformIndex = 0;
    std::vector<Platform*> platformsQueue;

    LevelController() { platformsQueue.reserve(32); }

    // The ring the ball stands on or is about to land on; null once the tower is smashed.
    Platform* NextPlatform() const { return platformsQueue.empty() ? nullptr : platformsQueue.front(); }
    int PlatformsQueueCount() const { return static_cast<int>(platformsQueue.size()); }

    void Init(Pool* pool, Level* levelToPlay);
    void SpawnPlatforms(int count);
    void DestructPlatform(Platform* platform);
    void SetRotateSpeed(float speed) { rotateSpeed = speed; }

    static constexpr float PLATFORM_ROTATE_VALUE = 5.0f;
    static constexpr float PLATFORM_POSITION_VALUE = 0.5f;

protected:
    void OnFixedUpdate() override;

private:
    void SpawnAndInitializePlatform(int index);
    int RingCount() const;
};

} // namespace ringfall

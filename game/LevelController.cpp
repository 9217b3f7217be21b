/*
 * Keeps the standing part of the tower in step with the level's ring list. Init has to come first,
 * since spawning reads the pool and level it stores; SpawnPlatforms then fills the queue from the
 * top, and each DestructPlatform removes the front ring and adds one at the back.
 * lastSpawnedPlatformIndex is the next ring to spawn, counting down to -1 when none is left.
 */
#include "game/LevelController.h"

#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/LevelDatabase.h"
#include "game/Platform.h"
#include "game/Pool.h"

namespace ringfall {

int LevelController::RingCount() const {
    return static_cast<int>(level->levelPlatformsData.size());
}

void LevelController::Init(Pool* pool, Level* levelToPlay) {
    platformPool = pool;
    level = levelToPlay;
    float n = static_cast<float>(RingCount());
    pillarTransform->SetLocalScale({1, n, 1});
    pillarTransform->SetLocalPosition({0, n - 1, 0});
}

void LevelController::SpawnPlatforms(int count) {
    int n = RingCount();
    // Set before the loop because each spawn lowers it by one.
    lastSpawnedPlatformIndex = n - 1;
    // A tower of `count` rings or more starts with count - 1 of them standing.
    int spawned = n < count ? n : count - 1;
    // Highest index first, which puts the top ring at the queue's front. For a count of 20, a
    // level of 19 rings stands whole, while one of 20 starts with 19 and keeps ring 0 back.
    for (int k = 0; k < spawned; ++k) {
        SpawnAndInitializePlatform(n - 1 - k);
    }
}

void LevelController::SpawnAndInitializePlatform(int index) {
    engine::SceneObject* obj = platformPool->GetPooledObject(true);
    engine::Transform& t = obj->GetTransform();
    // Parented before it is turned, so the angle is relative to the container and a ring added in
    // mid-spin still lines up with its neighbours. Ring 10 sits at height 5, turned 50 degrees.
    t.SetParent(platformsContainer, true);
    t.SetPosition({0, static_cast<float>(index) * PLATFORM_POSITION_VALUE, 0});
    t.SetLocalRotation(engine::Quaternion::Euler(0, static_cast<float>(index) * PLATFORM_ROTATE_VALUE, 0));
    obj->SetActive(true);
    obj->name = std::to_string(index);
    Platform* ring = obj->GetComponent<Platform>();
    // Runs from 0 at the bottom, which gets endColor, to just under 1 at the top: ring 30 of 40
    // gives 0.75.
    float gradient = static_cast<float>(index) / static_cast<float>(RingCount());
    const LevelColorPreset& preset = *level->levelColorPreset;
    engine::Color tint = engine::Color::Lerp(preset.endColor, preset.startColor, gradient);
    ring->Init(index, level->levelPlatformsData[static_cast<std::size_t>(index)].data, tint, gradient,
               GameController::DefaultPlatformMaterial(), GameController::ObstaclePlatformMaterial());
    platformsQueue.push_back(ring);
    lastSpawnedPlatformIndex -= 1;
}

void LevelController::DestructPlatform(Platform* platform) {
    try {
        if (platform == nullptr) {
            throw std::invalid_argument("DestructPlatform: no ring was given");
        }
        platform->DestructObject();
        if (platformsQueue.empty()) {
            throw std::out_of_range("DestructPlatform: no ring is standing");
        }
        // The top ring leaves the queue, whichever ring was smashed.
        platformsQueue.erase(platformsQueue.begin());
        // At -1 nothing is left to add, so from then on every smash shortens the queue until it is
        // empty.
        if (lastSpawnedPlatformIndex >= 0) {
            SpawnAndInitializePlatform(lastSpawnedPlatformIndex);
        }
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
}

void LevelController::OnFixedUpdate() {
    platformsContainer->Rotate({0, rotateSpeed * engine::Time::DeltaTime(), 0});
}

} // namespace ringfall

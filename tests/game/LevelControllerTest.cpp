/*
 * Checks the tower: which rings stand, where they are placed and how they are tinted, and what a
 * smash does to them. Build makes a level, a pool and a controller, then spawns the opening rings
 * directly, without the flow controller starting a level. Rings are numbered from 0 at the bottom
 * and spawned from the top down, so the front of the queue is the top ring and the back is the
 * newest. Each smash takes the front ring off and, while indexes remain, brings one more up at the
 * back.
 */
#include "game/LevelController.h"

#include <gtest/gtest.h>

#include "TowerFixture.h"
#include "game/GameController.h"
#include "game/Pool.h"

using namespace engine;
using ringfall::GameController;
using ringfall::LevelController;
using ringfall::Platform;
using ringfall::Pool;

namespace {

class LevelControllerTest : public gametest::TowerTest {
protected:
    // A tower of n rings, spawned as at level start.
    void Build(int n) {
        // The level points into db and the controller keeps using the level and the pool, so all
        // of them are fixture members.
        db = Database(1, n);
        level = db->GetLevel(0);
        auto& tower = engine.CreateObject("Tower");
        container = &engine.CreateObject("Container", &tower.GetTransform()).GetTransform();
        pillar = &engine.CreateObject("Pillar", &tower.GetTransform()).GetTransform();
        auto& flow = engine.CreateObject("GameController", nullptr, false);
        auto& gc = flow.AddComponent<GameController>();
        gc.defaultPlatformMaterial = &defaultMaterial;
        gc.obstaclePlatformMaterial = &obstacleMaterial;
        // This must come before the rings are spawned, which look their materials up through the
        // static controller.
        gc.InitializeInstance(); // the static material lookups, without starting a level
        controller = &tower.AddComponent<LevelController>();
        controller->platformsContainer = container;
        controller->pillarTransform = pillar;
        pool = std::make_unique<Pool>("Platform", level->levelPlatformType->ringTemplate, 20, true, nullptr);
        controller->Init(pool.get(), level);
        controller->SpawnPlatforms(GameController::PLATFORMS_ON_START);
    }
    // Lists the ring indexes from the front of the queue to the back, which is top to bottom.
    std::vector<int> Standing() const {
        std::vector<int> out;
        for (Platform* p : controller->platformsQueue) {
            out.push_back(p->platformIndex);
        }
        return out;
    }

    std::unique_ptr<ringfall::LevelDatabase> db;
    ringfall::Level* level = nullptr;
    Transform* container = nullptr;
    Transform* pillar = nullptr;
    LevelController* controller = nullptr;
    std::unique_ptr<Pool> pool;
};

// At most 19 rings stand at the start, and lastSpawnedPlatformIndex is the next index to spawn,
// with -1 when none is left. With n = 100, rings 99 to 81 stand, the value is 80, and 81 smashes
// each bring up one of the rings 80 to 0. The remaining 19 smashes only empty the queue.
TEST_F(LevelControllerTest, CourseOfALevel) {
    struct Case {
        int n, standing, lastSpawned, spawnsDuringPlay;
    };
    for (Case c : {Case{5, 5, -1, 0}, Case{19, 19, -1, 0}, Case{20, 19, 0, 1}, Case{100, 19, 80, 81}}) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        Build(c.n);
        EXPECT_EQ(controller->PlatformsQueueCount(), c.standing);
        EXPECT_EQ(controller->lastSpawnedPlatformIndex, c.lastSpawned);
        EXPECT_EQ(controller->NextPlatform()->platformIndex, c.n - 1);
        int spawns = 0;
        for (int smash = 0; smash < c.n; ++smash) {
            int before = controller->lastSpawnedPlatformIndex;
            controller->DestructPlatform(controller->NextPlatform());
            frames.Run(3); // the fastest smash rate: one ring every 0.05 s
            // The index changes only when a ring was spawned, so comparing it across the smash
            // counts the spawns.
            spawns += controller->lastSpawnedPlatformIndex != before ? 1 : 0;
            if (smash + 1 < c.n) {
                ASSERT_NE(controller->NextPlatform(), nullptr);
                // With n = 5, the first smash (smash = 0) removes ring 4 and leaves ring 5 - 2 - 0
                // = 3 on top.
                EXPECT_EQ(controller->NextPlatform()->platformIndex, c.n - 2 - smash);
            }
        }
        EXPECT_EQ(spawns, c.spawnsDuringPlay);
        EXPECT_EQ(controller->PlatformsQueueCount(), 0);
        EXPECT_EQ(controller->NextPlatform(), nullptr);
        EXPECT_EQ(engine.log.Count(LogLevel::Exception), 0u);
        // The tower and the running tweens are cleared before the next Build replaces the level
        // and the pool they were made from.
        engine.Destroy(controller->Object());
        frames.Step();
        ringfall::Tween::RemoveAll();
        frames.Step();
    }
}

// Height and twist follow from the index alone: ring 0 sits at 0 with no twist, ring 10 at 5.0 and
// 50 degrees. The tint runs from the end colour at the bottom towards the start colour by index /
// n, which gives 18 / 20 = 0.9 for ring 18, and the pitch value is that same fraction. No frame
// runs here, so the spin has not moved anything.
TEST_F(LevelControllerTest, RingsArePlacedTwistedAndTintedByTheirIndex) {
    Build(20);
    pillar->SetLocalScale({1, 1, 1});
    Build(20); // a fresh tower; the pillar is sized for it
    EXPECT_EQ(pillar->LocalScale(), (Vector3{1, 20, 1}));
    EXPECT_EQ(pillar->LocalPosition(), (Vector3{0, 19, 0}));
    // The first smash brings ring 0 up.
    controller->DestructPlatform(controller->NextPlatform());
    // A newly spawned ring joins at the back of the queue.
    Platform* ring0 = controller->platformsQueue.back();
    ASSERT_EQ(ring0->platformIndex, 0);
    EXPECT_EQ(ring0->Object().name, "0");
    EXPECT_EQ(ring0->GetTransform().Position(), (Vector3{0, 0, 0}));
    EXPECT_NEAR(Quaternion::Angle(ring0->GetTransform().LocalRotation(), Quaternion::Identity()), 0, 1e-3f);
    EXPECT_EQ(ring0->platformRenderer[0]->EffectiveColor(), level->levelColorPreset->endColor);

    Platform* ring10 = nullptr;
    for (Platform* p : controller->platformsQueue) {
        ring10 = p->platformIndex == 10 ? p : ring10;
    }
    ASSERT_NE(ring10, nullptr);
    EXPECT_FLOAT_EQ(ring10->GetTransform().Position().y, 5.0f);
    EXPECT_NEAR(ring10->GetTransform().LocalEulerAngles().y, 50.0f, 1e-3f);

    Platform* top = controller->platformsQueue.front();
    ASSERT_EQ(top->platformIndex, 18); // ring 19 was smashed
    const auto& preset = *level->levelColorPreset;
    Color expected = Color::Lerp(preset.endColor, preset.startColor, 18.0f / 20.0f);
    EXPECT_EQ(top->platformRenderer[0]->EffectiveColor(), expected);
    EXPECT_FLOAT_EQ(top->pitchValue, 18.0f / 20.0f);
}

// The fraction is index / n and not index / (n - 1), so the top ring of five gets 4 / 5 and the
// full start colour is never reached.
TEST_F(LevelControllerTest, TopRingTintStopsShortOfTheStartColour) {
    Build(5);
    const auto& preset = *level->levelColorPreset;
    Platform* top = controller->NextPlatform();
    EXPECT_EQ(top->platformRenderer[0]->EffectiveColor(),
              Color::Lerp(preset.endColor, preset.startColor, 4.0f / 5));
    EXPECT_NE(top->platformRenderer[0]->EffectiveColor(), preset.startColor);
}

// The two effects fall on different rings: the ring passed in loses its colliders, while the queue
// drops its front. Here ring 3 is passed, ring 4 leaves the queue, and ring 3 is still listed.
TEST_F(LevelControllerTest, SmashingAnotherRingStillRemovesTheTopOne) {
    Build(5);
    Platform* second = controller->platformsQueue[1];
    controller->DestructPlatform(second);
    EXPECT_EQ(Standing(), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_FALSE(second->platformColliders[0]->Enabled());
}

// The failure does not leave the call as a throw. It ends up in the log under the name of the
// object that carries the controller, and both the queue and the spawn index stay as they were.
TEST_F(LevelControllerTest, SmashOnAnEmptyQueueIsLoggedAndChangesNothingElse) {
    Build(1);
    Platform* last = controller->NextPlatform();
    controller->DestructPlatform(last);
    ASSERT_EQ(controller->PlatformsQueueCount(), 0);
    int lastSpawned = controller->lastSpawnedPlatformIndex;
    controller->DestructPlatform(last);
    EXPECT_EQ(engine.log.Count(LogLevel::Exception), 1u);
    EXPECT_EQ(engine.log.Entries().back().context, "Tower");
    EXPECT_EQ(controller->PlatformsQueueCount(), 0);
    EXPECT_EQ(controller->lastSpawnedPlatformIndex, lastSpawned);
    controller->DestructPlatform(nullptr); // no ring at all: logged too, not a crash
    EXPECT_EQ(engine.log.Count(LogLevel::Exception), 2u);
}

TEST_F(LevelControllerTest, TheContainerSpinsOnTheFixedStep) {
    Build(5);
    controller->rotateSpeed = 60;
    frames.Run(60); // 50 fixed steps of 1.2 degrees
    EXPECT_NEAR(container->LocalEulerAngles().y, 60.0f, 1e-2f);
    controller->SetRotateSpeed(0);
    // Half a second more at speed 0 must keep the angle reached, not turn the container back.
    frames.Run(30);
    EXPECT_NEAR(container->LocalEulerAngles().y, 60.0f, 1e-2f);
}

} // namespace

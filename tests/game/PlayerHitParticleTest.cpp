/*
 * Covers the burst and sound shown when the ball hits a ring, and the component that switches a
 * finished burst off. A hit takes a copy from a pool, attaches it to the next ring in the level
 * controller's queue and places it at the ball plus an offset. The player's smash event switches
 * active bursts off while the spawner is enabled. The fixture builds tower, ball and player first,
 * and each test then creates its spawner, because the pool is made when the spawner's object is
 * activated.
 */
#include "game/PlayerHitParticle.h"

#include <cmath>
#include <gtest/gtest.h>

#include "TowerFixture.h"
#include "app/AudioController.h"
#include "app/GameSettingsPrefs.h"
#include "engine/AudioSource.h"
#include "engine/ParticleSystem.h"
#include "game/LevelController.h"
#include "game/ParticleDisabler.h"
#include "game/Platform.h"
#include "game/PlayerController.h"
#include "game/ProjectData.h"

using namespace engine;
using ringfall::AudioController;
using ringfall::LevelController;
using ringfall::ParticleDisabler;
using ringfall::Platform;
using ringfall::PlayerController;
using ringfall::PlayerHitParticle;

namespace {

// A spinning container with two rings, the ball resting on the top one, the audio controller, and the hit
// effects with a burst of 10 particles that lives 0.3 s.
class PlayerHitParticleTest : public gametest::TowerTest {
protected:
    PlayerHitParticleTest() {
        engine.CreateObject("AudioController").AddComponent<AudioController>();
        // The sound comes from the shared project data, so the clip is set before a hit can ask
        // for it.
        projectData.playerHitAudioClip = &hitClip;

        auto& tower = engine.CreateObject("Tower");
        container = &engine.CreateObject("Container", &tower.GetTransform()).GetTransform();
        levelController = &tower.AddComponent<LevelController>();
        levelController->platformsContainer = container;
        levelController->rotateSpeed = 60;
        // Pushed from top to bottom, because the front of the queue is the next ring; the higher
        // one must come first for TopRing to be right.
        for (float y : {1.0f, 0.5f}) {
            auto& ring = engine.CreateObject("Ring", container);
            ring.GetTransform().SetLocalPosition({0, y, 0});
            levelController->platformsQueue.push_back(&ring.AddComponent<Platform>());
        }
        ball = &engine.CreateObject("Ball").GetTransform();
        ball->SetPosition({0, 1.45f, -1.2f});
        // The ball whose smashes the spawner follows: created, then kept still.
        auto& playerObject = engine.CreateObject("Player", nullptr, false);
        // Added while the object is inactive, so projectData is in place before creation runs.
        // Disabling the player afterwards stops its own updates, while its event can still be
        // invoked by hand.
        player = &playerObject.AddComponent<PlayerController>();
        player->projectData = &projectData;
        playerObject.SetActive(true);
        player->SetEnabled(false);
    }

    static Template BurstTemplate(bool withDisabler) {
        // The flag is captured by value because the builder runs later, when the template is
        // instantiated and this function has returned.
        return Template("HitParticle", [withDisabler](Engine&, SceneObject& root) {
            auto& ps = root.AddComponent<ParticleSystem>();
            ps.looping = false;
            ps.duration = 0.2f;
            // With no steady emission and a single burst at time 0, the particle count is exactly
            // 10. The maximum of 16 leaves room for them.
            ps.rateOverTime = 0;
            ps.bursts = {{0, 10}};
            ps.startLifetime = 0.3f;
            ps.maxParticles = 16;
            if (withDisabler) {
                root.AddComponent<ParticleDisabler>();
            }
        });
    }

    PlayerHitParticle& Spawner(bool withDisabler = false) {
        // Created inactive so that all references, the template included, are set before
        // activation builds the pool from them.
        auto& o = engine.CreateObject("PlayerHitParticle", nullptr, false);
        auto& hits = o.AddComponent<PlayerHitParticle>();
        hits.levelController = levelController;
        hits.playerController = player;
        hits.playerPosition = ball;
        hits.projectData = &projectData;
        hits.hitParticleTemplate = BurstTemplate(withDisabler);
        hits.particleOffset = {0, -0.3f, 0};
        o.SetActive(true);
        return hits;
    }

    static int ActiveBursts(const PlayerHitParticle& hits) {
        int n = 0;
        // Counts by each object's own active flag, so a burst counts even when a parent is
        // switched off.
        for (const SceneObject* o : hits.hitParticlePool->pooledObjects) {
            n += o->ActiveSelf() ? 1 : 0;
        }
        return n;
    }
    Platform* TopRing() const { return levelController->NextPlatform(); }

    ringfall::ProjectData projectData;
    AudioClip hitClip{"hit"};
    Transform* container = nullptr;
    LevelController* levelController = nullptr;
    Transform* ball = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(PlayerHitParticleTest, AHitPutsAPlayingBurstOnTheRingUnderTheBallAndPlaysTheHitSound) {
    PlayerHitParticle& hits = Spawner();
    // The pool is filled in advance with five copies, all of them switched off.
    ASSERT_EQ(hits.hitParticlePool->pooledObjects.size(), 5u);
    EXPECT_EQ(ActiveBursts(hits), 0);

    hits.OnHit();
    ParticleSystem* burst = hits.hitParticlePool->pooledComponents[0];
    EXPECT_TRUE(burst->Object().ActiveInHierarchy());
    EXPECT_EQ(burst->GetTransform().Parent(), &TopRing()->GetTransform());
    Vector3 p = burst->GetTransform().Position();
    EXPECT_NEAR(p.x, 0, 1e-5f);
    // The ball's height plus the offset: 1.45 - 0.3 = 1.15.
    EXPECT_NEAR(p.y, 1.15f, 1e-5f);
    EXPECT_NEAR(p.z, -1.2f, 1e-5f);
    EXPECT_TRUE(burst->IsEmitting());
    // The burst is emitting right after the hit, but its particles are counted after a frame has
    // advanced the system.
    frames.Step();
    EXPECT_EQ(burst->ParticleCount(), 10);

    const auto& sounds = AudioController::instance->ActiveSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->clip, &hitClip);
    EXPECT_TRUE(sounds[0]->IsPlaying());
    EXPECT_FLOAT_EQ(sounds[0]->volume, 0.5f);
    EXPECT_FLOAT_EQ(sounds[0]->pitch, 1.0f);

    // On the ring, the burst turns with the tower about its axis.
    frames.Run(30);
    Vector3 turned = burst->GetTransform().Position();
    // Half a second at rotateSpeed 60 is about 30 degrees. The burst keeps its height and its
    // distance of 1.2 from the axis, and moves about 0.6 sideways, above the 0.5 asked for.
    EXPECT_NEAR(turned.y, 1.15f, 1e-4f);
    EXPECT_NEAR(std::hypot(turned.x, turned.z), 1.2f, 1e-4f);
    EXPECT_GT(std::fabs(turned.x), 0.5f);
}

TEST_F(PlayerHitParticleTest, WithNoRingLeftTheBurstStillPlaysAtTheBallUnderTheRoot) {
    PlayerHitParticle& hits = Spawner();
    hits.OnHit(); // on the top ring first
    ParticleSystem* first = hits.hitParticlePool->pooledComponents[0];
    // Switching the copy off by hand frees it, so the next hit gets this same copy, still attached
    // to the old ring.
    first->Object().SetActive(false);
    // An empty queue means there is no next ring to attach to.
    levelController->platformsQueue.clear();
    ball->SetPosition({0.3f, -2, -1});

    hits.OnHit(); // the same copy again, taken off the ring
    // The old parent must be cleared explicitly, or the reused copy would go on turning with a
    // ring it no longer belongs to.
    EXPECT_EQ(first->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(first->Object().ActiveInHierarchy());
    Vector3 p = first->GetTransform().Position();
    EXPECT_NEAR(p.x, 0.3f, 1e-5f);
    EXPECT_NEAR(p.y, -2.3f, 1e-5f);
    EXPECT_NEAR(p.z, -1, 1e-5f);
    EXPECT_TRUE(first->IsEmitting());
    // No frame has run between the hits, so both sounds are still active.
    EXPECT_EQ(AudioController::instance->ActiveSounds().size(), 2u);
}

TEST_F(PlayerHitParticleTest, ASixthHitWhileFiveBurstsPlayMakesASixthBurst) {
    PlayerHitParticle& hits = Spawner();
    for (int i = 0; i < 6; ++i) {
        // No time passes in the loop, so no copy becomes free and the sixth hit has to enlarge the
        // pool.
        hits.OnHit();
    }
    EXPECT_EQ(hits.hitParticlePool->pooledObjects.size(), 6u);
    EXPECT_EQ(ActiveBursts(hits), 6);
}

TEST_F(PlayerHitParticleTest, ASmashedRingSwitchesEveryBurstOffAtOnceAndOtherSubscribersStay) {
    int otherCalls = 0;
    // Subscribed before the spawner exists, so the test shows that the spawner adds to and leaves
    // the event without disturbing other listeners.
    player->onPlayerDestructPlatform += [&otherCalls](Platform*) { ++otherCalls; };
    PlayerHitParticle& hits = Spawner();
    hits.OnHit();
    // Takes the top ring out of the queue but not out of the scene, so the first burst stays on it
    // and the next one goes to the ring below.
    levelController->platformsQueue.erase(levelController->platformsQueue.begin());
    hits.OnHit(); // on the second ring
    frames.Step();
    ASSERT_EQ(ActiveBursts(hits), 2);

    Platform* other = levelController->NextPlatform();
    // The event names the second ring, yet the burst on the first must go too: the argument does
    // not select which bursts are switched off.
    player->onPlayerDestructPlatform.Invoke(other);
    EXPECT_EQ(ActiveBursts(hits), 0);
    // The particles are gone as well, so the copy does not show old ones when it is used again.
    EXPECT_EQ(hits.hitParticlePool->pooledComponents[0]->ParticleCount(), 0);
    EXPECT_EQ(otherCalls, 1);

    // Disabled, the spawner no longer listens: its bursts play on through a smash.
    hits.OnHit();
    hits.SetEnabled(false);
    player->onPlayerDestructPlatform.Invoke(other);
    EXPECT_EQ(ActiveBursts(hits), 1);
    EXPECT_EQ(otherCalls, 2);
    // Enabling subscribes again, and the burst left over from the disabled time is switched off by
    // the next smash.
    hits.SetEnabled(true);
    player->onPlayerDestructPlatform.Invoke(other);
    EXPECT_EQ(ActiveBursts(hits), 0);
}

// With a disabler on the template, a burst goes back to the pool by itself once its particles have died.
TEST_F(PlayerHitParticleTest, ADisablerHandsAFinishedBurstBackToThePool) {
    PlayerHitParticle& hits = Spawner(true);
    hits.OnHit();
    SceneObject& burst = hits.hitParticlePool->pooledComponents[0]->Object();
    // The disabler looks at intervals of 0.1 s and not every frame, so a burst may stay on a
    // little after its last particle.
    frames.Run(18); // 0.3 s: the particles live
    EXPECT_TRUE(burst.ActiveSelf());
    frames.Run(12); // 0.5 s: dead since 0.32 s, found at the check of 0.4 s
    EXPECT_FALSE(burst.ActiveSelf());
    hits.OnHit(); // the same copy is free again
    EXPECT_TRUE(burst.ActiveSelf());
    EXPECT_EQ(hits.hitParticlePool->pooledObjects.size(), 5u);
}

TEST_F(PlayerHitParticleTest, AnEffectAlreadyOverIsSwitchedOffAfterTheFirstCheck) {
    auto& o = engine.CreateObject("Spent", nullptr, false);
    // The effect does not start by itself, so it has no living particles when the first check
    // comes.
    o.AddComponent<ParticleSystem>().playOnAwake = false;
    auto& disabler = o.AddComponent<ParticleDisabler>();
    o.SetActive(true);
    // The disabler finds the effect on its own object during creation; nobody assigns it.
    EXPECT_EQ(disabler.ps, o.GetComponent<ParticleSystem>());
    frames.Run(5); // 0.083 s
    EXPECT_TRUE(o.ActiveSelf());
    // Seven frames in all, about 0.117 s, just past the first check.
    frames.Run(2); // past 0.1 s
    EXPECT_FALSE(o.ActiveSelf());

    // Without an effect there is nothing to watch: the object stays on.
    auto& bare = engine.CreateObject("Bare");
    bare.AddComponent<ParticleDisabler>();
    // Half a second covers several check intervals, so a late switch-off would show.
    frames.Run(30);
    EXPECT_TRUE(bare.ActiveSelf());
}

} // namespace

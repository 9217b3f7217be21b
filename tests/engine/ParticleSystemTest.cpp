/*
 * Runs particle effects frame by frame on the fixed 1/60 s clock and checks emission, lifetime,
 * colour, motion, storage and how play, stop and clear pass down to children. Most tests build a
 * one-shot effect with Burst, adjust its fields before the first frame, and then count particles.
 * Activation starts an effect but emits nothing; particles are born in the next frame with age 0,
 * so after n frames a particle from the first one has age (n - 1) / 60 s. The last test uses
 * engines of its own to compare whole runs by seed.
 */
#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class ParticleSystemTest : public EngineTest {
protected:
    // A one-shot burst: no steady emission, one cycle of `duration`.
    ParticleSystem& Burst(const std::string& name, int count, float lifetime, Transform* parent = nullptr,
                          float duration = 0.2f) {
        // Made inactive so that the settings are in place before activation, which starts the
        // effect.
        auto& o = Make(name, parent, false);
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.looping = false;
        ps.duration = duration;
        ps.rateOverTime = 0;
        ps.startLifetime = lifetime;
        ps.bursts = {{0, count}};
        // Above what the tests using this helper expect to be alive, so the cap does not hide a
        // wrong count.
        ps.maxParticles = 64;
        o.SetActive(true);
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstsFireOnceEachWhenTheCycleReachesThem) {
    ParticleSystem& ps = Burst("hit", 12, 5, nullptr, 1.0f);
    ps.bursts.push_back({0.5f, 3});
    // Were it reached, the count would jump from 15 to the cap of 64.
    ps.bursts.push_back({1.0f, 100}); // at the very end of a cycle: never reached
    EXPECT_TRUE(ps.IsAlive());
    EXPECT_EQ(ps.ParticleCount(), 0); // emission happens in the frame step
    engine.Frame();
    EXPECT_EQ(ps.ParticleCount(), 12);
    // 21 frames in all, about 0.35 s, which is short of the second burst.
    engine.RunFrames(20);
    EXPECT_EQ(ps.ParticleCount(), 12);
    engine.RunFrames(20); // past 0.5 s
    EXPECT_EQ(ps.ParticleCount(), 15);
    engine.RunFrames(60); // the cycle is over; the particles live on
    EXPECT_EQ(ps.ParticleCount(), 15);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, AnEffectIsAliveUntilItsLastParticleDies) {
    ParticleSystem& ps = Burst("hit", 10, 0.5f);
    engine.RunFrames(29); // 0.483 s
    EXPECT_EQ(ps.ParticleCount(), 10);
    EXPECT_TRUE(ps.IsAlive());
    // 32 frames in all make an age of 31/60 = 0.517 s, past the lifetime of 0.5 s. The 0.2 s cycle
    // ended earlier, so nothing keeps the effect alive.
    engine.RunFrames(3); // born in frame 1: past 0.5 s of age they are gone
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());

    // Playing again starts a new cycle.
    ps.Play();
    engine.Frame();
    EXPECT_EQ(ps.ParticleCount(), 10);
    // Stop lets the particles live out; clearing removes them at once.
    ps.Stop();
    EXPECT_TRUE(ps.IsAlive());
    ps.Clear();
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, ChildrenCountAndFollowThePlayStopAndClearOfTheirParent) {
    ParticleSystem& parent = Burst("parent", 2, 0.1f);
    ParticleSystem& child = Burst("child", 4, 2.0f, &parent.GetTransform());
    ParticleSystem& grandchild = Burst("grandchild", 1, 0.1f, &child.GetTransform());
    engine.RunFrames(30); // 0.5 s: parent and grandchild are done, the child still has particles
    // False asks about this effect alone; true also counts the effects below it, here the child
    // with its 2 s particles.
    EXPECT_FALSE(parent.IsAlive(false));
    EXPECT_TRUE(parent.IsAlive(true));
    EXPECT_FALSE(grandchild.IsAlive());
    parent.Clear(true);
    EXPECT_FALSE(parent.IsAlive(true));

    // All three are empty and finished now, so IsEmitting shows exactly which ones each Play
    // reaches: with false only the parent, with true the grandchild as well.
    parent.Play(false);
    EXPECT_FALSE(child.IsEmitting());
    parent.Play(true);
    EXPECT_TRUE(child.IsEmitting());
    EXPECT_TRUE(grandchild.IsEmitting());
    parent.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    // No frame has run since Play, so there are no particles yet; it is the emission that must
    // have ended in all three.
    EXPECT_FALSE(parent.IsAlive(true));
}

TEST_F(ParticleSystemTest, ColourRunsOverTheLifeAndGravityPulls) {
    ParticleSystem& ps = Burst("fade", 1, 1.0f);
    // With no starting speed, gravity is the only source of the velocity checked below.
    ps.startSpeed = 0;
    ps.startColor = Color(1, 0.5f, 0, 1);
    ps.colorOverLifetime = true;
    ps.colorOverLifetimeStart = Color(1, 1, 1, 1);
    ps.colorOverLifetimeEnd = Color(0, 1, 1, 0);
    ps.gravityModifier = 0.5f;
    ps.startSize = 0.3f;
    engine.Frame(); // born, age 0
    ASSERT_EQ(ps.ParticleCount(), 1);
    // At age 0 the colour over lifetime is white, which leaves the start colour unchanged.
    EXPECT_EQ(ps.Particles()[0].color, Color(1, 0.5f, 0, 1));
    engine.RunFrames(30); // age 0.5
    const auto& p = ps.Particles()[0];
    EXPECT_NEAR(p.age, 0.5f, 1e-4f);
    // Halfway through its 1 s life the gradient is (0.5, 1, 1, 0.5); multiplied by the start
    // colour (1, 0.5, 0, 1) it gives (0.5, 0.5, 0, 0.5).
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.b, 0.0f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    // Gravity times its modifier times the age: -9.81 * 0.5 * 0.5 = -2.4525.
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f * 0.5f, 1e-3f);
    EXPECT_LT(ps.WorldPosition(p).y, 0);
    EXPECT_EQ(p.size, 0.3f);
}

TEST_F(ParticleSystemTest, SteadyRateStaysWithinTheFixedStorage) {
    auto& o = Make("trail", nullptr, false);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.rateOverTime = 30;
    ps.startLifetime = 10;
    ps.maxParticles = 100;
    o.SetActive(true);
    engine.RunFrames(60);
    // 30 a second for 1 s, give or take one for rounding at the last frame. With a 10 s lifetime
    // none has died yet.
    EXPECT_NEAR(ps.ParticleCount(), 30, 1);

    // At a rate far beyond the room, the storage never grows nor moves.
    ps.rateOverTime = 100000;
    const ParticleSystem::Particle* storage = ps.Particles().data();
    std::size_t capacity = ps.Capacity();
    // About 1667 particles are due each frame against some 70 free places, so the surplus has to
    // be dropped.
    engine.RunFrames(120);
    EXPECT_EQ(ps.ParticleCount(), 100);
    EXPECT_EQ(ps.Capacity(), capacity);
    EXPECT_EQ(ps.Particles().data(), storage);
    ps.Emit(10);
    // A direct Emit obeys the same limit: when full, it adds nothing.
    EXPECT_EQ(ps.ParticleCount(), 100);
}

TEST_F(ParticleSystemTest, SwitchingTheObjectOffEndsTheEffectAndOnAgainReplaysIt) {
    ParticleSystem& ps = Burst("hit", 6, 5);
    engine.RunFrames(10);
    ASSERT_EQ(ps.ParticleCount(), 6);
    ps.Object().SetActive(false);
    EXPECT_FALSE(ps.IsAlive());
    ps.Play(); // an inactive effect does not play
    EXPECT_FALSE(ps.IsAlive());
    ps.Object().SetActive(true); // plays on awake, from an empty start
    EXPECT_EQ(ps.ParticleCount(), 0);
    engine.Frame();
    // Six and not twelve: switching off removed the earlier particles.
    EXPECT_EQ(ps.ParticleCount(), 6);
}

TEST_F(ParticleSystemTest, ScaledEffectsStopWithTheGameAndUnscaledOnesGoOn) {
    ParticleSystem& game = Burst("game", 1, 0.5f);
    ParticleSystem& menu = Burst("menu", 1, 0.5f);
    menu.useUnscaledTime = true;
    // One frame at normal speed, so that both effects have their particle before time stops.
    engine.Frame();
    Time::SetTimeScale(0);
    engine.RunFrames(60);
    // The 60 frames are 1 s of unscaled time, enough to end the menu effect's 0.2 s cycle and 0.5
    // s particle, while the game effect does not age.
    EXPECT_TRUE(game.IsAlive());
    EXPECT_FALSE(menu.IsAlive());
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheObjectAndWorldOnesStay) {
    ParticleSystem& local = Burst("local", 1, 5);
    ParticleSystem& world = Burst("world", 1, 5);
    world.simulationSpace = ParticleSystem::SimulationSpace::World;
    local.startSpeed = world.startSpeed = 0;
    // Both particles are born while their objects stand at the origin; only then are the objects
    // moved.
    engine.Frame();
    local.GetTransform().SetPosition({3, 0, 0});
    world.GetTransform().SetPosition({3, 0, 0});
    // A local particle is placed through the object's present transform, so it moves along by 3; a
    // world one keeps the place of its birth.
    EXPECT_EQ(local.WorldPosition(local.Particles()[0]), Vector3(3, 0, 0));
    EXPECT_EQ(world.WorldPosition(world.Particles()[0]), Vector3(0, 0, 0));
}

// The same seed gives the same particles; the engine's seed decides the rest.
TEST(ParticleSystemDeterminismTest, SameSeedSameParticles) {
    auto run = [](std::uint64_t seed) {
        Engine e(std::make_unique<FixedClock>());
        e.log.echo = false;
        // Seeded before the effect is created, so that its random values follow from this seed
        // alone.
        e.random.Seed(seed);
        auto& ps = e.CreateObject("fx").AddComponent<ParticleSystem>();
        ps.shape = ParticleSystem::Shape::Sphere;
        ps.shapeRadius = 0.5f;
        ps.rateOverTime = 50;
        e.RunFrames(30);
        std::vector<float> out;
        for (const auto& p : ps.Particles()) {
            // Positions are laid out as three floats a particle, so comparing two runs also
            // compares their particle counts.
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z});
        }
        return out;
    };
    std::vector<float> a = run(7);
    // Two empty runs would be equal too and prove nothing.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
}

} // namespace

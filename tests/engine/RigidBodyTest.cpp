#include "engine/RigidBody.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class RigidBodyTest : public EngineTest {
protected:
    RigidBody& Body(const std::string& name, Vector3 position, Transform* parent = nullptr,
                    bool active = true) {
        auto& o = Make(name, parent, active);
        o.GetTransform().SetPosition(position);
        return o.AddComponent<RigidBody>();
    }
    // 60 frames of 1/60 s: one second, 50 fixed steps.
    void RunOneSecond() { engine.RunFrames(60); }
};

void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST_F(RigidBodyTest, GravityPullsOnEveryFixedStepUnlessSwitchedOffOrKinematic) {
    RigidBody& falling = Body("falling", {0, 10, 0});
    RigidBody& floating = Body("floating", {1, 10, 0});
    floating.useGravity = false;
    RigidBody& kinematic = Body("kinematic", {2, 10, 0});
    kinematic.isKinematic = true;
    kinematic.velocity = {1, 0, 0};

    RunOneSecond();
    ASSERT_EQ(engine.time.fixedStepCount, 50);
    // Semi-implicit steps: the velocity grows first, then moves the body; 50 steps of 0.02 s.
    EXPECT_NEAR(falling.velocity.y, -9.81f, 1e-3f);
    EXPECT_NEAR(falling.GetTransform().Position().y, 10 - 9.81f * 0.02f * 0.02f * (50 * 51 / 2), 1e-3f);
    ExpectNear(floating.GetTransform().Position(), {1, 10, 0});
    ExpectNear(kinematic.GetTransform().Position(), {2, 10, 0});
}

TEST_F(RigidBodyTest, ForceModes) {
    struct Case {
        ForceMode mode;
        Vector3 velocityAtOnce;    // right after the call
        Vector3 velocityAfterStep; // after one fixed step (gravity off)
    };
    // 10 units along x on a body of mass 2.
    for (Case c : {Case{ForceMode::Impulse, {5, 0, 0}, {5, 0, 0}},
                   Case{ForceMode::VelocityChange, {10, 0, 0}, {10, 0, 0}},
                   Case{ForceMode::Force, {0, 0, 0}, {0.1f, 0, 0}},
                   Case{ForceMode::Acceleration, {0, 0, 0}, {0.2f, 0, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RigidBody& b = Body("b", {});
        b.mass = 2;
        b.useGravity = false;
        b.AddForce({10, 0, 0}, c.mode);
        ExpectNear(b.velocity, c.velocityAtOnce);
        engine.physics.Integrate(0.02f);
        ExpectNear(b.velocity, c.velocityAfterStep);
        engine.physics.Integrate(0.02f); // a force acts for one step only
        ExpectNear(b.velocity, c.velocityAfterStep);
        engine.Destroy(b.Object());
        engine.Frame();
    }
    EXPECT_EQ(engine.physics.BodyCount(), 0u);
}

// Force 5, radius 10, as an impulse on bodies of mass 1 along +x from the centre: the push falls off linearly
// to nothing at the radius.
TEST_F(RigidBodyTest, ExplosionFallsOffLinearlyToTheRadius) {
    struct Case {
        float distance;
        float speed;
    };
    for (Case c :
         {Case{0.5f, 4.75f}, Case{2.5f, 3.75f}, Case{5, 2.5f}, Case{9.9f, 0.05f}, Case{10, 0}, Case{12, 0}}) {
        SCOPED_TRACE(c.distance);
        RigidBody& b = Body("b", {c.distance, 0, 3});
        b.AddExplosionForce(5, {0, 0, 3}, 10, 0, ForceMode::Impulse);
        ExpectNear(b.velocity, {c.speed, 0, 0});
    }
    // A radius of 0 reaches everywhere at full strength; a body at the centre goes straight up.
    RigidBody& far = Body("far", {0, 0, -100});
    far.AddExplosionForce(5, {}, 0, 0, ForceMode::Impulse);
    ExpectNear(far.velocity, {0, 0, -5});
    RigidBody& centre = Body("centre", {1, 1, 1});
    centre.AddExplosionForce(5, {1, 1, 1}, 10, 0, ForceMode::Impulse);
    ExpectNear(centre.velocity, {0, 5, 0});
}

TEST_F(RigidBodyTest, UpwardModifierTiltsThePushButNotTheFalloff) {
    RigidBody& b = Body("b", {3, 0, 0});
    b.AddExplosionForce(5, {0, 0, 0}, 10, 4, ForceMode::Impulse);
    // Direction from (0, -4, 0): (0.6, 0.8, 0); strength by the true distance 3: 5 * 0.7.
    ExpectNear(b.velocity, {2.1f, 2.8f, 0});
}

TEST_F(RigidBodyTest, InactiveAndDisabledBodiesAreLeftAloneAndComeBackAtRest) {
    auto& model = Make("model", nullptr, false);
    RigidBody& hidden = Body("shard", {1, 0, 0}, &model.GetTransform());
    RigidBody& disabled = Body("disabled", {0, 5, 0});
    disabled.SetEnabled(false);

    hidden.AddExplosionForce(5, {}, 10, 0, ForceMode::Impulse);
    disabled.AddForce({0, 10, 0}, ForceMode::Impulse);
    RunOneSecond();
    ExpectNear(hidden.GetTransform().Position(), {1, 0, 0});
    ExpectNear(disabled.GetTransform().Position(), {0, 5, 0});
    ExpectNear(hidden.velocity, {});

    // Shown, blown up, hidden again: a second showing starts from rest, not with the old fall.
    model.SetActive(true);
    hidden.AddExplosionForce(5, {}, 10, 0, ForceMode::Impulse);
    RunOneSecond();
    EXPECT_LT(hidden.velocity.y, -9);
    model.SetActive(false);
    model.SetActive(true);
    ExpectNear(hidden.velocity, {});
    ExpectNear(hidden.angularVelocity, {});
}

TEST_F(RigidBodyTest, SpinTurnsTheBodyAboutItsAxisAndDragSlowsIt) {
    RigidBody& b = Body("b", {});
    b.useGravity = false;
    b.angularDrag = 0;
    b.angularVelocity = {0, PI, 0}; // half a turn per second
    RunOneSecond();
    ExpectNear(b.GetTransform().Forward(), {0, 0, -1}, 1e-3f);

    RigidBody& slowed = Body("slowed", {});
    slowed.useGravity = false;
    slowed.drag = 1;
    slowed.velocity = {1, 0, 0};
    engine.physics.Integrate(0.02f);
    ExpectNear(slowed.velocity, {0.98f, 0, 0});
}

// The broken ball of a run, built twice in fresh engines: every shard ends exactly where it did before.
TEST(RigidBodyDeterminismTest, SameShardsSameExplosionSameEnd) {
    auto run = [] {
        Engine e(std::make_unique<FixedClock>());
        e.log.echo = false;
        auto& model = e.CreateObject("model");
        model.GetTransform().SetPosition({0.2f, 3, -1.4f});
        std::vector<RigidBody*> shards;
        for (int i = 0; i < 8; ++i) {
            auto& s = e.CreateObject("s" + std::to_string(i), &model.GetTransform());
            float a = static_cast<float>(i) * PI / 4;
            s.GetTransform().SetLocalPosition(
                {0.1f * std::cos(a), 0.05f * static_cast<float>(i % 3), 0.1f * std::sin(a)});
            auto& body = s.AddComponent<RigidBody>();
            body.angularVelocity = {0.3f * static_cast<float>(i), 1, 0};
            shards.push_back(&body);
        }
        Vector3 m = model.GetTransform().Position();
        for (RigidBody* b : shards) {
            b->AddExplosionForce(5, {m.x, m.y, 0}, 10, 0, ForceMode::Impulse);
        }
        e.RunFrames(90);
        std::vector<float> out;
        for (RigidBody* b : shards) {
            Vector3 p = b->GetTransform().Position();
            Quaternion q = b->GetTransform().Rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    std::vector<float> first = run();
    EXPECT_EQ(first, run());
    // The shards did fly apart.
    EXPECT_NE(first[0], first[7]);
}

} // namespace

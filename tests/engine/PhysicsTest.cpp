#include "engine/Physics.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Collider.h"
#include "engine/Renderer.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class PhysicsTest : public EngineTest {
protected:
    std::vector<Collider*> hits;
};

TEST_F(PhysicsTest, BoxAndSphereOverlapInTheirObjectsSpace) {
    auto& box = Make("box");
    box.GetTransform().SetPosition({5, 0, 0});
    box.GetTransform().SetLocalScale({2, 2, 2});
    box.AddComponent<BoxCollider>().size = {1, 1, 1}; // 2 units wide in the world
    auto& ball = Make("ball");
    ball.AddComponent<SphereCollider>().radius = 0.5f;

    EXPECT_EQ(Physics::OverlapSphere({6.05f, 0, 0}, 0.1f, hits), 1); // just touching the scaled box
    EXPECT_EQ(Physics::OverlapSphere({6.2f, 0, 0}, 0.1f, hits), 0);
    EXPECT_EQ(Physics::OverlapSphere({0, 0.55f, 0}, 0.1f, hits), 1);
    EXPECT_EQ(hits[0], ball.GetComponent<SphereCollider>());
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsAreNeverFound) {
    auto& o = Make("o");
    auto& c = o.AddComponent<SphereCollider>();
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f, hits), 1);
    c.SetEnabled(false);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f, hits), 0);
    c.SetEnabled(true);
    o.SetActive(false);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f, hits), 0);
    o.SetActive(true);
    engine.Destroy(o);
    engine.Frame();
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f, hits), 0);
    EXPECT_EQ(engine.physics.ColliderCount(), 0u);
}

// Eight segments of 45 degrees in a spinning ring: a probe at a fixed world point finds exactly the segment
// that the spin has turned under it, at every angle.
TEST_F(PhysicsTest, RingSegmentUnderAFixedProbeFollowsTheSpin) {
    auto& ring = Make("ring");
    for (int i = 0; i < 8; ++i) {
        auto& seg = Make("s" + std::to_string(i), &ring.GetTransform());
        auto& c = seg.AddComponent<RingSegmentCollider>();
        c.innerRadius = 0.6f;
        c.outerRadius = 1.6f;
        c.startAngle = 45.0f * static_cast<float>(i);
        c.sweepAngle = 45.0f;
    }
    const Vector3 probe{1.1f, 0, 0}; // world +x, mid-radius
    for (int step = 0; step < 360; ++step) {
        float spin = static_cast<float>(step) + 0.5f; // never exactly on a boundary
        ring.GetTransform().SetLocalEulerAngles({0, spin, 0});
        ASSERT_EQ(Physics::OverlapSphere(probe, 0.005f, hits), 1) << spin;
        // Turning the ring by +spin about y moves local angle a (from +x towards +z) to world angle a - spin.
        int expected = static_cast<int>(std::fmod(spin, 360.0f) / 45.0f) % 8;
        ASSERT_EQ(hits[0]->Object().name, "s" + std::to_string(expected)) << spin;
    }
    // The hole in the middle and the space above are empty.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f, hits), 0);
    EXPECT_EQ(Physics::OverlapSphere({1.1f, 0.3f, 0}, 0.1f, hits), 0);
}

TEST_F(PhysicsTest, PropertyBlockOverridesTheMaterialColourOfOneRenderer) {
    Material normal("Default", Color(1, 1, 1));
    auto& a = Make("a").AddComponent<MeshRenderer>();
    auto& b = Make("b").AddComponent<MeshRenderer>();
    a.material = b.material = &normal;
    MaterialPropertyBlock block;
    a.GetPropertyBlock(block);
    block.SetColor("_Color", Color(1, 0, 0));
    a.SetPropertyBlock(block);
    EXPECT_EQ(a.EffectiveColor(), Color(1, 0, 0));
    EXPECT_EQ(b.EffectiveColor(), Color(1, 1, 1));
    a.ClearPropertyBlock();
    EXPECT_FALSE(a.HasPropertyBlock());
    EXPECT_EQ(a.EffectiveColor(), Color(1, 1, 1));
}

} // namespace

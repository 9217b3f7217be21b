#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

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

// The squared distance to a ring segment the way it was first written: the point's angle by arc tangent,
// wrapped into the sweep with fmod. The edge-side test must give the same answer.
float ArcTangentSqrDistance(const RingSegmentCollider& c, Vector3 local) {
    Vector3 p = local - c.axisCenter;
    float dy = std::max(0.0f, std::fabs(p.y) - c.height * 0.5f);
    float rho = std::sqrt(p.x * p.x + p.z * p.z);
    float rel = std::fmod(std::atan2(p.z, p.x) * RAD2DEG - c.startAngle, 360.0f);
    if (rel < 0) {
        rel += 360.0f;
    }
    float dxz2;
    if (rel <= c.sweepAngle) {
        float dr =
            rho < c.innerRadius ? c.innerRadius - rho : (rho > c.outerRadius ? rho - c.outerRadius : 0.0f);
        dxz2 = dr * dr;
    } else {
        auto edge = [&](float deg) {
            float ex = std::cos(deg * DEG2RAD), ez = std::sin(deg * DEG2RAD);
            float ax = ex * c.innerRadius, az = ez * c.innerRadius;
            float vx = ex * c.outerRadius - ax, vz = ez * c.outerRadius - az;
            float len2 = vx * vx + vz * vz;
            float t = len2 > 0 ? math::Clamp01(((p.x - ax) * vx + (p.z - az) * vz) / len2) : 0.0f;
            float cx = ax + vx * t - p.x, cz = az + vz * t - p.z;
            return cx * cx + cz * cz;
        };
        dxz2 = std::min(edge(c.startAngle), edge(c.startAngle + c.sweepAngle));
    }
    return dxz2 + dy * dy;
}

TEST_F(PhysicsTest, RingSegmentDistanceFromEdgeSidesMatchesTheArcTangent) {
    auto& c = Make("segment").AddComponent<RingSegmentCollider>();
    c.axisCenter = {-1.075f, 0.1f, 0.3f};
    // Narrow and wide sweeps, half and whole turns, none, and start angles in every quarter and beyond.
    const float sweeps[][2] = {{0, 45},      {-15, 30},  {100, 90}, {170, 180}, {-200, 181},
                               {30, 300},    {-90, 359}, {0, 360},  {45, 400},  {10, 0},
                               {720.5f, 60}, {-30, -5},  {265, 179}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-2.5f, 2.5f);
    for (const auto& [start, sweep] : sweeps) {
        // Changed in place after the first query, as a designer may: the edges must follow.
        c.startAngle = start;
        c.sweepAngle = sweep;
        for (int i = 0; i < 4000; ++i) {
            Vector3 local{coordinate(random) + c.axisCenter.x, coordinate(random) * 0.2f,
                          coordinate(random) + c.axisCenter.z};
            float expected = ArcTangentSqrDistance(c, local);
            // Only a point within rounding of an edge line may fall on the other side of it, where both
            // sides give the same distance.
            ASSERT_NEAR(c.SqrDistanceLocal(local), expected, 1e-5f * (1 + expected))
                << "start " << start << " sweep " << sweep << " at " << local.x << "," << local.y << ","
                << local.z;
        }
    }
}

// The exact test of each shape in its object's space, with nothing in front of it.
bool ExactlyOverlaps(const Collider& c, Vector3 center, float r) {
    const Transform& t = c.GetTransform();
    Vector3 local = t.InverseTransformPoint(center);
    Vector3 s = t.LossyScale();
    float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    float lr = largest > 0 ? r / largest : r;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        Vector3 h = box->size * 0.5f;
        Vector3 d = local - box->center;
        Vector3 closest{math::Clamp(d.x, -h.x, h.x), math::Clamp(d.y, -h.y, h.y),
                        math::Clamp(d.z, -h.z, h.z)};
        return (d - closest).SqrMagnitude() <= lr * lr;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        float sum = sphere->radius + lr;
        return (local - sphere->center).SqrMagnitude() <= sum * sum;
    }
    return static_cast<const RingSegmentCollider&>(c).SqrDistanceLocal(local) <= lr * lr;
}

// Shapes of every kind, tilted, scaled unevenly (mirrored and flattened too) and nested, probed all around
// their edges: the quick look at heights that spares the exact test must never turn a touch into a miss.
TEST_F(PhysicsTest, HeightPreCheckNeverChangesAnAnswer) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1, 1);
    auto& stack = Make("stack");
    stack.GetTransform().SetLocalEulerAngles({12, 30, -8});
    stack.GetTransform().SetLocalScale({1.3f, 0.7f, 1});
    std::vector<Collider*> all;
    for (int i = 0; i < 60; ++i) {
        auto& o = Make("o" + std::to_string(i), i % 2 == 0 ? &stack.GetTransform() : nullptr);
        Transform& t = o.GetTransform();
        t.SetLocalPosition({unit(random) * 3, static_cast<float>(i) * 0.25f, unit(random) * 3});
        t.SetLocalEulerAngles({unit(random) * 90, unit(random) * 180, unit(random) * 90});
        const Vector3 scales[] = {{1, 1, 1}, {2, 0.5f, 1}, {-1, 1, 1.5f}, {1, 0, 1}, {0.3f, 0.3f, 0.3f}};
        t.SetLocalScale(scales[i % 5]);
        if (i % 3 == 0) {
            auto& c = o.AddComponent<BoxCollider>();
            c.center = {unit(random), unit(random), unit(random)};
            c.size = {1 + unit(random), 0.5f + unit(random) * 0.4f, 1};
            all.push_back(&c);
        } else if (i % 3 == 1) {
            auto& c = o.AddComponent<SphereCollider>();
            c.center = {unit(random), unit(random), 0};
            c.radius = 0.6f;
            all.push_back(&c);
        } else {
            auto& c = o.AddComponent<RingSegmentCollider>();
            c.axisCenter = {-1.075f, unit(random) * 0.2f, 0};
            c.startAngle = unit(random) * 180;
            c.sweepAngle = 30 + 40 * std::fabs(unit(random));
            all.push_back(&c);
        }
    }
    int touches = 0;
    for (int q = 0; q < 20000; ++q) {
        const Collider& near = *all[static_cast<std::size_t>(q) % all.size()];
        Vector3 center =
            near.GetTransform().Position() + Vector3{unit(random), unit(random), unit(random)} * 2.5f;
        float r = 0.05f + 0.5f * std::fabs(unit(random));
        std::vector<Collider*> expected;
        for (Collider* c : all) {
            if (ExactlyOverlaps(*c, center, r)) {
                expected.push_back(c);
            }
        }
        Physics::OverlapSphere(center, r, hits);
        ASSERT_EQ(hits, expected) << "query " << q;
        touches += static_cast<int>(hits.size());
    }
    // Enough touches and misses on every side for the comparison to mean something.
    EXPECT_GT(touches, 5000);
    EXPECT_LT(touches, 20000 * 4);
}

// The queries report in creation order, however often colliders are switched off and on, their objects
// deactivated or destroyed, and new ones made.
TEST_F(PhysicsTest, FindsCollidersInCreationOrderAcrossSwitchesAndDestroys) {
    auto& a = Make("a");
    auto& b = Make("b");
    auto& c = Make("c");
    auto& ca = a.AddComponent<SphereCollider>();
    auto& cb = b.AddComponent<SphereCollider>();
    auto& cc = c.AddComponent<SphereCollider>();
    auto found = [&] {
        Physics::OverlapSphere({0, 0, 0}, 0.1f, hits);
        return hits;
    };
    EXPECT_EQ(found(), (std::vector<Collider*>{&ca, &cb, &cc}));
    ca.SetEnabled(false);
    cc.SetEnabled(false);
    EXPECT_EQ(found(), (std::vector<Collider*>{&cb}));
    cc.SetEnabled(true);
    ca.SetEnabled(true);
    b.SetActive(false);
    EXPECT_EQ(found(), (std::vector<Collider*>{&ca, &cc}));
    b.SetActive(true);
    EXPECT_EQ(found(), (std::vector<Collider*>{&ca, &cb, &cc}));
    engine.Destroy(b);
    engine.Frame();
    auto& cd = Make("d").AddComponent<SphereCollider>();
    EXPECT_EQ(found(), (std::vector<Collider*>{&ca, &cc, &cd}));
    // Made inactive, counted from its first activation on, still in the place of its creation.
    auto& e = Make("e", nullptr, false);
    auto& ce = e.AddComponent<SphereCollider>();
    ca.SetEnabled(false);
    e.SetActive(true);
    ca.SetEnabled(true);
    EXPECT_EQ(found(), (std::vector<Collider*>{&ca, &cc, &cd, &ce}));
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

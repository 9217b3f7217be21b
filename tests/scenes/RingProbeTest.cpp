// The ball's obstacle probe against the real ring templates: a sphere of 0.1 at the ball's place in front of
// the pillar, swept through every spin angle of the tower.
#include <cmath>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "framework/Tween.h"
#include "game/Platform.h"
#include "scenes/RingTemplates.h"

using namespace engine;
using ringfall::Platform;
using ringfall::RingShape;

namespace {

class RingProbeTest : public ::testing::TestWithParam<int> {
protected:
    RingProbeTest() : engine(std::make_unique<FixedClock>()) {
        engine.log.echo = false;
        ringfall::Tween::Init();
    }

    bool ProbeFindsObstacle(Vector3 at) {
        Physics::OverlapSphere(at, 0.1f, hits);
        for (Collider* c : hits) {
            if (c->Object().CompareTag("Obstacle")) {
                return true;
            }
        }
        return false;
    }

    Engine engine;
    Material normal{"Platform"};
    Material obstacle{"Obstacle"};
    std::vector<Collider*> hits;
};

TEST_P(RingProbeTest, FindsTheObstacleUnderTheBallAtEverySpinAngle) {
    const int segments = GetParam();
    auto& container = engine.CreateObject("Platforms");
    SceneObject& ringObject =
        ringfall::MakeRingTemplate("ring", segments).Instantiate(&container.GetTransform());
    Platform& ring = *ringObject.GetComponent<Platform>();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(segments), 0);
    bytes[0] = bytes[1] = 1; // a run of two obstacles
    bytes[static_cast<std::size_t>(segments / 2)] = 1;
    ring.Init(7, bytes, Color::White(), 0.5f, &normal, &obstacle);
    // Ring 7 of a tower: at 3.5 up, turned 35 degrees in the container.
    ringObject.GetTransform().SetPosition({0, 3.5f, 0});
    ringObject.GetTransform().SetLocalRotation(Quaternion::Euler(0, 35, 0));

    const Vector3 ball{0, 3.5f, -RingShape::MID_RADIUS}; // in front of the pillar, towards the camera
    const float ballAngle = std::atan2(ball.z, ball.x) * RAD2DEG;
    const float sweep = 360.0f / static_cast<float>(segments);
    // Half the probe's angular reach at the mid radius, and a margin for rounding.
    const float reach = std::asin(0.1f / RingShape::MID_RADIUS) * RAD2DEG + 0.05f;
    int checked = 0;
    for (int step = 0; step < 720; ++step) {
        float spin = static_cast<float>(step) * 0.5f;
        container.GetTransform().SetLocalRotation(Quaternion::Euler(0, spin, 0));
        // The ring's local angle now under the ball (turning by b moves local angle a to a - b).
        float local = std::fmod(ballAngle + spin + 35.0f + 720.0f, 360.0f);
        float within = std::fmod(local, sweep);
        if (within < reach || within > sweep - reach) {
            continue; // the probe touches two segments here
        }
        auto segment = static_cast<std::size_t>(local / sweep);
        ASSERT_EQ(ProbeFindsObstacle(ball), bytes[segment] == 1)
            << "spin " << spin << ", segment " << segment;
        ++checked;
    }
    EXPECT_GT(checked, 400); // most angles are well inside one segment

    // Smashed: the disabled colliders are never found, at any angle.
    ring.DestructObject();
    for (int step = 0; step < 360; ++step) {
        container.GetTransform().SetLocalRotation(Quaternion::Euler(0, static_cast<float>(step), 0));
        ASSERT_EQ(Physics::OverlapSphere(ball, 0.1f, hits), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(RingTypes, RingProbeTest, ::testing::Values(8, 10, 12));

} // namespace

// A smashed ring's flight and the pillar, frame by frame: each segment moves linearly on scaled time,
// sideways to ten units from the ring's centre (give or take the drawn offset) and up ten units over a
// second, and turns to its drawn rotation in the first 0.4 s; the pillar keeps the size the level controller
// gave it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "PlayFixture.h"
#include "engine/Collider.h"

namespace scenario {
namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr int FPS = 60;
constexpr int FLIGHT_FRAMES = 60; // 1.0 s
constexpr int TURN_FRAMES = 24;   // 0.4 s

// The same rotation, whichever sign its quaternion carries.
float RotationGap(Quaternion a, Quaternion b) {
    return 1.0f - std::fabs(Quaternion::Dot(a.Normalized(), b.Normalized()));
}

TEST_F(PlayTest, ASmashedRingsSegmentsFlyLinearlyAndThePillarKeepsItsSize) {
    const std::string n = "00000000";
    Play({n, n, n, n, n});
    ringfall::Platform& ring = *Tower().NextPlatform();
    const std::size_t parts = ring.platformParts.size();
    engine::Transform& pillar = *Tower().pillarTransform;
    auto expectPillar = [&pillar](int frame) {
        EXPECT_EQ(pillar.LocalScale(), Vector3(1, 5, 1)) << "frame " << frame;
        EXPECT_EQ(pillar.LocalPosition(), Vector3(0, 4, 0)) << "frame " << frame;
    };

    Press();
    Through(6); // the ball lands on the top ring and smashes it
    ASSERT_FALSE(ring.platformColliders[0]->Enabled());
    Release();
    const float centreX = ring.GetTransform().Position().x;
    const float centreY = ring.GetTransform().Position().y;

    // Sampled through the whole flight, from the smash's own frame (whose tween pass already advances the
    // new tweens by its full step): x and y at their linear place, the turn a linear blend that ends at
    // 0.4 s and holds. The ring switches itself off as the moves end.
    std::vector<std::vector<Vector3>> positions(parts);
    std::vector<std::vector<Quaternion>> turns(parts);
    // The last step lands on 1.0 s or, with the frame steps summed in float, one frame later: the ring is
    // off by then and the segments hold their end values.
    for (int k = 0; k <= FLIGHT_FRAMES; ++k) {
        if (k > 0) {
            Frames(1);
        }
        expectPillar(k);
        if (k < FLIGHT_FRAMES - 1 || k == FLIGHT_FRAMES) {
            EXPECT_EQ(ring.Object().ActiveSelf(), k < FLIGHT_FRAMES - 1) << "frame " << k;
        }
        for (std::size_t i = 0; i < parts; ++i) {
            positions[i].push_back(ring.platformParts[i]->Position());
            turns[i].push_back(ring.platformParts[i]->LocalRotation());
        }
    }
    auto elapsed = [](int k) { return std::min(1.0f, static_cast<float>(k + 1) / FPS); };
    for (std::size_t i = 0; i < parts; ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        const float targetX = positions[i].back().x;
        // Where the segment stood when it was flung: one step before the smash frame's sample.
        const float startX = (FLIGHT_FRAMES * positions[i][0].x - targetX) / (FLIGHT_FRAMES - 1);
        const float away = startX <= centreX ? -10.0f : 10.0f;
        const float offset = targetX - centreX - away;
        EXPECT_NEAR(offset, std::round(offset), 1e-3f);
        EXPECT_GE(std::round(offset), -2.0f);
        EXPECT_LE(std::round(offset), 1.0f);
        EXPECT_FLOAT_EQ(positions[i].back().y, centreY + 10.0f);

        const Quaternion from = ring.defaultRotations[i];
        const Quaternion to = turns[i][TURN_FRAMES - 1];
        EXPECT_GT(RotationGap(from, to), 1e-4f); // it turned
        const Quaternion b = Quaternion::Dot(from, to) < 0 ? Quaternion{-to.x, -to.y, -to.z, -to.w} : to;
        for (int k = 0; k <= FLIGHT_FRAMES; ++k) {
            const float t = elapsed(k);
            const Vector3 p = positions[i][static_cast<std::size_t>(k)];
            EXPECT_NEAR(p.x, startX + (targetX - startX) * t, 1e-4f) << "frame " << k;
            EXPECT_NEAR(p.y, centreY + 10.0f * t, 1e-4f) << "frame " << k;
            const float s = std::min(1.0f, t * FLIGHT_FRAMES / TURN_FRAMES);
            const Quaternion blend{from.x + (b.x - from.x) * s, from.y + (b.y - from.y) * s,
                                   from.z + (b.z - from.z) * s, from.w + (b.w - from.w) * s};
            EXPECT_LT(RotationGap(turns[i][static_cast<std::size_t>(k)], blend), 1e-5f) << "frame " << k;
        }
    }

    // Rings gone and the ball lower down, the pillar still stands as the level controller sized it.
    Frames(FPS);
    expectPillar(FLIGHT_FRAMES + FPS);
}

} // namespace
} // namespace scenario

/*
 * Exercises a ring of segments through its life: creation, painting from level bytes, reuse with
 * new bytes, smashing and the short bulge. A ring is instantiated from a template and activated,
 * which records its parts, and Init then gives it its look. The animated tests advance time
 * through the fixture's frames and read the transforms afterwards. Since a ring is used again
 * after a smash, several tests look at what Init restores and what it leaves as it was.
 */
#include <gtest/gtest.h>

#include "TowerFixture.h"
#include "framework/TweenExtensions.h"

using namespace engine;
using ringfall::Platform;

namespace {

class PlatformTest : public gametest::TowerTest {
protected:
    Platform& Spawn(int segments) {
        // Instantiated inactive, so that creation happens at the SetActive below and not earlier.
        // The returned ring has its parts but has not been through Init.
        SceneObject& o = RingTemplate(segments).Instantiate(nullptr, false);
        o.SetActive(true); // creation: the per-segment arrays are built
        return *o.GetComponent<Platform>();
    }
    // Lets a test write the bytes inline where Init takes a vector. The storage is shared, so the
    // reference is good until the next call replaces its contents; two calls in one expression
    // would show the same bytes.
    static const std::vector<std::uint8_t>& Bytes(std::initializer_list<std::uint8_t> b) {
        static std::vector<std::uint8_t> storage;
        storage = b;
        return storage;
    }
};

// Creation fills the arrays by segment index, so entry 3 of the colliders must belong to part 3.
// The stored rotations are what a smashed ring is put back to later.
TEST_F(PlatformTest, CreationRemembersEachSegmentAsAuthored) {
    Platform& ring = Spawn(5);
    ASSERT_EQ(ring.platformColliders.size(), 5u);
    ASSERT_EQ(ring.platformRenderer.size(), 5u);
    EXPECT_EQ(ring.platformColliders[3], ring.platformParts[3]->Object().GetComponent<Collider>());
    EXPECT_EQ(ring.defaultRotations[2], ring.platformParts[2]->LocalRotation());
    EXPECT_FALSE(ring.isInitted);
}

TEST_F(PlatformTest, BytesPaintNormalObstacleAndLeaveOtherValuesAlone) {
    Platform& ring = Spawn(5);
    const Color tint(0.9f, 0.1f, 0.3f, 1);
    // Three bytes for five segments: 0 paints normal, 1 paints an obstacle, 5 is neither, and the
    // last two segments have no byte.
    ring.Init(4, Bytes({0, 1, 5}), tint, 0.25f, &defaultMaterial, &obstacleMaterial);
    EXPECT_EQ(ring.platformIndex, 4);
    EXPECT_FLOAT_EQ(ring.pitchValue, 0.25f);
    EXPECT_TRUE(ring.isInitted);
    EXPECT_EQ(ring.platformRenderer[0]->material, &defaultMaterial);
    EXPECT_EQ(ring.platformRenderer[0]->EffectiveColor(), tint);
    EXPECT_EQ(ring.platformParts[0]->Object().tag, "Untagged");
    EXPECT_EQ(ring.platformRenderer[1]->material, &obstacleMaterial);
    // The tint travels in a property block, so an obstacle without one shows its material's own
    // colour.
    EXPECT_FALSE(ring.platformRenderer[1]->HasPropertyBlock());
    EXPECT_EQ(ring.platformParts[1]->Object().tag, "Obstacle");
    for (int i = 2; i < 5; ++i) { // byte 5 and the segments past the bytes: as authored
        EXPECT_EQ(ring.platformRenderer[static_cast<std::size_t>(i)]->material, nullptr) << i;
        EXPECT_EQ(ring.platformParts[static_cast<std::size_t>(i)]->Object().tag, "Untagged") << i;
    }
}

TEST_F(PlatformTest, AReusedRingTakesItsNewLookAndKeepsSegmentsItWasToldToKeep) {
    Platform& ring = Spawn(3);
    ring.Init(0, Bytes({1, 1, 0}), Color(1, 0, 0), 0, &defaultMaterial, &obstacleMaterial);
    // Read against the first Init segment by segment: 1 to 0, 1 to 2 and 0 to 1, which covers both
    // changes and the value that keeps the old look.
    ring.Init(1, Bytes({0, 2, 1}), Color(0, 1, 0), 0, &defaultMaterial, &obstacleMaterial);
    // Obstacle turned normal: default material, the new tint, untagged.
    EXPECT_EQ(ring.platformRenderer[0]->material, &defaultMaterial);
    EXPECT_EQ(ring.platformRenderer[0]->EffectiveColor(), Color(0, 1, 0));
    EXPECT_EQ(ring.platformParts[0]->Object().tag, "Untagged");
    // Byte 2 keeps the obstacle it showed before.
    EXPECT_EQ(ring.platformRenderer[1]->material, &obstacleMaterial);
    EXPECT_EQ(ring.platformParts[1]->Object().tag, "Obstacle");
    // Normal turned obstacle: loses its tint.
    EXPECT_FALSE(ring.platformRenderer[2]->HasPropertyBlock());
    EXPECT_EQ(ring.platformParts[2]->Object().tag, "Obstacle");
}

TEST_F(PlatformTest, SmashFliesApartThenSwitchesOffAndInitPutsItBackTogether) {
    Platform& ring = Spawn(8);
    ring.Init(0, Bytes({0, 0, 0, 0, 0, 0, 0, 0}), Color(1, 1, 1), 0, &defaultMaterial, &obstacleMaterial);
    frames.Step();
    ring.DestructObject();
    for (Collider* c : ring.platformColliders) {
        EXPECT_FALSE(c->Enabled());
    }
    // Frames last 1/60 s: 59 of them are about 0.983 s and two more make about 1.017 s, so the end
    // of the flight lies between the two checks.
    frames.Run(59); // short of 1.0 s
    EXPECT_TRUE(ring.Object().ActiveSelf());
    frames.Run(2); // 1.0 s, within the rounding of summed float steps
    EXPECT_FALSE(ring.Object().ActiveSelf());
    for (Transform* part : ring.platformParts) {
        EXPECT_FLOAT_EQ(part->Position().y, 10.0f);
        float x = part->Position().x;
        // The ring stands at x = 0, so a part lands 10 to one side with a spread of -2 to +1: 8 to
        // 11 on the right, -12 to -9 on the left.
        EXPECT_TRUE((x >= 7.999f && x <= 11.001f) || (x <= -8.999f && x >= -12.001f)) << x;
    }

    // The ring switched itself off at the end of the smash, so whoever reuses it has to switch it
    // on again.
    ring.Object().SetActive(true);
    // One byte for eight segments, yet all eight must be back in place with their colliders on:
    // the reset does not depend on how many bytes are given.
    ring.Init(0, Bytes({0}), Color(1, 1, 1), 0, &defaultMaterial, &obstacleMaterial);
    for (std::size_t i = 0; i < ring.platformParts.size(); ++i) {
        EXPECT_EQ(ring.platformParts[i]->LocalPosition(), ring.defaultPositions[i]);
        EXPECT_EQ(ring.platformParts[i]->LocalRotation(), ring.defaultRotations[i]);
        EXPECT_TRUE(ring.platformColliders[i]->Enabled());
    }
}

TEST_F(PlatformTest, SegmentsFlyAwayFromTheCentreAndOneExactlyAtItGoesLeft) {
    Platform& ring = Spawn(4);
    // The centre is moved off the origin, so a direction taken from the sign of the world x would
    // send segments the wrong way.
    ring.GetTransform().SetPosition({3, 0, 0});
    ring.Init(0, Bytes({0, 0, 0, 0}), Color(1, 1, 1), 0, &defaultMaterial, &obstacleMaterial);
    // Segment 0 sits right of the centre, segment 2 left; segments 1 and 3 are put exactly on it.
    ring.platformParts[1]->SetPosition({3, 0, 1});
    ring.platformParts[3]->SetPosition({3, 0, -1});
    ring.DestructObject();
    frames.Run(60);
    auto landed = [&](int i) { return ring.platformParts[static_cast<std::size_t>(i)]->Position().x; };
    // Right-hand landings run from 3 + 10 - 2 = 11 to 3 + 10 + 1 = 14, left-hand ones from -9 to
    // -6, with a small allowance for rounding.
    EXPECT_GE(landed(0), 3.0f + 10.0f - 2.0f - 1e-3f);
    EXPECT_LE(landed(0), 3.0f + 10.0f + 1.0f + 1e-3f);
    for (int i : {1, 2, 3}) {
        EXPECT_GE(landed(i), 3.0f - 10.0f - 2.0f - 1e-3f) << i;
        EXPECT_LE(landed(i), 3.0f - 10.0f + 1.0f + 1e-3f) << i;
    }
}

TEST_F(PlatformTest, VibratesOnlyOnAndroid) {
    Platform& ring = Spawn(2);
    ring.Init(0, Bytes({0, 0}), Color(1, 1, 1), 0, &defaultMaterial, &obstacleMaterial);
    ring.DestructObject();
    // The fixture's device counts vibrations, and a smash in this run must add none.
    EXPECT_EQ(device.VibrationCount(), 0u);
}

TEST_F(PlatformTest, BulgeWidensThenReturnsAndKeepsItsHeight) {
    Platform& ring = Spawn(2);
    ring.ScalePlatform();
    // Both start at the resting scale, so they move only if the ring really shrinks or widens.
    float lowest = 1, highest = 1;
    // 25 frames are about 0.42 s, enough for the bulge to go out and come back, as the last check
    // needs the scale at rest.
    for (int i = 0; i < 25; ++i) {
        frames.Step();
        Vector3 s = ring.GetTransform().LocalScale();
        lowest = std::min(lowest, s.x);
        highest = std::max(highest, s.x);
        EXPECT_FLOAT_EQ(s.y, 1.0f);
        EXPECT_FLOAT_EQ(s.x, s.z);
    }
    EXPECT_LT(lowest, 1.0f);   // the back-in curve first pulls in
    EXPECT_GT(highest, 1.35f); // then widens towards 1.4
    EXPECT_FLOAT_EQ(ring.GetTransform().LocalScale().x, 1.0f);
}

} // namespace

/*
 * Checks how a camera maps world points to the 1080 by 1920 reference screen and back, and which
 * camera Camera::Main picks. Screen points carry the depth along the view in z, which the way back
 * needs to find the world point again.
 */
#include "engine/Camera.h"

#include <cmath>
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class CameraTest : public EngineTest {
protected:
    Camera& MakeCamera(const std::string& name, const std::string& tag = "MainCamera") {
        auto& o = Make(name);
        o.tag = tag;
        return o.AddComponent<Camera>();
    }
};

void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Looking along +z from the origin at a depth of 10: the frustum's edges land on the reference screen's
// edges.
TEST_F(CameraTest, ProjectionsPutTheFrustumEdgesOnTheScreenEdges) {
    Camera& cam = MakeCamera("cam");
    // Half the field of view gives half the height: tan(30°) * 10 is about 5.77, and times the
    // aspect of 0.5625 the half width is about 3.25.
    float halfHeight = std::tan(30 * DEG2RAD) * 10; // field of view 60
    float aspect = 1080.0f / 1920.0f;
    ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {540, 960, 10});
    ExpectNear(cam.WorldToScreenPoint({0, halfHeight, 10}), {540, 1920, 10});
    ExpectNear(cam.WorldToScreenPoint({-halfHeight * aspect, -halfHeight, 10}), {0, 0, 10});

    cam.orthographic = true;
    // The size is half the visible height, so the right edge lies at 5 * 0.5625 = 2.8125.
    cam.orthographicSize = 5;
    ExpectNear(cam.WorldToScreenPoint({5 * aspect, 5, 3}), {1080, 1920, 3});
    ExpectNear(cam.WorldToScreenPoint({5 * aspect, 5, 30}), {1080, 1920, 30}); // depth plays no part
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -1}).z, 0);                        // behind
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreenForAPlacedCamera) {
    Camera& cam = MakeCamera("cam");
    cam.GetTransform().SetPosition({1, 7, -6});
    cam.GetTransform().SetEulerAngles({35, 20, 0});
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        Vector3 world{0.5f, 2, 1};
        Vector3 screen = cam.WorldToScreenPoint(world);
        EXPECT_GT(screen.z, 0);
        ExpectNear(cam.ScreenToWorldPoint(screen), world, 1e-3f);
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    MakeCamera("ui", "Untagged");
    Camera& first = MakeCamera("first");
    Camera& second = MakeCamera("second");
    EXPECT_EQ(Camera::Main(), &first);
    // An inactive object and a disabled component each take a camera out of the choice, and the
    // next tagged one follows.
    first.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Enabled again first, so that the null at the end comes from the destruction and not from the
    // disabling above.
    second.SetEnabled(true);
    engine.Destroy(second.Object());
    engine.Frame();
    EXPECT_EQ(Camera::Main(), nullptr);
}

} // namespace

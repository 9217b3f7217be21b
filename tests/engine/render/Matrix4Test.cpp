// The renderer's matrices must put things exactly where the engine's own transform and camera maths do:
// what the player sees and what the game computes (hits, screen points) would drift apart otherwise.
#include "engine/render/Matrix4.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "tests/engine/EngineFixture.h"

namespace {

using engine::Matrix4;
using engine::Quaternion;
using engine::Vector3;

// Each axis gets its own absolute tolerance, so a failure shows which coordinate is off. An
// absolute `eps` suits the points used here, which lie within a few units of the origin.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class RenderMatrixTest : public enginetest::EngineTest {};

// The matrix is built from the child's world position, rotation and scale, then compared with what
// the transform itself does to the same local points.
TEST_F(RenderMatrixTest, TrsPlacesPointsLikeTheTransformHierarchy) {
    struct Case {
        Vector3 parentPosition, parentEuler, parentScale, localPosition, localEuler, localScale;
    };
    // A TRS matrix cannot hold shear, so the cases avoid it: the parent's scale is uniform, or
    // differs along y alone while the child turns about y.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
        {{0, 0, 0}, {0, 90, 0}, {1, 0.5f, 1}, {1.2f, 0, 0}, {0, -30, 0}, {1, 1, 1}},
        {{3, -1, 2}, {10, 20, 30}, {2, 2, 2}, {0.5f, 1, -1}, {-40, 15, 5}, {0.5f, 3, 1}},
    };
    // The origin checks the translation by itself, the unit x point adds one scaled and rotated
    // axis, and the last point mixes all three.
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -0.7f, 1.1f}};
    for (const Case& c : cases) {
        auto& parent = Make("Parent");
        parent.GetTransform().SetLocalPosition(c.parentPosition);
        parent.GetTransform().SetLocalEulerAngles(c.parentEuler);
        parent.GetTransform().SetLocalScale(c.parentScale);
        auto& child = Make("Child", &parent.GetTransform());
        engine::Transform& t = child.GetTransform();
        t.SetLocalPosition(c.localPosition);
        t.SetLocalEulerAngles(c.localEuler);
        t.SetLocalScale(c.localScale);
        // World values are needed here, not the local ones set above: the matrix has no parent to
        // multiply with.
        Matrix4 m = Matrix4::TRS(t.Position(), t.Rotation(), t.LossyScale());
        for (Vector3 p : points) {
            ExpectNear(m.MultiplyPoint(p), t.TransformPoint(p));
        }
    }
}

TEST_F(RenderMatrixTest, ProjectionLandsWhereTheCameraSaysAndSpansTheDepthRange) {
    auto& object = Make("Camera");
    object.GetTransform().SetPosition({0, 2, -5.3f});
    object.GetTransform().SetLocalEulerAngles({22, 15, 0});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.fieldOfView = 50;
    for (bool orthographic : {false, true}) {
        camera.orthographic = orthographic;
        const engine::Transform& t = object.GetTransform();
        Matrix4 projection = orthographic ? Matrix4::Orthographic(camera.orthographicSize, camera.Aspect(),
                                                                  camera.nearClipPlane, camera.farClipPlane)
                                          : Matrix4::Perspective(camera.fieldOfView, camera.Aspect(),
                                                                 camera.nearClipPlane, camera.farClipPlane);
        // The view applies first, then the projection, so the order of this product matters.
        Matrix4 viewProjection = projection * Matrix4::View(t.Position(), t.Rotation());
        for (Vector3 world : {Vector3{0, 0, -1.075f}, Vector3{1.5f, -3, 2}, Vector3{-0.4f, 4, 0}}) {
            Vector3 screen = camera.WorldToScreenPoint(world);
            Vector3 ndc = viewProjection.MultiplyPoint(world);
            // Maps -1..1 to pixels: x = 0 gives half of `pixelWidth`. Neither axis is flipped, and
            // the tolerance is a twentieth of a pixel.
            EXPECT_NEAR((ndc.x + 1) * 0.5f * camera.pixelWidth, screen.x, 0.05f) << orthographic;
            EXPECT_NEAR((ndc.y + 1) * 0.5f * camera.pixelHeight, screen.y, 0.05f) << orthographic;
        }
        // Depth runs from -1 on the near plane to +1 on the far one, along the view axis.
        Vector3 forward = t.Forward();
        EXPECT_NEAR(viewProjection.MultiplyPoint(t.Position() + forward * camera.nearClipPlane).z, -1, 1e-3f);
        EXPECT_NEAR(viewProjection.MultiplyPoint(t.Position() + forward * camera.farClipPlane).z, 1, 1e-3f);
    }
}

} // namespace

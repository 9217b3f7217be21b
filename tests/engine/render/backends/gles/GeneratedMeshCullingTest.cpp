// The game's generated meshes with back faces culled: every triangle winds counter-clockwise seen from the
// side its normals point to, and drawn from any side a mesh covers exactly the pixels its double-sided copy
// covers, so culling loses no face.
#include <GLES3/gl3.h>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/backends/gles/EglOffscreenContext.h"
#include "engine/render/backends/gles/GlesFramebuffer.h"
#include "engine/render/backends/gles/GlesRenderer.h"
#include "scenes/Meshes.h"
#include "scenes/RingTemplates.h"

namespace {

using engine::Color;
using engine::Vector3;

struct NamedMesh {
    std::string name;
    std::shared_ptr<const engine::Mesh> mesh;
};

std::vector<NamedMesh> GeneratedMeshes() {
    std::vector<NamedMesh> all{{"ball", ringfall::MakeSphereMesh(0.22f)},
                               {"shard (drawn large)", ringfall::MakeSphereMesh(0.8f, 6, 4)},
                               {"pillar", ringfall::MakeCylinderMesh(0.5f, -1.0f, 0.0f)}};
    for (int segments = 2; segments <= 12; ++segments) {
        all.push_back(
            {"ring segment of " + std::to_string(segments), ringfall::MakeRingSegmentMesh(segments)});
    }
    return all;
}

// In the left-handed world (+x right, +y up, +z away from the viewer), a triangle that winds
// counter-clockwise on the screen has the right-handed cross product of its edges pointing away from the
// viewer: against the normal of a face that looks at it.
TEST(GeneratedMeshWinding, EveryTriangleFacesTheWayItsNormalsPoint) {
    for (const NamedMesh& m : GeneratedMeshes()) {
        const engine::Mesh& mesh = *m.mesh;
        ASSERT_EQ(mesh.indices.size() % 3, 0u) << m.name;
        int wrong = 0;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const auto& a = mesh.vertices[mesh.indices[t]];
            const auto& b = mesh.vertices[mesh.indices[t + 1]];
            const auto& c = mesh.vertices[mesh.indices[t + 2]];
            Vector3 cross = Vector3::Cross(b.position - a.position, c.position - a.position);
            Vector3 normal = a.normal + b.normal + c.normal;
            if (cross.Magnitude() < 1e-7f) {
                continue; // a sphere's pole: no area, never drawn
            }
            wrong += Vector3::Dot(cross, normal) < 0 ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << m.name << ": triangles wound clockwise";
    }
}

class GeneratedMeshCullingTest : public ::testing::Test {
protected:
    static constexpr int SIZE = 64;

    void SetUp() override {
        std::string error;
        if (!context.Create(error)) {
            GTEST_SKIP() << "no offscreen OpenGL ES 3 context on this machine: " << error;
        }
        ASSERT_TRUE(renderer.Initialise(error)) << error;
        ASSERT_TRUE(target.Create(SIZE, SIZE, error)) << error;
        engine.log.echo = false;
        auto& cameraObject = engine.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->backgroundColor = Color::Black();
        auto& object = engine.CreateObject("Shown");
        shown = &object.AddComponent<engine::MeshRenderer>();
        shown->material = &white;
    }

    // The pixels the mesh covers, seen from `eye` looking at the origin.
    std::vector<bool> Coverage(const engine::Mesh& mesh, Vector3 eye) {
        camera->GetTransform().SetPosition(eye);
        const Vector3 forward = (-eye).Normalized();
        camera->GetTransform().SetEulerAngles(
            {std::asin(-forward.y) * engine::RAD2DEG, std::atan2(forward.x, forward.z) * engine::RAD2DEG, 0});
        shown->mesh = &mesh;
        list.Collect(engine, 1.0f);
        target.Bind();
        renderer.Draw(list, SIZE, SIZE);
        target.ReadRgb24(pixels);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<bool> covered(SIZE * SIZE);
        for (std::size_t i = 0; i < covered.size(); ++i) {
            covered[i] = pixels[i * 3] + pixels[i * 3 + 1] + pixels[i * 3 + 2] > 0;
        }
        return covered;
    }

    engine::EglOffscreenContext context;
    engine::GlesRenderer renderer;
    engine::GlesFramebuffer target;
    engine::RenderList list;
    std::vector<std::uint8_t> pixels;
    engine::Material white{"White", Color::White()};
    engine::Engine engine{std::make_unique<engine::FixedClock>(1.0 / 60.0)};
    engine::Camera* camera = nullptr;
    engine::MeshRenderer* shown = nullptr;
};

TEST_F(GeneratedMeshCullingTest, CulledMeshesCoverWhatTheirDoubleSidedCopiesCover) {
    const std::vector<Vector3> eyes{{0, 0, -4}, {0, 3, -3}, {3, -2, 1}, {-2, -3, -2}, {0.5f, 4, 0.5f}};
    for (const NamedMesh& m : GeneratedMeshes()) {
        engine::Mesh doubleSided = *m.mesh;
        for (std::size_t t = 0; t < m.mesh->indices.size(); t += 3) {
            for (std::size_t k : {t, t + 2, t + 1}) {
                doubleSided.indices.push_back(m.mesh->indices[k]);
            }
        }
        for (Vector3 eye : eyes) {
            std::vector<bool> culled = Coverage(*m.mesh, eye);
            std::vector<bool> whole = Coverage(doubleSided, eye);
            int covered = 0, lost = 0;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                covered += whole[i] ? 1 : 0;
                lost += whole[i] && !culled[i] ? 1 : 0;
            }
            EXPECT_GT(covered, 20) << m.name << " is in view";
            EXPECT_EQ(lost, 0) << m.name << " seen from " << eye.x << "," << eye.y << "," << eye.z;
        }
    }
}

} // namespace

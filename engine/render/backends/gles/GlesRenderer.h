// Draws a RenderList with OpenGL ES 3.0 into the bound framebuffer: lit meshes, camera-facing particle
// quads blended on top, then the UI rectangles. Needs a current GLES 3 context for its whole life.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderList.h"

namespace engine {

class GlesRenderer {
public:
    GlesRenderer() = default;
    ~GlesRenderer();
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // Compiles the shaders and makes the shared buffers; false with the reason when the context cannot.
    bool Initialise(std::string& error);
    // One frame into the framebuffer bound now, over a viewport of `width` x `height` pixels.
    void Draw(const RenderList& list, int width, int height);

private:
    struct GpuMesh {
        unsigned vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        std::size_t vertexCount = 0;
    };
    struct MeshProgram {
        unsigned id = 0;
        int viewProjection = -1, model = -1, inverseScale = -1, color = -1, lightDirection = -1,
            cameraPosition = -1;
    };
    struct ParticleProgram {
        unsigned id = 0;
        int viewProjection = -1;
    };
    struct UiProgram {
        unsigned id = 0;
        int rect = -1, color = -1;
    };

    const GpuMesh& Upload(const Mesh& mesh);
    void DrawMeshes(const RenderList& list);
    void DrawParticles(const RenderList& list);
    void DrawUi(const RenderList& list);
    void Release();

    bool ready = false;
    MeshProgram meshProgram;
    ParticleProgram particleProgram;
    UiProgram uiProgram;
    // Each mesh is uploaded once, on first sight; meshes live as long as the content that made them.
    std::unordered_map<const Mesh*, GpuMesh> gpuMeshes;
    unsigned particleArray = 0, particleBuffer = 0, particleIndices = 0;
    std::size_t particleCapacity = 0; // quads the buffers hold
    std::vector<float> particleVertices;
    unsigned uiArray = 0, uiBuffer = 0;
};

} // namespace engine

// Draws a RenderList with OpenGL ES 3.0 into the bound framebuffer: the UI of backdrop canvases (negative
// sorting order), lit meshes, camera-facing particle quads blended on top, then the rest of the UI above the
// world: plain rectangles, textures and glyphs in the list's order. Needs a current GLES 3 context for its
// whole life.
#pragma once

#include <cstdint>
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
    // Forgets every GL object without deleting it: for when its context is gone, where deleting by name
    // could hit another context's objects.
    void Abandon();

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
    struct QuadProgram {
        unsigned id = 0;
        int texture = -1, coverage = -1;
    };
    // A texture on the GPU and what was last given to it.
    struct GpuTexture {
        unsigned id = 0;
        std::uint32_t version = 0;
        int width = 0, height = 0, format = -1, wrap = -1, filter = -1;
        bool mipmaps = false;
        std::uint64_t lastUsed = 0;
    };

    const GpuMesh& Upload(const Mesh& mesh);
    void DrawMeshes(const RenderList& list);
    void DrawParticles(const RenderList& list);
    // Draws ui rects [begin, end); `quad` counts the textured quads before `begin` in the shared buffer.
    void DrawUi(const RenderList& list, std::size_t begin, std::size_t end, std::size_t& quad);
    void FillQuads(const RenderList& list);
    unsigned TextureFor(const Texture& texture);
    unsigned AtlasFor(const Font& font);
    void ReleaseUnusedTextures();
    void Release();

    bool ready = false;
    MeshProgram meshProgram;
    ParticleProgram particleProgram;
    UiProgram uiProgram;
    QuadProgram quadProgram;
    // Each mesh is uploaded once, on first sight; meshes live as long as the content that made them.
    std::unordered_map<const Mesh*, GpuMesh> gpuMeshes;
    unsigned particleArray = 0, particleBuffer = 0, particleIndices = 0;
    std::size_t particleCapacity = 0; // quads the buffers hold
    std::vector<float> particleVertices;
    unsigned uiArray = 0, uiBuffer = 0;
    // Textured UI quads (raw images and glyphs) of one frame, uploaded together and drawn in runs that share
    // a texture.
    unsigned quadArray = 0, quadBuffer = 0, quadIndices = 0;
    std::size_t quadCapacity = 0;
    std::vector<float> quadVertices;
    // By address; the texture's version (unique across all textures) tells a changed or a new texture.
    std::unordered_map<const Texture*, GpuTexture> textures;
    // By font id, which no later font reuses.
    std::unordered_map<std::uint64_t, GpuTexture> atlases;
    std::uint64_t frames = 0;
};

} // namespace engine

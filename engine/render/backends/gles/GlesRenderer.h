// Draws a RenderList with OpenGL ES 3.0 into the bound framebuffer: the UI of backdrop canvases (negative
// sorting order), lit meshes (one instanced draw per batch of the list, back faces culled), camera-facing
// particle quads blended on top, then the rest of the UI above the world: plain rectangles, textures and
// glyphs in the list's order, in runs that share a texture. Needs a current GLES 3 context for its whole
// life.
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

    // What the last Draw cost: GL draw calls of every kind, and the mesh instances they drew.
    struct Stats {
        int drawCalls = 0;
        int instances = 0;
    };
    const Stats& LastFrameStats() const { return stats; }
    // Meshes with buffers on the GPU now.
    std::size_t CachedMeshes() const { return gpuMeshes.size(); }

private:
    struct GpuMesh {
        unsigned vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        std::uint64_t meshId = 0; // of the mesh uploaded: another one at the same address is uploaded anew
        std::uint64_t lastUsed = 0;
    };
    struct MeshProgram {
        unsigned id = 0;
        int viewProjection = -1, lightDirection = -1, cameraPosition = -1, surface = -1, fogColor = -1,
            fog = -1;
    };
    struct ParticleProgram {
        unsigned id = 0;
        int viewProjection = -1;
    };
    struct QuadProgram {
        unsigned id = 0;
        int texture = -1;
    };
    // A texture on the GPU and what was last given to it.
    struct GpuTexture {
        unsigned id = 0;
        std::uint32_t version = 0;
        int width = 0, height = 0, format = -1, wrap = -1, filter = -1;
        bool mipmaps = false;
        std::uint64_t lastUsed = 0;
    };

    GpuMesh& Upload(const Mesh& mesh);
    void FillInstances(const RenderList& list);
    void DrawMeshes(const RenderList& list);
    void DrawParticles(const RenderList& list);
    // Draws ui rects [begin, end), each the quad of the same index in the shared buffer.
    void DrawUi(const RenderList& list, std::size_t begin, std::size_t end);
    // `width` x `height`: the viewport, for the pixel sizes of rounded rectangles.
    void FillQuads(const RenderList& list, int width, int height);
    unsigned TextureFor(const Texture& texture);
    unsigned AtlasFor(const Font& font);
    void ReleaseUnused();
    void Release();

    bool ready = false;
    MeshProgram meshProgram;
    ParticleProgram particleProgram;
    QuadProgram quadProgram;
    // Each mesh is uploaded on first sight and released once no frame has drawn it for a while.
    std::unordered_map<const Mesh*, GpuMesh> gpuMeshes;
    // Every mesh instance of one frame (placement, colour, inverse scale), uploaded together; each batch's
    // draw reads its own range.
    unsigned instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    std::vector<float> instanceData;
    unsigned particleArray = 0, particleBuffer = 0, particleIndices = 0;
    std::size_t particleCapacity = 0; // quads the buffers hold
    std::vector<float> particleVertices;
    // The UI quads of one frame (plain rectangles, raw images and glyphs), uploaded together and drawn in
    // runs that share a texture; a plain rectangle joins any run.
    unsigned quadArray = 0, quadBuffer = 0, quadIndices = 0;
    std::size_t quadCapacity = 0;
    std::vector<float> quadVertices;
    // By address; the texture's version (unique across all textures) tells a changed or a new texture.
    std::unordered_map<const Texture*, GpuTexture> textures;
    // By font id, which no later font reuses.
    std::unordered_map<std::uint64_t, GpuTexture> atlases;
    std::uint64_t frames = 0;
    Stats stats;
};

} // namespace engine

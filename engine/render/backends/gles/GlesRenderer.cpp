#include "engine/render/backends/gles/GlesRenderer.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

// Lit by one directional light with ambient; a faint specular highlight and rim keep round things round.
// Drawn instanced: each instance brings its placement, colour and inverse scale. The position before
// placement goes on to the fragments, so a surface pattern stays fixed to its object as it flies and spins.
constexpr const char* MESH_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel; // locations 2 to 5
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec3 aInverseScale;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLocal;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLocal = aPosition;
    vColor = aColor;
    vNormal = mat3(aModel) * (aNormal * aInverseScale * aInverseScale);
    gl_Position = uViewProjection * world;
}
)";

// Surfaces: 0 plain, 1 hatched (stripes a shade lighter, antialiased over their width on screen), 2 rim lit
// (a bright fresnel band inside a dark outline). Then the fog: towards its colour with the height below the
// camera, uFog holding where it starts, where it is full and how strong it is then.
constexpr const char* MESH_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLocal;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uCameraPosition;
uniform int uSurface;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 fragColor;
const float STRIPES_PER_UNIT = 5.0;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    // Interpolated normals can lean away from the eye near an outline.
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    vec3 base = vColor.rgb;
    if (uSurface == 1) {
        float s = (vLocal.x + vLocal.y + vLocal.z) * STRIPES_PER_UNIT;
        float band = abs(fract(s) - 0.5) * 2.0;
        float w = fwidth(s) * 2.0;
        float stripe = smoothstep(0.5 - w, 0.5 + w, band);
        base = mix(base, vec3(0.45), 0.55 * stripe);
    }
    float diffuse = max(dot(n, uLightDirection), 0.0);
    float specular = pow(max(dot(n, normalize(uLightDirection + toEye)), 0.0), 40.0);
    float facing = max(dot(n, toEye), 0.0);
    float rim = pow(1.0 - facing, 3.0);
    vec3 lit = base * (0.5 + 0.6 * diffuse) + vec3(0.22 * specular + 0.12 * rim);
    if (uSurface == 2) {
        lit = mix(lit, vec3(1.0), 0.75 * smoothstep(0.3, 0.65, 1.0 - facing));
        lit = mix(lit, vec3(0.04), smoothstep(0.72, 0.9, 1.0 - facing));
    }
    lit = min(lit, vec3(1.0));
    float alpha = vColor.a;
    if (uSurface == 3) {
        lit = base;
        alpha *= 1.0 - smoothstep(0.2, 1.0, length(vLocal.xz));
    }
    float fog = uFog.z * smoothstep(uFog.x, uFog.y, uCameraPosition.y - vWorld.y);
    fragColor = vec4(mix(lit, uFogColor, fog), alpha);
}
)";

// Camera-facing quads, expanded on the CPU; soft round dots.
constexpr const char* PARTICLE_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* PARTICLE_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float alpha = 1.0 - smoothstep(0.75, 1.0, d);
    if (alpha <= 0.0) {
        discard;
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

// UI quads with their colour and kind per vertex: 0 a plain rectangle (the colour), 1 a raw image (the
// texture tinted), 2 a glyph (the atlas's coverage as alpha), 3 a rounded rectangle (the colour inside a
// rounded shape: uv holds the pixel's offset from the quad's centre, aShape its half size, corner radius and
// soft edge in pixels). Plain and rounded rectangles ignore the texture, so they share a draw with any run.
constexpr const char* QUAD_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
layout(location = 4) in vec4 aShape;
out vec2 vUv;
out vec4 vColor;
out float vKind;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    vShape = aShape;
    gl_Position = vec4(aPosition * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* QUAD_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vKind;
in vec4 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (vKind < 0.5) {
        fragColor = vColor;
        return;
    }
    if (vKind > 2.5) {
        vec2 half_ = vShape.xy;
        float r = min(vShape.z, min(half_.x, half_.y));
        vec2 q = abs(vUv) - half_ + r;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        float soft = max(vShape.w, 0.001);
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(-soft, soft, d)));
        return;
    }
    vec4 t = texture(uTexture, vUv);
    fragColor = vKind > 1.5 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

// From the upper left, in front of the tower (the camera looks along +z).
constexpr Vector3 LIGHT_TOWARDS{-0.45f, 0.8f, -0.4f};

constexpr int PARTICLE_FLOATS = 9; // position 3, corner 2, colour 4
constexpr std::size_t MIN_PARTICLE_QUADS = 256;
constexpr std::size_t MAX_PARTICLE_QUADS = 16384; // 4 vertices each, indexed with 16 bits

constexpr int QUAD_FLOATS = 13; // position 2, uv 2, colour 4, kind 1, shape 4
constexpr std::size_t MIN_UI_QUADS = 256;

constexpr int INSTANCE_FLOATS = 24; // model 16, colour 4, inverse scale 3, one unused to keep 16-byte rows
constexpr GLsizei INSTANCE_STRIDE = INSTANCE_FLOATS * sizeof(float);
constexpr GLuint INSTANCE_MODEL = 2, INSTANCE_COLOR = 6, INSTANCE_INVERSE_SCALE = 7;
constexpr std::size_t MIN_INSTANCES = 256;

// A texture or mesh no frame has drawn for this many frames gives its GPU memory back; it is uploaded again
// if it comes back. Checked every RELEASE_CHECK_FRAMES frames.
constexpr std::uint64_t RELEASE_AFTER_FRAMES = 600;
constexpr std::uint64_t RELEASE_CHECK_FRAMES = 120;

GLuint Compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) {
        return 0;
    }
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The indices of `quads` quads of four corners each, two triangles a quad, in the element type `T`.
template <class T> std::vector<T> QuadIndices(std::size_t quads) {
    std::vector<T> indices;
    indices.reserve(quads * 6);
    for (std::size_t q = 0; q < quads; ++q) {
        const auto b = static_cast<T>(q * 4);
        for (T i : {T{0}, T{1}, T{2}, T{0}, T{2}, T{3}}) {
            indices.push_back(static_cast<T>(b + i));
        }
    }
    return indices;
}

const void* ByteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

// Sizes the bound vertex array's buffers for `quads` quads: `vertices` and the dynamic vertex buffer for four
// corners a quad of the float attributes `sizes` (attribute i has sizes[i] floats, in that order), and the
// static index buffer with the quads' triangles in the element type `Index`.
template <class Index>
void AllocateQuadBuffers(GLuint vertexBuffer, GLuint indexBuffer, std::vector<float>& vertices,
                         std::size_t quads, std::initializer_list<GLint> sizes) {
    GLint floats = 0;
    for (GLint size : sizes) {
        floats += size;
    }
    vertices.resize(quads * 4 * static_cast<std::size_t>(floats));
    const std::vector<Index> indices = QuadIndices<Index>(quads);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(Index)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = floats * static_cast<GLsizei>(sizeof(float));
    GLuint attribute = 0;
    std::size_t offset = 0;
    for (GLint size : sizes) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, stride,
                              ByteOffset(offset * sizeof(float)));
        ++attribute;
        offset += static_cast<std::size_t>(size);
    }
}

// Points the instance attributes of the bound vertex array at the instance buffer from `firstInstance` on.
void PointInstances(std::size_t firstInstance) {
    const std::size_t base = firstInstance * INSTANCE_STRIDE;
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(INSTANCE_MODEL + column, 4, GL_FLOAT, GL_FALSE, INSTANCE_STRIDE,
                              ByteOffset(base + column * 4 * sizeof(float)));
    }
    glVertexAttribPointer(INSTANCE_COLOR, 4, GL_FLOAT, GL_FALSE, INSTANCE_STRIDE,
                          ByteOffset(base + 16 * sizeof(float)));
    glVertexAttribPointer(INSTANCE_INVERSE_SCALE, 3, GL_FLOAT, GL_FALSE, INSTANCE_STRIDE,
                          ByteOffset(base + 20 * sizeof(float)));
}

GLint SurfaceCode(MaterialSurface surface) {
    switch (surface) {
    case MaterialSurface::Hatched:
        return 1;
    case MaterialSurface::RimLit:
        return 2;
    case MaterialSurface::SoftDisc:
        return 3;
    case MaterialSurface::Plain:
        break;
    }
    return 0;
}

} // namespace

GlesRenderer::~GlesRenderer() {
    Release();
}

bool GlesRenderer::Initialise(std::string& error) {
    Release();
    meshProgram.id = Link(MESH_VERTEX, MESH_FRAGMENT, error);
    particleProgram.id = meshProgram.id != 0 ? Link(PARTICLE_VERTEX, PARTICLE_FRAGMENT, error) : 0;
    quadProgram.id = particleProgram.id != 0 ? Link(QUAD_VERTEX, QUAD_FRAGMENT, error) : 0;
    if (quadProgram.id == 0) {
        Release();
        return false;
    }
    GLuint m = meshProgram.id;
    meshProgram.viewProjection = glGetUniformLocation(m, "uViewProjection");
    meshProgram.lightDirection = glGetUniformLocation(m, "uLightDirection");
    meshProgram.cameraPosition = glGetUniformLocation(m, "uCameraPosition");
    meshProgram.surface = glGetUniformLocation(m, "uSurface");
    meshProgram.fogColor = glGetUniformLocation(m, "uFogColor");
    meshProgram.fog = glGetUniformLocation(m, "uFog");
    particleProgram.viewProjection = glGetUniformLocation(particleProgram.id, "uViewProjection");
    quadProgram.texture = glGetUniformLocation(quadProgram.id, "uTexture");

    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &particleArray);
    glGenBuffers(1, &particleBuffer);
    glGenBuffers(1, &particleIndices);

    glGenVertexArrays(1, &quadArray);
    glGenBuffers(1, &quadBuffer);
    glGenBuffers(1, &quadIndices);
    glBindVertexArray(0);
    ready = true;
    return true;
}

void GlesRenderer::Abandon() {
    gpuMeshes.clear();
    textures.clear();
    atlases.clear();
    meshProgram.id = particleProgram.id = quadProgram.id = 0;
    particleArray = particleBuffer = particleIndices = 0;
    quadArray = quadBuffer = quadIndices = 0;
    instanceBuffer = 0;
    particleCapacity = quadCapacity = instanceCapacity = 0;
    ready = false;
}

void GlesRenderer::Release() {
    for (auto& [mesh, gpu] : gpuMeshes) {
        glDeleteVertexArrays(1, &gpu.vertexArray);
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
    }
    gpuMeshes.clear();
    for (auto& [key, gpu] : textures) {
        glDeleteTextures(1, &gpu.id);
    }
    textures.clear();
    for (auto& [key, gpu] : atlases) {
        glDeleteTextures(1, &gpu.id);
    }
    atlases.clear();
    if (instanceBuffer != 0) {
        glDeleteBuffers(1, &instanceBuffer);
    }
    instanceBuffer = 0;
    instanceCapacity = 0;
    if (quadArray != 0) {
        glDeleteVertexArrays(1, &quadArray);
        glDeleteBuffers(1, &quadBuffer);
        glDeleteBuffers(1, &quadIndices);
    }
    quadArray = quadBuffer = quadIndices = 0;
    quadCapacity = 0;
    if (particleArray != 0) {
        glDeleteVertexArrays(1, &particleArray);
        glDeleteBuffers(1, &particleBuffer);
        glDeleteBuffers(1, &particleIndices);
    }
    particleArray = particleBuffer = particleIndices = 0;
    particleCapacity = 0;
    for (unsigned* program : {&meshProgram.id, &particleProgram.id, &quadProgram.id}) {
        if (*program != 0) {
            glDeleteProgram(*program);
            *program = 0;
        }
    }
    ready = false;
}

GlesRenderer::GpuMesh& GlesRenderer::Upload(const Mesh& mesh) {
    GpuMesh& gpu = gpuMeshes[&mesh];
    gpu.lastUsed = frames;
    // A mesh is built once and then only read; its id tells a different mesh at a reused address.
    if (gpu.vertexArray != 0 && gpu.meshId == mesh.Id()) {
        return gpu;
    }
    if (gpu.vertexArray == 0) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    static_assert(sizeof(Mesh::Vertex) == 6 * sizeof(float), "vertices are packed position and normal");
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    static_assert(sizeof(unsigned) == sizeof(GLuint));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(unsigned)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          ByteOffset(offsetof(Mesh::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          ByteOffset(offsetof(Mesh::Vertex, normal)));
    // The instance attributes step once per instance; each draw points them at its batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint a = INSTANCE_MODEL; a <= INSTANCE_INVERSE_SCALE; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
    gpu.meshId = mesh.Id();
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    return gpu;
}

void GlesRenderer::Draw(const RenderList& list, int width, int height) {
    stats = {};
    glViewport(0, 0, width, height);
    const Color& bg = list.view.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready) {
        return;
    }
    FillQuads(list, width, height);
    DrawUi(list, 0, list.uiBehindWorld);
    if (list.view.hasCamera) {
        DrawMeshes(list);
        DrawParticles(list);
    }
    DrawUi(list, list.uiBehindWorld, list.ui.size());
    glBindVertexArray(0);
    ++frames;
    if (frames % RELEASE_CHECK_FRAMES == 0) {
        ReleaseUnused();
    }
}

void GlesRenderer::FillInstances(const RenderList& list) {
    const std::size_t count = list.batchOrder.size();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (count > instanceCapacity) {
        // Grows by doubling, so steady play stops allocating once the busiest frame has been drawn.
        std::size_t capacity = std::max(instanceCapacity, MIN_INSTANCES);
        while (capacity < count) {
            capacity *= 2;
        }
        instanceData.resize(capacity * INSTANCE_FLOATS);
        instanceCapacity = capacity;
    }
    // Given whole each frame with fresh storage, so the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * INSTANCE_STRIDE), nullptr,
                 GL_STREAM_DRAW);
    float* v = instanceData.data();
    for (std::uint32_t index : list.batchOrder) {
        const RenderList::MeshDraw& d = list.meshes[index];
        v = std::copy(d.model.m.begin(), d.model.m.end(), v);
        *v++ = d.color.r;
        *v++ = d.color.g;
        *v++ = d.color.b;
        *v++ = d.color.a;
        *v++ = d.inverseScale.x;
        *v++ = d.inverseScale.y;
        *v++ = d.inverseScale.z;
        *v++ = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * INSTANCE_STRIDE),
                    instanceData.data());
}

void GlesRenderer::DrawMeshes(const RenderList& list) {
    if (list.batches.empty()) {
        return;
    }
    FillInstances(list);
    // Every generated mesh winds its front faces counter-clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(meshProgram.id);
    glUniformMatrix4fv(meshProgram.viewProjection, 1, GL_FALSE, list.view.viewProjection.m.data());
    Vector3 light = LIGHT_TOWARDS.Normalized();
    glUniform3f(meshProgram.lightDirection, light.x, light.y, light.z);
    const Vector3& eye = list.view.position;
    glUniform3f(meshProgram.cameraPosition, eye.x, eye.y, eye.z);
    const FogSettings& fog = list.view.fog;
    glUniform3f(meshProgram.fogColor, fog.color.r, fog.color.g, fog.color.b);
    // A fog that is off, or that would be full before it begins, is given no strength.
    const bool fogged = fog.enabled && fog.endBelowCamera > fog.startBelowCamera;
    glUniform3f(meshProgram.fog, fog.startBelowCamera, fog.endBelowCamera, fogged ? fog.strength : 0.0f);
    for (const RenderList::MeshBatch& b : list.batches) {
        GpuMesh& gpu = Upload(*b.mesh);
        // Translucent batches come last and blend over everything solid; they leave the depth alone, so
        // that what is behind one still shows through the next.
        if (b.translucent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        glFrontFace(b.mirrored ? GL_CW : GL_CCW);
        glUniform1i(meshProgram.surface, SurfaceCode(b.surface));
        glBindVertexArray(gpu.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        PointInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.count);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlesRenderer::DrawParticles(const RenderList& list) {
    // 16-bit indices reach MAX_PARTICLE_QUADS; more than that in one frame are left out.
    std::size_t count = std::min(list.particles.size(), MAX_PARTICLE_QUADS);
    if (count == 0) {
        return;
    }
    glBindVertexArray(particleArray);
    if (count > particleCapacity) {
        // Grows by doubling, so steady play stops allocating after the first big burst.
        std::size_t capacity = particleCapacity == 0 ? MIN_PARTICLE_QUADS : particleCapacity;
        while (capacity < count) {
            capacity = std::min(capacity * 2, MAX_PARTICLE_QUADS);
        }
        // Position 3, corner 2, colour 4: PARTICLE_FLOATS.
        AllocateQuadBuffers<std::uint16_t>(particleBuffer, particleIndices, particleVertices, capacity,
                                           {3, 2, 4});
        particleCapacity = capacity;
    }

    static constexpr float CORNERS[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const Vector3 right = list.view.right;
    const Vector3 up = list.view.up;
    float* v = particleVertices.data();
    for (std::size_t i = 0; i < count; ++i) {
        const RenderList::ParticleDraw& p = list.particles[i];
        float half = p.size * 0.5f;
        for (const auto& c : CORNERS) {
            Vector3 at = p.position + right * (c[0] * half) + up * (c[1] * half);
            *v++ = at.x;
            *v++ = at.y;
            *v++ = at.z;
            *v++ = c[0];
            *v++ = c[1];
            *v++ = p.color.r;
            *v++ = p.color.g;
            *v++ = p.color.b;
            *v++ = p.color.a;
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * 4 * PARTICLE_FLOATS * sizeof(float)),
                    particleVertices.data());

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(particleProgram.id);
    glUniformMatrix4fv(particleProgram.viewProjection, 1, GL_FALSE, list.view.viewProjection.m.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlesRenderer::FillQuads(const RenderList& list, int width, int height) {
    const std::size_t count = list.ui.size();
    if (count == 0) {
        return;
    }
    glBindVertexArray(quadArray);
    if (count > quadCapacity) {
        // Grows by doubling, so steady play stops allocating once the busiest screen has been shown.
        std::size_t capacity = std::max(quadCapacity, MIN_UI_QUADS);
        while (capacity < count) {
            capacity *= 2;
        }
        // Position 2, uv 2, colour 4, kind 1, shape 4: QUAD_FLOATS.
        AllocateQuadBuffers<std::uint32_t>(quadBuffer, quadIndices, quadVertices, capacity, {2, 2, 4, 1, 4});
        quadCapacity = capacity;
    }
    static constexpr float CORNERS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    float* v = quadVertices.data();
    for (const RenderList::UiRect& r : list.ui) {
        using Kind = RenderList::UiRect::Kind;
        const bool rounded = r.kind == Kind::Rounded;
        const auto kind = static_cast<float>(r.kind == Kind::Solid     ? 0
                                             : r.kind == Kind::Texture ? 1
                                             : r.kind == Kind::Glyph   ? 2
                                                                       : 3);
        // A rounded quad's uv runs over its pixels from the centre; the shape is the quad less its soft edge.
        const float pw = r.rect.width * w, ph = r.rect.height * h;
        const float soft = r.softness * h;
        const float shape[4] = {rounded ? pw * 0.5f - soft : 0, rounded ? ph * 0.5f - soft : 0, r.radius * h,
                                soft};
        for (const auto& c : CORNERS) {
            *v++ = r.rect.x + c[0] * r.rect.width;
            *v++ = r.rect.y + c[1] * r.rect.height;
            *v++ = rounded ? (c[0] - 0.5f) * pw : r.uv.x + c[0] * r.uv.width;
            *v++ = rounded ? (c[1] - 0.5f) * ph : r.uv.y + c[1] * r.uv.height;
            *v++ = r.color.r;
            *v++ = r.color.g;
            *v++ = r.color.b;
            *v++ = r.color.a;
            *v++ = kind;
            for (float f : shape) {
                *v++ = f;
            }
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * 4 * QUAD_FLOATS * sizeof(float)),
                    quadVertices.data());
}

void GlesRenderer::DrawUi(const RenderList& list, std::size_t begin, std::size_t end) {
    if (begin >= end) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(quadProgram.id);
    glUniform1i(quadProgram.texture, 0);
    glBindVertexArray(quadArray);
    // Runs of quads in list order that need at most one texture: a texture or an atlas that cannot be had
    // (no font, no texture) leaves its quads out, and with them nothing else.
    auto textureOf = [this](const RenderList::UiRect& r) -> unsigned {
        switch (r.kind) {
        case RenderList::UiRect::Kind::Solid:
        case RenderList::UiRect::Kind::Rounded:
            return 0;
        case RenderList::UiRect::Kind::Texture:
            return r.texture != nullptr ? TextureFor(*r.texture) : 0;
        case RenderList::UiRect::Kind::Glyph:
            return r.font != nullptr ? AtlasFor(*r.font) : 0;
        }
        return 0;
    };
    auto drawn = [](const RenderList::UiRect& r) {
        return r.kind == RenderList::UiRect::Kind::Solid || r.kind == RenderList::UiRect::Kind::Rounded ||
               (r.kind == RenderList::UiRect::Kind::Texture ? r.texture != nullptr : r.font != nullptr);
    };
    for (std::size_t i = begin; i < end;) {
        if (!drawn(list.ui[i])) {
            ++i;
            continue;
        }
        unsigned texture = textureOf(list.ui[i]);
        std::size_t runEnd = i + 1;
        while (runEnd < end && drawn(list.ui[runEnd])) {
            const RenderList::UiRect& next = list.ui[runEnd];
            if (next.kind != RenderList::UiRect::Kind::Solid &&
                next.kind != RenderList::UiRect::Kind::Rounded) {
                const unsigned t = textureOf(next);
                if (texture != 0 && t != texture) {
                    break;
                }
                texture = t;
            }
            ++runEnd;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((runEnd - i) * 6), GL_UNSIGNED_INT,
                       ByteOffset(i * 6 * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        i = runEnd;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
}

unsigned GlesRenderer::TextureFor(const Texture& texture) {
    GpuTexture& gpu = textures[&texture];
    gpu.lastUsed = frames;
    if (gpu.id == 0) {
        glGenTextures(1, &gpu.id);
    }
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    const bool rgba = texture.Format() == TextureFormat::RGBA32;
    const int format = rgba ? 4 : 3;
    if (gpu.version != texture.Version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLenum layout = rgba ? GL_RGBA : GL_RGB;
        if (gpu.width == texture.Width() && gpu.height == texture.Height() && gpu.format == format) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), layout,
                            GL_UNSIGNED_BYTE, texture.Data().data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, texture.Width(), texture.Height(), 0,
                         layout, GL_UNSIGNED_BYTE, texture.Data().data());
        }
        if (texture.MipChain()) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        gpu.version = texture.Version();
        gpu.width = texture.Width();
        gpu.height = texture.Height();
        gpu.format = format;
        gpu.filter = -1; // the mip chain may have come or gone
    }
    // The modes are plain fields of the texture and may change without a new version.
    const int wrap = static_cast<int>(texture.wrapMode);
    if (gpu.wrap != wrap) {
        GLint mode = texture.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
        gpu.wrap = wrap;
    }
    const int filter = static_cast<int>(texture.filterMode);
    if (gpu.filter != filter) {
        const bool linear = texture.filterMode == FilterMode::Bilinear;
        GLint minify = linear ? GL_LINEAR : GL_NEAREST;
        if (texture.MipChain()) {
            minify = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        gpu.filter = filter;
    }
    return gpu.id;
}

unsigned GlesRenderer::AtlasFor(const Font& font) {
    GpuTexture& gpu = atlases[font.Id()];
    gpu.lastUsed = frames;
    if (gpu.id != 0) {
        return gpu.id;
    }
    // A font's atlas never changes: one upload.
    glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.AtlasPixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gpu.width = font.AtlasWidth();
    gpu.height = font.AtlasHeight();
    return gpu.id;
}

void GlesRenderer::ReleaseUnused() {
    for (auto it = gpuMeshes.begin(); it != gpuMeshes.end();) {
        if (frames - it->second.lastUsed > RELEASE_AFTER_FRAMES) {
            glDeleteVertexArrays(1, &it->second.vertexArray);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            it = gpuMeshes.erase(it);
        } else {
            ++it;
        }
    }
    auto sweep = [this](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frames - it->second.lastUsed > RELEASE_AFTER_FRAMES) {
                glDeleteTextures(1, &it->second.id);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(textures);
    sweep(atlases);
}

} // namespace engine

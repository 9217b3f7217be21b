#include "engine/render/backends/gles/GlesRenderer.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

// Lit by one directional light with ambient; a faint specular highlight and rim keep round things round.
// Faces are drawn from both sides, so a normal facing away from the eye is turned towards it.
constexpr const char* MESH_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform vec3 uInverseScale;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * (aNormal * uInverseScale * uInverseScale);
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* MESH_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    float diffuse = max(dot(n, uLightDirection), 0.0);
    float specular = pow(max(dot(n, normalize(uLightDirection + toEye)), 0.0), 40.0);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 lit = uColor.rgb * (0.5 + 0.6 * diffuse) + vec3(0.22 * specular + 0.12 * rim);
    fragColor = vec4(min(lit, vec3(1.0)), uColor.a);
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

// A unit quad stretched over a rectangle given in screen fractions.
constexpr const char* UI_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
void main() {
    vec2 p = uRect.xy + aCorner * uRect.zw;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* UI_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

// Textured UI quads with their colour per vertex: raw images (the texture tinted) and glyphs (the atlas's
// coverage as alpha).
constexpr const char* QUAD_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* QUAD_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uCoverage > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

// From the upper left, in front of the tower (the camera looks along +z).
constexpr Vector3 LIGHT_TOWARDS{-0.45f, 0.8f, -0.4f};

constexpr int PARTICLE_FLOATS = 9; // position 3, corner 2, colour 4
constexpr std::size_t MIN_PARTICLE_QUADS = 256;
constexpr std::size_t MAX_PARTICLE_QUADS = 16384; // 4 vertices each, indexed with 16 bits

constexpr int QUAD_FLOATS = 8; // position 2, uv 2, colour 4
constexpr std::size_t MIN_UI_QUADS = 256;
// A texture no frame has drawn for this many frames gives its GPU memory back; it is uploaded again if it
// comes back. Checked every RELEASE_CHECK_FRAMES frames.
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

const void* ByteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

} // namespace

GlesRenderer::~GlesRenderer() {
    Release();
}

bool GlesRenderer::Initialise(std::string& error) {
    Release();
    meshProgram.id = Link(MESH_VERTEX, MESH_FRAGMENT, error);
    particleProgram.id = meshProgram.id != 0 ? Link(PARTICLE_VERTEX, PARTICLE_FRAGMENT, error) : 0;
    uiProgram.id = particleProgram.id != 0 ? Link(UI_VERTEX, UI_FRAGMENT, error) : 0;
    quadProgram.id = uiProgram.id != 0 ? Link(QUAD_VERTEX, QUAD_FRAGMENT, error) : 0;
    if (quadProgram.id == 0) {
        Release();
        return false;
    }
    GLuint m = meshProgram.id;
    meshProgram.viewProjection = glGetUniformLocation(m, "uViewProjection");
    meshProgram.model = glGetUniformLocation(m, "uModel");
    meshProgram.inverseScale = glGetUniformLocation(m, "uInverseScale");
    meshProgram.color = glGetUniformLocation(m, "uColor");
    meshProgram.lightDirection = glGetUniformLocation(m, "uLightDirection");
    meshProgram.cameraPosition = glGetUniformLocation(m, "uCameraPosition");
    particleProgram.viewProjection = glGetUniformLocation(particleProgram.id, "uViewProjection");
    uiProgram.rect = glGetUniformLocation(uiProgram.id, "uRect");
    uiProgram.color = glGetUniformLocation(uiProgram.id, "uColor");
    quadProgram.texture = glGetUniformLocation(quadProgram.id, "uTexture");
    quadProgram.coverage = glGetUniformLocation(quadProgram.id, "uCoverage");

    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &uiArray);
    glBindVertexArray(uiArray);
    glGenBuffers(1, &uiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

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
    meshProgram.id = particleProgram.id = uiProgram.id = quadProgram.id = 0;
    particleArray = particleBuffer = particleIndices = uiArray = uiBuffer = 0;
    quadArray = quadBuffer = quadIndices = 0;
    particleCapacity = quadCapacity = 0;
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
    if (uiArray != 0) {
        glDeleteVertexArrays(1, &uiArray);
        glDeleteBuffers(1, &uiBuffer);
    }
    particleArray = particleBuffer = particleIndices = uiArray = uiBuffer = 0;
    particleCapacity = 0;
    for (unsigned* program : {&meshProgram.id, &particleProgram.id, &uiProgram.id, &quadProgram.id}) {
        if (*program != 0) {
            glDeleteProgram(*program);
            *program = 0;
        }
    }
    ready = false;
}

const GlesRenderer::GpuMesh& GlesRenderer::Upload(const Mesh& mesh) {
    GpuMesh& gpu = gpuMeshes[&mesh];
    // A mesh is built once and then only read; the sizes catch a different mesh at a reused address.
    if (gpu.vertexArray != 0 && gpu.vertexCount == mesh.vertices.size() &&
        gpu.indexCount == static_cast<int>(mesh.indices.size())) {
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
    glBindVertexArray(0);
    gpu.vertexCount = mesh.vertices.size();
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    return gpu;
}

void GlesRenderer::Draw(const RenderList& list, int width, int height) {
    glViewport(0, 0, width, height);
    const Color& bg = list.view.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready) {
        return;
    }
    FillQuads(list);
    std::size_t quad = 0;
    DrawUi(list, 0, list.uiBehindWorld, quad);
    if (list.view.hasCamera) {
        DrawMeshes(list);
        DrawParticles(list);
    }
    DrawUi(list, list.uiBehindWorld, list.ui.size(), quad);
    glBindVertexArray(0);
    ++frames;
    if (frames % RELEASE_CHECK_FRAMES == 0) {
        ReleaseUnusedTextures();
    }
}

void GlesRenderer::DrawMeshes(const RenderList& list) {
    if (list.meshes.empty()) {
        return;
    }
    // The generated meshes do not share one winding, so both sides are drawn.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(meshProgram.id);
    glUniformMatrix4fv(meshProgram.viewProjection, 1, GL_FALSE, list.view.viewProjection.m.data());
    Vector3 light = LIGHT_TOWARDS.Normalized();
    glUniform3f(meshProgram.lightDirection, light.x, light.y, light.z);
    const Vector3& eye = list.view.position;
    glUniform3f(meshProgram.cameraPosition, eye.x, eye.y, eye.z);
    for (const RenderList::MeshDraw& d : list.meshes) {
        const GpuMesh& gpu = Upload(*d.mesh);
        // Translucent colours are drawn blended over what is behind them.
        if (d.color.a < 1.0f) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glUniformMatrix4fv(meshProgram.model, 1, GL_FALSE, d.model.m.data());
        glUniform3f(meshProgram.inverseScale, d.inverseScale.x, d.inverseScale.y, d.inverseScale.z);
        glUniform4f(meshProgram.color, d.color.r, d.color.g, d.color.b, d.color.a);
        glBindVertexArray(gpu.vertexArray);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    }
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
        particleVertices.resize(capacity * 4 * PARTICLE_FLOATS);
        std::vector<std::uint16_t> indices;
        indices.reserve(capacity * 6);
        for (std::size_t q = 0; q < capacity; ++q) {
            auto b = static_cast<std::uint16_t>(q * 4);
            for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) {
                indices.push_back(static_cast<std::uint16_t>(b + i));
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(float)),
                     nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = PARTICLE_FLOATS * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, ByteOffset(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(5 * sizeof(float)));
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
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

namespace {

bool SameTexture(const RenderList::UiRect& a, const RenderList::UiRect& b) {
    return a.kind == b.kind && a.texture == b.texture && a.font == b.font;
}

} // namespace

void GlesRenderer::FillQuads(const RenderList& list) {
    std::size_t count = 0;
    for (const RenderList::UiRect& r : list.ui) {
        count += r.kind != RenderList::UiRect::Kind::Solid ? 1 : 0;
    }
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
        quadVertices.resize(capacity * 4 * QUAD_FLOATS);
        std::vector<std::uint32_t> indices;
        indices.reserve(capacity * 6);
        for (std::size_t q = 0; q < capacity; ++q) {
            auto b = static_cast<std::uint32_t>(q * 4);
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
                indices.push_back(b + i);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices.size() * sizeof(float)), nullptr,
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = QUAD_FLOATS * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, ByteOffset(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(4 * sizeof(float)));
        quadCapacity = capacity;
    }
    static constexpr float CORNERS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float* v = quadVertices.data();
    for (const RenderList::UiRect& r : list.ui) {
        if (r.kind == RenderList::UiRect::Kind::Solid) {
            continue;
        }
        for (const auto& c : CORNERS) {
            *v++ = r.rect.x + c[0] * r.rect.width;
            *v++ = r.rect.y + c[1] * r.rect.height;
            *v++ = r.uv.x + c[0] * r.uv.width;
            *v++ = r.uv.y + c[1] * r.uv.height;
            *v++ = r.color.r;
            *v++ = r.color.g;
            *v++ = r.color.b;
            *v++ = r.color.a;
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * 4 * QUAD_FLOATS * sizeof(float)),
                    quadVertices.data());
}

void GlesRenderer::DrawUi(const RenderList& list, std::size_t begin, std::size_t end, std::size_t& quad) {
    if (begin >= end) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    unsigned program = 0;
    for (std::size_t i = begin; i < end;) {
        const RenderList::UiRect& r = list.ui[i];
        if (r.kind == RenderList::UiRect::Kind::Solid) {
            if (program != uiProgram.id) {
                program = uiProgram.id;
                glUseProgram(program);
                glBindVertexArray(uiArray);
            }
            glUniform4f(uiProgram.rect, r.rect.x, r.rect.y, r.rect.width, r.rect.height);
            glUniform4f(uiProgram.color, r.color.r, r.color.g, r.color.b, r.color.a);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            ++i;
            continue;
        }
        // A run of quads on the same texture: consecutive texts in one font are one draw.
        std::size_t runEnd = i + 1;
        while (runEnd < end && SameTexture(list.ui[runEnd], r)) {
            ++runEnd;
        }
        const bool glyphs = r.kind == RenderList::UiRect::Kind::Glyph;
        unsigned id = glyphs ? (r.font != nullptr ? AtlasFor(*r.font) : 0)
                             : (r.texture != nullptr ? TextureFor(*r.texture) : 0);
        if (id != 0) {
            if (program != quadProgram.id) {
                program = quadProgram.id;
                glUseProgram(program);
                glUniform1i(quadProgram.texture, 0);
                glBindVertexArray(quadArray);
            }
            glBindTexture(GL_TEXTURE_2D, id);
            glUniform1f(quadProgram.coverage, glyphs ? 1.0f : 0.0f);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((runEnd - i) * 6), GL_UNSIGNED_INT,
                           ByteOffset(quad * 6 * sizeof(std::uint32_t)));
        }
        quad += runEnd - i;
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

void GlesRenderer::ReleaseUnusedTextures() {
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

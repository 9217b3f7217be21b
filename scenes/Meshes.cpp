/*
 * Builds indexed triangle meshes around the y axis, with a normal on every vertex. Both functions
 * push vertices first and then indices computed from that push order, so the two sets of loops
 * must change together. The triangles of every surface are wound the same way relative to its
 * outward side, because back faces are culled.
 */
#include "scenes/Meshes.h"

#include "engine/Math.h"

namespace ringfall {

std::shared_ptr<const engine::Mesh> MakeSphereMesh(float radius, int slices, int stacks) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Sphere";
    for (int i = 0; i <= stacks; ++i) {
        float v = engine::PI * static_cast<float>(i) / static_cast<float>(stacks);
        // The bound is inclusive: the last column repeats the first one's position, so a row holds
        // slices + 1 vertices and j + 1 below needs no wrap-around.
        for (int j = 0; j <= slices; ++j) {
            float u = 2 * engine::PI * static_cast<float>(j) / static_cast<float>(slices);
            const engine::math::SineCosine across = engine::math::SinCos(v), around = engine::math::SinCos(u);
            engine::Vector3 n{across.sin * around.cos, across.cos, across.sin * around.sin};
            mesh->vertices.push_back({n * radius, n});
        }
    }
    auto row = static_cast<unsigned>(slices + 1);
    for (unsigned i = 0; i < static_cast<unsigned>(stacks); ++i) {
        for (unsigned j = 0; j < static_cast<unsigned>(slices); ++j) {
            // b lies one row below a. With 16 slices a row is 17 long, so i = 1, j = 2 gives a =
            // 19, b = 36 and the triangles 19, 36, 20 and 20, 36, 37.
            unsigned a = i * row + j, b = a + row;
            for (unsigned k : {a, b, a + 1, a + 1, b, b + 1}) {
                mesh->indices.push_back(k);
            }
        }
    }
    return mesh;
}

std::shared_ptr<const engine::Mesh> MakeCylinderMesh(float radius, float yMin, float yMax, int slices) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Cylinder";
    for (int j = 0; j <= slices; ++j) {
        float u = 2 * engine::PI * static_cast<float>(j) / static_cast<float>(slices);
        const engine::math::SineCosine turn = engine::math::SinCos(u);
        engine::Vector3 n{turn.cos, 0, turn.sin};
        mesh->vertices.push_back({{n.x * radius, yMin, n.z * radius}, n});
        mesh->vertices.push_back({{n.x * radius, yMax, n.z * radius}, n});
    }
    for (unsigned j = 0; j < static_cast<unsigned>(slices); ++j) {
        // Vertices alternate lower, upper: for j = 3, 6 and 7 are one edge, 8 and 9 the next.
        unsigned a = 2 * j;
        for (unsigned k : {a, a + 2, a + 1, a + 2, a + 3, a + 1}) {
            mesh->indices.push_back(k);
        }
    }
    // The two end caps, each a fan around its centre, wound to face outwards (up at the top, down at the
    // bottom).
    for (float y : {yMin, yMax}) {
        const bool top = y == yMax;
        engine::Vector3 normal{0, top ? 1.0f : -1.0f, 0};
        auto centre = static_cast<unsigned>(mesh->vertices.size());
        mesh->vertices.push_back({{0, y, 0}, normal});
        for (int j = 0; j <= slices; ++j) {
            float u = 2 * engine::PI * static_cast<float>(j) / static_cast<float>(slices);
            const engine::math::SineCosine turn = engine::math::SinCos(u);
            // The rim is stored again for each cap, since the side's vertices carry sideways
            // normals and sharing them would blur the edge.
            mesh->vertices.push_back({{turn.cos * radius, y, turn.sin * radius}, normal});
        }
        for (unsigned j = 0; j < static_cast<unsigned>(slices); ++j) {
            const unsigned a = centre + 1 + j, b = centre + 2 + j;
            for (unsigned k : {centre, top ? a : b, top ? b : a}) {
                mesh->indices.push_back(k);
            }
        }
    }
    return mesh;
}

} // namespace ringfall

#include "scenes/RingTemplates.h"

#include <stdexcept>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "game/Platform.h"

namespace ringfall {

namespace {

constexpr int ARC_STEPS = 6; // facets per segment along its arc

// The corners go round clockwise seen from the side `normal` points to; the triangles are wound the other
// way, as every front face is (back faces are culled).
void AddQuad(engine::Mesh& m, engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d,
             engine::Vector3 normal) {
    auto base = static_cast<unsigned>(m.vertices.size());
    for (engine::Vector3 p : {a, b, c, d}) {
        m.vertices.push_back({p, normal});
    }
    for (unsigned i : {0u, 2u, 1u, 0u, 3u, 2u}) {
        m.indices.push_back(base + i);
    }
}

} // namespace

std::shared_ptr<const engine::Mesh> MakeRingSegmentMesh(int segments) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "RingSegment" + std::to_string(segments);
    const float sweep = 2 * engine::PI / static_cast<float>(segments);
    const float h = RingShape::THICKNESS / 2;
    const float rIn = RingShape::INNER_RADIUS, rOut = RingShape::OUTER_RADIUS;
    // Angles run from -sweep/2 to +sweep/2 around the ring's axis, which lies at -MID_RADIUS on x.
    auto at = [sweep](float r, float a, float y) {
        float t = a - sweep / 2;
        const engine::math::SineCosine turn = engine::math::SinCos(t);
        return engine::Vector3{r * turn.cos - RingShape::MID_RADIUS, y, r * turn.sin};
    };
    for (int s = 0; s < ARC_STEPS; ++s) {
        float a0 = sweep * static_cast<float>(s) / ARC_STEPS;
        float a1 = sweep * static_cast<float>(s + 1) / ARC_STEPS;
        float mid = (a0 + a1) / 2 - sweep / 2;
        const engine::math::SineCosine turn = engine::math::SinCos(mid);
        engine::Vector3 outward{turn.cos, 0, turn.sin};
        AddQuad(*mesh, at(rIn, a0, h), at(rIn, a1, h), at(rOut, a1, h), at(rOut, a0, h),
                engine::Vector3::Up());
        AddQuad(*mesh, at(rIn, a0, -h), at(rOut, a0, -h), at(rOut, a1, -h), at(rIn, a1, -h),
                -engine::Vector3::Up());
        AddQuad(*mesh, at(rOut, a0, -h), at(rOut, a0, h), at(rOut, a1, h), at(rOut, a1, -h), outward);
        AddQuad(*mesh, at(rIn, a0, -h), at(rIn, a1, -h), at(rIn, a1, h), at(rIn, a0, h), -outward);
    }
    // The two flat ends of the segment.
    const engine::math::SineCosine start = engine::math::SinCos(-sweep / 2),
                                   end = engine::math::SinCos(sweep / 2);
    engine::Vector3 startNormal{start.sin, 0, -start.cos};
    engine::Vector3 endNormal{-end.sin, 0, end.cos};
    AddQuad(*mesh, at(rIn, 0, -h), at(rIn, 0, h), at(rOut, 0, h), at(rOut, 0, -h), startNormal);
    AddQuad(*mesh, at(rIn, sweep, -h), at(rOut, sweep, -h), at(rOut, sweep, h), at(rIn, sweep, h), endNormal);
    return mesh;
}

engine::Template MakeRingTemplate(const std::string& name, int segments) {
    if (segments < 2) {
        throw std::invalid_argument("ring template '" + name + "' needs at least 2 segments, got " +
                                    std::to_string(segments));
    }
    std::shared_ptr<const engine::Mesh> mesh = MakeRingSegmentMesh(segments);
    return engine::Template(name, [mesh, segments](engine::Engine& e, engine::SceneObject& root) {
        auto& ring = root.AddComponent<Platform>();
        const float sweepDegrees = 360.0f / static_cast<float>(segments);
        for (int i = 0; i < segments; ++i) {
            auto& segment = e.CreateObject("Segment" + std::to_string(i), &root.GetTransform());
            // The segment sits at its centroid, turned so that its +x points outwards; turning by -a about y
            // takes +x to the angle a (from +x towards +z).
            float midDegrees = sweepDegrees * (static_cast<float>(i) + 0.5f);
            float mid = midDegrees * engine::DEG2RAD;
            const engine::math::SineCosine turn = engine::math::SinCos(mid);
            segment.GetTransform().SetLocalPosition(
                {RingShape::MID_RADIUS * turn.cos, 0, RingShape::MID_RADIUS * turn.sin});
            segment.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, -midDegrees, 0));
            auto& collider = segment.AddComponent<engine::RingSegmentCollider>();
            collider.axisCenter = {-RingShape::MID_RADIUS, 0, 0};
            collider.innerRadius = RingShape::INNER_RADIUS;
            collider.outerRadius = RingShape::OUTER_RADIUS;
            collider.startAngle = -sweepDegrees / 2;
            collider.sweepAngle = sweepDegrees;
            collider.height = RingShape::THICKNESS;
            auto& renderer = segment.AddComponent<engine::MeshRenderer>();
            renderer.mesh = mesh.get();
            ring.platformParts.push_back(&segment.GetTransform());
        }
    });
}

} // namespace ringfall

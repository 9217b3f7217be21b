// The ring templates of the tower, built in code: a ring of k equal segments around the pillar, each segment
// a child object with a ring-segment collider and a mesh renderer, listed in the ring's `platformParts` in
// the order a level's bytes address them (segment i spans 360/k degrees starting at i * 360/k, measured in
// the ring's space from +x towards +z). Segments sit at their own centroids so that they fly and spin about
// themselves when the ring is smashed.
#pragma once

#include <memory>
#include <string>

#include "engine/Renderer.h"
#include "engine/Template.h"

namespace ringfall {

struct RingShape {
    static constexpr float INNER_RADIUS = 0.55f;
    static constexpr float OUTER_RADIUS = 1.6f;
    static constexpr float THICKNESS = 0.22f;
    static constexpr float MID_RADIUS = (INNER_RADIUS + OUTER_RADIUS) / 2;
};

// The mesh of one segment of a ring of `segments` equal parts, in the segment's own space: the segment object
// sits at the segment's mid-radius point with its +x pointing outwards, so the ring's axis lies at
// (-MID_RADIUS, 0, 0) and the segment spans -180/segments to +180/segments degrees around it.
std::shared_ptr<const engine::Mesh> MakeRingSegmentMesh(int segments);

// A ring template named `name` with `segments` segments; every copy shares one segment mesh.
engine::Template MakeRingTemplate(const std::string& name, int segments);

} // namespace ringfall

// The generated meshes of the game's simple shapes.
#pragma once

#include <memory>

#include "engine/Renderer.h"

namespace ringfall {

// A sphere of the given radius around the origin.
std::shared_ptr<const engine::Mesh> MakeSphereMesh(float radius, int slices = 16, int stacks = 10);
// An upright cylinder of the given radius, from y = yMin to y = yMax.
std::shared_ptr<const engine::Mesh> MakeCylinderMesh(float radius, float yMin, float yMax, int slices = 24);

} // namespace ringfall

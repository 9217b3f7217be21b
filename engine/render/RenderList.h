// What one frame shows, gathered from the scene for any drawing backend: the main camera's view, every
// visible mesh with its placement and colour, every live particle, and the UI images as screen rectangles.
// The lists keep their storage from frame to frame, so steady play gathers without allocating.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/render/Matrix4.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class Engine;
class Image;
struct Mesh;

class RenderList {
public:
    struct View {
        bool hasCamera = false;
        Matrix4 viewProjection = Matrix4::Identity();
        Vector3 position;
        Vector3 right = Vector3::Right(); // the camera's axes in the world, for camera-facing particles
        Vector3 up = Vector3::Up();
        Color background = Color::Black();
    };
    struct MeshDraw {
        const Mesh* mesh = nullptr;
        Matrix4 model;
        // 1 / lossy scale per axis (0 where the scale is 0): turns normals by the inverse transpose.
        Vector3 inverseScale;
        Color color;
    };
    struct ParticleDraw {
        Vector3 position;
        float size = 1; // world units across
        Color color;
    };
    struct UiRect {
        Rect rect; // fractions of the screen, origin at the bottom left
        Color color;
    };

    // Gathers the scene of `engine` as seen by Camera::Main() on a screen of `aspect` (width over height).
    void Collect(const Engine& engine, float aspect);

    View view;
    std::vector<MeshDraw> meshes;
    std::vector<ParticleDraw> particles;
    std::vector<UiRect> ui;

private:
    void CollectUi();

    std::vector<const Canvas*> canvases;
    std::vector<Image*> images;
};

} // namespace engine

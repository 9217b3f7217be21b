// What one frame shows, gathered from the scene for any drawing backend: the main camera's view, every
// visible mesh with its placement and colour, every live particle, and the UI as screen quads in drawing
// order (images, raw images, and texts laid out into glyphs; canvases of negative order behind the world).
// The lists keep their storage from frame to frame, so steady play gathers without allocating.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/render/Matrix4.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Canvas;
class Engine;
class Font;
class RawImage;
class SceneObject;
class Text;
class Texture;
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
    // One quad of the UI. Canvases come in sorting order; within a canvas, depth first: an object's elements
    // in component order, then its children, so what comes later is drawn on top.
    struct UiRect {
        enum class Kind {
            Solid,   // an image: the colour
            Texture, // a raw image: `texture` tinted by the colour
            Glyph    // one glyph of a text: coverage from `font`'s atlas in the colour
        };
        Rect rect; // fractions of the screen, origin at the bottom left
        Color color;
        Kind kind = Kind::Solid;
        // Texture coordinates at the rectangle's bottom left corner (x, y) and their change across it
        // (width, height, negative where the texture runs the other way). For glyphs v counts from the
        // atlas's first row.
        Rect uv{0, 0, 1, 1};
        const Texture* texture = nullptr;
        const Font* font = nullptr;
    };

    // Gathers the scene of `engine` as seen by Camera::Main() on a screen of `aspect` (width over height).
    void Collect(const Engine& engine, float aspect);

    View view;
    std::vector<MeshDraw> meshes;
    std::vector<ParticleDraw> particles;
    std::vector<UiRect> ui;
    // How many of the first `ui` rects come from canvases of negative sorting order: a backend draws those
    // before the world (a backdrop behind the tower) and the rest over it.
    std::size_t uiBehindWorld = 0;

private:
    void CollectUi();
    void CollectUi(const SceneObject& object, const uilayout::Space& space, Vector2 screen);
    void AddText(const Text& text, const uilayout::Space& space, Vector2 screen);

    std::vector<const Canvas*> canvases;
};

} // namespace engine

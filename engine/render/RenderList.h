// What one frame shows, gathered from the scene for any drawing backend: the main camera's view, every
// visible mesh with its placement and colour, every live particle, and the UI as screen quads in drawing
// order (images, raw images, and texts laid out into glyphs; canvases of negative order behind the world).
// Meshes are also grouped into batches that share a mesh and a material, for a backend to draw each batch at
// once. The lists keep their storage from frame to frame, so steady play gathers without allocating.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"
#include "engine/render/Matrix4.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Canvas;
class Engine;
class Font;
class Image;
class RawImage;
class SceneObject;
class Text;
class Texture;

class RenderList {
public:
    struct View {
        bool hasCamera = false;
        Matrix4 viewProjection = Matrix4::Identity();
        Vector3 position;
        Vector3 right = Vector3::Right(); // the camera's axes in the world, for camera-facing particles
        Vector3 up = Vector3::Up();
        Color background = Color::Black();
        FogSettings fog; // its colour resolved: the background's when it follows the background
    };
    struct MeshDraw {
        const Mesh* mesh = nullptr;
        Matrix4 model;
        // 1 / lossy scale per axis (0 where the scale is 0): turns normals by the inverse transpose.
        Vector3 inverseScale;
        Color color;
        const Material* material = nullptr;
        // An odd number of negative scale axes turns the mesh inside out: its faces wind the other way.
        bool mirrored = false;
    };
    // Meshes drawn together: one mesh, one material (each draw keeps its own placement and colour), all
    // opaque or all translucent, all mirrored or none. Opaque batches come first, so that translucent ones
    // blend over everything solid; within a batch, draws keep their gathering order.
    struct MeshBatch {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        MaterialSurface surface = MaterialSurface::Plain;
        bool translucent = false;
        bool mirrored = false;
        std::size_t first = 0; // into `batchOrder`
        std::size_t count = 0;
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
            Glyph,   // one glyph of a text: coverage from `font`'s atlas in the colour
            Rounded  // an image with round corners or its shadow: the colour inside a rounded rectangle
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
        // Rounded only, as shares of the screen's height: the corner radius and how far the edge fades, half
        // inside and half outside the shape; `rect` holds the shape grown by `softness` on every side.
        float radius = 0;
        float softness = 0;
    };

    // Gathers the scene of `engine` as seen by its Camera::Main() on a screen of `aspect` (width over
    // height); meshes wholly outside the camera's view are left out.
    void Collect(const Engine& engine, float aspect);

    // A fingerprint of the picture the list draws: everything a backend reads from it, with the versions and
    // modes of the textures it names and the ids of its meshes. A list with the fingerprint of the frame
    // shown last draws the same picture, so a door may leave that frame on screen (a page that draws into
    // its canvas makes the browser compose it again).
    std::uint64_t Fingerprint() const;

    View view;
    std::vector<MeshDraw> meshes;
    std::vector<MeshBatch> batches;
    // Indices into `meshes`, batch by batch: batch b holds batchOrder[first, first + count).
    std::vector<std::uint32_t> batchOrder;
    std::vector<ParticleDraw> particles;
    std::vector<UiRect> ui;
    // How many of the first `ui` rects come from canvases of negative sorting order: a backend draws those
    // before the world (a backdrop behind the tower) and the rest over it.
    std::size_t uiBehindWorld = 0;

private:
    struct MeshBounds {
        const Mesh* mesh = nullptr;
        std::uint64_t id = 0;
        Vector3 centre;
        float radius = 0;
    };
    static bool SquashBelow(const Mesh& mesh, float top, Matrix4& model);
    // A sphere around the mesh in its own space, measured once per mesh.
    const MeshBounds& BoundsOf(const Mesh& mesh);
    // False when the placed sphere lies wholly outside the camera's view.
    bool InView(const MeshBounds& bounds, const Matrix4& model, Vector3 scale) const;
    void GroupMeshes();
    void CollectUi(const Engine& engine);
    void CollectUi(const SceneObject& object, const uilayout::Space& space, Vector2 screen);
    // A plain rectangle, or a rounded one with its shadow under it.
    void AddImage(const Image& image, const Rect& shown, const uilayout::Space& space, Vector2 screen);
    void AddText(const Text& text, const uilayout::Space& space, Vector2 screen);

    std::vector<const Canvas*> canvases;
    std::vector<std::uint32_t> drawBatch; // the batch of each mesh draw, while grouping
    std::vector<MeshBounds> bounds;       // a handful of meshes: searched in order
    std::size_t lastBounds = 0;
    std::array<std::array<float, 4>, 6> frustum{}; // the view's planes, inside where a*x + b*y + c*z + d >= 0
};

} // namespace engine

/*
 * Turns the scene into the lists one frame is drawn from: mesh draws grouped into batches,
 * particles, and UI rectangles in fractions of the screen. Collect empties the lists, derives the
 * view and its frustum from the main camera, walks the active objects, then calls GroupMeshes and
 * CollectUi. The frustum must stand before the walk, which culls against it, and the mesh list
 * must be complete before it is grouped, since batches refer to draws by index. Fingerprint hashes
 * the result, so that two collected frames can be compared without keeping both.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

// An axis scaled to 0 gets 0 rather than infinity, which would spread into whatever is multiplied
// by it.
float SafeInverse(float v) {
    return v != 0 ? 1.0f / v : 0.0f;
}

// The world is framed for the portrait reference screen. A narrower screen (a tall phone) keeps the
// reference's width in view and shows more above and below, instead of cutting the tower off at the sides; a
// wider one keeps the height, as before.
constexpr float REFERENCE_ASPECT = 1080.0f / 1920.0f;
// A soft shadow lies this share of its size below its image, at this opacity under an opaque image.
constexpr float SHADOW_DROP = 0.45f;
constexpr float SHADOW_ALPHA = 0.32f;

// How much more height must be shown to keep the reference width. The reference aspect is 0.5625,
// so an aspect of 0.45 gives 1.25; wider screens and an aspect of 0 or less give 1.
float WidthKeepingScale(float aspect) {
    return aspect > 0 && aspect < REFERENCE_ASPECT ? REFERENCE_ASPECT / aspect : 1.0f;
}

// Without a camera the view comes back as constructed, and Collect then culls nothing.
RenderList::View ViewOf(const Camera* camera, float aspect) {
    RenderList::View v;
    if (camera == nullptr) {
        return v;
    }
    const Transform& t = camera->GetTransform();
    Quaternion rotation = t.Rotation();
    v.hasCamera = true;
    v.position = t.Position();
    v.right = rotation * Vector3::Right();
    v.up = rotation * Vector3::Up();
    v.background = camera->backgroundColor;
    v.fog = RenderSettings::fog;
    // The background is copied in here, so readers of the view need only fog.color.
    if (v.fog.useBackground) {
        v.fog.color = v.background;
    }
    const float widen = WidthKeepingScale(aspect);
    // The visible height grows with the tangent of the half angle, not with the angle: 60 degrees
    // widened by 1.25 is 2 * atan(0.577 * 1.25), about 71.6 degrees, not 75. A factor of 1 skips
    // the round trip and its rounding.
    const float fieldOfView =
        widen == 1.0f ? camera->fieldOfView
                      : 2.0f * math::Atan(math::Tan(camera->fieldOfView * 0.5f * DEG2RAD) * widen) * RAD2DEG;
    // The orthographic size is itself a half height, so it takes the factor directly.
    Matrix4 projection =
        camera->orthographic
            ? Matrix4::Orthographic(camera->orthographicSize * widen, aspect, camera->nearClipPlane,
                                    camera->farClipPlane)
            : Matrix4::Perspective(fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane);
    v.viewProjection = projection * Matrix4::View(v.position, rotation);
    return v;
}

} // namespace

void RenderList::Collect(const Engine& engine, float aspect) {
    meshes.clear();
    particles.clear();
    ui.clear();
    view = ViewOf(Camera::Main(engine), aspect);
    // The planes of the view, from the rows of the projection (x, y and z each between -w and w).
    const Matrix4& vp = view.viewProjection;
    // Planes 0 and 1 bound x, 2 and 3 y, 4 and 5 z. The even one is row 3 plus the axis row (x >=
    // -w), the odd one row 3 minus it (x <= w); inside is positive.
    for (int p = 0; p < 6; ++p) {
        const int row = p / 2;
        const float sign = p % 2 == 0 ? 1.0f : -1.0f;
        auto& plane = frustum[static_cast<std::size_t>(p)];
        for (int c = 0; c < 4; ++c) {
            plane[static_cast<std::size_t>(c)] = vp.At(3, c) + sign * vp.At(row, c);
        }
        // With a normal of length 1 the plane equation yields a distance in world units, which
        // InView compares with a radius.
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length > 0) {
            for (float& v : plane) {
                v /= length;
            }
        }
    }

    for (const auto& object : engine.Objects()) {
        if (!object->ActiveInHierarchy() || object->IsDestroyed()) {
            continue;
        }
        for (const auto& component : object->Components()) {
            if (!component->IsActiveAndEnabled()) {
                continue;
            }
            if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
                if (renderer->mesh == nullptr || renderer->mesh->indices.empty()) {
                    continue;
                }
                const Transform& t = object->GetTransform();
                Vector3 scale = t.LossyScale();
                if (scale == Vector3::Zero()) {
                    continue;
                }
                Matrix4 model = Matrix4::TRS(t.Position(), t.Rotation(), scale);
                // Infinity means no limit. Otherwise SquashBelow also rewrites model, so it has to
                // run before the culling and the copy into the draw.
                if (renderer->drawnTop < std::numeric_limits<float>::infinity() &&
                    !SquashBelow(*renderer->mesh, renderer->drawnTop, model)) {
                    continue;
                }
                // The scale is the one before squashing. Squashing only shrinks heights, so the
                // sphere it gives still encloses the mesh.
                if (view.hasCamera && !InView(BoundsOf(*renderer->mesh), model, scale)) {
                    continue;
                }
                MeshDraw& d = meshes.emplace_back();
                d.mesh = renderer->mesh;
                d.model = model;
                d.inverseScale = {SafeInverse(scale.x), SafeInverse(scale.y), SafeInverse(scale.z)};
                d.color = renderer->EffectiveColor();
                d.material = renderer->material;
                const int negativeAxes =
                    (scale.x < 0 ? 1 : 0) + (scale.y < 0 ? 1 : 0) + (scale.z < 0 ? 1 : 0);
                // Each negative axis flips the winding of the triangles, so two cancel out: (-1,
                // 1, 1) is mirrored, (-1, -1, 1) is merely turned.
                d.mirrored = negativeAxes % 2 == 1;
            } else if (const auto* system = dynamic_cast<const ParticleSystem*>(component.get())) {
                for (const ParticleSystem::Particle& p : system->Particles()) {
                    // Particles that have faded out or shrunk to nothing are left out.
                    if (p.color.a > 0 && p.size > 0) {
                        particles.push_back({system->WorldPosition(p), p.size, p.color});
                    }
                }
            }
        }
    }
    GroupMeshes();
    CollectUi(engine);
}

// The placement that draws the mesh no higher than `top`: the world's heights above its lowest point scaled
// down. False when nothing of it is left to draw.
bool RenderList::SquashBelow(const Mesh& mesh, float top, Matrix4& model) {
    // Starting from the infinities, a mesh without vertices keeps low at infinity and is rejected
    // below.
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (const Mesh::Vertex& v : mesh.vertices) {
        const Vector3 p = v.position;
        // Only the height is needed, so just the vertical row of the placement is worked out.
        const float y = model.At(1, 0) * p.x + model.At(1, 1) * p.y + model.At(1, 2) * p.z + model.At(1, 3);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // Written as a negation so that a NaN top counts as nothing left to draw.
    if (!(top > low)) {
        return false;
    }
    if (high > top) {
        // World heights y become low + (y - low) * k: the vertical row of the placement, rescaled.
        const float k = (top - low) / (high - low);
        // With low 2, high 6 and top 4, k is 0.5. The scaled row takes the highest vertex from 6
        // to 3, and the shift below adds 2 * 0.5 = 1, which lands it on 4; the lowest stays at 2.
        for (int column = 0; column < 4; ++column) {
            model.At(1, column) *= k;
        }
        model.At(1, 3) += low * (1 - k);
    }
    return true;
}

// Measures a mesh once and remembers it by address and id. The reference holds only until the next
// call, which may grow the list.
const RenderList::MeshBounds& RenderList::BoundsOf(const Mesh& mesh) {
    // Draws of the same mesh often follow each other, so the last entry found is tried before
    // searching.
    if (lastBounds < bounds.size() && bounds[lastBounds].mesh == &mesh &&
        bounds[lastBounds].id == mesh.Id()) {
        return bounds[lastBounds];
    }
    for (lastBounds = 0; lastBounds < bounds.size(); ++lastBounds) {
        // The search goes by address alone, so an entry whose mesh has been replaced is found and
        // overwritten instead of staying beside a second one.
        if (bounds[lastBounds].mesh == &mesh) {
            break;
        }
    }
    if (lastBounds == bounds.size()) {
        bounds.emplace_back();
    }
    MeshBounds& b = bounds[lastBounds];
    if (b.mesh == &mesh && b.id == mesh.Id()) {
        return b;
    }
    // A new mesh, or another one at a freed mesh's address: measured (the box's centre, the farthest vertex).
    b.mesh = &mesh;
    b.id = mesh.Id();
    // Seeded with the first vertex, not with zero, which would stretch the box to the origin for a
    // mesh lying away from it. A mesh without vertices gets a point at the origin.
    Vector3 low = mesh.vertices.empty() ? Vector3::Zero() : mesh.vertices[0].position, high = low;
    for (const Mesh::Vertex& v : mesh.vertices) {
        low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y), std::min(low.z, v.position.z)};
        high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y),
                std::max(high.z, v.position.z)};
    }
    b.centre = (low + high) * 0.5f;
    b.radius = 0;
    for (const Mesh::Vertex& v : mesh.vertices) {
        b.radius = std::max(b.radius, (v.position - b.centre).Magnitude());
    }
    return b;
}

// Tests a sphere around the mesh, so it may keep a mesh that is just out of sight, near a corner
// of the view, but does not drop one that shows.
bool RenderList::InView(const MeshBounds& b, const Matrix4& model, Vector3 scale) const {
    const Vector3 centre = model.MultiplyPoint(b.centre);
    // The largest axis scale keeps the sphere big enough under uneven scaling: radius 2 at scale
    // (1, 3, 1) becomes 6.
    const float radius =
        b.radius * std::max(std::abs(scale.x), std::max(std::abs(scale.y), std::abs(scale.z)));
    for (const auto& plane : frustum) {
        // Distances are negative outside, so the mesh goes only when the whole sphere lies beyond
        // one plane.
        if (plane[0] * centre.x + plane[1] * centre.y + plane[2] * centre.z + plane[3] < -radius) {
            return false;
        }
    }
    return true;
}

// A counting sort: count the draws of each batch, give each batch a range in batchOrder, then
// place the draws' indices into the ranges. The draws themselves stay where they are.
void RenderList::GroupMeshes() {
    batches.clear();
    drawBatch.resize(meshes.size());
    batchOrder.resize(meshes.size());
    // A frame has a handful of batches: a linear search, starting from the last one found (draws of one
    // ring come together), is cheaper than any map and needs no memory of its own.
    std::size_t last = 0;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const MeshDraw& d = meshes[i];
        const bool translucent = d.color.a < 1.0f;
        // Everything that keeps two draws apart. Colours may differ within a batch as long as both
        // are opaque or both translucent.
        auto matches = [&](const MeshBatch& b) {
            return b.mesh == d.mesh && b.material == d.material && b.translucent == translucent &&
                   b.mirrored == d.mirrored;
        };
        if (last >= batches.size() || !matches(batches[last])) {
            last = 0;
            while (last < batches.size() && !matches(batches[last])) {
                ++last;
            }
            if (last == batches.size()) {
                MeshBatch& b = batches.emplace_back();
                b.mesh = d.mesh;
                b.material = d.material;
                b.surface = d.material != nullptr ? d.material->surface : MaterialSurface::Plain;
                b.translucent = translucent;
                b.mirrored = d.mirrored;
            }
        }
        ++batches[last].count;
        drawBatch[i] = static_cast<std::uint32_t>(last);
    }
    // Opaque batches first, each keeping its place among its kind (a stable insertion sort: few batches).
    // The batch indices of the draws are turned into each batch's new place on the way.
    std::size_t next = 0;
    // Opaque batches take their ranges first. For batches of 3 opaque, 2 translucent and 4 opaque
    // draws, first becomes 0, 7 and 3.
    for (bool translucent : {false, true}) {
        for (MeshBatch& b : batches) {
            if (b.translucent == translucent) {
                b.first = next;
                next += b.count;
            }
        }
    }
    for (MeshBatch& b : batches) {
        b.count = 0; // counted again while placing
    }
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        MeshBatch& b = batches[drawBatch[i]];
        // The count doubles as the next free place in the range, so the draws of a batch keep the
        // order they were collected in.
        batchOrder[b.first + b.count++] = static_cast<std::uint32_t>(i);
    }
    // Sorting comes last because drawBatch names batches by their places before it.
    for (std::size_t i = 1; i < batches.size(); ++i) {
        for (std::size_t j = i; j > 0 && batches[j - 1].first > batches[j].first; --j) {
            std::swap(batches[j - 1], batches[j]);
        }
    }
}

void RenderList::CollectUi(const Engine& engine) {
    // Root canvases by sorting order (stable: equal orders keep their enabling order); a nested canvas's
    // elements are reached through its root. Insertion sort: a handful of canvases, and no scratch memory.
    canvases.clear();
    for (const Canvas* c : Canvas::Enabled(engine)) {
        // Listing a nested canvas here too would collect its elements twice.
        if (c->IsNested()) {
            continue;
        }
        canvases.push_back(c);
        // The strict comparison stops at an equal order, which is what keeps the sort stable.
        for (std::size_t i = canvases.size() - 1; i > 0 && canvases[i - 1]->sortingOrder > c->sortingOrder;
             --i) {
            canvases[i] = canvases[i - 1];
            canvases[i - 1] = c;
        }
    }
    uiBehindWorld = 0;
    for (const Canvas* canvas : canvases) {
        Vector2 screen = canvas->screenSize;
        // Rectangles are divided by the screen size, so a canvas without one is skipped.
        if (screen.x > 0 && screen.y > 0) {
            CollectUi(canvas->Object(), uilayout::CanvasSpace(*canvas), screen);
        }
        // Canvases come in rising order, so after the loop this is the number of leading ui
        // entries that belong to negative orders.
        if (canvas->sortingOrder < 0) {
            uiBehindWorld = ui.size();
        }
    }
}

void RenderList::CollectUi(const SceneObject& object, const uilayout::Space& space, Vector2 screen) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) {
        return;
    }
    // Only objects with a rectangle of their own draw, as only they are hit by pointer rays.
    if (object.GetComponent<RectTransform>() != nullptr) {
        const Rect r = uilayout::ToScreen(space);
        // Fractions make the list independent of the resolution: 270 pixels on a width of 1080
        // become 0.25.
        const Rect fraction{r.x / screen.x, r.y / screen.y, r.width / screen.x, r.height / screen.y};
        for (const auto& component : object.Components()) {
            const auto* element = dynamic_cast<const UIElement*>(component.get());
            // The alpha test is negated so that NaN is skipped as well.
            if (element == nullptr || !element->IsActiveAndEnabled() || element->IsDestroyed() ||
                !(element->color.a > 0)) {
                continue;
            }
            if (const auto* image = dynamic_cast<const Image*>(element)) {
                Rect shown = fraction;
                if (image->type == Image::Type::Filled) {
                    shown.width *= image->FillAmount(); // filled from the left
                }
                if (shown.width > 0 && shown.height > 0) {
                    AddImage(*image, shown, space, screen);
                }
            } else if (const auto* raw = dynamic_cast<const RawImage*>(element)) {
                if (raw->texture != nullptr && fraction.width > 0 && fraction.height > 0) {
                    ui.push_back({fraction, raw->color, UiRect::Kind::Texture, raw->uvRect, raw->texture});
                }
            } else if (const auto* text = dynamic_cast<const Text*>(element)) {
                AddText(*text, space, screen);
            }
        }
    }
    // Children follow their parent in ui, and are visited even when the parent has no rectangle of
    // its own.
    for (const Transform* child : object.GetTransform().Children()) {
        CollectUi(child->Object(), uilayout::ChildSpace(space, child->Object()), screen);
    }
}

void RenderList::AddImage(const Image& image, const Rect& shown, const uilayout::Space& space,
                          Vector2 screen) {
    // The smaller axis scale serves both directions, so corners stay circular under uneven
    // scaling: a radius of 10 at scale (2, 1) stays 10 pixels.
    const float scale = std::min(std::abs(space.scale.x), std::abs(space.scale.y));
    const float radius = image.cornerRadius * scale;
    const float shadow = image.shadowSize * scale;
    // With neither corners nor a shadow, one plain rectangle is enough.
    if (!(radius > 0) && !(shadow > 0)) {
        ui.push_back({shown, image.color});
        return;
    }
    // A rounded rectangle grown by `soft` pixels each side, as fractions of the screen.
    auto rounded = [&](Rect r, float cornerRadius, float soft, Color color) {
        // Pixels are divided by width and height separately, so the margin is equally wide on all
        // sides on screen.
        const float gx = soft / screen.x, gy = soft / screen.y;
        ui.push_back({{r.x - gx, r.y - gy, r.width + 2 * gx, r.height + 2 * gy},
                      color,
                      UiRect::Kind::Rounded,
                      {0, 0, 1, 1},
                      nullptr,
                      nullptr,
                      cornerRadius / screen.y,
                      soft / screen.y});
    };
    if (shadow > 0) {
        // Below and a little larger than the image, darker where it is more opaque.
        Rect under = shown;
        // Screen y grows upwards, so subtracting lowers the shadow: a size of 20 pixels drops it
        // by 9.
        under.y -= shadow * SHADOW_DROP / screen.y;
        // Added before the image, so it comes earlier in ui.
        rounded(under, radius + shadow * 0.25f, shadow, {0, 0, 0, SHADOW_ALPHA * image.color.a});
    }
    // A pixel of soft edge keeps the corners smooth.
    rounded(shown, radius, radius > 0 ? 0.75f : 0.0f, image.color);
}

// Lays the text out line by line and adds a rectangle for each visible glyph. Lines break only at
// newlines; nothing wraps or is cut off at the object's rectangle.
void RenderList::AddText(const Text& text, const uilayout::Space& space, Vector2 screen) {
    const Font* font = text.EffectiveFont();
    if (font == nullptr || text.text.empty() || text.fontSize <= 0) {
        return;
    }
    // Reference pixels to screen pixels: the canvas's scale factor and the object's own scale.
    const float size = static_cast<float>(text.fontSize);
    // Font measures are multiples of the font size, so sx and sy turn them into screen pixels; abs
    // keeps a flipped object's text readable.
    const float sx = std::abs(space.scale.x) * size;
    const float sy = std::abs(space.scale.y) * size;
    if (!(sx > 0 && sy > 0)) {
        return;
    }
    const Rect r = uilayout::ToScreen(space);
    const std::string_view all = text.text;
    std::size_t lines = 1;
    for (char c : all) {
        lines += c == '\n' ? 1 : 0;
    }
    const float lineAdvance = (1.0f + font->LineGap()) * sy;
    // The gap counts only between lines: three lines at sy 20 with a gap of 0.2 take 20 + 2 * 24 =
    // 68 pixels.
    const float blockHeight = sy + static_cast<float>(lines - 1) * lineAdvance;
    // Relies on the alignment values running row by row from the upper left: 5 gives column 2 and
    // row 1, middle right.
    const auto anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3; // left, centre, right
    const int row = anchor / 3;    // upper, middle, lower
    // r.y is the bottom edge. In the middle row, a block of 68 in a rectangle of 100 starts at 84
    // and ends at 16, leaving 16 on both sides.
    float top =
        row == 0 ? r.y + r.height : (row == 1 ? r.y + (r.height + blockHeight) * 0.5f : r.y + blockHeight);
    float baseline = top - font->Ascent() * sy;

    std::string_view rest = all;
    while (true) {
        const std::size_t end = rest.find('\n');
        // At the last line end is npos, and substr then takes all that remains.
        const std::string_view line = rest.substr(0, end);
        const float width = font->LineWidth(line) * sx;
        // Each line is aligned by its own width: centred, a line of 60 in a rectangle of 100
        // starts 20 in.
        float pen =
            column == 0 ? r.x : (column == 1 ? r.x + (r.width - width) * 0.5f : r.x + r.width - width);
        char32_t previous = 0;
        // The loop has no step of its own: DecodeUtf8 moves pos past the character it reads.
        for (std::size_t pos = 0; pos < line.size();) {
            const char32_t c = font->Displayed(DecodeUtf8(line, pos));
            if (previous != 0) {
                // Kerning depends on the pair, so it is applied before the glyph is placed and
                // left out for the first of a line.
                pen += font->Kerning(previous, c) * sx;
            }
            previous = c;
            const Font::Glyph& g = font->GlyphFor(c);
            if (g.visible) {
                const float x0 = pen + g.left * sx, y0 = baseline + g.bottom * sy;
                const float w = (g.right - g.left) * sx, h = (g.top - g.bottom) * sy;
                ui.push_back({{x0 / screen.x, y0 / screen.y, w / screen.x, h / screen.y},
                              text.color,
                              UiRect::Kind::Glyph,
                              {g.u0, g.v1, g.u1 - g.u0, g.v0 - g.v1},
                              nullptr,
                              font});
            }
            // Advances for invisible glyphs too, so blanks still take up their width.
            pen += g.advance * sx;
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
        baseline -= lineAdvance;
    }
}

namespace {

// FNV-1a over the values fed to it, each by its bytes (never a struct's, whose padding holds anything).
class Fnv {
public:
    // Hashes the exact bytes, so 0.0 and -0.0 count as different. The static_assert keeps out
    // types with padding; structs get an overload that feeds their fields one by one.
    template <typename T> void Add(const T& value) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            hash = (hash ^ b) * 1099511628211ull;
        }
    }
    void Add(const Vector2& v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const Rect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.width);
        Add(r.height);
    }
    void Add(const Matrix4& matrix) {
        for (float f : matrix.m) {
            Add(f);
        }
    }
    std::uint64_t hash = 14695981039346656037ull;
};

} // namespace

// Feeds everything Collect gathered, in a fixed order, since the hash depends on it. Pointers go
// in by address, so a value means something only within one run of the program.
std::uint64_t RenderList::Fingerprint() const {
    Fnv f;
    f.Add(view.hasCamera);
    f.Add(view.viewProjection);
    f.Add(view.position);
    f.Add(view.right);
    f.Add(view.up);
    f.Add(view.background);
    f.Add(view.fog.enabled);
    f.Add(view.fog.startBelowCamera);
    f.Add(view.fog.endBelowCamera);
    f.Add(view.fog.strength);
    f.Add(view.fog.useBackground);
    f.Add(view.fog.color);
    // The length goes in ahead of the entries, so the end of one list cannot pass for the start of
    // the next.
    f.Add(meshes.size());
    for (const MeshDraw& d : meshes) {
        f.Add(d.mesh);
        // The id tells apart two meshes that had the same address one after the other. Vertices
        // are not read here.
        f.Add(d.mesh != nullptr ? d.mesh->Id() : 0);
        f.Add(d.model);
        f.Add(d.inverseScale);
        f.Add(d.color);
        f.Add(d.material);
        // Read through the pointer because the surface can change while the material's address
        // stays the same.
        f.Add(d.material != nullptr ? d.material->surface : MaterialSurface::Plain);
        f.Add(d.mirrored);
    }
    f.Add(batches.size());
    for (const MeshBatch& b : batches) {
        f.Add(b.mesh);
        f.Add(b.material);
        f.Add(b.surface);
        f.Add(b.translucent);
        f.Add(b.mirrored);
        f.Add(b.first);
        f.Add(b.count);
    }
    f.Add(batchOrder.size());
    for (std::uint32_t i : batchOrder) {
        f.Add(i);
    }
    f.Add(particles.size());
    for (const ParticleDraw& p : particles) {
        f.Add(p.position);
        f.Add(p.size);
        f.Add(p.color);
    }
    f.Add(ui.size());
    for (const UiRect& r : ui) {
        f.Add(r.rect);
        f.Add(r.color);
        f.Add(r.kind);
        f.Add(r.uv);
        f.Add(r.texture);
        if (r.texture != nullptr) {
            // The version and sampling modes stand for the texture's state, which its address
            // alone would not reveal.
            f.Add(r.texture->Version());
            f.Add(r.texture->wrapMode);
            f.Add(r.texture->filterMode);
        }
        f.Add(r.font);
        f.Add(r.font != nullptr ? r.font->Id() : 0);
        f.Add(r.radius);
        f.Add(r.softness);
    }
    f.Add(uiBehindWorld);
    return f.hash;
}

} // namespace engine

// What the scene walk hands the drawing backend: only what is visible, in the colour and place it has.
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/ui/FontFixture.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::RenderList;
using engine::Vector3;
using Kind = RenderList::UiRect::Kind;

// The list is a member, so a test can collect several times into the same one. Renderers hold
// pointers to the fixture's mesh and material.
class RenderListTest : public enginetest::EngineTest {
protected:
    // One triangle's worth of indices is enough where a test only counts or places draws. Tests
    // that depend on the mesh's shape set the vertices themselves.
    RenderListTest() { mesh.indices = {0, 0, 0}; }

    // The mesh and material are shared, so changing either member changes every renderer that
    // still points to it. A test gives one renderer its own look by replacing its pointer or
    // setting a property block.
    engine::MeshRenderer& Renderer(const std::string& name, engine::Transform* parent = nullptr) {
        auto& r = Make(name, parent).AddComponent<engine::MeshRenderer>();
        r.mesh = &mesh;
        r.material = &material;
        return r;
    }

    // With both anchors and the pivot at the parent's lower left corner, `r` reads directly as an
    // offset from that corner and a size. As the anchors coincide, `sizeDelta` is the whole size
    // and not a difference from the parent's.
    engine::SceneObject& UiAt(engine::Transform& parent, Rect r, const std::string& name = "Ui") {
        auto& o = Make(name, &parent);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = {r.x, r.y};
        rect.sizeDelta = {r.width, r.height};
        return o;
    }
    // Returns the component; a test reaches the object behind it through `Object()`.
    engine::Image& ImageAt(engine::Transform& parent, Rect r, Color c) {
        auto& image = UiAt(parent, r, "Image").AddComponent<engine::Image>();
        image.color = c;
        return image;
    }

    engine::Mesh mesh;
    engine::Material material{"M", Color(0.5f, 0.5f, 0.5f)};
    RenderList list;
};

// Of the eight renderers, Shown, Blocked and Squashed remain, in the order they were made. The
// checks by index rely on that order.
TEST_F(RenderListTest, GathersOnlyVisibleRenderersWithTheirColourAndPlacement) {
    auto& shown = Renderer("Shown");
    shown.GetTransform().SetPosition({1, 2, 3});
    engine::MaterialPropertyBlock block;
    block.SetColor("_Color", Color(1, 0, 0));
    // The block colours this renderer alone: the shared material keeps its grey, which the first
    // mesh is checked against.
    Renderer("Blocked").SetPropertyBlock(block);
    Renderer("Disabled").SetEnabled(false);
    Renderer("Hidden").Object().SetActive(false);
    auto& parent = Make("InactiveParent");
    // This object is active itself; it must be left out because its parent is not.
    Renderer("UnderInactive", &parent.GetTransform());
    parent.SetActive(false);
    Renderer("NoMesh").mesh = nullptr;
    // Scaled to nothing on all axes there is nothing to see, while Squashed below, flat on one
    // axis, is still a visible sheet.
    Renderer("Flat").GetTransform().SetLocalScale({0, 0, 0});
    auto& squashed = Renderer("Squashed");
    squashed.GetTransform().SetLocalScale({2, 0, 4});

    list.Collect(engine, 0.5f);
    ASSERT_EQ(list.meshes.size(), 3u);
    EXPECT_EQ(list.meshes[0].color, material.GetColor());
    engine::Vector3 origin = list.meshes[0].model.MultiplyPoint({0, 0, 0});
    EXPECT_EQ(origin, Vector3(1, 2, 3));
    EXPECT_EQ(list.meshes[1].color, Color(1, 0, 0));
    // One over the scale (2, 0, 4) is 0.5 and 0.25, and the flat axis gives 0 instead of a
    // division by zero.
    EXPECT_EQ(list.meshes[2].inverseScale, Vector3(0.5f, 0, 0.25f));
    // The scene has no camera, yet the meshes are still listed.
    EXPECT_FALSE(list.view.hasCamera);
}

// A renderer's drawn top squashes the picture of a mesh that rises past it, from its lowest point, and leaves
// out one wholly above it; the transform stays as it is.
TEST_F(RenderListTest, ADrawnTopSquashesOnlyThePictureOfWhatRisesPastIt) {
    mesh.vertices = {{{0, -1, 0}, {0, 1, 0}}, {{0.5f, 0, 0}, {0, 1, 0}}, {{0, 0, 0.5f}, {0, 1, 0}}};
    struct Case {
        float top;
        bool drawn;
        float drawnLow, drawnHigh; // the mesh's lowest and highest points as drawn
    };
    // A mesh from local y -1 to 0, scaled 4 tall and placed at y 3: from -1 to 3 in the world.
    const Case cases[] = {{10, true, -1, 3}, {1, true, -1, 1}, {-2, false, 0, 0}};
    // A top of 10 is above the mesh, so nothing changes. A top of 1 leaves 2 of its 4 units of
    // height, so the picture is squashed to half. A top of -2 is below its lowest point at -1, so
    // it is left out.
    for (const Case& c : cases) {
        auto& r = Renderer("Pillar");
        r.GetTransform().SetLocalScale({1, 4, 1});
        // A turn about y keeps all heights, but gives the sideways check something to catch: local
        // x = 0.5 lands at 0.5 * cos 30, about 0.433.
        r.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));
        r.GetTransform().SetPosition({0, 3, 0});
        r.drawnTop = c.top;
        list.Collect(engine, 0.5f);
        // Must stop the test on a wrong count, as the checks below read the first mesh.
        ASSERT_EQ(list.meshes.size(), c.drawn ? 1u : 0u) << "top " << c.top;
        if (c.drawn) {
            EXPECT_NEAR(list.meshes[0].model.MultiplyPoint({0, -1, 0}).y, c.drawnLow, 1e-5f) << c.top;
            EXPECT_NEAR(list.meshes[0].model.MultiplyPoint({0, 0, 0}).y, c.drawnHigh, 1e-5f) << c.top;
            // Across, nothing moves.
            EXPECT_NEAR(list.meshes[0].model.MultiplyPoint({0.5f, 0, 0}).x,
                        r.GetTransform().TransformPoint({0.5f, 0, 0}).x, 1e-5f);
        }
        EXPECT_EQ(r.GetTransform().LocalScale(), Vector3(1, 4, 1));
        // Objects stay in the scene between cases, so this one is hidden or the next case would
        // count two.
        r.Object().SetActive(false);
    }
}

// The untagged camera is made first and has another background, so taking the first camera found
// would fail here.
TEST_F(RenderListTest, TakesTheMainCameraAndItsBackground) {
    auto& other = Make("Other").AddComponent<engine::Camera>();
    other.backgroundColor = Color(1, 0, 0);
    auto& object = Make("Main");
    object.tag = "MainCamera";
    object.GetTransform().SetPosition({0, 0, -4});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.backgroundColor = Color(0, 0, 1);
    list.Collect(engine, 0.5625f);
    ASSERT_TRUE(list.view.hasCamera);
    EXPECT_EQ(list.view.background, Color(0, 0, 1));
    EXPECT_EQ(list.view.position, Vector3(0, 0, -4));
    // A point straight ahead lands in the middle of the screen.
    Vector3 ndc = list.view.viewProjection.MultiplyPoint({0, 0, 3});
    // The camera looks along +z from z = -4, so the point is 7 units ahead on its axis.
    EXPECT_NEAR(ndc.x, 0, 1e-5f);
    EXPECT_NEAR(ndc.y, 0, 1e-5f);
}

// A point at the right edge of the portrait reference's view stays at the right edge on a taller phone (the
// view widens to keep the width) and comes inwards on a wider screen (which keeps the height), for both kinds
// of camera.
TEST_F(RenderListTest, ANarrowerScreenThanTheReferenceKeepsItsWidthInView) {
    auto& object = Make("Main");
    object.tag = "MainCamera";
    object.GetTransform().SetPosition({0, 0, -4});
    auto& camera = object.AddComponent<engine::Camera>();
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        camera.orthographic = orthographic;
        list.Collect(engine, 0.5625f);
        // The point at the right edge of the reference view, 5 units ahead.
        const float edge = 1.0f / list.view.viewProjection.MultiplyPoint({1, 0, 1}).x;
        // The camera is centred and `x` on screen grows in proportion to world x at a fixed depth.
        // If x = 1 lands at k, then 1 / k lands at exactly 1, the right edge.
        const Vector3 point{edge, 0, 1};
        EXPECT_NEAR(list.view.viewProjection.MultiplyPoint(point).x, 1.0f, 1e-4f);
        const struct {
            float aspect;
            float x;
        } screens[] = {{0.4615f, 1.0f}, {0.75f, 0.75f}};
        // The reference aspect is 0.5625. At 0.4615 the width is kept, so the point stays at 1. At
        // 0.75 the height is kept and the point moves in to 0.5625 / 0.75 = 0.75.
        for (const auto& screen : screens) {
            list.Collect(engine, screen.aspect);
            EXPECT_NEAR(list.view.viewProjection.MultiplyPoint(point).x, screen.x, 1e-3f) << screen.aspect;
        }
    }
}

TEST_F(RenderListTest, ParticlesAreInTheWorldWhateverTheirSimulationSpace) {
    auto& object = Make("Effect");
    object.GetTransform().SetPosition({0, 5, 0});
    auto& ps = object.AddComponent<engine::ParticleSystem>();
    // Without this, particles started by the system itself could add to the two emitted by hand.
    ps.playOnAwake = false;
    // With no speed and no emitter radius, the particles stay at the object's position, so the
    // exact world position can be expected.
    ps.startSpeed = 0;
    ps.startSize = 0.3f;
    ps.shapeRadius = 0;
    ps.Emit(2);
    auto& invisible = Make("Faded").AddComponent<engine::ParticleSystem>();
    invisible.playOnAwake = false;
    // Zero alpha: its three particles must not reach the list, which holds the other system's two.
    invisible.startColor = Color(1, 1, 1, 0);
    invisible.Emit(3);
    list.Collect(engine, 1);
    ASSERT_EQ(list.particles.size(), 2u);
    EXPECT_EQ(list.particles[0].position, Vector3(0, 5, 0));
    EXPECT_FLOAT_EQ(list.particles[0].size, 0.3f);
}

// The front canvas is made first but has the higher order, so the result must come from
// `sortingOrder` and not from the order of creation.
TEST_F(RenderListTest, UiImagesBecomeScreenFractionsInCanvasOrderWithBackdropsFirst) {
    auto& front = Make("Front");
    front.AddComponent<engine::Canvas>().sortingOrder = 5;
    auto& back = Make("Back");
    back.AddComponent<engine::Canvas>();
    ImageAt(front.GetTransform(), {0, 0, 540, 960}, Color(1, 0, 0));
    auto& bar = ImageAt(back.GetTransform(), {108, 192, 540, 96}, Color(0, 1, 0));
    bar.type = engine::Image::Type::Filled;
    // Half filled, the bar keeps its left edge and loses half its width: 540 / 1080 * 0.5 = 0.25.
    bar.SetFillAmount(0.5f);
    ImageAt(back.GetTransform(), {0, 0, 10, 10}, Color(0, 0, 1, 0)); // fully transparent
    ImageAt(back.GetTransform(), {0, 0, 10, 10}, Color(0, 0, 1)).SetEnabled(false);
    ImageAt(back.GetTransform(), {0, 0, 10, 10}, Color(0, 0, 1)).Object().SetActive(false);
    bar.Object().AddComponent<engine::Canvas>(); // a nested canvas adds no second copy

    list.Collect(engine, 0.5625f);
    ASSERT_EQ(list.ui.size(), 2u);
    EXPECT_EQ(list.uiBehindWorld, 0u);
    EXPECT_EQ(list.ui[0].color, Color(0, 1, 0));
    // Reference pixels become fractions of the 1080x1920 screen: 108 / 1080 and 192 / 1920 are
    // both 0.1, and the height 96 / 1920 is 0.05.
    EXPECT_FLOAT_EQ(list.ui[0].rect.x, 0.1f);
    EXPECT_FLOAT_EQ(list.ui[0].rect.y, 0.1f);
    EXPECT_FLOAT_EQ(list.ui[0].rect.width, 0.25f);
    EXPECT_FLOAT_EQ(list.ui[0].rect.height, 0.05f);
    EXPECT_EQ(list.ui[1].color, Color(1, 0, 0));
    EXPECT_FLOAT_EQ(list.ui[1].rect.width, 0.5f);

    // A canvas of negative order is a backdrop: it comes first and is counted as behind the world.
    auto& backdrop = Make("Backdrop");
    backdrop.AddComponent<engine::Canvas>().sortingOrder = -100;
    ImageAt(backdrop.GetTransform(), {0, 0, 1080, 1920}, Color(1, 1, 0));
    list.Collect(engine, 0.5625f);
    ASSERT_EQ(list.ui.size(), 3u);
    // The count says how many leading entries of `ui` go behind the world, so the backdrops have
    // to come first for it to mean anything.
    EXPECT_EQ(list.uiBehindWorld, 1u);
    EXPECT_EQ(list.ui[0].color, Color(1, 1, 0));
}

// The card gives two quads, its shadow and then its face; the plain image has no shadow and gives
// one, which makes three.
TEST_F(RenderListTest, ARoundedImageComesAsARoundedQuadWithItsShadowUnderIt) {
    auto& canvas = Make("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::Image& card = ImageAt(canvas.GetTransform(), {108, 192, 540, 960}, Color(1, 1, 1, 0.5f));
    card.cornerRadius = 30;
    card.shadowSize = 20;
    engine::Image& plain = ImageAt(canvas.GetTransform(), {0, 0, 108, 192}, Color(0, 0, 1));
    plain.cornerRadius = 12; // rounded, without a shadow

    list.Collect(engine, 0.5625f);
    ASSERT_EQ(list.ui.size(), 3u);
    // What comes earlier in the list is drawn earlier, so the shadow has to precede the face it
    // lies under.
    const auto& shadow = list.ui[0];
    const auto& face = list.ui[1];
    EXPECT_EQ(shadow.kind, Kind::Rounded);
    EXPECT_EQ(face.kind, Kind::Rounded);
    EXPECT_EQ(face.color, Color(1, 1, 1, 0.5f));
    // Radius and softness are fractions of the screen's height, so they are multiplied by 1920 to
    // get back to reference pixels, even when compared with widths.
    EXPECT_FLOAT_EQ(face.radius * 1920, 30);
    // The face is its rectangle grown by its soft edge; the shadow is darker, larger and lower.
    EXPECT_NEAR(face.rect.x * 1080, 108 - face.softness * 1920, 1e-3f);
    // The soft edge is added on both sides, so the width grows by twice the softness while x moves
    // left by one.
    EXPECT_NEAR(face.rect.width * 1080, 540 + 2 * face.softness * 1920, 1e-3f);
    EXPECT_EQ(shadow.color.r, 0);
    EXPECT_GT(shadow.color.a, 0);
    EXPECT_LT(shadow.color.a, face.color.a);
    EXPECT_FLOAT_EQ(shadow.softness * 1920, 20);
    EXPECT_GT(shadow.rect.width, face.rect.width);
    // Screen y grows upwards, so a lower shadow has a centre with a smaller y. Centres are
    // compared because the two quads differ in size.
    EXPECT_LT(shadow.rect.y + shadow.rect.height * 0.5f, face.rect.y + face.rect.height * 0.5f);
    EXPECT_EQ(list.ui[2].kind, Kind::Rounded);
    EXPECT_FLOAT_EQ(list.ui[2].radius * 1920, 12);
}

// The union of the glyph quads from `first` on, in screen fractions.
Rect Bounds(const RenderList& list, std::size_t first = 0) {
    // Starts inverted, so the first quad sets all four edges. With no quads the width and height
    // come out negative, so the caller must check the count first.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (std::size_t i = first; i < list.ui.size(); ++i) {
        const Rect& r = list.ui[i].rect;
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width);
        y1 = std::max(y1, r.y + r.height);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The panel carries an image and a text and has children of its own; the green image is its
// sibling. The expected order is panel image, glyph, raw image, sibling.
TEST_F(RenderListTest, UiIsDrawnDepthFirstWithAnObjectsElementsBeforeItsChildren) {
    (void)enginetest::ShippedFont();
    auto& canvas = Make("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& panel = UiAt(canvas.GetTransform(), {0, 0, 1080, 1920}, "Panel");
    panel.AddComponent<engine::Image>().color = Color(0, 0, 1);
    auto& label = panel.AddComponent<engine::Text>();
    label.text = "1";
    label.color = Color(1, 1, 0, 0.5f);
    // The raw image and the list keep this texture's address, so it has to live until the last
    // collection below.
    engine::Texture texture(1, 2);
    auto& raw = UiAt(panel.GetTransform(), {0, 0, 540, 960}).AddComponent<engine::RawImage>();
    raw.texture = &texture;
    raw.uvRect = {0.25f, 0, 0.5f, 1};
    raw.color = Color(1, 0, 0);
    UiAt(panel.GetTransform(), {0, 0, 10, 10}).AddComponent<engine::RawImage>(); // no texture: nothing
    ImageAt(canvas.GetTransform(), {0, 0, 10, 10}, Color(0, 1, 0));

    list.Collect(engine, 0.5625f);
    ASSERT_EQ(list.ui.size(), 4u);
    EXPECT_EQ(list.ui[0].kind, Kind::Solid);
    EXPECT_EQ(list.ui[0].color, Color(0, 0, 1));
    EXPECT_EQ(list.ui[1].kind, Kind::Glyph);
    EXPECT_EQ(list.ui[1].font, engine::Font::Default());
    EXPECT_EQ(list.ui[1].color, Color(1, 1, 0, 0.5f));
    EXPECT_EQ(list.ui[2].kind, Kind::Texture);
    EXPECT_EQ(list.ui[2].texture, &texture);
    EXPECT_EQ(list.ui[2].uv, (Rect{0.25f, 0, 0.5f, 1}));
    EXPECT_EQ(list.ui[2].color, Color(1, 0, 0));
    EXPECT_FLOAT_EQ(list.ui[2].rect.width, 0.5f);
    EXPECT_EQ(list.ui[3].color, Color(0, 1, 0)) << "the panel's sibling comes after the panel's children";

    // Comparing addresses shows that the second collection did not allocate a new array for the
    // same number of quads.
    const auto* storage = list.ui.data();
    list.Collect(engine, 0.5625f);
    EXPECT_EQ(list.ui.data(), storage) << "the next frame reuses the list";
}

// A door leaves the last frame on screen while the list's fingerprint stays: it must change with anything the
// picture shows, a texture's new pixels and a mesh's new shape included, and only then.
TEST_F(RenderListTest, TheFingerprintChangesWithEverythingThePictureShows) {
    (void)enginetest::ShippedFont();
    auto& cameraObject = Make("Main");
    cameraObject.tag = "MainCamera";
    cameraObject.GetTransform().SetPosition({0, 0, -4});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    auto& ring = Renderer("Ring");
    auto& canvas = Make("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& panel = ImageAt(canvas.GetTransform(), {0, 0, 540, 960}, Color(0, 0, 1));
    auto& label = UiAt(canvas.GetTransform(), {0, 0, 1080, 200}, "Label").AddComponent<engine::Text>();
    label.text = "12";
    engine::Texture texture(1, 2);
    auto& raw = UiAt(canvas.GetTransform(), {0, 0, 100, 100}, "Raw").AddComponent<engine::RawImage>();
    raw.texture = &texture;

    // The fingerprint describes the last collection, so the scene has to be collected again before
    // each reading.
    auto fingerprint = [this] {
        list.Collect(engine, 0.5625f);
        return list.Fingerprint();
    };
    const std::uint64_t still = fingerprint();
    ASSERT_EQ(fingerprint(), still) << "an unchanged scene";
    // The changes add up, and each is compared with the state just before it. The panel is hidden
    // last, since a hidden panel's colour would not show. The copied mesh keeps its address and
    // shape, and `Apply` runs on untouched pixels, so neither address nor content alone can reveal
    // these two.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a ring moved",
         [&] {
             ring.Object().GetTransform().SetLocalPosition({0, 0.01f, 0});
         }},
        {"a ring's material", [&] { material.surface = engine::MaterialSurface::Hatched; }},
        {"a new mesh", [&] { mesh = engine::Mesh(mesh); }},
        {"a panel's colour", [&] { panel.color = Color(0, 0, 0.9f); }},
        {"a text", [&] { label.text = "13"; }},
        {"new pixels", [&] { texture.Apply(); }},
        {"a texture's filter", [&] { texture.filterMode = engine::FilterMode::Point; }},
        {"the camera's background", [&] { camera.backgroundColor = Color(0.2f, 0.2f, 0.2f); }},
        {"a panel hidden", [&] { panel.Object().SetActive(false); }},
    };
    std::uint64_t last = still;
    for (const auto& [what, change] : changes) {
        change();
        const std::uint64_t now = fingerprint();
        EXPECT_NE(now, last) << what;
        // Collecting again with nothing changed must give the same value, which rules out anything
        // that varies from frame to frame.
        EXPECT_EQ(fingerprint(), now) << what << ", then nothing";
        last = now;
    }
}

// One text is laid out with three alignments in the same box. The bounds of its glyph quads are
// compared with where the line should start and end.
TEST_F(RenderListTest, TextIsLaidOutInsideItsRectangleByItsAlignment) {
    const engine::Font& font = enginetest::ShippedFont();
    auto& canvas = Make("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // A 540x480 box in the middle of the reference screen, a text of 100 reference pixels.
    const Rect box{270, 720, 540, 480};
    auto& text = UiAt(canvas.GetTransform(), box).AddComponent<engine::Text>();
    text.text = "42";
    text.fontSize = 100;
    // The box as screen fractions: x 270 / 1080 = 0.25, y 720 / 1920 = 0.375, width 0.5 and height
    // 0.25.
    const Rect frac{box.x / 1080, box.y / 1920, box.width / 1080, box.height / 1920};
    // `LineWidth` is measured at font size 1, so it is multiplied by the size of 100 before it
    // becomes a fraction of the width.
    const float lineWidth = font.LineWidth("42") * 100 / 1080;
    const float lineHeight = 100.0f / 1920;

    struct Case {
        engine::TextAnchor anchor;
        float left, top; // where the line's pen starts and its top, in fractions
    };
    using A = engine::TextAnchor;
    // Centring splits the spare space, so the line's top is half a line above the box's middle.
    // For the upper left the top is 0.375 + 0.25 = 0.625; for the lower right it is one line
    // height above the bottom edge.
    const Case cases[] = {
        {A::UpperLeft, frac.x, frac.y + frac.height},
        {A::MiddleCenter, frac.x + (frac.width - lineWidth) / 2, frac.y + (frac.height + lineHeight) / 2},
        {A::LowerRight, frac.x + frac.width - lineWidth, frac.y + lineHeight},
    };
    for (const Case& c : cases) {
        text.alignment = c.anchor;
        list.Collect(engine, 0.5625f);
        ASSERT_EQ(list.ui.size(), 2u);
        Rect b = Bounds(list);
        // Glyph boxes sit inside the line box: the ink of "42" starts at the pen, near its top.
        EXPECT_NEAR(b.x, c.left, 0.01f) << static_cast<int>(c.anchor);
        EXPECT_LE(b.y + b.height, c.top + 1e-4f) << static_cast<int>(c.anchor);
        EXPECT_GE(b.y, c.top - lineHeight - 1e-4f) << static_cast<int>(c.anchor);
        // Rules out glyphs that are squashed or tiny, which the two limits above would let pass.
        EXPECT_GT(b.height, lineHeight * 0.5f);
        EXPECT_LT(list.ui[0].rect.x, list.ui[1].rect.x) << "'4' before '2'";
        for (const auto& q : list.ui) {
            EXPECT_GE(q.rect.x, frac.x - 1e-4f);
            EXPECT_LE(q.rect.x + q.rect.width, frac.x + frac.width + 1e-4f);
            // Quads grow upwards and atlas rows downwards, so the uv rectangle has a negative
            // height to keep the glyph upright.
            EXPECT_LT(q.uv.height, 0) << "atlas rows run top down";
        }
    }
}

TEST_F(RenderListTest, TextScalesWithTheCanvasAndBreaksLines) {
    (void)enginetest::ShippedFont();
    auto& canvasObject = Make("Canvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    auto& text = UiAt(canvasObject.GetTransform(), {0, 0, 1080, 1920}).AddComponent<engine::Text>();
    text.text = "8";
    text.fontSize = 200;
    list.Collect(engine, 0.5625f);
    ASSERT_EQ(list.ui.size(), 1u);
    // Copied, not referenced: the next collection refills the list.
    Rect full = list.ui[0].rect;

    canvas.screenSize = {540, 960}; // half the reference: the same fraction of the screen
    list.Collect(engine, 0.5625f);
    ASSERT_EQ(list.ui.size(), 1u);
    EXPECT_NEAR(list.ui[0].rect.width, full.width, 1e-5f);
    EXPECT_NEAR(list.ui[0].rect.height, full.height, 1e-5f);

    // The canvas's one child is the text's object made by `UiAt`.
    canvasObject.GetTransform().Children()[0]->SetLocalScale({2, 2, 1});
    list.Collect(engine, 0.5625f);
    EXPECT_NEAR(list.ui[0].rect.height, full.height * 2, 1e-5f) << "the object's scale scales its text";

    // Puts the scale back, so the line distance below is measured at the plain font size.
    canvasObject.GetTransform().Children()[0]->SetLocalScale({1, 1, 1});
    text.text = "8\n8 8";
    text.alignment = engine::TextAnchor::UpperLeft;
    list.Collect(engine, 0.5625f);
    ASSERT_EQ(list.ui.size(), 3u) << "the space draws nothing";
    EXPECT_NEAR(list.ui[0].rect.x, list.ui[1].rect.x, 1e-6f) << "the second line starts at the left again";
    // The second line has the smaller y, so the difference is positive: 200 / 1920, about 0.104.
    EXPECT_NEAR(list.ui[0].rect.y - list.ui[1].rect.y, 200.0f / 1920, 1e-4f) << "one line height lower";

    text.color = Color(1, 1, 1, 0);
    list.Collect(engine, 0.5625f);
    EXPECT_TRUE(list.ui.empty()) << "an invisible text";
}

} // namespace

// Batches: what a backend draws at once, and the draws each one holds.
class RenderListBatchTest : public RenderListTest {
protected:
    // The main camera switches on leaving out what is out of view, so the renderers in these tests
    // must be placed with its view in mind.
    RenderListBatchTest() {
        auto& camera = Make("Camera");
        camera.tag = "MainCamera";
        camera.GetTransform().SetPosition({0, 0, -30}); // sees 17 units either side of the origin
        camera.AddComponent<engine::Camera>();
        other.indices = {0, 0, 0};
    }

    // The names of the draws of batch `b`, in its order.
    std::vector<std::string> DrawsOf(const RenderList::MeshBatch& b) const {
        // A batch is a range of `batchOrder`, and the entries of that range are indices into
        // `meshes`. The meshes themselves stay in scene order.
        std::vector<std::string> names;
        for (std::size_t i = b.first; i < b.first + b.count; ++i) {
            // The model matrix moves the origin to the renderer's position, whatever its scale.
            // Times 4 that is its number again: x = 1.25 is renderer 5. An unknown number makes
            // `at` throw.
            const Vector3 at = list.meshes[list.batchOrder[i]].model.MultiplyPoint({0, 0, 0});
            names.push_back(placed.at(static_cast<int>(std::lround(at.x * 4))));
        }
        return names;
    }
    // A renderer at x = its number / 4, so that a draw tells which renderer it came from.
    engine::MeshRenderer& Numbered(const std::string& name) {
        // The number is the count of names so far, so the first renderer is 0 at x = 0. Quarter
        // steps are exact in a float, and 50 renderers reach just 12.25, still in view.
        auto& r = Renderer(name);
        const int n = static_cast<int>(placed.size());
        r.GetTransform().SetPosition({static_cast<float>(n) / 4, 0, 0});
        placed[n] = name;
        return r;
    }

    // It holds the same indices as `mesh`, so what sets the two apart is which object a renderer
    // points to.
    engine::Mesh other;
    engine::Material hatched{"Obstacle", Color(0.1f, 0.1f, 0.1f)};
    std::map<int, std::string> placed;
};

// Eight renderers fall into five batches. Opaque batches follow the order in which their first
// renderer was made, so C joins A although it comes last.
TEST_F(RenderListBatchTest, DrawsSharingMeshAndMaterialGoTogetherOpaqueFirst) {
    hatched.surface = engine::MaterialSurface::Hatched;
    engine::MaterialPropertyBlock block;
    block.SetColor("_Color", Color(1, 0, 0));
    Numbered("A");
    Numbered("ObstacleA").material = &hatched;
    Numbered("B").SetPropertyBlock(block); // its own colour, the same batch
    Numbered("OtherMesh").mesh = &other;
    // The block is used again after B received it. B must have kept its own values, as the last
    // check still expects it opaque red.
    block.SetColor("_Color", Color(1, 0, 0, 0.5f));
    Numbered("Fading").SetPropertyBlock(block);
    Numbered("ObstacleB").material = &hatched;
    // A negative scale on one axis reverses the winding of the triangles, so this draw cannot
    // share a batch with the same mesh unmirrored.
    Numbered("Mirrored").GetTransform().SetLocalScale({-1, 1, 1});
    Numbered("C");

    list.Collect(engine, 1);
    ASSERT_EQ(list.meshes.size(), 8u);
    ASSERT_EQ(list.batches.size(), 5u);
    using Names = std::vector<std::string>;
    EXPECT_EQ(DrawsOf(list.batches[0]), (Names{"A", "B", "C"}));
    EXPECT_EQ(DrawsOf(list.batches[1]), (Names{"ObstacleA", "ObstacleB"}));
    EXPECT_EQ(list.batches[1].surface, engine::MaterialSurface::Hatched);
    EXPECT_EQ(DrawsOf(list.batches[2]), (Names{"OtherMesh"}));
    EXPECT_EQ(DrawsOf(list.batches[3]), (Names{"Mirrored"}));
    EXPECT_TRUE(list.batches[3].mirrored);
    // Fading was made before Mirrored, but its alpha of 0.5 moves it behind all the opaque
    // batches.
    EXPECT_EQ(DrawsOf(list.batches[4]), (Names{"Fading"})) << "translucent batches come last";
    EXPECT_TRUE(list.batches[4].translucent);
    // The colours stay per draw.
    EXPECT_EQ(list.meshes[list.batchOrder[1]].color, Color(1, 0, 0));
}

TEST_F(RenderListBatchTest, MeshesOutsideTheViewAreLeftOut) {
    // Leaving out needs a known size: these vertices reach half a unit either side of the centre.
    mesh.vertices = {{{-0.5f, 0, 0}, {}}, {{0.5f, 0, 0}, {}}};
    Renderer("Ahead");
    // The camera is at z = -30 and looks along +z, so this one is 10 units behind it.
    Renderer("Behind").GetTransform().SetPosition({0, 0, -40});
    Renderer("FarLeft").GetTransform().SetPosition({-60, 0, 0});
    // Its centre is out of view, but scaled up its edge reaches in.
    auto& wide = Renderer("Wide");
    wide.GetTransform().SetPosition({-21, 0, 0});
    // Ten times as wide, it spans 5 units either side of -21. Its right edge at -16 is inside the
    // view's limit of about -17.
    wide.GetTransform().SetLocalScale({10, 1, 1});
    list.Collect(engine, 1);
    ASSERT_EQ(list.meshes.size(), 2u);
    EXPECT_EQ(list.meshes[0].model.MultiplyPoint({0, 0, 0}), Vector3(0, 0, 0));
    EXPECT_EQ(list.meshes[1].model.MultiplyPoint({0, 0, 0}), Vector3(-21, 0, 0));
}

TEST_F(RenderListBatchTest, SteadyFramesReuseTheirStorage) {
    for (int i = 0; i < 50; ++i) {
        // Every third renderer uses the other mesh, 17 of the 50, so the two batches are
        // interleaved in the scene and have to be sorted apart in each frame.
        Numbered("R" + std::to_string(i)).mesh = i % 3 == 0 ? &other : &mesh;
    }
    list.Collect(engine, 1);
    // Addresses are taken after the first collection, which may allocate. From then on the same
    // scene must fit in the same arrays.
    const auto* meshes = list.meshes.data();
    const auto* batches = list.batches.data();
    const auto* order = list.batchOrder.data();
    ASSERT_EQ(list.batches.size(), 2u);
    for (int frame = 0; frame < 3; ++frame) {
        list.Collect(engine, 1);
        EXPECT_EQ(list.meshes.data(), meshes);
        EXPECT_EQ(list.batches.data(), batches);
        EXPECT_EQ(list.batchOrder.data(), order);
        // The two batches still hold all 50 draws, so storage is not kept by dropping or piling up
        // entries.
        EXPECT_EQ(list.batches[0].count + list.batches[1].count, 50u);
    }
}

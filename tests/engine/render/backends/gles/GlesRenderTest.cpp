// Frames of tiny scenes drawn offscreen with the GLES renderer, checked where it matters: the background at
// the border, the lit red sphere in the middle, a UI rectangle in its corner, a particle, a text's glyphs and
// a raw image's texture; batching, culling and the mesh cache; the fog, the hatched and the rim-lit surfaces.
#include <GLES3/gl3.h>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/backends/gles/EglOffscreenContext.h"
#include "engine/render/backends/gles/GlesFramebuffer.h"
#include "engine/render/backends/gles/GlesRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/FontFixture.h"

namespace {

using engine::Color;
using engine::Vector3;

// A tenth of the 1080x1920 reference screen in both directions, so a UI size divided by ten is its
// size in pixels here: 216 reference units come out as 21.6 pixels.
constexpr int WIDTH = 108;
constexpr int HEIGHT = 192;

// Signed ints rather than the buffer's bytes, so that tests can subtract channels or add a margin
// to them without wrapping.
struct Pixel {
    int r, g, b;
};

// Builds rings from the +y pole (v = 0) to the -y pole (v = PI). A ring has slices + 1 vertices,
// the last lying on the first, so the mesh holds 13 * 25 = 325 vertices and 12 * 24 * 6 = 1728
// indices. The normal is the unit direction from the centre, so it does not depend on the radius.
std::shared_ptr<engine::Mesh> Sphere(float radius) {
    auto mesh = std::make_shared<engine::Mesh>();
    const int slices = 24, stacks = 12;
    for (int i = 0; i <= stacks; ++i) {
        float v = engine::PI * static_cast<float>(i) / stacks;
        for (int j = 0; j <= slices; ++j) {
            float u = 2 * engine::PI * static_cast<float>(j) / slices;
            Vector3 n{std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)};
            mesh->vertices.push_back({n * radius, n});
        }
    }
    for (unsigned i = 0; i < stacks; ++i) {
        for (unsigned j = 0; j < slices; ++j) {
            // a is a vertex of the upper ring and b the one right below it: for i = 0, j = 0 they
            // are 0 and 25, giving the triangles 0, 25, 1 and 1, 25, 26. Both triangles wind the
            // same way, which the culling test relies on. At the poles one triangle of the pair
            // has no area, because a whole ring falls on a single point.
            unsigned a = i * (slices + 1) + j, b = a + slices + 1;
            for (unsigned k : {a, b, a + 1, a + 1, b, b + 1}) {
                mesh->indices.push_back(k);
            }
        }
    }
    return mesh;
}

class GlesRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The context has to exist before the renderer and the framebuffer make their GL objects.
        // GTEST_SKIP returns from this function alone, so a derived SetUp must ask IsSkipped()
        // before it touches camera or ballRenderer, which are still null then.
        if (!context.Create(error)) {
            GTEST_SKIP() << "no offscreen OpenGL ES 3 context on this machine: " << error;
        }
        ASSERT_TRUE(renderer.Initialise(error)) << error;
        ASSERT_TRUE(target.Create(WIDTH, HEIGHT, error)) << error;
        engine.log.echo = false;

        auto& cameraObject = engine.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        // Five units in front of the unit sphere. With the 60 degree view the ball's outline has a
        // radius of about 34 pixels around the centre (54, 96), which leaves the borders free for
        // background checks.
        cameraObject.GetTransform().SetPosition({0, 0, -5});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->backgroundColor = BACKGROUND;

        auto& ball = engine.CreateObject("Ball");
        ball.GetTransform().SetPosition({0, 0, 0});
        ballRenderer = &ball.AddComponent<engine::MeshRenderer>();
        ballRenderer->mesh = sphere.get();
        ballRenderer->material = &red;
    }

    // Takes the engine's present state, draws it into the offscreen target and replaces pixels
    // with the result. It does not advance the engine, so a test calls RunFrames first when
    // objects were added, moved or switched. A GL error raised on the way fails the test at this
    // point.
    void Render() {
        list.Collect(engine, static_cast<float>(WIDTH) / HEIGHT);
        target.Bind();
        renderer.Draw(list, WIDTH, HEIGHT);
        target.ReadRgb24(pixels);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // x from the left, y from the top.
    Pixel At(int x, int y) const {
        // Three tightly packed bytes per pixel and no padding between rows. The index is not
        // checked, so x and y must lie on the screen.
        std::size_t i = (static_cast<std::size_t>(y) * WIDTH + static_cast<std::size_t>(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // Scales the colour's 0 to 1 channels to bytes before comparing: BACKGROUND becomes 51, 102,
    // 153. The tolerance is in byte steps and absorbs rounding and blending.
    static void ExpectNear(Pixel p, Color c, int tolerance, const char* what) {
        EXPECT_NEAR(p.r, c.r * 255, tolerance) << what;
        EXPECT_NEAR(p.g, c.g * 255, tolerance) << what;
        EXPECT_NEAR(p.b, c.b * 255, tolerance) << what;
    }

    static constexpr Color BACKGROUND{0.2f, 0.4f, 0.6f};

    // The order of these members matters. They are destroyed from the last to the first, so the
    // framebuffer and the renderer go while the context still exists, and the engine goes before
    // the sphere and the material its components point to.
    engine::EglOffscreenContext context;
    engine::GlesRenderer renderer;
    engine::GlesFramebuffer target;
    engine::RenderList list;
    std::vector<std::uint8_t> pixels;
    std::shared_ptr<engine::Mesh> sphere = Sphere(1.0f);
    engine::Material red{"Red", Color(0.9f, 0.1f, 0.1f)};
    engine::Engine engine{std::make_unique<engine::FixedClock>(1.0 / 60.0)};
    engine::Camera* camera = nullptr;
    engine::MeshRenderer* ballRenderer = nullptr;
};

TEST_F(GlesRenderTest, DrawsTheBackgroundTheLitMeshAndTheUi) {
    auto& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    // A 216x192 reference-pixel rectangle in the bottom left corner: a fifth of the screen wide, a tenth
    // high.
    auto& panel = engine.CreateObject("Panel", &canvasObject.GetTransform());
    // At a tenth of the reference size the panel covers 21.6 by 19.2 pixels, so its right edge
    // falls in column 21 and its top edge in row 172 from the top. The samples below sit two or
    // three pixels to either side of these edges.
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.sizeDelta = {216, 192};
    panel.AddComponent<engine::Image>().color = Color(0, 1, 0);
    engine.RunFrames(1);
    Render();

    ExpectNear(At(WIDTH - 1, 0), BACKGROUND, 2, "top right corner");
    ExpectNear(At(WIDTH / 2, 2), BACKGROUND, 2, "top edge");
    ExpectNear(At(WIDTH - 2, HEIGHT / 2), BACKGROUND, 2, "right edge");

    // The bounds are loose because shading changes the red of the material; they only ask for a
    // clearly red pixel.
    Pixel centre = At(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 90);
    EXPECT_LT(centre.b, 90);
    // Lit from the upper left: the sphere's upper left is brighter than its lower right.
    Pixel upperLeft = At(WIDTH / 2 - 12, HEIGHT / 2 - 12);
    // Both samples lie about 17 pixels from the centre, well inside the 34 pixel outline, so the
    // comparison is between two lit points of the ball and not with the background.
    Pixel lowerRight = At(WIDTH / 2 + 12, HEIGHT / 2 + 12);
    EXPECT_GT(upperLeft.r, lowerRight.r + 20);

    ExpectNear(At(3, HEIGHT - 3), Color(0, 1, 0), 2, "inside the UI rectangle");
    ExpectNear(At(WIDTH / 5 - 2, HEIGHT - HEIGHT / 10 + 2), Color(0, 1, 0), 2, "inside its far corner");
    ExpectNear(At(WIDTH / 5 + 2, HEIGHT - 3), BACKGROUND, 2, "right of the UI rectangle");
    ExpectNear(At(3, HEIGHT - HEIGHT / 10 - 3), BACKGROUND, 2, "above the UI rectangle");
}

TEST_F(GlesRenderTest, FilledImageShowsItsLeftPartAndHalfAlphaBlends) {
    auto& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    auto& bar = engine.CreateObject("Bar", &canvasObject.GetTransform());
    auto& rect = bar.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0, 1};
    // With the anchors stretched from 0 to 1 in x, sizeDelta.x is added to the parent's width, so
    // 0 means exactly as wide as the canvas.
    rect.sizeDelta = {0, 192}; // the whole width, the top tenth
    auto& image = bar.AddComponent<engine::Image>();
    image.type = engine::Image::Type::Filled;
    // A quarter of 108 pixels is 27, so column 25 must be filled and column 29 must not.
    image.SetFillAmount(0.25f);
    image.color = Color(1, 1, 1, 0.5f);
    engine.RunFrames(1);
    Render();

    // White at alpha 0.5 over the background is the mean of the two: for red (1 + 0.2) / 2 = 0.6,
    // or 153 as a byte.
    Color half{(1 + BACKGROUND.r) / 2, (1 + BACKGROUND.g) / 2, (1 + BACKGROUND.b) / 2};
    ExpectNear(At(2, 2), half, 3, "filled part, blended");
    ExpectNear(At(WIDTH / 4 - 2, 2), half, 3, "end of the filled part");
    ExpectNear(At(WIDTH / 4 + 2, 2), BACKGROUND, 2, "past the fill amount");
    ExpectNear(At(WIDTH - 3, 2), BACKGROUND, 2, "unfilled end");
}

TEST_F(GlesRenderTest, PropertyBlockColourAndHiddenObjects) {
    // The block overrides the colour for this renderer while the material itself stays red, so a
    // blue ball shows that the override wins over the material.
    engine::MaterialPropertyBlock block;
    block.SetColor("_Color", Color(0.1f, 0.1f, 0.9f));
    ballRenderer->SetPropertyBlock(block);
    engine.RunFrames(1);
    Render();
    Pixel centre = At(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(centre.b, 150);
    EXPECT_LT(centre.r, 90);

    // The object's state is changed between two frames of one renderer, so this also checks that
    // nothing of the previous frame stays in the target.
    ballRenderer->Object().SetActive(false);
    engine.RunFrames(1);
    Render();
    ExpectNear(At(WIDTH / 2, HEIGHT / 2), BACKGROUND, 2, "inactive object is not drawn");
}

TEST_F(GlesRenderTest, ParticlesFaceTheCameraInFrontOfTheMesh) {
    ballRenderer->Object().SetActive(false);
    auto& effect = engine.CreateObject("Effect");
    effect.GetTransform().SetPosition({0, 0, -2});
    auto& ps = effect.AddComponent<engine::ParticleSystem>();
    // No automatic start and no emission rate leave Emit(1) as the source of the one particle
    // counted below. Zero speed keeps it at the centre of the view, and a lifetime of 10 seconds
    // outlasts the single 1/60 second frame.
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.startSpeed = 0;
    ps.startSize = 0.5f;
    ps.startLifetime = 10;
    ps.startColor = Color(1, 1, 0);
    ps.Emit(1);
    engine.RunFrames(1);
    ASSERT_EQ(ps.ParticleCount(), 1);
    Render();
    Pixel centre = At(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(centre.r, 240);
    EXPECT_GT(centre.g, 240);
    EXPECT_LT(centre.b, 20);
    // Three units from the camera, 0.5 units span 0.5 / (2 * 3 * tan 30) * 192, about 28 pixels,
    // so a point 30 pixels from the centre is clear of the particle.
    ExpectNear(At(WIDTH / 2 + 30, HEIGHT / 2), BACKGROUND, 2, "beside the particle");
}

TEST_F(GlesRenderTest, WithoutACameraOnlyTheClearAndTheUiAreDrawn) {
    // The background colour belongs to the camera, so without one the frame is expected to be
    // cleared to black and not to BACKGROUND.
    camera->Object().SetActive(false);
    engine.RunFrames(1);
    Render();
    EXPECT_FALSE(list.view.hasCamera);
    Pixel centre = At(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(centre.r, 0);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
}

// A text in the upper left quarter, a raw image over the right half of the screen.
class GlesUiTest : public GlesRenderTest {
protected:
    void SetUp() override {
        GlesRenderTest::SetUp();
        // The skip in the base SetUp does not end this function. Going on would dereference the
        // null ballRenderer.
        if (IsSkipped()) {
            return;
        }
        (void)enginetest::ShippedFont();
        ballRenderer->Object().SetActive(false);
        auto& canvasObject = engine.CreateObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>();

        auto& label = engine.CreateObject("Label", &canvasObject.GetTransform());
        auto& labelRect = label.AddComponent<engine::RectTransform>();
        // Pinned to the top left: 540x960 reference units are 54x96 pixels, and the font size of
        // 400 gives an em of about 40 pixels.
        labelRect.anchorMin = labelRect.anchorMax = labelRect.pivot = {0, 1};
        labelRect.sizeDelta = {540, 960};
        text = &label.AddComponent<engine::Text>();
        text->text = "42";
        text->fontSize = 400;
        text->color = TEXT;

        auto& picture = engine.CreateObject("Picture", &canvasObject.GetTransform());
        auto& pictureRect = picture.AddComponent<engine::RectTransform>();
        pictureRect.anchorMin = pictureRect.anchorMax = pictureRect.pivot = {1, 0};
        pictureRect.sizeDelta = {540, 1920};
        raw = &picture.AddComponent<engine::RawImage>();
        // The first colour is the bottom pixel and the second the top one, so the picture runs
        // from red below to blue above. Clamping keeps the two ends from blending into each other
        // at the picture's edges.
        std::vector<Color> colors{Color(1, 0, 0), Color(0, 0, 1)};
        gradient.SetPixels(0, 0, 1, 2, colors);
        gradient.wrapMode = engine::TextureWrapMode::Clamp;
        // Pixels set on the texture reach the screen after Apply, as the upload test below shows.
        gradient.Apply();
        raw->texture = &gradient;
    }

    // Pixels of the text's colour in the rectangle [x0, x1) x [y0, y1), y from the top.
    int TextPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Pixel p = At(x, y);
                // Background, red and blue all fail this test, so the picture beside the text
                // never counts. Glyph edges count when they are mostly covered: over the
                // background red is 51 + 204 * a, which passes 200 from a coverage a of about
                // 0.73.
                n += p.r > 200 && p.g > 200 && p.b < 80 ? 1 : 0;
            }
        }
        return n;
    }

    static constexpr Color TEXT{1, 1, 0};
    engine::Texture gradient{1, 2};
    engine::Text* text = nullptr;
    engine::RawImage* raw = nullptr;
};

TEST_F(GlesUiTest, DrawsTextGlyphsInsideTheirRectangleAndTheTextureStretchedOverItsOwn) {
    engine.RunFrames(1);
    Render();

    int inside = TextPixels(0, 0, WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(inside, 40) << "the digits are drawn in the text's colour";
    EXPECT_EQ(TextPixels(0, HEIGHT / 2, WIDTH, HEIGHT), 0) << "nothing below the text's rectangle";
    // Glyphs are shapes, not boxes: the text's rectangle still shows the background somewhere.
    EXPECT_LT(inside, WIDTH / 2 * HEIGHT / 2 / 2);
    // "4" comes before "2": text-coloured pixels in both halves of the line.
    EXPECT_GT(TextPixels(0, 0, WIDTH / 4, HEIGHT / 2), 10);
    EXPECT_GT(TextPixels(WIDTH / 4, 0, WIDTH / 2, HEIGHT / 2), 10);

    ExpectNear(At(WIDTH * 3 / 4, HEIGHT - 2), Color(1, 0, 0), 3, "the raw image's bottom: red");
    ExpectNear(At(WIDTH * 3 / 4, 1), Color(0, 0, 1), 3, "its top: blue");
    // The centres of the two texels lie at a quarter and three quarters of the height. Halfway
    // between them linear filtering mixes equal parts, 127.5 in both red and blue, while the outer
    // quarters stay pure.
    Pixel middle = At(WIDTH * 3 / 4, HEIGHT / 2);
    EXPECT_NEAR(middle.r, 128, 8) << "blended half way";
    EXPECT_NEAR(middle.b, 128, 8);
    ExpectNear(At(WIDTH / 4, HEIGHT * 3 / 4), BACKGROUND, 2, "left of the raw image");
}

TEST_F(GlesUiTest, ATextureIsUploadedAgainOnlyWhenApplied) {
    engine.RunFrames(1);
    Render();
    // Changes the texture's own pixels without Apply. The next Render must still show red, which
    // proves that drawing alone does not upload them.
    gradient.SetPixel(0, 0, Color(0, 1, 0));
    Render();
    ExpectNear(At(WIDTH * 3 / 4, HEIGHT - 2), Color(1, 0, 0), 3, "not applied yet: the old pixels");
    gradient.Apply();
    Render();
    ExpectNear(At(WIDTH * 3 / 4, HEIGHT - 2), Color(0, 1, 0), 3, "applied: the new pixels");

    raw->color = Color(1, 1, 1, 0.5f);
    // The rectangle starts at v = 0.75, the centre of the upper texel. Starting at 0.5, the edge
    // of that texel, would mix green from the lower one into the bottom row sampled below.
    raw->uvRect = {0, 0.75f, 1, 0.25f}; // only the top pixel
    text->color = Color(1, 1, 0, 0);
    Render();
    // Blue at half alpha over the background: red 0.2 / 2, green 0.4 / 2 and blue (1 + 0.6) / 2,
    // that is about 26, 51 and 204.
    Color halfBlue{BACKGROUND.r / 2, BACKGROUND.g / 2, (1 + BACKGROUND.b) / 2};
    ExpectNear(At(WIDTH * 3 / 4, HEIGHT - 2), halfBlue, 3, "tinted by a half-transparent colour");
    EXPECT_EQ(TextPixels(0, 0, WIDTH, HEIGHT), 0) << "a transparent text";
}

} // namespace

namespace {

// Draws counted, the same pixels however the meshes are batched, and what culling and the cache do.
class GlesBatchTest : public GlesRenderTest {
protected:
    void SetUp() override {
        GlesRenderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ballRenderer->Object().SetActive(false);
        // The fog settings are static and shared by every test in the program. Switching fog off
        // keeps the pixel comparisons to the meshes alone, and TearDown puts the defaults back; it
        // runs after a skipped SetUp too.
        engine::RenderSettings::fog.enabled = false;
    }
    void TearDown() override { engine::RenderSettings::fog = {}; }

    // A row of small spheres across the screen, every one on the red material or each on its own copy.
    void Row(int count, bool ownMaterials) {
        // The count must be at least 2, since the position divides by count - 1. The heights cycle
        // through -0.5, 0 and 0.5. With 12 spheres the neighbours are about 0.55 apart and those
        // of equal height 0.65, more than the diameter of 0.5, so none overlap and the draw order
        // cannot change the picture.
        for (int i = 0; i < count; ++i) {
            auto& o = engine.CreateObject("Small" + std::to_string(i));
            o.GetTransform().SetPosition(
                {-1.2f + 2.4f * static_cast<float>(i) / static_cast<float>(count - 1),
                 0.5f * static_cast<float>(i % 3) - 0.5f, 0});
            o.GetTransform().SetLocalScale({0.25f, 0.25f, 0.25f});
            auto& r = o.AddComponent<engine::MeshRenderer>();
            r.mesh = sphere.get();
            // Held through unique_ptr so that a material keeps its address when the vector grows;
            // the renderers store raw pointers to it.
            materials.push_back(std::make_unique<engine::Material>(red));
            r.material = ownMaterials ? materials.back().get() : &red;
        }
    }

    int RedPixels() const {
        int n = 0;
        for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
            // The background's 51, 102 fails both conditions, so what is counted is the reasonably
            // lit part of the red meshes.
            n += pixels[i] > 120 && pixels[i + 1] < 80 ? 1 : 0;
        }
        return n;
    }

    std::vector<std::unique_ptr<engine::Material>> materials;
};

TEST_F(GlesBatchTest, RenderersSharingMeshAndMaterialAreOneDrawWithTheSamePixels) {
    Row(12, true);
    engine.RunFrames(1);
    Render();
    // The twelve materials are equal in value but are separate objects, and still count as twelve
    // draws: batching goes by the material's identity, not by its contents.
    EXPECT_EQ(renderer.LastFrameStats().drawCalls, 12) << "a draw per material";
    const std::vector<std::uint8_t> separate = pixels;

    for (auto& m : materials) {
        *m = red;
    }
    // Points the small spheres at the one shared material. The hidden ball is left out; it is
    // inactive and not part of the count of 12 instances.
    for (const auto& object : engine.Objects()) {
        if (auto* r = object->GetComponent<engine::MeshRenderer>(); r != nullptr && r != ballRenderer) {
            r->material = &red;
        }
    }
    engine.RunFrames(1);
    Render();
    EXPECT_EQ(renderer.LastFrameStats().drawCalls, 1);
    EXPECT_EQ(renderer.LastFrameStats().instances, 12);
    // A small sphere covers a little over 200 pixels, so 30 apiece is a low bound that only rules
    // out missing or black spheres. Without it, two equally empty frames would pass the next
    // check.
    EXPECT_GT(RedPixels(), 12 * 30);
    EXPECT_TRUE(pixels == separate) << "one instanced draw gives the pixels of twelve single ones";
}

TEST_F(GlesBatchTest, BackFacesAreCulledAndMirroredMeshesStillShowTheirFronts) {
    engine::Mesh inverted = *sphere;
    for (std::size_t t = 0; t < inverted.indices.size(); t += 3) {
        // Exchanging two corners reverses a triangle's winding while positions and normals stay
        // the same. The mesh is a copy, so the shared sphere keeps its own winding.
        std::swap(inverted.indices[t + 1], inverted.indices[t + 2]);
    }
    auto& o = engine.CreateObject("Inverted");
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = &inverted;
    r.material = &red;
    engine.RunFrames(1);
    Render();
    // Only the far half's inside shows: a full disc's pixels, each lit as seen from behind, none lit on the
    // upper left as the near side would be.
    const Pixel insideOut = At(WIDTH / 2 - 12, HEIGHT / 2 - 12);

    r.mesh = sphere.get();
    // A negative scale on one axis reverses the winding on the screen as well. The mesh is the
    // normal sphere again, so it shows its near side only if the renderer allows for the mirroring
    // when it culls.
    o.GetTransform().SetLocalScale({-1, 1, 1});
    engine.RunFrames(1);
    Render();
    const Pixel mirrored = At(WIDTH / 2 - 12, HEIGHT / 2 - 12);
    EXPECT_GT(mirrored.r, 150) << "a mirrored sphere is drawn";
    EXPECT_LT(insideOut.r + 20, mirrored.r) << "a sphere wound inside out shows its far side, darker";

    // The sphere is symmetric about x, so with correctly transformed normals the unmirrored one
    // must give nearly the same shade at this pixel.
    o.GetTransform().SetLocalScale({1, 1, 1});
    engine.RunFrames(1);
    Render();
    const Pixel upright = At(WIDTH / 2 - 12, HEIGHT / 2 - 12);
    EXPECT_NEAR(upright.r, mirrored.r, 3) << "mirrored about x, the upper left faces the light the same";
}

TEST_F(GlesBatchTest, TheMeshCacheLetsGoOfMeshesNoFrameDraws) {
    // Same contents as the sphere but a different object. The cache is expected to hold two
    // entries, so it tells meshes apart by object and not by geometry.
    engine::Mesh second = *sphere;
    Row(2, false);
    auto& o = engine.CreateObject("Second");
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = &second;
    r.material = &red;
    engine.RunFrames(1);
    Render();
    EXPECT_EQ(renderer.CachedMeshes(), 2u);
    o.SetActive(false);
    engine.RunFrames(1);
    // Collected once and drawn 800 times without reading back: the cache ages with the calls to
    // Draw, and neither the engine nor the pixels are needed for that. The target has to be bound
    // by hand because Render() is bypassed.
    list.Collect(engine, static_cast<float>(WIDTH) / HEIGHT);
    target.Bind();
    for (int frame = 0; frame < 800; ++frame) {
        renderer.Draw(list, WIDTH, HEIGHT);
    }
    EXPECT_EQ(renderer.CachedMeshes(), 1u) << "unused for 800 frames: released";
    o.SetActive(true);
    engine.RunFrames(1);
    Render();
    EXPECT_EQ(renderer.CachedMeshes(), 2u) << "back in view: uploaded again";
    // The two small spheres cover roughly 450 pixels together, so passing 500 takes the big one,
    // which must have been uploaded with its full geometry.
    EXPECT_GT(RedPixels(), 500);
}

// The look: the fog towards the bottom, the hatched obstacle surface, the ball's rim.
class GlesLookTest : public GlesRenderTest {
protected:
    void TearDown() override { engine::RenderSettings::fog = {}; }

    // Weights of 0.3, 0.6 and 0.1 in whole numbers; BACKGROUND gives (153 + 612 + 153) / 10 = 91.
    static int Luma(Pixel p) { return (p.r * 3 + p.g * 6 + p.b) / 10; }
};

TEST_F(GlesLookTest, FogFadesWhatLiesFarBelowTheCameraIntoTheBackground) {
    engine::RenderSettings::fog = {};
    // Fog begins 1.2 units below the camera and is complete at 2. The first sphere reaches down to
    // 1 and stays clear; the point of the low sphere that faces the camera is about 2.05 below it
    // and is fully fogged.
    engine::RenderSettings::fog.startBelowCamera = 1.2f;
    engine::RenderSettings::fog.endBelowCamera = 2;
    engine::RenderSettings::fog.strength = 1;
    // A second sphere 2.5 below the camera (and the first, level with it).
    auto& low = engine.CreateObject("Low");
    low.GetTransform().SetPosition({0, -2.5f, 0});
    auto* lowRenderer = &low.AddComponent<engine::MeshRenderer>();
    lowRenderer->mesh = sphere.get();
    lowRenderer->material = &red;
    // Projects the low sphere's centre: 2.5 / 5 / tan 30 = 0.866 of half the height, 83 pixels
    // below the middle, which is row 179 of 192.
    const int lowRow = HEIGHT / 2 + static_cast<int>(2.5f / 5 / std::tan(30 * engine::DEG2RAD) * HEIGHT / 2);
    engine.RunFrames(1);
    Render();
    Pixel middle = At(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(middle.r, 150) << "level with the camera: unfogged";
    EXPECT_LT(middle.b, 90);
    ExpectNear(At(WIDTH / 2, lowRow), BACKGROUND, 3, "far below the camera: the background's colour");

    engine::RenderSettings::fog.useBackground = false;
    engine::RenderSettings::fog.color = Color(0, 1, 0);
    engine.RunFrames(1);
    Render();
    ExpectNear(At(WIDTH / 2, lowRow), Color(0, 1, 0), 3, "a fog colour of its own");
}

TEST_F(GlesLookTest, HatchedSurfacesStripeAndStayDarkPlainOnesDoNot) {
    engine::RenderSettings::fog.enabled = false;
    engine::Material dark{"Obstacle", Color(0.13f, 0.13f, 0.16f)};
    ballRenderer->material = &dark;
    // Enlarged so that its outline has a radius of about 52 pixels. The row of 50 pixels examined
    // below then stays inside the ball, and its edge cannot count as a jump.
    ballRenderer->GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f});
    auto stripes = [&] {
        engine.RunFrames(1);
        Render();
        // Along a row across the sphere's middle: how often the brightness jumps, and the mean.
        int jumps = 0, sum = 0, n = 0;
        for (int x = WIDTH / 2 - 25; x < WIDTH / 2 + 25; ++x) {
            const int here = Luma(At(x, HEIGHT / 2)), next = Luma(At(x + 1, HEIGHT / 2));
            // Smooth shading changes by less than 12 from one pixel to the next, so a larger step
            // marks the border of a stripe.
            jumps += std::abs(here - next) > 12 ? 1 : 0;
            sum += here;
            ++n;
        }
        return std::pair{jumps, sum / n};
    };
    auto [plainJumps, plainMean] = stripes();
    EXPECT_EQ(plainJumps, 0);
    // The renderer holds a pointer to this material, so the change takes effect in the next frame
    // without assigning it again.
    dark.surface = engine::MaterialSurface::Hatched;
    auto [hatchedJumps, hatchedMean] = stripes();
    EXPECT_GE(hatchedJumps, 3) << "stripes cross the row";
    EXPECT_LT(hatchedMean, 110) << "still a dark surface";
    EXPECT_GT(hatchedMean, plainMean);
}

TEST_F(GlesLookTest, ARimLitBallHasALightRimInsideADarkOutline) {
    engine::RenderSettings::fog.enabled = false;
    // The same red, the rim lit against the plain: compared along the sphere's lower right, away from the
    // light, where plain shading is darkest.
    auto edge = [&](int inset) {
        engine.RunFrames(1);
        Render();
        // The sphere's rightmost covered pixel on the middle row, then `inset` pixels in.
        int x = WIDTH - 1;
        // Walks left from the right border until the brightness differs from the border pixel in
        // the same row. This needs a plain background beside the ball, and the limit at the middle
        // ends the walk if no ball is found.
        while (x > WIDTH / 2 && Luma(At(x, HEIGHT / 2)) == Luma(At(WIDTH - 1, HEIGHT / 2))) {
            --x;
        }
        return At(x - inset, HEIGHT / 2);
    };
    const Pixel plainBand = edge(4);
    // The material belongs to the fixture, which is built anew for each test, so the change does
    // not reach other tests.
    red.surface = engine::MaterialSurface::RimLit;
    const Pixel litBand = edge(4);
    const Pixel outline = edge(0);
    EXPECT_GT(Luma(litBand), Luma(plainBand) + 40) << "a light band just inside the edge";
    EXPECT_LT(Luma(outline), Luma(litBand) - 40) << "a dark line at the edge itself";
    // Reads the frame left behind by the last call of edge, which was drawn with the rim-lit
    // surface.
    const Pixel centre = At(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(centre.r, 150) << "the ball keeps its colour inside";
    EXPECT_LT(centre.g, 90);
}

} // namespace

namespace {

// A flat disc of radius 1 in the local x-z plane, seen from both sides.
std::shared_ptr<engine::Mesh> Disc() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices.push_back({{0, 0, 0}, {0, 1, 0}});
    constexpr int SLICES = 32;
    for (int i = 0; i < SLICES; ++i) {
        const float a = 2 * engine::PI * static_cast<float>(i) / SLICES;
        mesh->vertices.push_back({{std::cos(a), 0, std::sin(a)}, {0, 1, 0}});
    }
    for (unsigned i = 0; i < SLICES; ++i) {
        // Vertex 0 is the centre and 1 to 32 are the rim. The modulo closes the circle: for i = 31
        // the pair is 32 and 1.
        const unsigned a = 1 + i, b = 1 + (i + 1) % SLICES;
        // The same triangle in both windings, so one of the two survives back-face culling
        // whichever side faces the camera.
        for (unsigned k : {0u, a, b, 0u, b, a}) {
            mesh->indices.push_back(k);
        }
    }
    return mesh;
}

TEST_F(GlesLookTest, ASoftDiscIsDarkestInTheMiddleAndFadesIntoWhatLiesBehind) {
    engine::RenderSettings::fog.enabled = false;
    auto disc = Disc();
    engine::Material shadow{"Shadow", Color(0, 0, 0, 0.9f)};
    shadow.surface = engine::MaterialSurface::SoftDisc;
    ballRenderer->mesh = disc.get();
    ballRenderer->material = &shadow;
    ballRenderer->GetTransform().SetLocalEulerAngles({90, 0, 0}); // facing the camera
    engine.RunFrames(1);
    Render();
    // The disc's radius on the screen: one unit, five in front of a 60 degree camera.
    const float radius = HEIGHT / 2 / (5 * std::tan(30 * engine::DEG2RAD));
    auto at = [&](float share) { return Luma(At(WIDTH / 2 + static_cast<int>(share * radius), HEIGHT / 2)); };
    const int background = Luma(At(0, 0));
    // Black at alpha 0.9 leaves a tenth of the background's brightness of 91, about 9, well under
    // the limit of 22.
    EXPECT_LT(at(0), background / 4) << "dark in the middle";
    EXPECT_GT(at(0.6f), at(0.1f) + 10) << "lighter outwards";
    EXPECT_LT(at(0.6f), background - 10);
    EXPECT_NEAR(at(0.97f), background, 6) << "no hard edge at the rim";
}

} // namespace

namespace {

TEST_F(GlesLookTest, ARoundedPanelCutsItsCornersAndCastsASoftShadowBelow) {
    auto& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    // 600x600 reference pixels from (100, 100): pixels 10 to 70 of the 108x192 screen, from its bottom left
    // (the canvas lays out for the reference screen, which the backend draws at a tenth of its size).
    auto& panel = engine.CreateObject("Panel", &canvasObject.GetTransform());
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {100, 100};
    rect.sizeDelta = {600, 600};
    auto& image = panel.AddComponent<engine::Image>();
    image.color = Color(0, 1, 0);
    // Twenty pixels on the screen. The corner's arc is centred at (30, 30), and pixel (11, 11) is
    // about 26 away from it, outside the arc though inside the panel's square.
    image.cornerRadius = 200;
    ballRenderer->Object().SetActive(false);
    // From the bottom left, as the panel is placed.
    auto from = [&](int x, int y) { return At(x, HEIGHT - 1 - y); };
    engine.RunFrames(1);
    Render();
    ExpectNear(from(11, 11), BACKGROUND, 2, "the cut corner");
    ExpectNear(from(11, 40), Color(0, 1, 0), 2, "the middle of an edge");
    ExpectNear(from(40, 40), Color(0, 1, 0), 2, "inside");
    ExpectNear(from(40, 5), BACKGROUND, 2, "below, without a shadow");

    image.shadowSize = 100;
    engine.RunFrames(1);
    Render();
    ExpectNear(from(40, 40), Color(0, 1, 0), 2, "the panel covers its shadow");
    // Taken at column 100, far to the right of the panel's edge at 70 and of a shadow 10 pixels
    // wide, so it is plain background even with the shadow on.
    const int background = Luma(from(100, 5));
    EXPECT_LT(Luma(from(40, 5)), background - 10) << "a shadow below";
    // Row 2 is farther from the panel than row 5 and must not be darker. The + 1 lets the two be
    // equal.
    EXPECT_LT(Luma(from(40, 5)), Luma(from(40, 2)) + 1) << "fading outwards";
}

} // namespace

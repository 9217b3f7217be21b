// What the scene walk hands the drawing backend: only what is visible, in the colour and place it has.
#include "engine/render/RenderList.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/EngineFixture.h"

namespace {

using engine::Color;
using engine::RenderList;
using engine::Vector3;

class RenderListTest : public enginetest::EngineTest {
protected:
    RenderListTest() { mesh.indices = {0, 0, 0}; }

    engine::MeshRenderer& Renderer(const std::string& name, engine::Transform* parent = nullptr) {
        auto& r = Make(name, parent).AddComponent<engine::MeshRenderer>();
        r.mesh = &mesh;
        r.material = &material;
        return r;
    }

    engine::Image& ImageAt(engine::Transform& parent, engine::Rect r, Color c) {
        auto& o = Make("Image", &parent);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = {r.x, r.y};
        rect.sizeDelta = {r.width, r.height};
        auto& image = o.AddComponent<engine::Image>();
        image.color = c;
        return image;
    }

    engine::Mesh mesh;
    engine::Material material{"M", Color(0.5f, 0.5f, 0.5f)};
    RenderList list;
};

TEST_F(RenderListTest, GathersOnlyVisibleRenderersWithTheirColourAndPlacement) {
    auto& shown = Renderer("Shown");
    shown.GetTransform().SetPosition({1, 2, 3});
    engine::MaterialPropertyBlock block;
    block.SetColor("_Color", Color(1, 0, 0));
    Renderer("Blocked").SetPropertyBlock(block);
    Renderer("Disabled").SetEnabled(false);
    Renderer("Hidden").Object().SetActive(false);
    auto& parent = Make("InactiveParent");
    Renderer("UnderInactive", &parent.GetTransform());
    parent.SetActive(false);
    Renderer("NoMesh").mesh = nullptr;
    Renderer("Flat").GetTransform().SetLocalScale({0, 0, 0});
    auto& squashed = Renderer("Squashed");
    squashed.GetTransform().SetLocalScale({2, 0, 4});

    list.Collect(engine, 0.5f);
    ASSERT_EQ(list.meshes.size(), 3u);
    EXPECT_EQ(list.meshes[0].color, material.GetColor());
    engine::Vector3 origin = list.meshes[0].model.MultiplyPoint({0, 0, 0});
    EXPECT_EQ(origin, Vector3(1, 2, 3));
    EXPECT_EQ(list.meshes[1].color, Color(1, 0, 0));
    EXPECT_EQ(list.meshes[2].inverseScale, Vector3(0.5f, 0, 0.25f));
    EXPECT_FALSE(list.view.hasCamera);
}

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
    EXPECT_NEAR(ndc.x, 0, 1e-5f);
    EXPECT_NEAR(ndc.y, 0, 1e-5f);
}

TEST_F(RenderListTest, ParticlesAreInTheWorldWhateverTheirSimulationSpace) {
    auto& object = Make("Effect");
    object.GetTransform().SetPosition({0, 5, 0});
    auto& ps = object.AddComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    ps.startSpeed = 0;
    ps.startSize = 0.3f;
    ps.shapeRadius = 0;
    ps.Emit(2);
    auto& invisible = Make("Faded").AddComponent<engine::ParticleSystem>();
    invisible.playOnAwake = false;
    invisible.startColor = Color(1, 1, 1, 0);
    invisible.Emit(3);
    list.Collect(engine, 1);
    ASSERT_EQ(list.particles.size(), 2u);
    EXPECT_EQ(list.particles[0].position, Vector3(0, 5, 0));
    EXPECT_FLOAT_EQ(list.particles[0].size, 0.3f);
}

TEST_F(RenderListTest, UiImagesBecomeScreenFractionsInCanvasOrder) {
    auto& front = Make("Front");
    front.AddComponent<engine::Canvas>().sortingOrder = 5;
    auto& back = Make("Back");
    back.AddComponent<engine::Canvas>();
    ImageAt(front.GetTransform(), {0, 0, 540, 960}, Color(1, 0, 0));
    auto& bar = ImageAt(back.GetTransform(), {108, 192, 540, 96}, Color(0, 1, 0));
    bar.type = engine::Image::Type::Filled;
    bar.SetFillAmount(0.5f);
    ImageAt(back.GetTransform(), {0, 0, 10, 10}, Color(0, 0, 1, 0)); // fully transparent
    ImageAt(back.GetTransform(), {0, 0, 10, 10}, Color(0, 0, 1)).SetEnabled(false);
    ImageAt(back.GetTransform(), {0, 0, 10, 10}, Color(0, 0, 1)).Object().SetActive(false);
    bar.Object().AddComponent<engine::Canvas>(); // a nested canvas adds no second copy

    list.Collect(engine, 0.5625f);
    ASSERT_EQ(list.ui.size(), 2u);
    EXPECT_EQ(list.ui[0].color, Color(0, 1, 0));
    EXPECT_FLOAT_EQ(list.ui[0].rect.x, 0.1f);
    EXPECT_FLOAT_EQ(list.ui[0].rect.y, 0.1f);
    EXPECT_FLOAT_EQ(list.ui[0].rect.width, 0.25f);
    EXPECT_FLOAT_EQ(list.ui[0].rect.height, 0.05f);
    EXPECT_EQ(list.ui[1].color, Color(1, 0, 0));
    EXPECT_FLOAT_EQ(list.ui[1].rect.width, 0.5f);
}

} // namespace

#include <gtest/gtest.h>
#include <vector>

#include "EngineFixture.h"
#include "engine/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

struct Layout {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{}, size{100, 100};
};

class UiTest : public EngineTest {
protected:
    UiTest() { canvas = &Make("Canvas").AddComponent<Canvas>(); }

    SceneObject& Ui(const std::string& name, Transform* parent, Layout l) {
        auto& o = Make(name, parent != nullptr ? parent : &canvas->GetTransform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = l.anchorMin;
        rt.anchorMax = l.anchorMax;
        rt.pivot = l.pivot;
        rt.anchoredPosition = l.position;
        rt.sizeDelta = l.size;
        return o;
    }
    static Rect ScreenRect(const SceneObject& o) {
        Rect r;
        EXPECT_TRUE(o.GetComponent<RectTransform>()->ScreenRect(r));
        return r;
    }
    std::vector<std::string> HitNames(Vector2 p) {
        EventSystem::RaycastAll(p, hits);
        std::vector<std::string> names;
        for (const RaycastResult& r : hits) {
            names.push_back(r.element->Object().name);
        }
        return names;
    }
    void Press(Vector2 p) {
        engine.pointer.QueueDown(p);
        engine.Frame();
    }
    void Release(Vector2 p) {
        engine.pointer.QueueUp(p);
        engine.Frame();
    }

    Canvas* canvas = nullptr;
    std::vector<RaycastResult> hits;
};

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

TEST_F(UiTest, RectsFromAnchorsPivotAndSizeUnderTheCanvasScale) {
    struct Case {
        const char* what;
        Vector2 screen;
        float match;
        Layout layout;
        Rect expected; // screen pixels
    };
    const Layout centred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}};
    const Layout inset{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}};
    const Layout topLeft{{0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 150}};
    const Layout bottomBar{{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {0, 120}};
    const Layout bottomRight{{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}};
    for (const Case& c : {
             Case{"centred", {1080, 1920}, 0, centred, {440, 910, 200, 100}},
             Case{"inset", {1080, 1920}, 0, inset, {50, 100, 980, 1720}},
             Case{"top left", {1080, 1920}, 0, topLeft, {20, 1740, 300, 150}},
             Case{"bottom bar", {1080, 1920}, 0, bottomBar, {0, 50, 1080, 120}},
             Case{"bottom right", {1080, 1920}, 0, bottomRight, {970, 10, 100, 100}},
             Case{"half-size screen", {540, 960}, 0, topLeft, {10, 870, 150, 75}},
             Case{"tall screen, match width", {1080, 2400}, 0, topLeft, {20, 2220, 300, 150}},
             Case{"tall screen, match height", {1080, 2400}, 1, topLeft, {25, 2175, 375, 187.5f}},
             Case{"tall screen, match height", {1080, 2400}, 1, bottomBar, {0, 62.5f, 1080, 150}},
         }) {
        SCOPED_TRACE(c.what);
        canvas->screenSize = c.screen;
        canvas->matchWidthOrHeight = c.match;
        auto& o = Ui("element", nullptr, c.layout);
        ExpectRect(ScreenRect(o), c.expected);
        engine.Destroy(o);
        engine.Frame();
    }
}

TEST_F(UiTest, AScaledParentScalesItsChildrenAboutItsPivot) {
    auto& panel = Ui("panel", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    auto& fill = Ui("fill", &panel.GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& badge = Ui("badge", &panel.GetTransform(), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 100}});
    ExpectRect(ScreenRect(panel), {270, 480, 540, 960});
    ExpectRect(ScreenRect(fill), {270, 480, 540, 960});
    ExpectRect(ScreenRect(badge), {710, 1390, 100, 50});

    // Outside a canvas there is no screen rectangle.
    auto& loose = Make("loose").AddComponent<RectTransform>();
    Rect r;
    EXPECT_FALSE(loose.ScreenRect(r));
}

// A full-screen background, a panel, a button on it with a label: the ray finds them topmost first, and a
// canvas sorted above finds its own element first of all.
TEST_F(UiTest, RaysFindElementsTopmostFirst) {
    Ui("background", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).AddComponent<Image>();
    auto& panel = Ui("panel", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -200}});
    panel.AddComponent<Image>();
    auto& button = Ui("button", &panel.GetTransform(), {.size = {400, 200}});
    button.AddComponent<Image>();
    Ui("label", &button.GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).AddComponent<Text>();

    EXPECT_EQ(HitNames({540, 960}), (std::vector<std::string>{"label", "button", "panel", "background"}));
    EXPECT_EQ(HitNames({50, 960}), (std::vector<std::string>{"background"}));
    EXPECT_EQ(HitNames({540, 2000}), (std::vector<std::string>{})); // off the screen

    auto& overlay = Make("Overlay").AddComponent<Canvas>();
    overlay.sortingOrder = 1;
    Ui("toast", &overlay.GetTransform(), {}).AddComponent<Image>();
    EXPECT_EQ(HitNames({540, 960}),
              (std::vector<std::string>{"toast", "label", "button", "panel", "background"}));
}

TEST_F(UiTest, ElementsThatDoNotCatchRaysAreNotHit) {
    auto& off = Ui("off", nullptr, {}).AddComponent<Image>();
    off.raycastTarget = false;
    auto& hidden = Ui("hidden", nullptr, {});
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    auto& disabled = Ui("disabled", nullptr, {}).AddComponent<Text>();
    disabled.SetEnabled(false);
    Make("no rect", &canvas->GetTransform()).AddComponent<Image>();
    auto& hiddenParent = Ui("hiddenParent", nullptr, {});
    Ui("child", &hiddenParent.GetTransform(), {}).AddComponent<Image>();
    hiddenParent.SetActive(false);
    Make("no canvas").AddComponent<RectTransform>().Object().AddComponent<Image>();

    EXPECT_EQ(EventSystem::RaycastAll({540, 960}, hits), 0);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({540, 960}));
    hidden.SetActive(true);
    EXPECT_TRUE(EventSystem::IsPointerOverUI({540, 960}));
    EXPECT_FALSE(EventSystem::IsPointerOverUI({540, 1100})); // beside it
    canvas->Object().SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({540, 960}));
}

class UiButtonTest : public UiTest {
protected:
    UiButtonTest() {
        Make("EventSystem").AddComponent<EventSystem>();
        a = &MakeButton("a", {-300, 0});
        b = &MakeButton("b", {300, 0});
        a->onClick += [this] { ++clicksA; };
        b->onClick += [this] { ++clicksB; };
    }
    Button& MakeButton(const std::string& name, Vector2 position) {
        auto& o = Ui(name, nullptr, {.position = position, .size = {400, 200}});
        o.AddComponent<Image>();
        Ui(name + " label", &o.GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
            .AddComponent<Text>();
        return o.AddComponent<Button>();
    }
    static constexpr Vector2 OVER_A{240, 960};
    static constexpr Vector2 OVER_B{840, 960};
    static constexpr Vector2 NOWHERE{540, 200};

    Button* a = nullptr;
    Button* b = nullptr;
    int clicksA = 0, clicksB = 0;
};

TEST_F(UiButtonTest, AClickIsAPressAndAReleaseOverTheSameButton) {
    Press(OVER_A);
    EXPECT_EQ(clicksA, 0); // not on the press
    Release(OVER_A);
    EXPECT_EQ(clicksA, 1);

    Press(OVER_A);
    Release(OVER_B); // dragged off to another button
    Press(OVER_B);
    Release(NOWHERE);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);

    // Press and release in one frame still click.
    engine.pointer.QueueDown(OVER_B);
    engine.pointer.QueueUp(OVER_B);
    engine.Frame();
    EXPECT_EQ(clicksB, 1);
}

TEST_F(UiButtonTest, ButtonsThatCannotBeClickedAreNot) {
    a->interactable = false;
    Press(OVER_A);
    Release(OVER_A);
    EXPECT_EQ(clicksA, 0);
    a->interactable = true;

    // Hidden while held: the release clicks nothing, even once it is back.
    Press(OVER_A);
    a->Object().SetActive(false);
    a->Object().SetActive(true);
    Release(OVER_A);
    EXPECT_EQ(clicksA, 0);
}

} // namespace

/*
 * Checks where UI elements land on the screen, which of them a ray finds and when a button reports
 * a click. Elements are laid out in the canvas's reference units, and the canvas scale turns these
 * into screen pixels with y rising from the bottom. Raycasts are asked for directly, while clicks
 * go through the pointer queue and need a frame to be handled. UiTest supplies the canvas and
 * helpers, and UiButtonTest adds an event system and two buttons.
 */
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

// The defaults describe a 100 by 100 element centred on its parent, so a test names only what
// differs. Positional lists follow the order of the fields: both anchors, pivot, position, size.
struct Layout {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{}, size{100, 100};
};

class UiTest : public EngineTest {
protected:
    UiTest() { canvas = &Make("Canvas").AddComponent<Canvas>(); }

    // A null parent places the element directly under the fixture's canvas. Only a RectTransform
    // is added; a test that wants the element hit adds an Image or Text itself.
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
    // A failed lookup is recorded as a test failure but does not stop the test, which goes on with
    // the default rectangle.
    static Rect ScreenRect(const SceneObject& o) {
        Rect r;
        EXPECT_TRUE(o.GetComponent<RectTransform>()->ScreenRect(r));
        return r;
    }
    // Gives the names in the order of the hits, topmost first. The hits vector is reused between
    // calls, so this relies on RaycastAll dropping the earlier results.
    std::vector<std::string> HitNames(Vector2 p) {
        EventSystem::RaycastAll(p, hits);
        std::vector<std::string> names;
        for (const RaycastResult& r : hits) {
            names.push_back(r.element->Object().name);
        }
        return names;
    }
    // Runs a frame of its own, so a Press followed by a Release spans two frames. Queue both by
    // hand to get them into one.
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
    // Anchors that meet make the size absolute: x is (1080 - 200) / 2 = 440 and y is (1920 - 100)
    // / 2 = 910.
    const Layout centred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}};
    // Anchors that span the parent make the size a difference from it: 1080 - 100 = 980 wide and
    // 1920 - 200 = 1720 high.
    const Layout inset{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}};
    // The pivot is the element's own top left corner, so its top is at 1920 - 30 = 1890 and its
    // bottom at 1890 - 150 = 1740.
    const Layout topLeft{{0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 150}};
    // Each axis follows its own anchors: x stretches over the full width, while y is a fixed 120
    // starting 50 above the bottom.
    const Layout bottomBar{{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {0, 120}};
    const Layout bottomRight{{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}};
    // At match 0 the scale is screen width over 1080, at match 1 it is height over 1920. For 1080
    // by 2400 the latter is 1.25, so the top left element starts at x 20 * 1.25 = 25 and its
    // bottom is 2400 - (30 + 150) * 1.25 = 2175. The stretched bar still spans 1080 pixels,
    // because its width comes from the screen.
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
        // Set again for each case, because the Frame() at the end of the loop gives the canvas the
        // engine's own screen size.
        canvas->screenSize = c.screen;
        canvas->matchWidthOrHeight = c.match;
        auto& o = Ui("element", nullptr, c.layout);
        ExpectRect(ScreenRect(o), c.expected);
        engine.Destroy(o);
        engine.Frame();
    }
}

// Matched by the screen's shape, the canvas has one scale that fits the whole reference: text never
// stretches, and a corner widget moves out to its corner.
TEST_F(UiTest, ACanvasMatchedByShapeFitsTheReferenceWithOneScale) {
    canvas->matchByShape = true;
    const Layout topLeft{{0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 150}};
    const Layout bottomRight{{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}};
    const struct {
        const char* what;
        Vector2 screen;
        float scale;
        Rect topLeft, bottomRight;
    } cases[] = {
        {"the reference", {1080, 1920}, 1, {20, 1740, 300, 150}, {970, 10, 100, 100}},
        {"a tall phone: the width", {1080, 2400}, 1, {20, 2220, 300, 150}, {970, 10, 100, 100}},
        {"a desktop window: the height",
         {1280, 720},
         0.375f,
         {7.5f, 652.5f, 112.5f, 56.25f},
         {1238.75f, 3.75f, 37.5f, 37.5f}},
        {"a tablet: the height",
         {768, 1024},
         1024.0f / 1920,
         {10.6667f, 928, 160, 80},
         {709.3333f, 5.3333f, 53.3333f, 53.3333f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        canvas->screenSize = c.screen;
        // The scale is the smaller of the two ratios. For 1280 by 720 these are 1.185 and 0.375,
        // so height decides; for 1080 by 2400 they are 1 and 1.25, so width does.
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
        auto& a = Ui("a", nullptr, topLeft);
        auto& b = Ui("b", nullptr, bottomRight);
        ExpectRect(ScreenRect(a), c.topLeft);
        ExpectRect(ScreenRect(b), c.bottomRight);
        engine.Destroy(a);
        engine.Destroy(b);
    }
}

// The canvas takes the engine's screen and its insets each frame; what is anchored inside the safe area keeps
// out of the insets at every depth, while a backdrop still reaches the screen's edges.
TEST_F(UiTest, WidgetsInsideTheSafeAreaKeepOutOfTheInsets) {
    canvas->matchByShape = true;
    engine.screen.width = 2160;
    engine.screen.height = 3840;
    engine.screen.safeArea = {200, 0, 100, 60}; // top, right, bottom, left: pixels
    engine.Frame();
    EXPECT_EQ(canvas->screenSize, (Vector2{2160, 3840}));
    // Left is 60 / 2 = 30 and bottom 100 / 2 = 50. The width is (2160 - 60) / 2 = 1050 and the
    // height (3840 - 200 - 100) / 2 = 1770.
    ExpectRect(canvas->SafeRect(), {30, 50, 1050, 1770}); // reference pixels, at a scale of 2

    auto& backdrop = Ui("backdrop", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& corner = Ui("corner", &backdrop.GetTransform(), {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 150}});
    corner.GetComponent<RectTransform>()->insideSafeArea = true;
    auto& bar = Ui("bar", &backdrop.GetTransform(), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}});
    bar.GetComponent<RectTransform>()->insideSafeArea = true;
    ExpectRect(ScreenRect(backdrop), {0, 0, 2160, 3840});
    // The anchor is the safe area's corner although the parent fills the whole screen: x is 60 +
    // 20 * 2 = 100, the top is 3840 - 200 - 30 * 2 = 3580, and the bottom lies 300 below that.
    ExpectRect(ScreenRect(corner), {100, 3280, 600, 300});
    ExpectRect(ScreenRect(bar), {60, 100, 2100, 240});
    // The button under the notch is reached where it is drawn.
    corner.AddComponent<Image>();
    EXPECT_EQ(HitNames({110, 3570}), (std::vector<std::string>{"corner"}));
    // This point lies above the corner's top at 3580, inside the inset. The backdrop covers it but
    // has no Image to catch the ray.
    EXPECT_EQ(HitNames({110, 3700}), (std::vector<std::string>{}));

    // Insets that leave nothing give an empty safe area, never a negative one.
    engine.screen.safeArea = {3000, 0, 3000, 0};
    engine.Frame();
    // The top and bottom insets add up to 6000 pixels on a screen 3840 high.
    EXPECT_EQ(canvas->SafeRect().height, 0);
    EXPECT_GE(canvas->SafeRect().y, 0);
}

TEST_F(UiTest, AScaledParentScalesItsChildrenAboutItsPivot) {
    // Scaling by half about the centre (540, 960) leaves 540 by 960 pixels, from (270, 480) to
    // (810, 1440). The badge hangs from that upper corner at half its own size, so it starts at
    // (810 - 100, 1440 - 50).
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
    // The panel leaves a margin of 100 on each side, which is why x 50 reaches only the
    // background.
    auto& panel = Ui("panel", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -200}});
    panel.AddComponent<Image>();
    auto& button = Ui("button", &panel.GetTransform(), {.size = {400, 200}});
    button.AddComponent<Image>();
    Ui("label", &button.GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).AddComponent<Text>();

    EXPECT_EQ(HitNames({540, 960}), (std::vector<std::string>{"label", "button", "panel", "background"}));
    EXPECT_EQ(HitNames({50, 960}), (std::vector<std::string>{"background"}));
    EXPECT_EQ(HitNames({540, 2000}), (std::vector<std::string>{})); // off the screen

    auto& overlay = Make("Overlay").AddComponent<Canvas>();
    // A higher order puts this whole canvas in front, ahead even of the deeply nested label.
    overlay.sortingOrder = 1;
    Ui("toast", &overlay.GetTransform(), {}).AddComponent<Image>();
    EXPECT_EQ(HitNames({540, 960}),
              (std::vector<std::string>{"toast", "label", "button", "panel", "background"}));
}

TEST_F(UiTest, ElementsThatDoNotCatchRaysAreNotHit) {
    // Each element with a rectangle here is centred on the same spot by the default layout, so it
    // would be hit at (540, 960) but for the one property that rules it out.
    auto& off = Ui("off", nullptr, {}).AddComponent<Image>();
    off.raycastTarget = false;
    auto& hidden = Ui("hidden", nullptr, {});
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    auto& disabled = Ui("disabled", nullptr, {}).AddComponent<Text>();
    disabled.SetEnabled(false);
    Make("no rect", &canvas->GetTransform()).AddComponent<Image>();
    auto& hiddenParent = Ui("hiddenParent", nullptr, {});
    // The child is active itself; only its parent is switched off.
    Ui("child", &hiddenParent.GetTransform(), {}).AddComponent<Image>();
    hiddenParent.SetActive(false);
    Make("no canvas").AddComponent<RectTransform>().Object().AddComponent<Image>();

    EXPECT_EQ(EventSystem::RaycastAll({540, 960}, hits), 0);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({540, 960}));
    // Showing one element again proves that the point was a fair one and that the zero above came
    // from the exclusions.
    hidden.SetActive(true);
    EXPECT_TRUE(EventSystem::IsPointerOverUI({540, 960}));
    EXPECT_FALSE(EventSystem::IsPointerOverUI({540, 1100})); // beside it
    canvas->Object().SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({540, 960}));
}

// Two 400 by 200 buttons stand side by side, a over x 40 to 440 and b over 640 to 1040, with a
// counter for each. OVER_A and OVER_B are their centres, and NOWHERE lies below both.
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
        // The label covers the whole button and is hit before it, so a click has to find its way
        // from the label up to the Button on its parent.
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

    // Neither a release over another button nor one over empty space counts, for the button
    // pressed or the one released on.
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
    // No frame runs between hiding and showing, so the hold has to be dropped by the deactivation
    // itself. A check made only at the next frame would find the button active and still click.
    a->Object().SetActive(false);
    a->Object().SetActive(true);
    Release(OVER_A);
    EXPECT_EQ(clicksA, 0);
}

} // namespace

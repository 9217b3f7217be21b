// Every panel of the game laid out on the screens of phones, tablets and desktop windows, judged from the
// widget list the state file reports: nothing overlaps, every button takes a finger and stays inside the safe
// area, every text is big enough to read and fits its box.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "apps/host/Application.h"
#include "apps/host/FrameLoop.h"
#include "apps/host/Options.h"
#include "apps/host/Replay.h"
#include "engine/Engine.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/WidgetList.h"
#include "ui/Toast.h"
#include "ui/TurnUpright.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
    const char* name;
    float width, height, density; // density-independent pixels, and pixels per one of them
    engine::ScreenInsets insets;  // in density-independent pixels
    // Adding a half before the cut to int rounds to the nearest pixel: 412 dp at density 2.6 is
    // 1071.2 and gives 1071, 390 dp at density 3 gives 1170. This holds for lengths of zero or
    // more only.
    int Pixels(float dp) const { return static_cast<int>(dp * density + 0.5f); }
};

// Phones (two with a notch and a home bar), a tablet both ways and desktop windows.
const Shape SHAPES[] = {
    {"320x568@2", 320, 568, 2, {}},
    {"390x844@3", 390, 844, 3, {47, 0, 34, 0}},
    {"412x915@2.6", 412, 915, 2.6f, {24, 0, 16, 0}},
    {"540x960", 540, 960, 1, {}},
    {"768x1024", 768, 1024, 1, {}},
    {"1024x768", 1024, 768, 1, {}},
    {"1280x720", 1280, 720, 1, {}},
    {"1920x1080", 1920, 1080, 1, {}},
};

// One timed step of a walk to a panel: at `frame`, a tap on the named button, a press, a release, a trip to
// the background or something done to the game directly.
struct Step {
    // Counted from 1, as Show counts its frames; the input is given before that frame is stepped.
    // A step numbered past the panel's `frames` is never carried out.
    int frame;
    std::string tap;
    enum class Do { Tap, Press, Release, Background, Call } what = Do::Tap;
    // Read only for Do::Call, and must be set there, since calling an empty std::function throws.
    // The default lets the other steps leave it out.
    std::function<void()> call{};
};

// The start conditions and the script for one panel. Show builds a new application from these, so
// no panel depends on the one listed before it.
struct Panel {
    const char* name;
    bool consented;
    // How many frames are stepped before the widgets are read. It has to leave room after the last
    // step for the panel to appear: the pause walk goes to the background at frame 100 and is read
    // after frame 110.
    int frames;
    std::vector<Step> steps;
    // Zero leaves the preference unset; a larger number is stored under "lastLevel" before the
    // application is built.
    int lastLevel = 0;
};

Step Tap(int frame, std::string name) {
    return {frame, std::move(name)};
}
// The name stays empty because a press goes to a fixed point of the screen and not to a widget.
// Show uses the same point for the release.
Step Press(int frame) {
    return {frame, "", Step::Do::Press};
}
Step Release(int frame) {
    return {frame, "", Step::Do::Release};
}

// The table is a local static, built at the first call, and each call returns the same vector.
// Callers may therefore take begin() and end() from separate calls and compare the iterators.
const std::vector<Panel>& Panels() {
    // The walks build on each other by frame number: the shop is read after frame 74, and the
    // walks beyond it close it at 75. The result walk is the revive walk with a tap on
    // SkipReviveButton at 560. A change to one of these times has to be carried through the walks
    // that share it.
    static const std::vector<Panel> panels = {
        {"consent", false, 60, {}},
        {"shop", true, 74, {}},
        {"daily gift", true, 110, {Tap(75, "CloseShopButton"), Tap(90, "DailyButton")}},
        {"daily gift claimed",
         true,
         130,
         {Tap(75, "CloseShopButton"), Tap(90, "DailyButton"), Tap(110, "ClaimDailyButton")}},
        {"HUD before play", true, 90, {Tap(75, "CloseShopButton")}},
        {"HUD during play", true, 125, {Tap(75, "CloseShopButton"), Press(100)}},
        {"revive countdown", true, 270, {Tap(75, "CloseShopButton"), Press(100), Release(240)}, 1},
        {"result",
         true,
         600,
         {Tap(75, "CloseShopButton"), Press(100), Release(240), Tap(560, "SkipReviveButton")},
         1},
        {"win", true, 300, {Tap(75, "CloseShopButton"), Press(100), Release(260)}},
        {"settings group", true, 100, {Tap(75, "CloseShopButton"), Tap(80, "SettingsButton")}},
        {"pause", true, 110, {Tap(75, "CloseShopButton"), {100, "", Step::Do::Background}}},
        {"toast",
         true,
         140,
         {Tap(75, "CloseShopButton"),
          {90, "", Step::Do::Call, [] { ringfall::Toast::instance->ShowMessage("Screenshot saved", 3); }}}},
    };
    return panels;
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { dir = apptest::FreshTestFolder("ringfall-layout-"); }
    // The application goes first because the folder removed next is its data folder.
    void TearDown() override {
        app.reset();
        fs::remove_all(dir);
    }

    // Lays the panel out on the shape and returns what the screen shows.
    std::vector<engine::Widget> Show(const Shape& shape, const Panel& panel, bool ads = false) {
        // One test calls this many times, so the folder is emptied for each panel; otherwise
        // whatever an earlier run saved there could change what the next one shows.
        fs::remove_all(dir);
        fs::create_directories(dir);
        host::Options options;
        options.headless = true;
        options.dataFolder = dir.string();
        // Adverts are either always there or never there, so that a walk meets one only when the
        // caller asks for it.
        options.adFill = ads ? platform::ads::AdFill::Always : platform::ads::AdFill::Never;
        // A fixed day keeps the daily gift walks from depending on the date the test is run.
        options.date =
            std::chrono::year_month_day{std::chrono::year{2027}, std::chrono::month{1}, std::chrono::day{4}};
        // Without this preference the consent panel is what a walk meets, which is what the
        // "consent" entry is after.
        if (panel.consented) {
            options.preferenceSettings.push_back({"isconsentapproved", 1});
        }
        if (panel.lastLevel > 0) {
            options.preferenceSettings.push_back({"lastLevel", panel.lastLevel});
        }
        // The clock moves 1/60 second a frame whatever the machine's speed, so a frame number in a
        // walk stands for the same game time on every run: frame 60 is one second in.
        app = std::make_unique<host::Application>(options, std::make_unique<engine::FixedClock>(1.0 / 60),
                                                  platform::Platform::Headless,
                                                  std::make_unique<engine::VirtualAudioBackend>());
        engine::Engine& engine = app->GetEngine();
        engine.log.echo = false;
        // The shape is set before Start, so that whatever Start builds already finds this screen
        // and its safe area.
        engine.screen.width = shape.Pixels(shape.width);
        engine.screen.height = shape.Pixels(shape.height);
        engine.screen.density = shape.density;
        // The insets go from density-independent pixels to pixels, in the order top, right,
        // bottom, left. For 390x844@3 they are 141, 0, 102 and 0.
        engine.screen.safeArea = {shape.insets.top * shape.density, shape.insets.right * shape.density,
                                  shape.insets.bottom * shape.density, shape.insets.left * shape.density};
        app->Start();
        host::FrameLoop loop(*app);
        std::ostringstream err;
        // Input for a frame is handed over before loop.Step() runs that frame. Several steps may
        // share a frame number; they are then applied in the order of the list.
        for (int frame = 1; frame <= panel.frames; ++frame) {
            for (const Step& step : panel.steps) {
                if (step.frame != frame) {
                    continue;
                }
                const engine::Vector2 centre{engine.screen.width * 0.5f, engine.screen.height * 0.47f};
                switch (step.what) {
                case Step::Do::Tap:
                    // This is EXPECT because the ASSERT macros cannot be used in a function that
                    // returns a value. A missed tap is recorded with the panel and shape, and the
                    // walk goes on.
                    EXPECT_TRUE(
                        host::TapButton(loop.Input(), step.tap, "frame " + std::to_string(frame), err))
                        << panel.name << " on " << shape.name << ": " << err.str();
                    break;
                case Step::Do::Press:
                    loop.Input().Down(centre);
                    break;
                case Step::Do::Release:
                    loop.Input().Up(centre);
                    break;
                case Step::Do::Background:
                    loop.Input().SetPaused(true);
                    break;
                case Step::Do::Call:
                    step.call();
                    break;
                }
            }
            // A false return ends the walk early; the widgets are still read from the state
            // reached by then.
            if (!loop.Step()) {
                break;
            }
        }
        return engine::VisibleWidgets(engine);
    }

    fs::path dir;
    // Kept in the fixture and not in Show, so the application lives on until the next Show
    // replaces it or TearDown resets it.
    std::unique_ptr<host::Application> app;
};

std::string Describe(const engine::Widget& w) {
    std::ostringstream out;
    out << w.name << " [" << w.rect.x << ", " << w.rect.y << ", " << w.rect.width << " x " << w.rect.height
        << "]";
    return out.str();
}

// What a layout must hold; each fault is named with the widgets, the panel and the shape.
std::vector<std::string> Faults(const std::vector<engine::Widget>& widgets, const Shape& shape, int width,
                                int height) {
    std::vector<std::string> faults;
    const engine::Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // The y of the rectangle starts at the bottom inset, so y grows upward. For 390x844@3 the area
    // is x 0, y 102, 1170 wide and 2532 - 243 = 2289 high.
    const engine::Rect safe{shape.insets.left * shape.density, shape.insets.bottom * shape.density,
                            width - (shape.insets.left + shape.insets.right) * shape.density,
                            height - (shape.insets.top + shape.insets.bottom) * shape.density};
    const int n = static_cast<int>(widgets.size());
    auto coversScreen = [&](const engine::Widget& w) {
        return w.rect.Holds(screen, 0) && w.rect.width >= width;
    };
    // Hidden: under an opaque image drawn later that covers it wholly.
    std::vector<bool> hidden(widgets.size(), false);
    // The list is in drawing order, so only widgets after i can cover it. The loop must stop once
    // hidden[i] is true, because the next assignment would overwrite it. A widget's own
    // descendants do not count as covers: a picture filling a button leaves the button in play.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n && !hidden[i]; ++j) {
            const engine::Widget& c = widgets[j];
            hidden[i] = c.kind != engine::Widget::Kind::Text && c.alpha >= 0.95f &&
                        c.rect.Holds(widgets[i].rect) && !engine::IsAncestor(widgets, i, j);
        }
    }
    for (int i = 0; i < n; ++i) {
        if (hidden[i]) {
            continue;
        }
        const engine::Widget& a = widgets[i];
        if (a.kind == engine::Widget::Kind::Button) {
            // The limit sits a hair under 48 so that float rounding does not fail a button of
            // exactly 48 dp, which is 144 pixels at density 3.
            if (a.rect.width / shape.density < 47.99f || a.rect.height / shape.density < 47.99f) {
                faults.push_back(Describe(a) + " is smaller than 48 dp");
            }
            // Half a pixel of slack absorbs the rounding of scaled positions.
            if (!safe.Holds(a.rect, 0.5f)) {
                faults.push_back(Describe(a) + " is not wholly inside the safe area");
            }
        }
        if (a.kind == engine::Widget::Kind::Text) {
            if (a.fontSize / shape.density < 13.99f) {
                faults.push_back(Describe(a) + " has text under 14 dp (" + std::to_string(a.fontSize) +
                                 " px)");
            }
            // The measured text may exceed its box by up to one pixel in each direction before it
            // counts as a fault.
            if (a.textWidth > a.rect.width + 1 || a.textHeight > a.rect.height + 1) {
                faults.push_back(Describe(a) + " does not hold its text '" + a.text + "' (" +
                                 std::to_string(a.textWidth) + " x " + std::to_string(a.textHeight) + ")");
            }
            // A text box may run past the edge of the screen as long as the part on the screen
            // stays in the safe area. With no insets the safe area is the whole screen, so this
            // check bites only on shapes with a notch or home bar.
            if (!safe.Holds(a.rect, 0.5f) && !safe.Holds(a.rect.Intersect(screen), 0.5f)) {
                faults.push_back(Describe(a) + " reaches out of the safe area");
            }
        }
        if (coversScreen(a)) {
            continue; // a backdrop: everything lies over it
        }
        // Starting at i + 1 reports each overlapping pair once, and makes `a` the one drawn
        // earlier, which the layer exception below relies on.
        for (int j = i + 1; j < n; ++j) {
            const engine::Widget& b = widgets[j];
            if (hidden[j] || coversScreen(b) || engine::IsAncestor(widgets, i, j)) {
                continue;
            }
            // A layer of a bar: an earlier image in the same group that wholly holds the later one.
            if (a.group == b.group && a.kind == engine::Widget::Kind::Image && a.rect.Holds(b.rect)) {
                continue;
            }
            const engine::Rect both = a.rect.Intersect(b.rect);
            // Both sides must exceed half a pixel, so neighbours that merely share an edge pass: a
            // strip 100 wide and 0.3 high is no overlap.
            if (both.width > 0.5f && both.height > 0.5f) {
                faults.push_back(Describe(a) + " overlaps " + Describe(b));
            }
        }
    }
    return faults;
}

// Failures here are recorded without stopping, so one run lists the faults of all the shapes and
// panels it gets through.
void ExpectSound(const std::vector<engine::Widget>& widgets, const Shape& shape, int width, int height,
                 const std::string& panel, std::initializer_list<const char*> mustShow) {
    for (const char* name : mustShow) {
        EXPECT_TRUE(
            std::any_of(widgets.begin(), widgets.end(), [&](const auto& w) { return w.name == name; }))
            << panel << " on " << shape.name << ": " << name << " is not shown";
    }
    for (const std::string& fault : Faults(widgets, shape, width, height)) {
        ADD_FAILURE() << panel << " on " << shape.name << ": " << fault;
    }
}

TEST_F(LayoutTest, EveryPanelFitsEveryScreenShape) {
    for (const Shape& shape : SHAPES) {
        // These come from the same rounding that Show uses for the engine's screen, so the faults
        // are judged against the very size the panel was laid out on.
        const int w = shape.Pixels(shape.width), h = shape.Pixels(shape.height);
        for (const Panel& panel : Panels()) {
            ExpectSound(Show(shape, panel), shape, w, h, panel.name, {});
        }
        // The advert is written here and not in Panels() because it is the one walk that needs
        // adverts on. The test below does not go through it, so the button it must show is named
        // here.
        ExpectSound(Show(shape, {"advert", true, 85, {Tap(75, "CloseShopButton")}}, true), shape, w, h,
                    "advert", {"AdCloseButton"});
    }
}

// The walks reach what they are named after, so that the test above judges the panels and not an empty HUD.
TEST_F(LayoutTest, TheWalksReachTheirPanels) {
    // The 390x844@3 entry, picked by position: a change to the order of SHAPES changes the phone
    // used here.
    const Shape& phone = SHAPES[1];
    const struct {
        const char* panel;
        const char* shows;
    } cases[] = {
        {"consent", "AcceptButton"},
        {"shop", "CloseShopButton"},
        {"daily gift", "ClaimDailyButton"},
        {"daily gift claimed", "DailyRewardText"},
        {"HUD before play", "TapToPlay"},
        {"HUD during play", "ScoreText"},
        {"revive countdown", "ReviveTimer"},
        {"result", "RetryButton"},
        {"win", "NextButton"},
        {"settings group", "ShareButton"},
        {"pause", "ResumeButton"},
        {"toast", "ToastText"},
    };
    for (const auto& c : cases) {
        // Turning one side into std::string compares the characters; two const char pointers would
        // compare addresses.
        const auto it = std::find_if(Panels().begin(), Panels().end(),
                                     [&](const Panel& p) { return p.name == std::string(c.panel); });
        // This has to stop the test, since the iterator is dereferenced next. It fails when a
        // panel is renamed in one table only.
        ASSERT_NE(it, Panels().end());
        const auto widgets = Show(phone, *it);
        EXPECT_TRUE(
            std::any_of(widgets.begin(), widgets.end(), [&](const auto& w) { return w.name == c.shows; }))
            << c.panel << " shows no " << c.shows;
    }
}

// What decides is the height in dp of a screen wider than it is high: 1170 / 3 = 390 and 640 / 2 =
// 320 are asked to turn, 600 and 1536 / 2 = 768 are not. The cases do not pin where between 390
// and 600 the answer changes.
TEST(TurnUprightTest, OnlyAPhoneOnItsSideIsAskedToTurn) {
    const struct {
        int width, height;
        float density;
        bool asked;
    } cases[] = {
        {2532, 1170, 3, true},  // a phone on its side: 390 dp high
        {1136, 640, 2, true},   // a small one
        {1170, 2532, 3, false}, // upright
        {1280, 720, 1, false},  // a desktop window
        {1000, 600, 1, false},  // a window made smaller
        {2048, 1536, 2, false}, // a tablet on its side: 768 dp high
    };
    for (const auto& c : cases) {
        engine::ScreenState s;
        s.width = c.width;
        s.height = c.height;
        s.density = c.density;
        EXPECT_EQ(ringfall::TurnUpright::Needed(s), c.asked)
            << c.width << "x" << c.height << "@" << c.density;
    }
}

} // namespace

/*
 * Drives a toast frame by frame and checks its parts, its text and the flag its animator is given.
 * A message is shown for its own time, then hides for a second with the flag off but the parts
 * still active, and then gives way to the next queued message or to an idle, hidden panel. The
 * tests call the toast, step the fixed clock to a given frame and compare the whole state at once,
 * often on the frame before a change and on the change itself.
 */
#include "ui/Toast.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "engine/Animator.h"
#include "engine/Time.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::SceneObject;
using ringfall::Toast;

namespace {

// Matches the fixture's default step of 1/60 s, so FPS frames are one second.
constexpr int FPS = 60;

// The toast panel: a background and a message (with a detail inside it), driven by an animator whose "show"
// parameter moves the panel in and out.
class ToastTest : public uitest::UiTest {
protected:
    // The object stays inactive until its references are set, because the toast's creation hides
    // the parts they point to.
    ToastTest() {
        auto& object = Make("Toast", nullptr, false);
        auto controller = std::make_shared<engine::AnimatorController>();
        int show = controller->AddParameter("show", engine::AnimatorParameterType::Bool);
        int hidden = controller->AddState("Hidden", {"Hidden", 1.0f, false, {}});
        int shown = controller->AddState("Shown", {"Shown", 0.5f, false, {}});
        // One flag drives both directions: raising it leads from Hidden to Shown, dropping it
        // leads back.
        controller->AddTransition(hidden, shown).conditions = {{engine::AnimatorCondition::Mode::If, show}};
        controller->AddTransition(shown, hidden).conditions = {
            {engine::AnimatorCondition::Mode::IfNot, show}};
        animator = &object.AddComponent<engine::Animator>();
        animator->SetController(controller);

        toast = &object.AddComponent<Toast>();
        background = &Make("Background", &object);
        toast->backgroundTransform = &background->AddComponent<engine::RectTransform>();
        toast->backgroundTransform->sizeDelta = {100, 40};
        message = &Make("Message", &object);
        toast->messageTransform = &message->AddComponent<engine::RectTransform>();
        text = &message->AddComponent<engine::Text>();
        text->font = font.get();
        detail = &Make("Detail", message);
        object.SetActive(true);
    }

    struct State {
        std::string text;
        bool show, visible, isShowing;
        bool operator==(const State&) const = default;
    };
    State Now() const {
        // The two parts must switch together; the visible value below reads the message alone and
        // stands for both.
        EXPECT_EQ(background->ActiveSelf(), message->ActiveSelf());
        return {text->text, animator->GetBool("show"), message->ActiveSelf(), toast->isShowing};
    }
    // Runs up to frame `frame` (counted from the first frame after the test's calls) and checks the state.
    void ExpectAt(int frame, const State& expected) {
        // Only the difference is run: after frame 59, asking for 60 runs one frame. Frames must be
        // asked for in rising order, as a number already passed runs nothing and checks the
        // present state.
        frames.Run(frame - static_cast<int>(engine.time.frameCount));
        EXPECT_EQ(Now(), expected) << "frame " << frame << ": \"" << Now().text << "\" show " << Now().show
                                   << " visible " << Now().visible << " showing " << Now().isShowing;
    }

    std::shared_ptr<const engine::Font> font =
        engine::Font::Load(RINGFALL_CONTENT_DIR "/fonts/DejaVuSans.ttf");
    engine::Animator* animator = nullptr;
    Toast* toast = nullptr;
    SceneObject* background = nullptr;
    SceneObject* message = nullptr;
    SceneObject* detail = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(ToastTest, CreationHidesOnlyThePanelsParts) {
    EXPECT_EQ(Toast::instance, toast);
    EXPECT_FALSE(toast->isShowing);
    EXPECT_FALSE(background->ActiveSelf());
    EXPECT_FALSE(message->ActiveSelf());
    // The detail's own flag stays on: it disappears with its parent, the message.
    EXPECT_TRUE(detail->ActiveSelf());
    EXPECT_TRUE(toast->Object().ActiveSelf());

    // Gone with its object: nothing finds it afterwards.
    engine.Destroy(toast->Object());
    frames.Step();
    EXPECT_EQ(Toast::instance, nullptr);
}

// Each message takes its time plus a second: the first ends at frame 120, the second 2 s + 1 s
// later at 300, the third 0.5 s + 1 s later at 390.
TEST_F(ToastTest, QueuedMessagesShowOneAfterAnotherEachForItsTimeAndASecondOfHiding) {
    toast->ShowMessage("first", 1.0f);
    toast->ShowMessage("second", 2.0f);
    toast->ShowMessage("third", 0.5f);
    EXPECT_EQ(Now(), (State{"first", true, true, true}));
    EXPECT_EQ(toast->queue.size(), 2u);
    ExpectAt(FPS - 1, {"first", true, true, true});
    ExpectAt(FPS, {"first", false, true, true}); // hiding
    ExpectAt(2 * FPS - 1, {"first", false, true, true});
    ExpectAt(2 * FPS, {"second", true, true, true});
    ExpectAt(4 * FPS - 1, {"second", true, true, true});
    ExpectAt(4 * FPS, {"second", false, true, true});
    ExpectAt(5 * FPS - 1, {"second", false, true, true});
    ExpectAt(5 * FPS, {"third", true, true, true});
    ExpectAt(5 * FPS + FPS / 2, {"third", false, true, true});
    ExpectAt(6 * FPS + FPS / 2 - 1, {"third", false, true, true});
    ExpectAt(6 * FPS + FPS / 2, {"third", false, false, false});
    EXPECT_TRUE(toast->queue.empty());
}

TEST_F(ToastTest, AMessageArrivingWhileHidingWaitsForTheHideToFinish) {
    toast->ShowMessage("first", 1.0f);
    ExpectAt(FPS + FPS / 2, {"first", false, true, true});
    toast->ShowMessage("second", 1.0f);
    EXPECT_EQ(Now(), (State{"first", false, true, true}));
    ExpectAt(2 * FPS - 1, {"first", false, true, true});
    ExpectAt(2 * FPS, {"second", true, true, true});
}

TEST_F(ToastTest, AMessageWithNoTimeHidesAtOnce) {
    toast->ShowMessage("blink", 0.0f);
    // The flag drops on the first frame and not within the call, so the second of hiding runs from
    // frame 1 to 61.
    ExpectAt(1, {"blink", false, true, true});
    ExpectAt(FPS, {"blink", false, true, true});
    ExpectAt(FPS + 1, {"blink", false, false, false});
}

TEST_F(ToastTest, APausedGameFreezesTheToast) {
    toast->ShowMessage("paused", 1.0f);
    frames.Run(FPS / 2);
    engine::Time::SetTimeScale(0.0f);
    frames.Run(10 * FPS);
    EXPECT_EQ(Now(), (State{"paused", true, true, true}));
    engine::Time::SetTimeScale(1.0f);
    // Paused frames count for nothing: 30 before and 29 after make 59, and one more completes the
    // message's second.
    frames.Run(FPS / 2 - 1);
    EXPECT_TRUE(animator->GetBool("show"));
    frames.Step();
    EXPECT_FALSE(animator->GetBool("show"));
}

TEST_F(ToastTest, BackgroundWidensToTheTextOnTheNextFrame) {
    toast->ShowMessage("A rather long message", 1.0f);
    EXPECT_EQ(toast->backgroundTransform->sizeDelta.x, 100.0f);
    frames.Step();
    const float wide = text->PreferredWidth();
    EXPECT_GT(wide, 0.0f);
    EXPECT_FLOAT_EQ(toast->backgroundTransform->sizeDelta.x, wide + 30.0f);
    EXPECT_EQ(toast->backgroundTransform->sizeDelta.y, 40.0f);

    // Show puts the message up at once, where ShowMessage would queue it behind the one still
    // showing; the shorter text makes the background shrink again.
    toast->Show(Toast::AToast("Hi", 1.0f));
    frames.Step();
    EXPECT_LT(text->PreferredWidth(), wide);
    EXPECT_FLOAT_EQ(toast->backgroundTransform->sizeDelta.x, text->PreferredWidth() + 30.0f);
}

} // namespace

/*
 * Checks how pausing moves through the game: the pause state, the engine's time scale, the running
 * tweens, the pause panel and the pause-state event. Pauses come from direct calls or from the
 * application going to the background, and resumes from calls, the return to the foreground, a new
 * scene or the panel's button. Conditions registered on the manager decide whether the background
 * and foreground notifications act. The fixture keeps a long tween and an event recorder, so each
 * test can compare all these effects after each step.
 */
#include "app/PauseManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/PausePanel.h"
#include "engine/Engine.h"
#include "framework/Tween.h"
#include "tests/support/FrameSteps.h"

namespace {

using ringfall::PauseManager;
using ringfall::PausePanel;
using ringfall::Tween;

// A pause manager and a pause panel on the fixed clock, with a fresh tween registry, a tween that runs for
// the whole test, and a recorder on the pause-state event.
class PauseManagerTest : public ::testing::Test {
protected:
    PauseManagerTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        engine.log.echo = false;
        Tween::Init();
        engine.RegisterScene("Game", [](engine::Engine& e) { e.CreateObject("GameRoot"); });

        auto& managerObject = engine.CreateObject("PauseManager");
        manager = &managerObject.AddComponent<PauseManager>();
        // The manager and the view must outlast LoadScene, or the scene-change test would lose
        // both the subject and the panel it watches.
        engine.SurviveSceneLoads(managerObject);
        auto& view = engine.CreateObject("PauseView");
        panel = &engine.CreateObject("PausePanel", &view.GetTransform(), false);
        view.AddComponent<PausePanel>().pausePanel = panel;
        engine.SurviveSceneLoads(view);

        // Set before the handler is added: the lambda captures nothing and reaches the test's
        // vector through this static pointer.
        events = &heard;
        PauseManager::OnPauseStateChanged() += [](bool state) {
            // PauseState is read while the event is being raised and still gives the old value, so
            // a normal pause is recorded as "paused (was running)".
            events->push_back(std::string(state ? "paused" : "resumed") +
                              (PauseManager::PauseState() ? " (was paused)" : " (was running)"));
        };
        // Long enough not to finish during a test, so its isPaused flag shows what happened to
        // running tweens.
        running = Tween::DelayedCall(1000.0f, [] {});
    }
    ~PauseManagerTest() override {
        // Shuts the engine down while the recorder is still set, so an event raised on the way out
        // has somewhere to write.
        engine.Shutdown();
        events = nullptr;
    }

    // Paused and Running each require all three signs to agree, so a half-applied change fails
    // both.
    bool Paused() const {
        return PauseManager::PauseState() && engine.time.timeScale == 0.0 && running.Get()->isPaused;
    }
    bool Running() const {
        return !PauseManager::PauseState() && engine.time.timeScale == 1.0 && !running.Get()->isPaused;
    }
    void Background() { engine.SetApplicationPaused(true); }
    void Foreground() { engine.SetApplicationPaused(false); }

    static inline std::vector<std::string>* events = nullptr;
    std::vector<std::string> heard;
    engine::Engine engine;
    testsupport::FrameSteps frames{engine};
    PauseManager* manager = nullptr;
    engine::SceneObject* panel = nullptr;
    ringfall::TweenHandle running;
};

TEST_F(PauseManagerTest, SetPauseActsOnChangesOnlyAndRecordsTheStateAfterTheEvent) {
    ASSERT_EQ(PauseManager::instance, manager);
    ASSERT_TRUE(Running());

    PauseManager::SetPause(true, true);
    // Repeats the state already set, and must raise no second event.
    PauseManager::SetPause(true, true);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(heard, std::vector<std::string>{"paused (was running)"});
    EXPECT_TRUE(panel->ActiveSelf());

    PauseManager::TogglePause();
    EXPECT_TRUE(Running());
    EXPECT_FALSE(panel->ActiveSelf());
    PauseManager::TogglePause();
    EXPECT_TRUE(Paused());
    EXPECT_EQ(heard, (std::vector<std::string>{"paused (was running)", "resumed (was paused)",
                                               "paused (was running)"}));
}

TEST_F(PauseManagerTest, SetPauseWithoutCallbacksPausesSilently) {
    // The second argument false withholds the event and leaves the panel hidden, while time and
    // tweens still stop.
    PauseManager::SetPause(true, false);
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(panel->ActiveSelf());

    PauseManager::SetPause(true, true); // already paused: nothing at all
    EXPECT_TRUE(heard.empty());
    // The resume is announced although the pause before it was silent.
    PauseManager::SetPause(false, true);
    EXPECT_TRUE(Running());
    EXPECT_EQ(heard, std::vector<std::string>{"resumed (was paused)"});
}

TEST_F(PauseManagerTest, WithoutConditionsTheBackgroundPausesAndTheReturnResumes) {
    Background();
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(panel->ActiveSelf());
    Foreground();
    EXPECT_TRUE(Running());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(heard, (std::vector<std::string>{"paused (was running)", "resumed (was paused)"}));
}

// Going to the background while already paused used to resume the game there; it now stays paused.
TEST_F(PauseManagerTest, GoingToTheBackgroundWhilePausedKeepsTheGamePaused) {
    PauseManager::SetPause(true, true);
    Background();
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(heard, std::vector<std::string>{"paused (was running)"});
    // The return also lifts a pause that was set by a call and not by the background.
    Foreground();
    EXPECT_TRUE(Running());
}

struct ConditionCase {
    const char* name;
    std::vector<bool> answers;
    // The reverse of the combined answer: when a condition allows automatic resuming, going to the
    // background does not pause at all.
    bool backgroundPauses;
    std::vector<int> asked; // the conditions asked on each notification, in order
};
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

class PauseConditionTest : public PauseManagerTest, public ::testing::WithParamInterface<ConditionCase> {
protected:
    // The conditions are plain functions without captures, so the answers and the call record
    // reach them through static pointers.
    static inline const std::vector<bool>* answers = nullptr;
    static inline std::vector<int>* asked = nullptr;
    // Each index makes a separate function, which lets the record show who was asked and in what
    // order.
    template <int I> static bool Answer() {
        asked->push_back(I);
        return (*answers)[I];
    }
};

TEST_P(PauseConditionTest, TheFirstConditionThatAllowsItDecides) {
    const ConditionCase& c = GetParam();
    std::vector<int> calls;
    answers = &c.answers;
    asked = &calls;
    PauseManager::IsAutoUnpauseAllowed() += &Answer<0>;
    PauseManager::IsAutoUnpauseAllowed() += &Answer<1>;

    // Asking stops at the first true: with answers {true, false} only condition 0 is called, with
    // {false, true} both are.
    Background();
    EXPECT_EQ(PauseManager::PauseState(), c.backgroundPauses);
    EXPECT_EQ(calls, c.asked);

    // Paused either way, the return resumes only where a condition allows it.
    PauseManager::SetPause(true, true);
    // Cleared so that the same expected list can be checked for the foreground notification alone.
    calls.clear();
    Foreground();
    EXPECT_EQ(calls, c.asked);
    EXPECT_EQ(PauseManager::PauseState(), c.backgroundPauses);
    EXPECT_EQ(panel->ActiveSelf(), c.backgroundPauses);

    PausePanel* view = engine.Find("PauseView")->GetComponent<PausePanel>();
    // The button resumes without regard to the conditions. This matters in the NoneAllows case,
    // where the game is still paused; in the others it is already running.
    view->ResumeButton();
    EXPECT_TRUE(Running());
    EXPECT_FALSE(panel->ActiveSelf());
    // The vector behind this pointer is local to the test and is about to go.
    asked = nullptr;
    answers = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Conditions, PauseConditionTest,
                         ::testing::Values(ConditionCase{"FirstAllows", {true, false}, false, {0}},
                                           ConditionCase{"NoneAllows", {false, false}, true, {0, 1}},
                                           ConditionCase{"SecondAllows", {false, true}, false, {0, 1}}),
                         [](const ::testing::TestParamInfo<ConditionCase>& info) { return info.param.name; });

TEST_F(PauseManagerTest, AnyNewActiveSceneResumesTheGame) {
    PauseManager::SetPause(true, true);
    engine.LoadScene("Game");
    // The load is only requested above; the scene change and the resume are checked after a frame.
    frames.Run(1);
    EXPECT_TRUE(Running());
    EXPECT_EQ(heard.back(), "resumed (was paused)");

    // A disabled manager no longer follows scene changes.
    manager->SetEnabled(false);
    // The static call still pauses while the manager is disabled; only the reaction to scenes is
    // gone.
    PauseManager::SetPause(true, true);
    engine.LoadScene("Game");
    frames.Run(1);
    EXPECT_TRUE(Paused());
}

TEST_F(PauseManagerTest, ConditionsCanBeTakenOutAgainAndReplaced) {
    // Kept in named variables so that the same predicate can be handed to -= later.
    ringfall::Predicate never = [] { return false; };
    ringfall::Predicate always = [] { return true; };
    PauseManager::IsAutoUnpauseAllowed() += always;
    PauseManager::IsAutoUnpauseAllowed() += never;
    PauseManager::IsAutoUnpauseAllowed() -= always;
    EXPECT_EQ(PauseManager::IsAutoUnpauseAllowed().Count(), 1u);
    Background();
    EXPECT_TRUE(PauseManager::PauseState()); // only "never" was asked
    Foreground();
    EXPECT_TRUE(PauseManager::PauseState());

    // Assignment replaces the whole list, so "never" is dropped and the count stays at one.
    PauseManager::IsAutoUnpauseAllowed() = always;
    EXPECT_EQ(PauseManager::IsAutoUnpauseAllowed().Count(), 1u);
    Background();
    // The game is still paused from the steps above, so ending unpaused takes a real resume.
    Foreground();
    EXPECT_FALSE(PauseManager::PauseState());
}

} // namespace

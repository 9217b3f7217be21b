#include "app/SceneLoader.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "framework/Tween.h"
#include "platform/Device.h"
#include "platform/FakeDevice.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "tests/support/FrameSteps.h"

namespace {

using ringfall::SceneLoader;
using ringfall::Scenes;
using ringfall::Tween;
using Transition = SceneLoader::SceneTransition;

// Each half of a panel fade lasts 30 frames at 60 frames per second. The first half ticks from the frame
// after the request; the second starts in the frame the screen is covered.
constexpr int COVERED = 30;
constexpr int UNCOVERED = 59;

// An Init scene with the loader, its fade panel (clear, inactive, letting touches through), its consent panel
// and a transition animator; a Game scene that counts its builds. The engine runs on the fixed clock.
class SceneLoaderTest : public ::testing::Test {
protected:
    SceneLoaderTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        engine.log.echo = false;
        platform::Preferences::SetCurrent(&prefs);
        platform::Device::SetCurrent(&device);
        Tween::Init();
        engine.RegisterScene("Init", [this](engine::Engine& e) { BuildInit(e); });
        engine.RegisterScene("Game", [this](engine::Engine& e) {
            ++gameBuilds;
            e.CreateObject("GameRoot");
        });
    }
    ~SceneLoaderTest() override { engine.Shutdown(); }

    // The transition animator rests in "Open" (its time stands still), covers the screen in "FadeIn" over
    // 0.25 s and uncovers it in "FadeOut".
    static std::shared_ptr<const engine::AnimatorController> TransitionController() {
        auto c = std::make_shared<engine::AnimatorController>();
        int fadeIn = c->AddParameter("FadeIn", engine::AnimatorParameterType::Trigger);
        int fadeOut = c->AddParameter("FadeOut", engine::AnimatorParameterType::Trigger);
        int open = c->AddState("Open", engine::AnimationClip{"Open", 1.0f, true, {}}, 0.0f);
        int covering = c->AddState("FadeIn", engine::AnimationClip{"FadeIn", 0.25f, false, {}});
        int uncovering = c->AddState("FadeOut", engine::AnimationClip{"FadeOut", 0.25f, false, {}});
        c->defaultState = open;
        c->AddTransition(open, covering).conditions.push_back({engine::AnimatorCondition::Mode::If, fadeIn});
        c->AddTransition(covering, uncovering)
            .conditions.push_back({engine::AnimatorCondition::Mode::If, fadeOut});
        return c;
    }

    void BuildInit(engine::Engine& e) {
        auto& root = e.CreateObject("SceneLoader", nullptr, false);
        auto& fade = e.CreateObject("FadePanel", &root.GetTransform(), false);
        panel = &fade.AddComponent<engine::Image>();
        panel->color = engine::Color{0, 0, 0, 0};
        panel->raycastTarget = false;
        consent = &e.CreateObject("ConsentPanel", &root.GetTransform(), false);
        animator = &e.CreateObject("Transition", &root.GetTransform()).AddComponent<engine::Animator>();
        animator->SetController(TransitionController());
        loader = &root.AddComponent<SceneLoader>();
        loader->fadePanel = panel;
        loader->transitionAnimator = animator;
        loader->consentpanel = consent;
        loader->privacyUrl = "https://example.org/privacy";
        root.SetActive(true);
    }

    void Start(bool consentGiven) {
        if (consentGiven) {
            prefs.SetInt("isconsentapproved", 1);
        }
        engine.LoadSceneNow("Init");
    }
    // A second start, run until the Game scene is in and the panel has let go.
    void StartInGame() {
        Start(true);
        frames.Run(12 + UNCOVERED);
        ASSERT_EQ(engine.ActiveScene().name, "Game");
        ASSERT_FALSE(Blocking());
    }

    bool Blocking() const { return panel->Object().ActiveSelf() || panel->raycastTarget; }
    std::string Animating() const {
        for (const char* state : {"Open", "FadeIn", "FadeOut"}) {
            if (animator->GetCurrentStateInfo(0).IsName(state)) {
                return state;
            }
        }
        return "?";
    }

    // Callbacks write here through this pointer, which outlives every engine step of the test.
    static inline std::vector<std::string>* journal = nullptr;
    static void Note(const char* what) { journal->push_back(what); }

    platform::MemoryPreferenceStore prefs;
    platform::FakeDevice device{platform::Platform::Headless, "/nonexistent/data", "/nonexistent/cache"};
    std::vector<std::string> notes;
    int gameBuilds = 0;
    engine::Engine engine;
    testsupport::FrameSteps frames{engine};
    SceneLoader* loader = nullptr;
    engine::Image* panel = nullptr;
    engine::SceneObject* consent = nullptr;
    engine::Animator* animator = nullptr;

    void SetUp() override { journal = &notes; }
    void TearDown() override { journal = nullptr; }
};

TEST_F(SceneLoaderTest, FirstStartWaitsOnTheConsentPanelUntilAccepted) {
    Start(false);
    EXPECT_EQ(SceneLoader::instance, loader);
    EXPECT_EQ(prefs.GetInt("ishopenow"), 1);
    EXPECT_TRUE(consent->ActiveSelf());
    frames.Run(120);
    EXPECT_EQ(engine.ActiveScene().name, "Init");
    EXPECT_EQ(gameBuilds, 0);
    EXPECT_FALSE(Blocking());

    // The privacy button opens the configured policy page.
    loader->onpp();
    EXPECT_EQ(device.OpenedUrls(), std::vector<std::string>{"https://example.org/privacy"});

    // Accepting fades straight into the first scene, with no consent delay.
    loader->afterconsentx();
    EXPECT_FALSE(consent->ActiveSelf());
    EXPECT_EQ(prefs.GetInt("isconsentapproved"), 1);
    EXPECT_TRUE(Blocking());
    EXPECT_EQ(SceneLoader::CurrentScene(), Scenes::Game);
    frames.Run(COVERED);
    EXPECT_EQ(gameBuilds, 1);
    // The loader and its panels outlive the scene they came with.
    EXPECT_EQ(SceneLoader::instance, loader);
    EXPECT_TRUE(panel->Object().ActiveSelf());
}

TEST_F(SceneLoaderTest, SecondStartLoadsAfterAFifthOfARealSecondEvenWithTimeStopped) {
    Start(true);
    engine.time.timeScale = 0.0; // real-time waits and unscaled fades go on regardless
    EXPECT_FALSE(consent->ActiveSelf());
    frames.Run(11);
    EXPECT_FALSE(Blocking());
    frames.Run(1); // 0.2 s: the fade begins in this frame's routine step
    EXPECT_TRUE(Blocking());
    EXPECT_EQ(engine.ActiveScene().name, "Init");

    frames.Run(COVERED - 1);
    EXPECT_EQ(gameBuilds, 0);
    frames.Run(1);
    EXPECT_EQ(gameBuilds, 1);

    frames.Run(UNCOVERED - COVERED);
    EXPECT_FALSE(Blocking());
    EXPECT_FLOAT_EQ(panel->color.a, 0.0f);
    EXPECT_FALSE(consent->ActiveSelf());
}

TEST_F(SceneLoaderTest, FadeLoadRunsLeaveCallbacksThenDiscardsTweensAtTheOpaquePoint) {
    StartInGame();
    SceneLoader::OnSceneLeave(Scenes::Game, SceneLoader::SceneCallback([] { Note("game once"); }), true);
    SceneLoader::OnSceneLeave(Scenes::Game, SceneLoader::SceneCallback([] { Note("game always"); }), false);
    SceneLoader::OnSceneLeave(Scenes::Init, SceneLoader::SceneCallback([] { Note("init"); }), false);
    SceneLoader::OnSceneChanged() += [] { Note("scene changed"); };
    ringfall::TweenHandle running = Tween::DelayedCall(1000.0f, [] {});

    SceneLoader::LoadScene(Scenes::Game, Transition::Fade);
    EXPECT_EQ(notes, (std::vector<std::string>{"game always", "game once"}));
    EXPECT_EQ(loader->sceneLeaveEvents.size(), 2u);
    EXPECT_EQ(SceneLoader::PrevScene(), Scenes::Game);
    EXPECT_EQ(SceneLoader::CurrentScene(), Scenes::Game);
    EXPECT_TRUE(Blocking());

    frames.Run(COVERED - 1);
    EXPECT_EQ(notes.size(), 2u);
    EXPECT_TRUE(running.IsActive());
    EXPECT_EQ(gameBuilds, 1);

    frames.Run(1);
    EXPECT_EQ(notes.back(), "scene changed");
    EXPECT_FALSE(running);
    EXPECT_EQ(gameBuilds, 2);

    frames.Run(UNCOVERED - COVERED - 1);
    EXPECT_TRUE(Blocking());
    EXPECT_GT(panel->color.a, 0.0f);
    frames.Run(1);
    EXPECT_FALSE(Blocking());
    EXPECT_FLOAT_EQ(panel->color.a, 0.0f);

    // The run-once callback is gone; the other runs on every leave.
    notes.clear();
    SceneLoader::LoadScene(Scenes::Game, Transition::Fade);
    EXPECT_EQ(notes, std::vector<std::string>{"game always"});
}

TEST_F(SceneLoaderTest, LoadAtOnceRaisesTheChangeAndRequestsTheLoadWithinTheCall) {
    Start(false);
    SceneLoader::OnSceneOpened(Scenes::Game, SceneLoader::SceneCallback([] { Note("open once"); }), true);
    SceneLoader::OnSceneOpened(Scenes::Game, SceneLoader::SceneCallback([] { Note("open always"); }), false);
    SceneLoader::OnSceneOpened(Scenes::Init, SceneLoader::SceneCallback([] { Note("open init"); }), false);
    SceneLoader::OnSceneChanged() += [] { Note("scene changed"); };

    SceneLoader::LoadScene(Scenes::Game, Transition::None);
    EXPECT_EQ(notes, std::vector<std::string>{"scene changed"});
    EXPECT_EQ(SceneLoader::PrevScene(), Scenes::Init);
    EXPECT_EQ(SceneLoader::CurrentScene(), Scenes::Game);
    EXPECT_FALSE(Blocking());

    frames.Run(1);
    EXPECT_EQ(gameBuilds, 1);
    EXPECT_EQ(notes, (std::vector<std::string>{"scene changed", "open always", "open once"}));

    notes.clear();
    SceneLoader::LoadScene(Scenes::Game, Transition::None);
    frames.Run(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"scene changed", "open always"}));
}

TEST_F(SceneLoaderTest, ReloadRaisesTheChangeFirstKeepsThePreviousSceneAndTheTweens) {
    StartInGame();
    SceneLoader::OnSceneLeave(Scenes::Game, SceneLoader::SceneCallback([] { Note("leave game"); }), false);
    SceneLoader::OnSceneChanged() += [] { Note("scene changed"); };
    ringfall::TweenHandle running = Tween::DelayedCall(1000.0f, [] {});

    SceneLoader::ReloadScene(Transition::Fade);
    EXPECT_EQ(notes, (std::vector<std::string>{"leave game", "scene changed"}));
    EXPECT_EQ(SceneLoader::PrevScene(), Scenes::Init);
    EXPECT_EQ(SceneLoader::CurrentScene(), Scenes::Game);

    frames.Run(COVERED);
    EXPECT_EQ(gameBuilds, 2);
    EXPECT_TRUE(running.IsActive());
    EXPECT_EQ(notes.size(), 2u);
    EXPECT_EQ(SceneLoader::PrevScene(), Scenes::Init);
}

// Loading Game behind Game (the only other scene here) from Game, with a background load of a chosen length.
struct LoadingCase {
    int loadFrames;             // frames the background load takes to reach 0.9
    std::vector<float> reports; // what the loading bar hears
};
void PrintTo(const LoadingCase& c, std::ostream* os) {
    *os << "loadFrames=" << c.loadFrames;
}

class LoadingSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<LoadingCase> {
protected:
    static inline std::vector<float>* heard = nullptr;
};

TEST_P(LoadingSceneTest, ReportsProgressAndHoldsTheSceneUntilTheScreenIsCovered) {
    const LoadingCase& c = GetParam();
    std::vector<float> reports;
    heard = &reports;
    StartInGame();
    engine.asyncLoadFrames = c.loadFrames;
    SceneLoader::onAsyncLoadProgressChanged += [](float p) { heard->push_back(p); };
    SceneLoader::OnSceneChanged() += [] { Note("scene changed"); };
    SceneLoader::OnSceneLeave(Scenes::Game, SceneLoader::SceneCallback([] { Note("leave game"); }), false);
    const int builds = gameBuilds;

    SceneLoader::LoadSceneWithLoadingScene(Scenes::Game, Scenes::Game, Transition::Fade);
    EXPECT_EQ(notes, std::vector<std::string>{"leave game"}); // and no scene-changed event, then or later
    frames.Run(1);
    EXPECT_EQ(gameBuilds, builds + 1); // the loading scene
    frames.Run(118);
    EXPECT_TRUE(reports.empty()); // two seconds of game time first

    frames.Run(c.loadFrames);
    ASSERT_EQ(reports.size(), c.reports.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_NEAR(reports[i], c.reports[i], 1e-6f) << i;
    }
    EXPECT_FALSE(Blocking());
    EXPECT_EQ(SceneLoader::PrevScene(), Scenes::Init);

    // Loaded and held: the fade starts, and the scene counts as current from here.
    frames.Run(1);
    EXPECT_TRUE(Blocking());
    EXPECT_EQ(SceneLoader::CurrentScene(), Scenes::Game);
    EXPECT_EQ(SceneLoader::PrevScene(), Scenes::Game);

    frames.Run(COVERED - 1);
    EXPECT_EQ(gameBuilds, builds + 1);
    frames.Run(1);
    EXPECT_EQ(gameBuilds, builds + 2);
    EXPECT_EQ(reports.size(), c.reports.size());
    EXPECT_EQ(notes.size(), 1u);
    heard = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadingSceneTest,
                         ::testing::Values(LoadingCase{2, {0.0f, 0.5f}}, // 0.45 reads as half way
                                           LoadingCase{1, {0.0f}},       // straight to 0.9: nothing more
                                           LoadingCase{5,
                                                       {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}})); // never a final 1

TEST_F(SceneLoaderTest, AnimatorTransitionLoadsOnceTheCoveringStateHasPlayedThrough) {
    Start(false);
    SceneLoader::OnSceneChanged() += [] { Note("scene changed"); };

    SceneLoader::LoadScene(Scenes::Game, Transition::Animation);
    EXPECT_EQ(notes, std::vector<std::string>{"scene changed"});
    EXPECT_EQ(SceneLoader::CurrentScene(), Scenes::Game);

    frames.Run(14); // "FadeIn" lasts 15 frames
    EXPECT_EQ(Animating(), "FadeIn");
    EXPECT_EQ(gameBuilds, 0);
    frames.Run(1);
    EXPECT_EQ(gameBuilds, 1);
    frames.Run(1);
    EXPECT_EQ(Animating(), "FadeOut");
    EXPECT_FALSE(Blocking()); // the animator covers the screen; the fade panel stays out of it
}

TEST_F(SceneLoaderTest, ALoaderThatGoesTakesItsStaticStateAndItsFadesWithIt) {
    Start(false);
    SceneLoader::onAsyncLoadProgressChanged += [](float) { Note("progress"); };
    SceneLoader::LoadScene(Scenes::Game, Transition::Fade);
    frames.Run(10);

    engine.Destroy(loader->Object());
    frames.Run(COVERED);
    EXPECT_EQ(SceneLoader::instance, nullptr);
    EXPECT_EQ(SceneLoader::CurrentScene(), Scenes::Init);
    EXPECT_TRUE(SceneLoader::onAsyncLoadProgressChanged.Empty());
    EXPECT_EQ(Tween::TweensCount(), 0);
    EXPECT_EQ(gameBuilds, 0);
    EXPECT_THROW(SceneLoader::LoadScene(Scenes::Game, Transition::None), std::logic_error);
}

} // namespace

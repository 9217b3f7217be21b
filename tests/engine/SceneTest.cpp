/*
 * Checks how the engine swaps scenes and how templates build object trees. The fixture registers
 * two scenes, each building one object whose Recorder writes to the journal, and logs each change
 * of the active scene. The tests then load scenes at once, at the end of a frame or in the
 * background, and look at which objects, journal entries and switches result. The template test
 * covers placement and the moment at which creation steps run.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Template.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Recorder;
using Journal = std::vector<std::string>;

namespace {

class SceneTest : public EngineTest {
protected:
    Journal& j = journal;
    std::vector<std::string> switches;

    void SetUp() override {
        // Registration order gives the build index, so Init must come first to get index 0.
        engine.RegisterScene(
            "Init", [this](Engine& e) { e.CreateObject("init-object").AddComponent<Recorder>(j, "i"); });
        engine.RegisterScene(
            "Game", [this](Engine& e) { e.CreateObject("game-object").AddComponent<Recorder>(j, "g"); });
        static std::vector<std::string>* log = nullptr;
        // The handler captures nothing and reaches the list through a static pointer. The static
        // is initialised only once per process, so it has to be pointed at the current fixture's
        // list in each SetUp.
        log = &switches;
        engine.activeSceneChanged += [](const Scene& from, const Scene& to) {
            log->push_back((from.IsValid() ? from.name : std::string("none")) + "->" + to.name);
        };
    }
};

TEST_F(SceneTest, LoadReplacesTheOpenSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
    engine.LoadSceneNow("Init");
    auto& keeper = Make("keeper");
    engine.SurviveSceneLoads(keeper);
    EXPECT_EQ(engine.ActiveScene().name, "Init");
    EXPECT_EQ(engine.ActiveScene().buildIndex, 0);

    engine.LoadScene("Game");
    EXPECT_NE(engine.Find("init-object"), nullptr); // still there until the frame ends
    engine.Frame();
    EXPECT_EQ(engine.Find("init-object"), nullptr);
    EXPECT_NE(engine.Find("game-object"), nullptr);
    EXPECT_NE(engine.Find("keeper"), nullptr);
    EXPECT_EQ(engine.ActiveScene().name, "Game");
    EXPECT_EQ(switches, (std::vector<std::string>{"none->Init", "Init->Game"}));
    EXPECT_NE(std::find(j.begin(), j.end(), "i:Destroy"), j.end());
}

TEST_F(SceneTest, ReloadBuildsAFreshScene) {
    engine.LoadSceneNow("Game");
    int first = engine.ActiveScene().handle;
    SceneObject* before = engine.Find("game-object");
    engine.LoadScene("Game");
    engine.Frame();
    // The handle changes even though the scene name is the same, so it identifies one load of a
    // scene and not the scene's name.
    EXPECT_NE(engine.ActiveScene().handle, first);
    EXPECT_EQ(std::count(j.begin(), j.end(), "g:Create"), 2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "g:Destroy"), 1);
    (void)before;
}

TEST_F(SceneTest, UnknownSceneIsRefusedByName) {
    EXPECT_THROW(engine.LoadScene("Nowhere"), std::invalid_argument);
    // Two scenes are registered, so the valid indices are 0 and 1.
    EXPECT_THROW(engine.LoadScene(7), std::out_of_range);
    EXPECT_THROW(engine.RegisterScene("Game", [](Engine&) {}), std::invalid_argument);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    engine.LoadSceneNow("Init");
    // Loading covers the first 0.9 of the progress in three frames, 0.3 in each. Progress then
    // stays at 0.9 for the other three frames of the loop, because activation is held back.
    engine.asyncLoadFrames = 3;
    auto op = engine.LoadSceneAsync("Game");
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        engine.Frame();
        progress.push_back(op->Progress());
    }
    EXPECT_FLOAT_EQ(progress[0], 0.3f);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
    EXPECT_FLOAT_EQ(progress[5], 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(engine.ActiveScene().name, "Init");
    op->allowSceneActivation = true;
    // Allowing activation changes nothing by itself; the next frame switches the scene and takes
    // the progress to 1.
    engine.Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(engine.ActiveScene().name, "Game");
}

TEST_F(SceneTest, TemplatesBuildIndependentCopiesBeforeTheirCreationSteps) {
    struct CountsChildren : Component {
        std::size_t seen = 0;
        void OnCreate() override { seen = GetTransform().ChildCount(); }
    };
    Template ring("Ring", [](Engine& e, SceneObject& root) {
        root.GetTransform().SetLocalPosition({0, 2, 0});
        // Added before the segments exist, so a count of 3 in OnCreate proves that the creation
        // step waited for the whole builder to finish.
        root.AddComponent<CountsChildren>();
        for (int i = 0; i < 3; ++i) {
            e.CreateObject("Segment" + std::to_string(i), &root.GetTransform());
        }
    });
    auto& holder = Make("holder");
    holder.GetTransform().SetPosition({0, 10, 0});
    SceneObject& a = ring.Instantiate();
    // The local height of 2 is kept under the holder at height 10, which gives the world height of
    // 12 checked below.
    SceneObject& b = ring.Instantiate(&holder.GetTransform());
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.name, "Ring");
    EXPECT_EQ(a.GetComponent<CountsChildren>()->seen, 3u);       // created after the children existed
    EXPECT_EQ(b.GetTransform().Position(), (Vector3{0, 12, 0})); // own placement, relative to the parent

    SceneObject& idle = ring.Instantiate(nullptr, false);
    EXPECT_FALSE(idle.ActiveSelf());
    EXPECT_EQ(idle.GetComponent<CountsChildren>()->seen, 0u); // not created until activated
    idle.SetActive(true);
    EXPECT_EQ(idle.GetComponent<CountsChildren>()->seen, 3u);
    // A default-constructed template has no builder to run, so it throws instead of returning an
    // empty object.
    EXPECT_THROW(Template().Instantiate(), std::logic_error);
}

} // namespace

/*
 * Drives recording components through creation, activation, frames, pause and destruction, and
 * compares the exact order of their steps. Each Recorder appends "label:Step" to the fixture's
 * journal, and tests clear it between phases so that a comparison covers only what happened since.
 * Time moves only through engine.Frame or RunFrames, 1/60 s a frame, so steps recorded with no
 * frame between must come straight from the call itself.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Recorder;
using Journal = std::vector<std::string>;

namespace {

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, StepsRunInOrderOverTheFirstFrames) {
    Journal& j = journal;
    Make("a").AddComponent<Recorder>(j, "a");
    EXPECT_EQ(j, (Journal{"a:Create", "a:Enable"})); // at once on an active object
    j.clear();
    engine.Frame(); // 1/60 s: no fixed step yet
    EXPECT_EQ(j, (Journal{"a:Start", "a:Update"}));
    j.clear();
    engine.Frame(); // 2/60 s: the first 0.02 s fixed step falls in this frame
    EXPECT_EQ(j, (Journal{"a:Fixed", "a:Update"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    Journal& j = journal;
    auto& r = Make("a").AddComponent<Recorder>(j, "a");
    (void)r;
    engine.RunFrames(60); // one second
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 gives 50 fixed steps.
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:Fixed"), 50);
    j.clear();
    Time::SetTimeScale(0);
    engine.RunFrames(30);
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:Fixed"), 0);
    // A time scale of 0 halts the fixed steps, but Update still runs once in each of the 30
    // frames.
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:Update"), 30);
}

TEST_F(LifecycleTest, ObjectCreatedInactiveIsCreatedOnFirstActivation) {
    Journal& j = journal;
    auto& o = Make("a", nullptr, false);
    o.AddComponent<Recorder>(j, "a");
    engine.RunFrames(3);
    EXPECT_TRUE(j.empty());
    o.SetActive(true);
    EXPECT_EQ(j, (Journal{"a:Create", "a:Enable"}));
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(j, (Journal{"a:Create", "a:Enable", "a:Disable", "a:Enable"})); // created once only
}

TEST_F(LifecycleTest, ChildFollowsParentActivity) {
    Journal& j = journal;
    auto& parent = Make("p", nullptr, false);
    // The child is active itself, but its inactive parent holds back even Create until the parent
    // is switched on.
    auto& child = Make("c", &parent.GetTransform());
    child.AddComponent<Recorder>(j, "c");
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.SetActive(true);
    EXPECT_TRUE(child.ActiveInHierarchy());
    parent.SetActive(false);
    // No frame has run, so neither Start nor Update appears between Enable and Disable.
    EXPECT_EQ(j, (Journal{"c:Create", "c:Enable", "c:Disable"}));
    // Moving the child out from under the inactive parent activates it.
    child.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(child.ActiveInHierarchy());
    EXPECT_EQ(j.back(), "c:Enable");
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotUpdated) {
    Journal& j = journal;
    auto& o = Make("a", nullptr, false);
    auto& r = o.AddComponent<Recorder>(j, "a");
    // Disabled before the first activation: activating the object then gives Create but withholds
    // Enable, Start and Update.
    r.SetEnabled(false);
    o.SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(j, (Journal{"a:Create"}));
    r.SetEnabled(true);
    engine.Frame();
    EXPECT_EQ(j, (Journal{"a:Create", "a:Enable", "a:Start", "a:Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Journal& j = journal;
    auto& parent = Make("p");
    parent.AddComponent<Recorder>(j, "p");
    Make("c", &parent.GetTransform()).AddComponent<Recorder>(j, "c");
    engine.Frame();
    j.clear();

    // Destroys its victim from inside an update. The pointer is cleared at once, as the object is
    // gone after this frame and must not be used again.
    struct Killer : Component {
        SceneObject* victim = nullptr;
        void OnUpdate() override {
            if (victim != nullptr) {
                GetEngine().Destroy(*victim);
                victim = nullptr;
            }
        }
    };
    auto& k = Make("k").AddComponent<Killer>();
    k.victim = &parent;
    engine.Frame(); // k starts this frame and destroys p in its update; p still updates this frame
    EXPECT_EQ(engine.Find("p"), nullptr);
    EXPECT_EQ(engine.Find("c"), nullptr);
    // This is the second frame, in which the first fixed step falls; those entries are dropped, as
    // only the order of update and teardown matters here.
    std::erase_if(j, [](const std::string& s) { return s.ends_with(":Fixed"); });
    // The child is taken down completely before its parent, and each is disabled before it is
    // destroyed.
    EXPECT_EQ(j, (Journal{"p:Update", "c:Update", "c:Disable", "c:Destroy", "p:Disable", "p:Destroy"}));
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(LifecycleTest, NeverActivatedObjectIsDestroyedWithoutSteps) {
    Journal& j = journal;
    auto& o = Make("a", nullptr, false);
    o.AddComponent<Recorder>(j, "a");
    engine.Destroy(o);
    engine.Frame();
    // A component that never had Create gets no Destroy either, though its object is still
    // removed.
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ComponentsCreatedDuringUpdateStartNextFrame) {
    Journal& j = journal;
    // Creates one object from inside an update; without the flag each frame would add another.
    struct Spawner : Component {
        Journal* j = nullptr;
        bool done = false;
        void OnUpdate() override {
            if (!done) {
                done = true;
                GetEngine().CreateObject("late").AddComponent<Recorder>(*j, "late");
            }
        }
    };
    Make("s").AddComponent<Spawner>().j = &j;
    engine.Frame();
    // Create and Enable run inside the spawner's update, while Start and Update wait for the next
    // frame.
    EXPECT_EQ(j, (Journal{"late:Create", "late:Enable"}));
    engine.Frame();
    // Only the last entry is compared, which leaves room for Start and a fixed step before it.
    EXPECT_EQ(j.back(), "late:Update");
}

TEST_F(LifecycleTest, ApplicationPauseReachesCreatedComponentsOfActiveObjects) {
    Journal& j = journal;
    Make("a").AddComponent<Recorder>(j, "a");
    Make("b", nullptr, false).AddComponent<Recorder>(j, "b");
    bool raised = false;
    // Being static, the pointer can be used by the lambda without a capture.
    static bool* flag = nullptr;
    flag = &raised;
    engine.applicationPauseChanged += [](bool p) { *flag = p; };
    j.clear();
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(true); // no change: nothing
    // One entry shows two things: the repeated call is ignored, and b, never activated, hears
    // nothing.
    EXPECT_EQ(j, (Journal{"a:Pause"}));
    EXPECT_TRUE(raised);
    engine.SetApplicationPaused(false);
    EXPECT_EQ(j.back(), "a:Resume");
}

TEST_F(LifecycleTest, LookupsFindComponentsAndObjects) {
    struct Marker : Component {};
    auto& root = Make("root");
    auto& hidden = Make("hidden", &root.GetTransform(), false);
    auto& m = hidden.AddComponent<Marker>();
    // Inactive objects are skipped unless the argument is true.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m);
    EXPECT_EQ(engine.Find("hidden"), nullptr); // only active objects are found by name
    // Unlike the engine's lookup by name, the transform's finds an inactive child.
    EXPECT_EQ(root.GetTransform().Find("hidden"), &hidden.GetTransform());
    hidden.SetActive(true);
    EXPECT_EQ(engine.Find("hidden"), &hidden);
    std::vector<Marker*> all;
    root.GetComponentsInChildren(all);
    EXPECT_EQ(all.size(), 1u);
}

} // namespace

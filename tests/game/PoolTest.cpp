/*
 * Checks that a pool copies its template up front, hands out the lowest free copy, and either
 * grows by one or answers null when none is free. The fixture supplies an engine and a template
 * whose Marker counts its OnCreate calls. A copy is in use while it is active, so the tests take
 * and release copies by switching them on and off, then compare the answers with the pool's own
 * vectors.
 */
#include "game/Pool.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;
using ringfall::Pool;
using ringfall::PoolComponent;

namespace {

struct Marker : Component {
    int created = 0;
    void OnCreate() override { ++created; }
};

class PoolTest : public ::testing::Test {
protected:
    PoolTest() : engine(std::make_unique<FixedClock>()) { engine.log.echo = false; }

    Engine engine;
    Template marked{"Thing", [](Engine& e, SceneObject& root) {
                        root.GetTransform().SetLocalPosition({1, 2, 3});
                        root.AddComponent<Marker>();
                        e.CreateObject("child", &root.GetTransform());
                    }};
};

TEST_F(PoolTest, CopiesAreMadeInactiveAndCreatedOnFirstUse) {
    Pool pool("Platform", marked, 3, true, nullptr);
    ASSERT_EQ(pool.pooledObjects.size(), 3u);
    for (auto* o : pool.pooledObjects) {
        EXPECT_FALSE(o->ActiveSelf());
        // The component is already attached, but its OnCreate waits for the copy's first
        // activation, which GetPooledObject(true) causes below.
        EXPECT_EQ(o->GetComponent<Marker>()->created, 0);
    }
    SceneObject* first = pool.GetPooledObject(true);
    EXPECT_EQ(first, pool.pooledObjects[0]);
    EXPECT_EQ(first->GetComponent<Marker>()->created, 1);
    EXPECT_EQ(pool.GetPooledObject(true), pool.pooledObjects[1]);
}

TEST_F(PoolTest, GrowsByOneWhenEveryCopyIsInUseOrAnswersNothing) {
    Pool growing("g", marked, 2, true, nullptr);
    growing.GetPooledObject(true);
    growing.GetPooledObject(true);
    SceneObject* extra = growing.GetPooledObject(true);
    EXPECT_EQ(growing.pooledObjects.size(), 3u);
    EXPECT_EQ(extra, growing.pooledObjects[2]);

    Pool fixed("f", marked, 1, false, nullptr);
    fixed.GetPooledObject(true);
    EXPECT_EQ(fixed.GetPooledObject(true), nullptr);
    EXPECT_EQ(fixed.pooledObjects.size(), 1u);
}

TEST_F(PoolTest, FreeIsInactiveAndTheLowestFreeCopyComesFirst) {
    Pool pool("p", marked, 3, false, nullptr);
    // Passing false leaves the copy inactive and so does not reserve it: the loop below still gets
    // three copies out of three, this one among them.
    SceneObject* idle = pool.GetPooledObject(false);
    EXPECT_FALSE(idle->ActiveSelf());
    EXPECT_EQ(pool.GetPooledObject(false), idle); // still free, handed out again
    for (int i = 0; i < 3; ++i) {
        pool.GetPooledObject(true);
    }
    // With all three copies active and growth off, this makes index 1 the only possible answer.
    pool.pooledObjects[1]->SetActive(false);
    EXPECT_EQ(pool.GetPooledObject(true), pool.pooledObjects[1]);
    pool.ReturnToPoolEverything();
    for (auto* o : pool.pooledObjects) {
        EXPECT_FALSE(o->ActiveSelf());
    }
}

TEST_F(PoolTest, ActivityTestsDifferForCopiesUnderAnInactiveParent) {
    auto& container = engine.CreateObject("container");
    PoolComponent<Marker> pool("p", marked, 1, false, &container.GetTransform());
    SceneObject* copy = pool.pooledObjects[0];
    EXPECT_EQ(copy->GetTransform().Parent(), &container.GetTransform());
    EXPECT_EQ(copy->GetTransform().Position(), (Vector3{1, 2, 3})); // kept its world placement when parented
    copy->SetActive(true);
    container.SetActive(false);
    // Own flag on, parent off: in use by its own flag, free by its activity in the hierarchy.
    EXPECT_EQ(pool.GetPooledComponent(true), nullptr);
    EXPECT_EQ(pool.GetPooledComponent(false), copy->GetComponent<Marker>());
}

TEST_F(PoolTest, PoolComponentHandsOutTheComponentOfTheChosenCopyStillInactive) {
    PoolComponent<Marker> pool("HitParticle", marked, 2, true, nullptr);
    ASSERT_EQ(pool.pooledComponents.size(), 2u);
    // For PoolComponent the flag picks the activity test and does not activate the copy; the
    // caller has to switch it on to mark it as used.
    Marker* m = pool.GetPooledComponent(true);
    EXPECT_EQ(m, pool.pooledObjects[0]->GetComponent<Marker>());
    EXPECT_FALSE(pool.pooledObjects[0]->ActiveSelf());
    pool.pooledObjects[0]->SetActive(true);
    pool.pooledObjects[1]->SetActive(true);
    // Both copies are now active, so the pool goes from 2 to 3 and the new component lands at
    // index 2.
    Marker* grown = pool.GetPooledComponent(true);
    EXPECT_EQ(pool.pooledComponents.size(), 3u);
    EXPECT_EQ(grown, pool.pooledComponents[2]);
}

TEST_F(PoolTest, PoolWithoutTemplateStaysEmpty) {
    // Without a template the requested five copies are not made, and construction still succeeds.
    Pool pool("empty", Template(), 5, false, nullptr);
    EXPECT_TRUE(pool.pooledObjects.empty());
    EXPECT_EQ(pool.GetPooledObject(true), nullptr);
    Pool growing("empty", Template(), 5, true, nullptr);
    EXPECT_THROW(growing.GetPooledObject(true), std::logic_error); // copying an absent template
}

} // namespace

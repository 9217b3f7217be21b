/*
 * Checks a start-up component that initialises a list of assets, makes sure the tween host exists,
 * and then takes itself off its object. The assets write to a shared journal, which records both
 * their order and whether the tween host was already there. One test passes the list on
 * construction on an active object; the other fills it in while the object is inactive and then
 * activates it.
 */
#include "app/Initialiser.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/IInitialized.h"
#include "framework/Tween.h"
#include "tests/support/FrameSteps.h"

using ringfall::Initialiser;
using ringfall::Tween;

namespace {

// Stands in for the level database: notes its Init, and whether the tween host existed by then.
class StartupAsset : public ringfall::IInitialized {
public:
    // Keeps the address of the journal, so the vector must outlive the asset.
    StartupAsset(std::vector<std::string>& journal, std::string name)
        : journal(&journal), name(std::move(name)) {}
    void Init() override {
        // Tween::instance is read at the moment of the call, so the suffix shows which came first.
        journal->push_back(name + (Tween::instance == nullptr ? "" : " after tween host"));
    }

private:
    std::vector<std::string>* journal;
    std::string name;
};

// Data assets without the start-up interface: one with virtual members, one plain record.
class ColourPreset {
public:
    virtual ~ColourPreset() = default;
};
// With no virtual members, a Tuning pointer cannot be the source of a dynamic_cast, so InitObject
// has to accept it without one.
struct Tuning {
    int value = 0;
};

class InitialiserTest : public ::testing::Test {
protected:
    InitialiserTest() : engine(std::make_unique<engine::FixedClock>()) { engine.log.echo = false; }

    std::size_t TweenHosts() const {
        std::size_t n = 0;
        for (const auto& object : engine.Objects()) {
            // Skips objects already marked destroyed, which may still be in the engine's list.
            n += object->name == "[Tween]" && !object->IsDestroyed() ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> journal;
    engine::Engine engine;
    testsupport::FrameSteps frames{engine};
};

TEST_F(InitialiserTest, InitsListedAssetsInOrderThenCreatesTheTweenHostAndRemovesItself) {
    StartupAsset levels(journal, "levels");
    StartupAsset extra(journal, "extra");
    ColourPreset preset;
    Tuning tuning;

    engine::SceneObject& object = engine.CreateObject("Initialiser");
    // The assets that need Init stand first and last, so the preset, the null and the record
    // between them must be passed over without ending the walk.
    object.AddComponent<Initialiser>(
        std::vector<Initialiser::InitObject>{&levels, &preset, nullptr, &tuning, &extra});

    // No frame has run yet, so the work happens inside AddComponent. The bare names show that the
    // host was created after both assets.
    EXPECT_EQ(journal, (std::vector<std::string>{"levels", "extra"}));
    ASSERT_NE(Tween::instance, nullptr);
    EXPECT_EQ(TweenHosts(), 1u);

    // The removal is checked after a frame step; only the component goes, and its object stays
    // findable.
    frames.Step();
    EXPECT_EQ(object.GetComponent<Initialiser>(), nullptr);
    EXPECT_FALSE(object.IsDestroyed());
    EXPECT_EQ(engine.Find("Initialiser"), &object);
}

TEST_F(InitialiserTest, RunsWhenItsObjectIsFirstActivatedAndLeavesAnExistingTweenHostAlone) {
    Tween::Init();
    Tween* host = Tween::instance;
    StartupAsset levels(journal, "levels");

    // Designers' lists are filled in before the object goes live.
    engine::SceneObject& object = engine.CreateObject("Initialiser", nullptr, false);
    Initialiser& initialiser = object.AddComponent<Initialiser>();
    // Can still be set after AddComponent, because the inactive object has not started the
    // component.
    initialiser.m_InitObjects = {&levels};
    EXPECT_TRUE(journal.empty());

    object.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"levels after tween host"}));
    // The same pointer and a count of one together rule out both a replaced host and a second one.
    EXPECT_EQ(Tween::instance, host);
    EXPECT_EQ(TweenHosts(), 1u);
}

} // namespace

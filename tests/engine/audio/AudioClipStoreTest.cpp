/*
 * Runs the clip store against real files in a temporary folder. A good file is loaded once and
 * then answered from the store by name, at an address that stays the same. For a bad file Load
 * throws, while LoadOrSkip returns null and adds a message to Errors.
 */
#include "engine/audio/AudioClipStore.h"

#include <gtest/gtest.h>
#include <string>

#include "engine/audio/WavClip.h"
#include "tests/engine/audio/WavBytes.h"
#include "tests/platform/TempFolder.h"

namespace {

TEST(AudioClipStoreTest, LoadsEachFileOnceAndKeepsClipsInPlace) {
    platform::testing::TempFolder folder;
    platform::testing::WriteFileBytes(folder / "a.wav", enginetest::WavBytes{}.Build());
    platform::testing::WriteFileBytes(folder / "b.wav", enginetest::WavBytes{}.Build());
    engine::AudioClipStore store(folder.path);

    const engine::AudioClip& a = store.Load("a.wav");
    // Later loads must not move clips that components already point at.
    for (int i = 0; i < 20; ++i) {
        store.Load("b.wav");
    }
    EXPECT_EQ(&store.Load("a.wav"), &a);
    EXPECT_EQ(store.Find("a.wav"), &a);
    EXPECT_EQ(store.Find("c.wav"), nullptr);
    // Repeated loads of one name count once and the failed Find adds nothing, which leaves a.wav
    // and b.wav.
    EXPECT_EQ(store.Count(), 2u);
    EXPECT_EQ(a.name, "a");
}

TEST(AudioClipStoreTest, ABadFileIsRefusedAndNotRemembered) {
    platform::testing::TempFolder folder;
    engine::AudioClipStore store(folder.path);
    EXPECT_THROW(store.Load("missing.wav"), engine::AudioClipError);
    EXPECT_THROW(store.Load(""), engine::AudioClipError);
    // A refused name must leave no entry behind, or Find would hand out a clip that never loaded.
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.Find("missing.wav"), nullptr);
}

// The game's way of loading its sounds: one that cannot be loaded is named and skipped, the rest load.
TEST(AudioClipStoreTest, LoadOrSkipNamesWhatItSkipsAndLoadsTheRest) {
    platform::testing::TempFolder folder;
    platform::testing::WriteFileBytes(folder / "good.wav", enginetest::WavBytes{}.Build());
    platform::testing::WriteFileBytes(folder / "cut.ogg", "OggS\0");
    engine::AudioClipStore store(folder.path);

    EXPECT_EQ(store.LoadOrSkip("cut.ogg"), nullptr);
    EXPECT_EQ(store.LoadOrSkip("gone.ogg"), nullptr);
    const engine::AudioClip* good = store.LoadOrSkip("good.wav");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good, &store.Load("good.wav"));
    ASSERT_EQ(store.Errors().size(), 2u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with the path.
    EXPECT_EQ(store.Errors()[0].rfind(folder / "cut.ogg: ", 0), 0u) << store.Errors()[0];
    EXPECT_EQ(store.Errors()[1], folder / "gone.ogg: cannot be opened");
}

} // namespace

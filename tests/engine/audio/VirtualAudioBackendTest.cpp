/*
 * Steps the engine frame by frame on a fixed clock and checks where the virtual backend, which
 * makes no sound, puts each source's playhead. A source asks to play, the next frame's end starts
 * it at 0, and each later frame adds 1/60 s times the pitch until the clip ends or wraps. Expected
 * positions can therefore be worked out from frame counts alone.
 */
#include "engine/audio/VirtualAudioBackend.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/audio/AudioOutput.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

// The engine on the fixed clock with the virtual backend attached, and one source.
class VirtualAudioBackendTest : public ::testing::Test {
protected:
    VirtualAudioBackendTest()
        : engine(std::make_unique<engine::FixedClock>(FRAME)),
          output(engine, std::make_unique<engine::VirtualAudioBackend>()),
          source(engine.CreateObject("speaker").AddComponent<engine::AudioSource>()) {
        engine.log.echo = false;
    }

    // Plays from outside a frame, as the game would from inside one: the first frame's end starts it at 0.
    void Play(const engine::AudioClip& c, float pitch = 1.0f, bool loop = false) {
        // The source keeps only the address of the clip, so the clip must outlive its playing.
        source.clip = &c;
        source.pitch = pitch;
        source.loop = loop;
        source.Play();
        engine.Frame();
    }

    // The engine must be declared first: the output and the source are built from it in the
    // initializer list, and members are constructed in declaration order.
    engine::Engine engine;
    engine::AudioOutput output;
    engine::AudioSource& source;
    // 4631 frames: 0.10501 s, so that the end never falls on a frame boundary.
    engine::AudioClip shortClip = enginetest::SilentClip(4631);
    // Ten seconds is far longer than any test here plays it, so this clip never ends by itself.
    engine::AudioClip longClip = enginetest::SilentClip(44100 * 10);
};

TEST_F(VirtualAudioBackendTest, PlayheadMovesByRealTimeTimesPitchEvenWhenTimeStands) {
    engine::Time::SetTimeScale(0.0f);
    for (float pitch : {1.0f, 1.5f, 0.5f, 0.0f, -1.0f}) {
        SCOPED_TRACE(pitch);
        Play(longClip, pitch);
        EXPECT_EQ(source.playhead, 0.0);
        engine.RunFrames(30);
        // At pitch 1.5, 30 frames move the playhead 0.5 × 1.5 = 0.75 s. Zero and negative pitches
        // hold it at 0, yet the source still counts as playing.
        EXPECT_NEAR(source.playhead, 30 * FRAME * std::max(0.0f, pitch), 1e-9);
        EXPECT_TRUE(source.IsPlaying());
    }
}

TEST_F(VirtualAudioBackendTest, ANonLoopingSourceEndsOnTheFrameItsClipRunsOut) {
    Play(shortClip);
    engine.RunFrames(6); // 0.1 s
    EXPECT_TRUE(source.IsPlaying());
    engine.Frame(); // 0.1167 s: past 0.10501 s
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
    EXPECT_EQ(source.playhead, 0.0);

    // At pitch 2 the same clip lasts half as long.
    Play(shortClip, 2.0f);
    // Three frames at pitch 2 cover 0.1 s of the clip, and the fourth reaches 0.1333 s, past its
    // end at 0.10501 s.
    engine.RunFrames(3);
    EXPECT_TRUE(source.IsPlaying());
    engine.Frame();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(VirtualAudioBackendTest, ALoopingSourceWrapsAround) {
    Play(shortClip, 1.0f, true);
    engine.RunFrames(7);
    EXPECT_TRUE(source.IsPlaying());
    // Seven frames make 0.11667 s, so the wrap must carry over the remaining 0.01166 s and not
    // restart at 0.
    EXPECT_NEAR(source.playhead, 7 * FRAME - 4631.0 / 44100.0, 1e-9);
}

TEST_F(VirtualAudioBackendTest, PausingTheSourceOrTheApplicationHoldsThePlayhead) {
    Play(longClip);
    engine.RunFrames(10);
    source.Pause();
    engine.RunFrames(10);
    EXPECT_NEAR(source.playhead, 10 * FRAME, 1e-9);
    source.UnPause();
    engine.RunFrames(5);
    EXPECT_NEAR(source.playhead, 15 * FRAME, 1e-9);

    engine.SetApplicationPaused(true);
    engine.RunFrames(10);
    EXPECT_NEAR(source.playhead, 15 * FRAME, 1e-9);
    EXPECT_TRUE(source.IsPlaying());
    engine.SetApplicationPaused(false);
    engine.RunFrames(5);
    EXPECT_NEAR(source.playhead, 20 * FRAME, 1e-9);
}

TEST_F(VirtualAudioBackendTest, PlayingAgainStartsOverEvenWithinOneFrame) {
    Play(shortClip);
    engine.RunFrames(5);
    // The source is still playing here, so the restart has to be noticed without IsPlaying ever
    // turning false.
    source.Play();
    engine.Frame();
    EXPECT_EQ(source.playhead, 0.0);
    // The restarted clip runs its full length again.
    engine.RunFrames(6);
    EXPECT_TRUE(source.IsPlaying());
    engine.Frame();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(VirtualAudioBackendTest, NothingPlaysWithoutAClipOrOnAnObjectThatIsOff) {
    source.clip = nullptr;
    source.Play();
    EXPECT_FALSE(source.IsPlaying());

    Play(longClip);
    source.Object().SetActive(false);
    // Switching the object off takes effect at once, with no frame in between.
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_FALSE(source.IsPlaying());

    // An empty clip ends at once rather than playing for ever.
    engine::AudioClip empty = enginetest::SilentClip(0);
    source.Object().SetActive(true);
    // Looping is the harder case, as wrapping by a length of zero would never get anywhere.
    Play(empty, 1.0f, true);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(VirtualAudioBackendTest, ADestroyedSourceLeavesTheLiveList) {
    const auto& live = engine::AudioSource::Live();
    ASSERT_NE(std::find(live.begin(), live.end(), &source), live.end());
    // The address is kept for comparison only and must not be dereferenced once the object is
    // destroyed.
    engine::AudioSource* gone = &source;
    engine.Destroy(source.Object());
    engine.Frame();
    EXPECT_EQ(std::find(live.begin(), live.end(), gone), live.end());
}

} // namespace

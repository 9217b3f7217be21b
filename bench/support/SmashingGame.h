// The Game scene warmed up to its busiest steady state, for the benchmarks: the ball smashing down a tall
// tower of twelve-segment rings without obstacles, the finger held, the combo reached and running, rings in
// flight. The real content and scenes on the fixed clock, with a store and analytics in memory and ad
// networks that have nothing to show; everything process-wide it sets is cleared again when it goes.
#pragma once

#include <memory>

#include "apps/host/FrameLoop.h"
#include "engine/Engine.h"
#include "engine/audio/AudioOutput.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/RecordingAnalytics.h"
#include "platform/ads/FakeAdNetworks.h"
#include "scenes/GameContent.h"

namespace benchsupport {

class SmashingGame {
public:
    // The engine's screen is `screenWidth` x `screenHeight` pixels (the UI's reference size unless given).
    explicit SmashingGame(int screenWidth = 1080, int screenHeight = 1920);
    ~SmashingGame();
    SmashingGame(const SmashingGame&) = delete;
    SmashingGame& operator=(const SmashingGame&) = delete;

    engine::Engine& Engine() { return *engine; }
    // The frame step the doors run, over this engine: the benchmarks' frames go through it.
    host::FrameLoop& Loop() { return *loop; }
    bool ComboReached() const;
    int RingsStanding() const;

    // Enough rings that the tower outlasts the warm-up and a benchmark's frames (3 frames a ring).
    static constexpr int RINGS = 1200;
    // Calls the fake networks' journals take after the warm-up without growing: well over an hour of polls.
    static constexpr int JOURNAL_ROOM = 1 << 14;

private:
    // Runs `count` frames through the step; throws when one ends the loop.
    void Frames(int count);

    platform::MemoryPreferenceStore prefs;
    platform::RecordingAnalytics analytics;
    platform::ads::FakePrimaryAdNetwork primaryAds;
    platform::ads::FakeVideoAdNetwork videoAds;
    platform::ads::FakePushMessaging push;
    std::unique_ptr<ringfall::GameContent> content;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<host::FrameLoop> loop;
    std::unique_ptr<engine::AudioOutput> audio;
};

} // namespace benchsupport

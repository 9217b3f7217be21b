// One frame of the Game scene while the ball smashes down a tall tower of the widest ring type with the
// finger held (the fastest smash rate, the combo reached and running): simulation only, no drawing. Reports
// time and heap allocations per frame (steady state: zero) and the high-water mark of the tween registry.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/Button.h"
#include "framework/Tween.h"
#include "game/LevelController.h"
#include "game/PlayerController.h"
#include "platform/Analytics.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/RecordingAnalytics.h"
#include "platform/ads/FakeAdNetworks.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"

namespace {

void BM_GameFrameWhileSmashing(benchmark::State& state) {
    constexpr int RINGS = 1200;
    platform::MemoryPreferenceStore prefs;
    platform::RecordingAnalytics analytics;
    platform::Preferences::SetCurrent(&prefs);
    platform::Analytics::SetCurrent(&analytics);
    // Ad networks with nothing to show: the orchestrator runs its start as in the game.
    platform::ads::FakePrimaryAdNetwork primaryAds;
    platform::ads::FakeVideoAdNetwork videoAds;
    platform::ads::FakePushMessaging push;
    platform::ads::PrimaryAdNetwork::SetCurrent(&primaryAds);
    platform::ads::VideoAdNetwork::SetCurrent(&videoAds);
    platform::ads::PushMessaging::SetCurrent(&push);
    auto content = ringfall::GameContent::Load(RINGFALL_CONTENT_DIR);
    // The first level becomes a tall tower of twelve-segment rings without obstacles.
    ringfall::Level& level = content->levelDatabase.levels[0];
    for (std::size_t t = 0; t < content->levelDatabase.levelPlatformTypes.size(); ++t) {
        if (content->levelDatabase.levelPlatformTypes[t].elementsAmount == 12) {
            level.levelPlatformTypeID = static_cast<int>(t);
        }
    }
    level.levelPlatformsData.assign(RINGS, ringfall::LevelBytes{std::vector<std::uint8_t>(12, 0)});
    {
        engine::Engine e(std::make_unique<engine::FixedClock>());
        e.log.echo = false;
        ringfall::Tween::ResetRegistry();
        engine::AudioOutput audio(e, std::make_unique<engine::VirtualAudioBackend>());
        ringfall::RegisterGameScenes(e, *content);
        // Consent given on an earlier start: the Game scene opens 0.2 s in, and the fade that covers the
        // load has gone and lets presses through 1.5 s in.
        prefs.SetInt("isconsentapproved", 1);
        e.LoadSceneNow("Init");
        e.RunFrames(90);
        // The shop opens by itself on the first Game scene of a launch: closed, as a player would.
        if (engine::SceneObject* close = e.Find("CloseShopButton")) {
            close->GetComponent<engine::Button>()->Click();
        }
        e.RunFrames(2);
        e.pointer.QueueDown({540, 900});
        e.RunFrames(600); // warm: pools, rings in flight, the combo reached
        int highWater = 0;
        std::int64_t frames = 0;
        benchsupport::AllocationScope allocations;
        for (auto _ : state) {
            e.Frame();
            highWater = std::max(highWater, ringfall::Tween::TweensCount());
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(frames));
        state.counters["tween_high_water"] = highWater;
        state.counters["combo_reached"] = ringfall::PlayerController::instance->isComboReached ? 1 : 0;
        state.counters["rings_standing"] =
            ringfall::PlayerController::instance->levelController->PlatformsQueueCount();
        e.Shutdown();
    }
    ringfall::Tween::ResetRegistry();
    platform::ads::PrimaryAdNetwork::SetCurrent(nullptr);
    platform::ads::VideoAdNetwork::SetCurrent(nullptr);
    platform::ads::PushMessaging::SetCurrent(nullptr);
    platform::Analytics::SetCurrent(nullptr);
    platform::Preferences::SetCurrent(nullptr);
}
// The tower lasts 3 frames a ring: stay well inside it.
BENCHMARK(BM_GameFrameWhileSmashing)->Iterations(2000);

} // namespace

// One full-combo smash frame of the Game scene drawn offscreen at 540x960 on Mesa: the ball smashing down a
// tall tower of the widest ring type with the finger held, rings in flight, particles and the HUD. The scene
// stands still while the same frame is gathered and drawn again and again (with a glFinish, so the GPU's
// share is in the wall time). Reports draw calls, instances and heap allocations per rendered frame beside
// the targets: at most 1 ms of CPU and 20 draw calls a frame. Skips where no EGL context can be made.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <ctime>

#include "bench/support/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/render/RenderList.h"
#include "engine/render/backends/gles/EglOffscreenContext.h"
#include "engine/render/backends/gles/GlesFramebuffer.h"
#include "engine/render/backends/gles/GlesRenderer.h"
#include "engine/ui/Button.h"
#include "framework/Tween.h"
#include "game/LevelController.h"
#include "game/PlayerController.h"
#include "platform/Analytics.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/RecordingAnalytics.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"

namespace {

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
constexpr double TARGET_CPU_MS = 1.0;
constexpr int TARGET_DRAW_CALLS = 20;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_RenderFullComboSmashFrame(benchmark::State& state) {
    engine::EglOffscreenContext context;
    std::string error;
    if (!context.Create(error)) {
        state.SkipWithError(("no offscreen OpenGL ES 3 context: " + error).c_str());
        return;
    }
    engine::GlesRenderer renderer;
    engine::GlesFramebuffer target;
    if (!renderer.Initialise(error) || !target.Create(WIDTH, HEIGHT, error)) {
        state.SkipWithError(error.c_str());
        return;
    }

    constexpr int RINGS = 1200;
    platform::MemoryPreferenceStore prefs;
    platform::RecordingAnalytics analytics;
    platform::Preferences::SetCurrent(&prefs);
    platform::Analytics::SetCurrent(&analytics);
    auto content = ringfall::GameContent::Load(RINGFALL_CONTENT_DIR);
    // The surfaces the game gives its obstacles and its ball.
    content->obstaclePlatformMaterial.surface = engine::MaterialSurface::Hatched;
    content->ballMaterial.surface = engine::MaterialSurface::RimLit;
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
        e.screen = {WIDTH, HEIGHT};
        ringfall::Tween::ResetRegistry();
        engine::AudioOutput audio(e, std::make_unique<engine::VirtualAudioBackend>());
        ringfall::RegisterGameScenes(e, *content);
        prefs.SetInt("isconsentapproved", 1);
        e.LoadSceneNow("Init");
        // The shop opens once a launch: closed first, as a player would, then the finger goes down.
        e.RunFrames(75);
        engine::SceneObject* close = e.Find("CloseShopButton");
        engine::Button* button = close != nullptr ? close->GetComponent<engine::Button>() : nullptr;
        if (button != nullptr) {
            button->Click();
        }
        e.RunFrames(15);
        e.pointer.QueueDown({540, 900});
        e.RunFrames(600); // the combo reached and running, rings in flight

        engine::RenderList list;
        const float aspect = static_cast<float>(WIDTH) / static_cast<float>(HEIGHT);
        // Where a frame's CPU time goes, on this thread: gathering the scene, issuing the draws, the finish.
        double gatherSeconds = 0, drawSeconds = 0, finishSeconds = 0;
        auto drawFrame = [&] {
            const double start = ThreadSeconds();
            list.Collect(e, aspect);
            const double gathered = ThreadSeconds();
            target.Bind();
            renderer.Draw(list, WIDTH, HEIGHT);
            const double drawn = ThreadSeconds();
            glFinish();
            const double finished = ThreadSeconds();
            gatherSeconds += gathered - start;
            drawSeconds += drawn - gathered;
            finishSeconds += finished - drawn;
        };
        // Uploads the meshes and textures, sizes the buffers, and lets the driver build its state variants.
        for (int i = 0; i < 10; ++i) {
            drawFrame();
        }
        gatherSeconds = drawSeconds = finishSeconds = 0;
        std::int64_t frames = 0;
        benchsupport::AllocationScope allocations;
        for (auto _ : state) {
            drawFrame();
            ++frames;
        }
        const engine::GlesRenderer::Stats& stats = renderer.LastFrameStats();
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(frames));
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["draw_calls_target"] = TARGET_DRAW_CALLS;
        state.counters["cpu_ms_target"] = TARGET_CPU_MS;
        state.counters["instances"] = stats.instances;
        const double perFrameMs = 1000.0 / static_cast<double>(frames);
        state.counters["gather_cpu_ms"] = gatherSeconds * perFrameMs;
        state.counters["draw_cpu_ms"] = drawSeconds * perFrameMs;
        state.counters["finish_cpu_ms"] = finishSeconds * perFrameMs;
        state.counters["batches"] = static_cast<double>(list.batches.size());
        state.counters["combo_reached"] = ringfall::PlayerController::instance->isComboReached ? 1 : 0;
        state.counters["rings_standing"] =
            ringfall::PlayerController::instance->levelController->PlatformsQueueCount();
        state.SetLabel(stats.drawCalls <= TARGET_DRAW_CALLS ? "draw calls within target"
                                                            : "draw calls OVER target");
        e.Shutdown();
    }
    ringfall::Tween::ResetRegistry();
    platform::Analytics::SetCurrent(nullptr);
    platform::Preferences::SetCurrent(nullptr);
}
BENCHMARK(BM_RenderFullComboSmashFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

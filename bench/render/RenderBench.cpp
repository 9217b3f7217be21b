// One full-combo smash frame of the Game scene drawn offscreen at 540x960 on Mesa: the ball smashing down a
// tall tower of the widest ring type with the finger held, rings in flight, particles and the HUD. The scene
// stands still while the same frame is gathered and drawn again and again (with a glFinish, so the GPU's
// share is in the wall time). Reports draw calls, instances and heap allocations per rendered frame beside
// the targets: at most 1 ms of CPU and 20 draw calls a frame. Skips where no EGL context can be made.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/SmashingGame.h"
#include "bench/support/Targets.h"
#include "engine/render/RenderList.h"
#include "engine/render/backends/gles/EglOffscreenContext.h"
#include "engine/render/backends/gles/GlesFramebuffer.h"
#include "engine/render/backends/gles/GlesRenderer.h"

namespace {

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
constexpr double TARGET_CPU_MS = 1.0;
constexpr int TARGET_DRAW_CALLS = 20;

using benchsupport::ThreadCpuSeconds;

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

    benchsupport::SmashingGame game(WIDTH, HEIGHT);
    engine::Engine& e = game.Engine();
    {
        engine::RenderList list;
        const float aspect = static_cast<float>(WIDTH) / static_cast<float>(HEIGHT);
        // Where a frame's CPU time goes, on this thread: gathering the scene, issuing the draws, the finish.
        double gatherSeconds = 0, drawSeconds = 0, finishSeconds = 0;
        auto drawFrame = [&] {
            const double start = ThreadCpuSeconds();
            list.Collect(e, aspect);
            const double gathered = ThreadCpuSeconds();
            target.Bind();
            renderer.Draw(list, WIDTH, HEIGHT);
            const double drawn = ThreadCpuSeconds();
            glFinish();
            const double finished = ThreadCpuSeconds();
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
        state.counters["combo_reached"] = game.ComboReached() ? 1 : 0;
        state.counters["rings_standing"] = game.RingsStanding();
        state.SetLabel(benchsupport::Verdicts()
                           .AtMost("draw calls", stats.drawCalls, TARGET_DRAW_CALLS)
                           .AtMost("CPU", (gatherSeconds + drawSeconds + finishSeconds) * perFrameMs,
                                   TARGET_CPU_MS, "ms")
                           .Label());
    }
}
BENCHMARK(BM_RenderFullComboSmashFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// One frame of the Game scene while the ball smashes down a tall tower of the widest ring type with the
// finger held (the fastest smash rate, the combo reached and running): simulation only, no drawing. Reports
// time and heap allocations per frame beside their targets (50 us, zero) and the high-water mark of the
// tween registry.
#include <benchmark/benchmark.h>
#include <ctime>

#include "bench/support/AllocationCounter.h"
#include "bench/support/SmashingGame.h"
#include "bench/support/Targets.h"
#include "framework/Tween.h"

namespace {

constexpr double TARGET_FRAME_US = 50;

void BM_GameFrameWhileSmashing(benchmark::State& state) {
    benchsupport::SmashingGame game;
    host::FrameLoop& loop = game.Loop();
    int highWater = 0;
    std::int64_t frames = 0;
    benchsupport::AllocationScope allocations;
    std::clock_t start = std::clock();
    for (auto _ : state) {
        if (!loop.Step()) {
            state.SkipWithError(("the frame step ended: " + loop.Failure()).c_str());
            break;
        }
        highWater = std::max(highWater, ringfall::Tween::TweensCount());
        ++frames;
    }
    double spentUs = 1e6 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // Read before the counters below are made: making them allocates.
    auto allocated = static_cast<double>(allocations.Count());
    // Processor time, as the CPU column: a busy machine stretches the wall clock, not this.
    const double frameUs = spentUs / static_cast<double>(frames);
    state.counters["frame_cpu_us"] = frameUs;
    state.counters["frame_cpu_us_target"] = TARGET_FRAME_US;
    state.counters["allocs_per_frame_target"] = 0;
    state.counters["allocs_per_frame"] = benchmark::Counter(allocated / static_cast<double>(frames));
    state.counters["tween_high_water"] = highWater;
    state.counters["combo_reached"] = game.ComboReached() ? 1 : 0;
    state.counters["rings_standing"] = game.RingsStanding();
    state.SetLabel(benchsupport::Verdicts()
                       .AtMost("frame CPU", frameUs, TARGET_FRAME_US, "us")
                       .AtMost("allocations per frame", allocated / static_cast<double>(frames), 0)
                       .Label());
}
// The tower lasts 3 frames a ring: stay well inside it.
BENCHMARK(BM_GameFrameWhileSmashing)->Iterations(2000);

} // namespace

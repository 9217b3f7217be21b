// One frame of the Game scene while the ball smashes down a tall tower of the widest ring type with the
// finger held (the fastest smash rate, the combo reached and running): simulation only, no drawing. Reports
// time and heap allocations per frame (steady state: zero) and the high-water mark of the tween registry.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/SmashingGame.h"
#include "framework/Tween.h"

namespace {

void BM_GameFrameWhileSmashing(benchmark::State& state) {
    benchsupport::SmashingGame game;
    engine::Engine& e = game.Engine();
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
    state.counters["combo_reached"] = game.ComboReached() ? 1 : 0;
    state.counters["rings_standing"] = game.RingsStanding();
}
// The tower lasts 3 frames a ring: stay well inside it.
BENCHMARK(BM_GameFrameWhileSmashing)->Iterations(2000);

} // namespace

// One frame of a scene with 1,000 active objects, each with an every-frame component, and a routine
// stepping on a reused wait: time per frame and heap allocations per frame (steady state: zero).
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/Targets.h"
#include "engine/Engine.h"

namespace {

// Turns its object 60 degrees for each second of delta time, so all 1,000 objects write their
// transform in every measured frame.
class Spinner : public engine::Component {
protected:
    void OnUpdate() override { GetTransform().Rotate({0, 60.0f * engine::Time::DeltaTime(), 0}); }
};

class Stepper : public engine::Component {
public:
    int steps = 0;

protected:
    void OnStart() override { StartRoutine(Loop()); }

private:
    // Has no exit, so it is never finished by itself. The wait is a local that outlives each
    // co_await: one object serves all the passes, where building it inside the loop would make a
    // new one each time.
    engine::Routine Loop() {
        engine::WaitSeconds wait{0.05f};
        while (true) {
            ++steps;
            co_await wait;
        }
    }
};

void BM_FrameWith1000Objects(benchmark::State& state) {
    engine::Engine e(std::make_unique<engine::FixedClock>());
    e.log.echo = false;
    for (int i = 0; i < 1000; ++i) {
        e.CreateObject("o" + std::to_string(i)).AddComponent<Spinner>();
    }
    e.CreateObject("stepper").AddComponent<Stepper>();
    e.RunFrames(10); // warm: every component started, scratch lists grown
    std::uint64_t frames = 0;
    // Starts after the scene is built and warmed up, so those allocations stay out of the count.
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        e.Frame();
        ++frames;
    }
    // Averaged over all frames, so a rare allocation still shows: 5 in 1,000 frames give 0.005,
    // which is above the limit of 0 checked below.
    const double perFrame = static_cast<double>(allocations.Count()) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = benchmark::Counter(perFrame);
    // One item is one spinning object in one frame; the stepper is not counted.
    state.SetItemsProcessed(static_cast<std::int64_t>(frames) * 1000);
    state.SetLabel(benchsupport::Verdicts().AtMost("allocations per frame", perFrame, 0).Label());
}
BENCHMARK(BM_FrameWith1000Objects);

void BM_SetActiveToggle(benchmark::State& state) {
    engine::Engine e(std::make_unique<engine::FixedClock>());
    auto& ring = e.CreateObject("ring");
    for (int i = 0; i < 12; ++i) {
        e.CreateObject("segment", &ring.GetTransform()).AddComponent<Spinner>();
    }
    ring.SetActive(false);
    // One full toggle before counting starts keeps first-time costs out of the result and leaves
    // the ring active, the state each pass begins and ends with.
    ring.SetActive(true);
    std::uint64_t toggles = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        ring.SetActive(false);
        ring.SetActive(true);
        ++toggles;
    }
    // A toggle is the off and on pair over twelve segments. No frame is run in this benchmark, so
    // the spinners' updates are not part of it.
    state.counters["allocs_per_toggle"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(toggles));
}
BENCHMARK(BM_SetActiveToggle);

} // namespace

// The tween engine's hot paths: the update pass over 1,000 running tweens of mixed curves and targets (time
// per tween update, heap allocations per pass: target 0) and tween creation on warm pools (time and heap
// allocations per created tween: target 0).
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "framework/Ease.h"
#include "framework/Tween.h"
#include "framework/TweenExtensions.h"

namespace {

using ringfall::Ease;
using ringfall::Tween;
using ringfall::TweenHandle;

constexpr int TWEENS = Tween::DEFAULT_MAX_TWEENS;
constexpr int KINDS = 8;

// Runs the host's every-frame step on its own, without the rest of the frame.
struct HostStep : Tween {
    static void Run(Tween& host) { (host.*(&HostStep::OnUpdate))(); }
};

float sink = 0;

class TweenScene {
public:
    TweenScene() : engine(std::make_unique<engine::FixedClock>()) {
        engine.log.echo = false;
        Tween::ResetRegistry();
        Tween::Init();
        for (int i = 0; i < TWEENS; ++i) {
            auto& o = engine.CreateObject("t" + std::to_string(i));
            transforms.push_back(&o.GetTransform());
            images.push_back(&o.AddComponent<engine::Image>());
            sources.push_back(&o.AddComponent<engine::AudioSource>());
        }
        engine.RunFrames(2);
    }
    ~TweenScene() { Tween::ResetRegistry(); }

    // The i-th tween, on the i-th target. Its kind and curve change from one run of `runLength` tweens to the
    // next: a run length of 1 changes them on every tween, the worst case for branch prediction; longer runs
    // are what the game makes (a ring's segments fly off together, with the same curve).
    TweenHandle Create(int i, float duration, int runLength = 1) {
        auto index = static_cast<std::size_t>(i);
        int run = i / runLength;
        TweenHandle h;
        switch (run % KINDS) {
        case 0:
            h = ringfall::DOMoveX(*transforms[index], 5.0f, duration);
            break;
        case 1:
            h = ringfall::DOMoveY(*transforms[index], -5.0f, duration);
            break;
        case 2:
            h = ringfall::DOLocalRotate(*transforms[index], engine::Quaternion::Euler(0, 90, 0), duration);
            break;
        case 3:
            h = ringfall::DOScale(*transforms[index], engine::Vector3(1.4f, 1, 1.4f), duration);
            break;
        case 4:
            h = ringfall::DOFade(*images[index], 0.0f, duration, true);
            break;
        case 5:
            h = ringfall::DOVolume(*sources[index], 0.0f, duration);
            break;
        case 6:
            h = Tween::DoFloat(0.0f, 1.0f, duration, [](float v) { sink += v; });
            break;
        default:
            h = Tween::DelayedCall(duration, [] { sink += 1.0f; });
            break;
        }
        return h.SetEasing(static_cast<Ease::Type>(run % Ease::TYPE_COUNT));
    }

    engine::Engine engine;
    std::vector<engine::Transform*> transforms;
    std::vector<engine::Image*> images;
    std::vector<engine::AudioSource*> sources;
};

// Tweens that run for the whole benchmark, their progress spread over the curves' branches.
void FillWithRunningTweens(TweenScene& scene, int runLength = 1, int count = TWEENS) {
    for (int i = 0; i < count; ++i) {
        TweenHandle h = scene.Create(i, 1.0e7f, runLength);
        h.Get()->state = static_cast<float>((i * 37) % 95) / 100.0f;
    }
}

// The argument is the run length (see TweenScene::Create).
void BM_TweenUpdatePass(benchmark::State& state) {
    TweenScene scene;
    FillWithRunningTweens(scene, static_cast<int>(state.range(0)));
    Tween& host = *Tween::instance;
    HostStep::Run(host);
    std::uint64_t passes = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        HostStep::Run(host);
        ++passes;
    }
    std::uint64_t allocated = allocations.Count();
    benchmark::DoNotOptimize(sink);
    state.counters["tween_update"] = benchmark::Counter(
        static_cast<double>(passes) * TWEENS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pass"] =
        benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(passes));
    state.counters["running"] = Tween::TweensCount();
}
BENCHMARK(BM_TweenUpdatePass)->ArgName("run")->Arg(1)->Arg(20);

// The same pass inside whole engine frames, for comparison with the engine's empty frame below.
void BM_FrameWith1000Tweens(benchmark::State& state) {
    TweenScene scene;
    FillWithRunningTweens(scene);
    scene.engine.Frame();
    std::uint64_t frames = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        scene.engine.Frame();
        ++frames;
    }
    std::uint64_t allocated = allocations.Count();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(frames));
}
BENCHMARK(BM_FrameWith1000Tweens);

void BM_FrameWithoutTweens(benchmark::State& state) {
    TweenScene scene;
    for (auto _ : state) {
        scene.engine.Frame();
    }
}
BENCHMARK(BM_FrameWithoutTweens);

// Creating 1,000 mixed tweens on warm pools; removing them between rounds is not timed.
void BM_TweenCreation(benchmark::State& state) {
    TweenScene scene;
    Tween& host = *Tween::instance;
    auto removeAll = [&host] {
        Tween::RemoveAll();
        HostStep::Run(host);
    };
    for (int i = 0; i < TWEENS; ++i) {
        scene.Create(i, 1.0f);
    }
    removeAll();
    std::uint64_t created = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        benchsupport::AllocationScope scope;
        for (int i = 0; i < TWEENS; ++i) {
            scene.Create(i, 1.0f);
        }
        allocations += scope.Count();
        created += TWEENS;
        state.PauseTiming();
        removeAll();
        state.ResumeTiming();
    }
    state.counters["tween_create"] = benchmark::Counter(
        static_cast<double>(created), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_tween"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(created));
}
BENCHMARK(BM_TweenCreation);

// Steady churn: 900 running tweens, and 50 short ones that each start their successor from their completion
// callback, as the smash loop and the ring animations do; a completing tween counts until the end of its
// pass, so the registry holds up to 1,000. Removal, compaction and creation inside the pass all run.
void Relaunch() {
    Tween::DelayedCall(0.025f, &Relaunch);
}

void BM_TweenPassWithChurn(benchmark::State& state) {
    TweenScene scene;
    FillWithRunningTweens(scene, 20, TWEENS - 100);
    for (int i = 0; i < 50; ++i) {
        Relaunch();
    }
    Tween& host = *Tween::instance;
    for (int i = 0; i < 10; ++i) {
        HostStep::Run(host);
    }
    std::uint64_t passes = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        HostStep::Run(host);
        ++passes;
    }
    std::uint64_t allocated = allocations.Count();
    state.counters["allocs_per_pass"] =
        benchmark::Counter(static_cast<double>(allocated) / static_cast<double>(passes));
    state.counters["running"] = Tween::TweensCount();
}
BENCHMARK(BM_TweenPassWithChurn);

} // namespace

// The tween engine's hot paths: the update pass over 1,000 running tweens of mixed curves and targets (time
// per tween update: target 4 ns for every mix; heap allocations per pass: target 0) and tween creation on
// warm pools (time per created tween: target 43 ns, the cost before the pass ran in groups; heap allocations
// per created tween: target 0). The pass is measured for the tweens that write a target (positions,
// rotation, scale, fade, volume), for those that call back (float tweens and delayed calls) and for all of
// them mixed; each label says whether the run met its targets.
#include <benchmark/benchmark.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/Targets.h"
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

// Which kinds of tween a benchmark makes, in the order they take turns.
enum class Mix { All = 0, Targets = 1, Callbacks = 2 };
constexpr int ALL_KINDS[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int TARGET_KINDS[] = {0, 1, 2, 3, 4, 5};
constexpr int CALLBACK_KINDS[] = {6, 7};
// Per tween update, for every mix, and per created tween, in ns.
constexpr double TARGET_UPDATE_NS = 4.0;
constexpr double TARGET_CREATE_NS = 43.0;

std::span<const int> KindsOf(Mix mix) {
    switch (mix) {
    case Mix::Targets:
        return TARGET_KINDS;
    case Mix::Callbacks:
        return CALLBACK_KINDS;
    case Mix::All:
        break;
    }
    return ALL_KINDS;
}

// Runs the host's every-frame step on its own, without the rest of the frame.
struct HostStep : Tween {
    static void Run(Tween& host) { (host.*(&HostStep::OnUpdate))(); }
};

float sink = 0;

class TweenScene {
public:
    TweenScene() : engine(std::make_unique<engine::FixedClock>()) {
        engine.log.echo = false;
        Tween::Init();
        for (int i = 0; i < TWEENS; ++i) {
            auto& o = engine.CreateObject("t" + std::to_string(i));
            transforms.push_back(&o.GetTransform());
            images.push_back(&o.AddComponent<engine::Image>());
            sources.push_back(&o.AddComponent<engine::AudioSource>());
        }
        engine.RunFrames(2);
    }

    // The i-th tween, on the i-th target. Its kind and curve change from one run of `runLength` tweens to the
    // next: a run length of 1 changes them on every tween, the worst case for branch prediction; longer runs
    // are what the game makes (a ring's segments fly off together, with the same curve).
    TweenHandle Create(int i, float duration, int runLength = 1, Mix mix = Mix::All) {
        auto index = static_cast<std::size_t>(i);
        int run = i / runLength;
        std::span<const int> kinds = KindsOf(mix);
        TweenHandle h;
        switch (kinds[static_cast<std::size_t>(run) % kinds.size()]) {
        case 0:
            h = ringfall::DOMoveX(*transforms[index], 5.0f, duration);
            break;
        case 1:
            h = ringfall::DOMoveY(*transforms[index], -5.0f, duration);
            break;
        case 2:
            h = ringfall::DOLocalRotate(*transforms[index], quarterTurn, duration);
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
    // Made once: the benchmark times making tweens, not rotations.
    const engine::Quaternion quarterTurn = engine::Quaternion::Euler(0, 90, 0);
    std::vector<engine::Transform*> transforms;
    std::vector<engine::Image*> images;
    std::vector<engine::AudioSource*> sources;
};

// Tweens that run for the whole benchmark, their progress spread over the curves' branches.
void FillWithRunningTweens(TweenScene& scene, int runLength = 1, int count = TWEENS, Mix mix = Mix::All) {
    for (int i = 0; i < count; ++i) {
        TweenHandle h = scene.Create(i, 1.0e7f, runLength, mix);
        h.Get()->SetState(static_cast<float>((i * 37) % 95) / 100.0f);
    }
}

// The arguments are the mix of kinds, the run length (see TweenScene::Create) and whether the frame step
// changes from pass to pass, as it does on a real clock (on the fixed clock it never does).
void BM_TweenUpdatePass(benchmark::State& state) {
    TweenScene scene;
    auto mix = static_cast<Mix>(state.range(0));
    FillWithRunningTweens(scene, static_cast<int>(state.range(1)), TWEENS, mix);
    const bool changingStep = state.range(2) != 0;
    engine::TimeState& time = scene.engine.time;
    const double steps[] = {time.delta, time.delta * 1.01};
    Tween& host = *Tween::instance;
    HostStep::Run(host);
    std::uint64_t passes = 0;
    benchsupport::AllocationScope allocations;
    const double start = benchsupport::ThreadCpuSeconds();
    for (auto _ : state) {
        if (changingStep) {
            time.delta = time.unscaledDelta = steps[passes & 1];
        }
        HostStep::Run(host);
        ++passes;
    }
    const double spent = benchsupport::ThreadCpuSeconds() - start;
    std::uint64_t allocated = allocations.Count();
    benchmark::DoNotOptimize(sink);
    state.counters["tween_update"] = benchmark::Counter(
        static_cast<double>(passes) * TWEENS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const double perPass = static_cast<double>(allocated) / static_cast<double>(passes);
    state.counters["allocs_per_pass"] = benchmark::Counter(perPass);
    state.counters["running"] = Tween::TweensCount();
    state.counters["target_ns"] = TARGET_UPDATE_NS;
    static constexpr const char* MIXES[] = {"all kinds", "target-writing", "calling-back"};
    state.SetLabel(
        benchsupport::Verdicts()
            .Note(std::string(MIXES[static_cast<std::size_t>(mix)]) + (changingStep ? ", changing step" : ""))
            .AtMost("per tween", spent * 1e9 / (static_cast<double>(passes) * TWEENS), TARGET_UPDATE_NS, "ns")
            .AtMost("allocations per pass", perPass, 0)
            .Label());
}
constexpr int TARGETS = static_cast<int>(Mix::Targets);
constexpr int CALLBACKS = static_cast<int>(Mix::Callbacks);
constexpr int ALL = static_cast<int>(Mix::All);
BENCHMARK(BM_TweenUpdatePass)
    ->ArgNames({"mix", "run", "changing_step"})
    ->Args({TARGETS, 1, 0})
    ->Args({CALLBACKS, 1, 0})
    ->Args({TARGETS, 1, 1})
    ->Args({CALLBACKS, 1, 1})
    ->Args({TARGETS, 20, 0})
    ->Args({CALLBACKS, 20, 0})
    ->Args({ALL, 1, 0})
    ->Args({ALL, 20, 0});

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
    double spent = 0.0;
    for (auto _ : state) {
        benchsupport::AllocationScope scope;
        const double start = benchsupport::ThreadCpuSeconds();
        for (int i = 0; i < TWEENS; ++i) {
            scene.Create(i, 1.0f);
        }
        spent += benchsupport::ThreadCpuSeconds() - start;
        allocations += scope.Count();
        created += TWEENS;
        state.PauseTiming();
        removeAll();
        state.ResumeTiming();
    }
    state.counters["tween_create"] = benchmark::Counter(
        static_cast<double>(created), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const double perTween = static_cast<double>(allocations) / static_cast<double>(created);
    state.counters["allocs_per_tween"] = benchmark::Counter(perTween);
    state.SetLabel(
        benchsupport::Verdicts()
            .AtMost("per tween", spent * 1e9 / static_cast<double>(created), TARGET_CREATE_NS, "ns")
            .AtMost("allocations per tween", perTween, 0)
            .Label());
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

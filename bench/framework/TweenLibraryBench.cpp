// The tween pass side by side with other ways of doing the same work, in one program so that the figures
// compare: 1,000 float tweens on six curves (the curve changing from one tween to the next), each writing its
// value into a target float through a capturing callback, stepped by 1/60 s. Time per tween update and heap
// allocations per pass for
// - this engine's pass (float tweens with a callback),
// - a general-purpose C++ tween library (Debian's libtweeny-dev, only where its headers are installed),
//   through its step callback and through the value its step returns,
// - a plain-array reference: structure of arrays, tweens sorted by curve, one loop per curve, the bound that
//   the pass approaches.
// Run in the order above; the engine's label gives its speed-up over the library's callback path measured in
// the same run (target: at least 3x) and its time beside the plain arrays'.
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/Targets.h"
#include "engine/Engine.h"
#include "framework/EaseCurves.h"
#include "framework/Tween.h"

#if RINGFALL_HAVE_TWEENY
#include <tweeny/tweeny.h>
#endif

namespace {

using ringfall::Ease;
using ringfall::Tween;

constexpr int TWEENS = 1000;
constexpr float DURATION = 1.0e5f; // seconds: no tween ends during a run
constexpr float STEP = 1.0f / 60.0f;
constexpr double TARGET_SPEEDUP = 3.0;

// The six curves, taken in turn by tween i.
constexpr Ease::Type CURVES[] = {Ease::Type::Linear,  Ease::Type::QuadOut, Ease::Type::CubicInOut,
                                 Ease::Type::QuartIn, Ease::Type::SineOut, Ease::Type::BounceOut};
constexpr int CURVE_COUNT = static_cast<int>(std::size(CURVES));

// Where every tween starts, spread over the curves' pieces.
float StartOf(int i) {
    return static_cast<float>((i * 37) % 95) / 100.0f;
}

// The figures the comparisons read, from the latest run of each benchmark in this process.
#if RINGFALL_HAVE_TWEENY
double libraryCallbackNs = std::numeric_limits<double>::quiet_NaN();
#endif
double plainArraysNs = std::numeric_limits<double>::quiet_NaN();

// Runs `pass` once per iteration and reports the time per tween update; returns it.
template <class Pass> double MeasurePasses(benchmark::State& state, Pass pass) {
    pass();
    std::uint64_t passes = 0;
    benchsupport::AllocationScope allocations;
    const double start = benchsupport::ThreadCpuSeconds();
    for (auto _ : state) {
        pass();
        ++passes;
    }
    const double spent = benchsupport::ThreadCpuSeconds() - start;
    const double perPass = static_cast<double>(allocations.Count()) / static_cast<double>(passes);
    state.counters["tween_update"] = benchmark::Counter(
        static_cast<double>(passes) * TWEENS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pass"] = benchmark::Counter(perPass);
    return spent * 1e9 / (static_cast<double>(passes) * TWEENS);
}

#if RINGFALL_HAVE_TWEENY

using LibraryTween = tweeny::tween<float>;

// The library's curve for each of the six.
LibraryTween MakeLibraryTween(int i) {
    auto t = tweeny::from(0.0f).to(1.0f).during(static_cast<std::uint32_t>(DURATION));
    switch (i % CURVE_COUNT) {
    case 0:
        t.via(tweeny::easing::linear);
        break;
    case 1:
        t.via(tweeny::easing::quadraticOut);
        break;
    case 2:
        t.via(tweeny::easing::cubicInOut);
        break;
    case 3:
        t.via(tweeny::easing::quarticIn);
        break;
    case 4:
        t.via(tweeny::easing::sinusoidalOut);
        break;
    default:
        t.via(tweeny::easing::bounceOut);
        break;
    }
    t.seek(StartOf(i), true);
    return t;
}

void BM_LibraryThroughCallback(benchmark::State& state) {
    std::vector<float> targets(TWEENS);
    std::vector<LibraryTween> tweens;
    tweens.reserve(TWEENS);
    for (int i = 0; i < TWEENS; ++i) {
        float* target = &targets[static_cast<std::size_t>(i)];
        tweens.push_back(MakeLibraryTween(i));
        tweens.back().onStep([target](LibraryTween&, float v) {
            *target = v;
            return false;
        });
    }
    const float progress = STEP / DURATION;
    libraryCallbackNs = MeasurePasses(state, [&] {
        for (LibraryTween& t : tweens) {
            t.step(progress);
        }
    });
    benchmark::DoNotOptimize(targets.data());
    state.SetLabel(benchsupport::Verdicts().Note("the library's step callback").Label());
}
BENCHMARK(BM_LibraryThroughCallback);

void BM_LibraryThroughReturnValue(benchmark::State& state) {
    std::vector<float> targets(TWEENS);
    std::vector<LibraryTween> tweens;
    tweens.reserve(TWEENS);
    for (int i = 0; i < TWEENS; ++i) {
        tweens.push_back(MakeLibraryTween(i));
    }
    const float progress = STEP / DURATION;
    MeasurePasses(state, [&] {
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            targets[i] = tweens[i].step(progress);
        }
    });
    benchmark::DoNotOptimize(targets.data());
    state.SetLabel(benchsupport::Verdicts().Note("the value the library's step returns").Label());
}
BENCHMARK(BM_LibraryThroughReturnValue);

#endif

// Structure of arrays, one loop per curve, the curve inlined: the progress step, the clamp, the curve, the
// interpolation and the write through the target's pointer, nothing else.
template <int C>
void PlainArrayLoop(float* state, const float* quotient, const float* from, const float* delta,
                    float* const* target, int n) {
    constexpr ringfall::curves::Curve curve = ringfall::curves::ALL[C];
    for (int i = 0; i < n; ++i) {
        float s = std::min(state[i] + quotient[i], 1.0f);
        state[i] = s;
        *target[i] = from[i] + delta[i] * curve(s);
    }
}

void BM_PlainArrays(benchmark::State& state) {
    std::vector<float> targets(TWEENS);
    struct Group {
        std::vector<float> state, quotient, from, delta;
        std::vector<float*> target;
    };
    std::array<Group, CURVE_COUNT> groups;
    for (int i = 0; i < TWEENS; ++i) {
        Group& g = groups[static_cast<std::size_t>(i % CURVE_COUNT)];
        g.state.push_back(StartOf(i));
        g.quotient.push_back(STEP / DURATION);
        g.from.push_back(0.0f);
        g.delta.push_back(1.0f);
        g.target.push_back(&targets[static_cast<std::size_t>(i)]);
    }
    using Loop = void (*)(float*, const float*, const float*, const float*, float* const*, int);
    constexpr auto ty = [](Ease::Type t) { return static_cast<int>(t); };
    static constexpr Loop LOOPS[] = {&PlainArrayLoop<ty(CURVES[0])>, &PlainArrayLoop<ty(CURVES[1])>,
                                     &PlainArrayLoop<ty(CURVES[2])>, &PlainArrayLoop<ty(CURVES[3])>,
                                     &PlainArrayLoop<ty(CURVES[4])>, &PlainArrayLoop<ty(CURVES[5])>};
    plainArraysNs = MeasurePasses(state, [&] {
        for (std::size_t c = 0; c < groups.size(); ++c) {
            Group& g = groups[c];
            LOOPS[c](g.state.data(), g.quotient.data(), g.from.data(), g.delta.data(), g.target.data(),
                     static_cast<int>(g.state.size()));
        }
    });
    benchmark::DoNotOptimize(targets.data());
    state.SetLabel(benchsupport::Verdicts().Note("plain arrays, one loop per curve").Label());
}
BENCHMARK(BM_PlainArrays);

// Runs the host's every-frame step on its own, without the rest of the frame.
struct HostStep : Tween {
    static void Run(Tween& host) { (host.*(&HostStep::OnUpdate))(); }
};

void BM_EnginePass(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::FixedClock>(1.0 / 60.0));
    engine.log.echo = false;
    Tween::Init();
    engine.RunFrames(2);
    std::vector<float> targets(TWEENS);
    for (int i = 0; i < TWEENS; ++i) {
        float* target = &targets[static_cast<std::size_t>(i)];
        ringfall::TweenHandle h = Tween::DoFloat(0.0f, 1.0f, DURATION, [target](float v) { *target = v; });
        h.SetEasing(CURVES[i % CURVE_COUNT]);
        h.Get()->SetState(StartOf(i));
    }
    engine.time.delta = engine.time.unscaledDelta = STEP;
    Tween& host = *Tween::instance;
    const double ns = MeasurePasses(state, [&host] { HostStep::Run(host); });
    benchmark::DoNotOptimize(targets.data());
    benchsupport::Verdicts verdicts;
    verdicts.Note("this engine's pass");
#if RINGFALL_HAVE_TWEENY
    verdicts.AtLeast("speed-up over the library's callback path", libraryCallbackNs / ns, TARGET_SPEEDUP,
                     "x");
#else
    verdicts.Note("no tween library installed (libtweeny-dev) to compare with");
#endif
    state.counters["vs_plain_arrays"] = ns / plainArraysNs;
    state.SetLabel(verdicts.Label() + "; " + std::to_string(ns / plainArraysNs).substr(0, 4) +
                   "x the plain arrays' time");
}
BENCHMARK(BM_EnginePass);

} // namespace

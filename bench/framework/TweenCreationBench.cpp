// Tween creation side by side with the creation path as it was before the update pass ran in groups (a copy
// of it lives in before/): 1,000 tweens of the eight kinds the game makes, taken in turn, each with its
// curve, on warm pools. Every iteration makes a round with each path, in alternating order, each on targets
// of its own, and lets the round go again untimed; the label gives today's time per tween over the old one
// measured in the same run (target: at most 1x) and the heap allocations per created tween (target: 0).
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "bench/framework/before/BeforeTween.h"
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

// Fills a tween registry through two sets of creation functions and compares their cost. MakeRound
// is a single template, so both paths make the same sequence of kinds, values and curves, while
// Now and Before only route its calls to one namespace or the other. The benchmark function keeps
// a thread CPU total for each path, because the framework's own time covers both rounds of an
// iteration together. Both registries are emptied between rounds, which the old one depends on
// because it throws when full.
constexpr int TWEENS = ringfall::Tween::DEFAULT_MAX_TWEENS;
constexpr double TARGET_RATIO = 1.0;

// Written by the callbacks of cases 6 and 7, which gives their bodies an effect outside the
// lambda.
float sink = 0;

// Holds plain pointers to components reached through the engine's objects, so the engine has to
// outlive it; the benchmark declares the engine first for that. Entry i of the three lists belongs
// to the same object.
struct Targets {
    std::vector<engine::Transform*> transforms;
    std::vector<engine::Image*> images;
    std::vector<engine::AudioSource*> sources;

    // The prefix keeps the two sets apart by name: object 0 is "now0" in one and "before0" in the
    // other.
    Targets(engine::Engine& engine, const char* prefix) {
        for (int i = 0; i < TWEENS; ++i) {
            auto& o = engine.CreateObject(prefix + std::to_string(i));
            transforms.push_back(&o.GetTransform());
            images.push_back(&o.AddComponent<engine::Image>());
            sources.push_back(&o.AddComponent<engine::AudioSource>());
        }
    }
};

// The same round for either path: `P` is the namespace-like set of creation functions.
template <class Handle, class P> void MakeRound(const Targets& targets, const engine::Quaternion& turn) {
    for (int i = 0; i < TWEENS; ++i) {
        auto index = static_cast<std::size_t>(i);
        Handle h;
        // The kind follows i % 8 and the curve i % Ease::TYPE_COUNT, so tween 10 is a LocalRotate
        // on object 10 with curve value 10 % TYPE_COUNT. No object gets more than one tween in a
        // round.
        switch (i % 8) {
        case 0:
            h = P::MoveX(*targets.transforms[index], 5.0f, 1.0f);
            break;
        case 1:
            h = P::MoveY(*targets.transforms[index], -5.0f, 1.0f);
            break;
        case 2:
            h = P::LocalRotate(*targets.transforms[index], turn, 1.0f);
            break;
        case 3:
            h = P::Scale(*targets.transforms[index], engine::Vector3(1.4f, 1, 1.4f), 1.0f);
            break;
        case 4:
            h = P::Fade(*targets.images[index], 0.0f, 1.0f, true);
            break;
        case 5:
            h = P::Volume(*targets.sources[index], 0.0f, 1.0f);
            break;
        case 6:
            h = P::Float(0.0f, 1.0f, 1.0f, [](float v) { sink += v; });
            break;
        default:
            h = P::Delayed(1.0f, [] { sink += 1.0f; });
            break;
        }
        h.SetEasing(static_cast<Ease::Type>(i % Ease::TYPE_COUNT));
    }
}

// A namespace cannot be a template argument, so static functions of a struct take its place. Names
// and parameter order have to match those in Before, since MakeRound is compiled against both. The
// calls are bound at compile time, so no virtual dispatch enters the timing.
struct Now {
    static auto MoveX(engine::Transform& t, float v, float d) { return ringfall::DOMoveX(t, v, d); }
    static auto MoveY(engine::Transform& t, float v, float d) { return ringfall::DOMoveY(t, v, d); }
    static auto LocalRotate(engine::Transform& t, engine::Quaternion q, float d) {
        return ringfall::DOLocalRotate(t, q, d);
    }
    static auto Scale(engine::Transform& t, engine::Vector3 s, float d) { return ringfall::DOScale(t, s, d); }
    static auto Fade(engine::Image& i, float v, float d, bool u) { return ringfall::DOFade(i, v, d, u); }
    static auto Volume(engine::AudioSource& s, float v, float d) { return ringfall::DOVolume(s, v, d); }
    // The parameter has this path's own callback type, so converting the lambda is part of the
    // timed creation, as it is in Before.
    static auto Float(float a, float b, float d, ringfall::TweenFloatCallback::Callback c) {
        return ringfall::Tween::DoFloat(a, b, d, c);
    }
    static auto Delayed(float d, ringfall::TweenCallback::Callback c) {
        return ringfall::Tween::DelayedCall(d, c);
    }
};

struct Before {
    static auto MoveX(engine::Transform& t, float v, float d) { return before::DOMoveX(t, v, d); }
    static auto MoveY(engine::Transform& t, float v, float d) { return before::DOMoveY(t, v, d); }
    static auto LocalRotate(engine::Transform& t, engine::Quaternion q, float d) {
        return before::DOLocalRotate(t, q, d);
    }
    static auto Scale(engine::Transform& t, engine::Vector3 s, float d) { return before::DOScale(t, s, d); }
    static auto Fade(engine::Image& i, float v, float d, bool u) { return before::DOFade(i, v, d, u); }
    static auto Volume(engine::AudioSource& s, float v, float d) { return before::DOVolume(s, v, d); }
    static auto Float(float a, float b, float d, before::TweenFloatCallback::Callback c) {
        return before::Tween::DoFloat(a, b, d, c);
    }
    static auto Delayed(float d, before::TweenCallback::Callback c) {
        return before::Tween::DelayedCall(d, c);
    }
};

// Runs the host's every-frame step on its own, without the rest of the frame.
struct HostStep : ringfall::Tween {
    // Naming OnUpdate through the derived struct passes the access check even for a protected
    // member, while the member pointer still applies to a plain Tween.
    static void Run(ringfall::Tween& host) { (host.*(&HostStep::OnUpdate))(); }
};

void BM_TweenCreationSideBySide(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::FixedClock>());
    engine.log.echo = false;
    ringfall::Tween::Init();
    Targets nowTargets(engine, "now");
    Targets beforeTargets(engine, "before");
    engine.RunFrames(2);
    ringfall::Tween& host = *ringfall::Tween::instance;
    // Computed once, so that neither path's time includes building the rotation.
    const engine::Quaternion turn = engine::Quaternion::Euler(0, 90, 0);

    // The new path gets a host step after RemoveAll; before::Tween::RemoveAll needs none, as it
    // releases the killed tweens itself.
    auto removeNow = [&host] {
        ringfall::Tween::RemoveAll();
        HostStep::Run(host);
    };
    // Warm both pools and both paths.
    MakeRound<ringfall::TweenHandle, Now>(nowTargets, turn);
    removeNow();
    MakeRound<before::TweenHandle, Before>(beforeTargets, turn);
    // Clears the warm-up round before timing starts: the old AddTween throws once its registry
    // holds DEFAULT_MAX_TWEENS, and released cells go back to their free lists for the timed
    // rounds.
    before::Tween::RemoveAll();

    double nowSeconds = 0.0;
    double beforeSeconds = 0.0;
    std::uint64_t rounds = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        auto timeNow = [&] {
            // Opened before the first clock reading and counted after the last one, so the
            // counting calls stay out of nowSeconds. The old path has no scope, because only the
            // new path's allocations are reported.
            benchsupport::AllocationScope scope;
            const double start = benchsupport::ThreadCpuSeconds();
            MakeRound<ringfall::TweenHandle, Now>(nowTargets, turn);
            nowSeconds += benchsupport::ThreadCpuSeconds() - start;
            allocations += scope.Count();
        };
        auto timeBefore = [&] {
            const double start = benchsupport::ThreadCpuSeconds();
            MakeRound<before::TweenHandle, Before>(beforeTargets, turn);
            beforeSeconds += benchsupport::ThreadCpuSeconds() - start;
        };
        // Even rounds run the new path first and odd rounds the old one, so an advantage from
        // going first or second is shared almost equally between them.
        if ((rounds & 1) == 0) {
            timeNow();
            timeBefore();
        } else {
            timeBefore();
            timeNow();
        }
        ++rounds;
        state.PauseTiming();
        removeNow();
        before::Tween::RemoveAll();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sink);
    // Each path makes TWEENS tweens per round, so one divisor serves both. With 10 rounds of 1,000
    // tweens and 0.0004 s spent, the result is 0.0004 * 1e9 / 10,000 = 40 ns per tween.
    const double created = static_cast<double>(rounds) * TWEENS;
    const double nowNs = nowSeconds * 1e9 / created;
    const double beforeNs = beforeSeconds * 1e9 / created;
    const double perTween = static_cast<double>(allocations) / created;
    state.counters["now_ns"] = nowNs;
    state.counters["before_ns"] = beforeNs;
    state.counters["ratio"] = nowNs / beforeNs;
    state.counters["allocs_per_tween"] = perTween;
    state.SetLabel(benchsupport::Verdicts()
                       .AtMost("time per tween over the old path's", nowNs / beforeNs, TARGET_RATIO, "x")
                       .AtMost("allocations per tween", perTween, 0)
                       .Label());
}
BENCHMARK(BM_TweenCreationSideBySide);

} // namespace

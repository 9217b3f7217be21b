// The shipped sounds: what reading them costs at start (their pages checked, nothing decoded) and what the
// first play of each costs when a backend asks for its samples (the whole clip decoded once).
#include <benchmark/benchmark.h>
#include <string>

#include "engine/audio/ClipFile.h"

namespace {

const char* const SOUNDS[] = {"smash.ogg", "bounce.ogg", "hit.ogg", "death.ogg", "win.ogg"};

std::string PathOf(const char* file) {
    return std::string(RINGFALL_CONTENT_DIR) + "/sounds/" + file;
}

void BM_ReadAllSoundsAtStart(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* file : SOUNDS) {
            engine::AudioClip clip = engine::LoadAudioClip(PathOf(file));
            benchmark::DoNotOptimize(clip);
        }
    }
}
BENCHMARK(BM_ReadAllSoundsAtStart);

// One sound's first play: decoding the samples of a freshly read clip. Reading is timed out.
void BM_FirstPlayDecode(benchmark::State& state) {
    const char* file = SOUNDS[state.range(0)];
    state.SetLabel(file);
    for (auto _ : state) {
        state.PauseTiming();
        const engine::AudioClip clip = engine::LoadAudioClip(PathOf(file));
        state.ResumeTiming();
        benchmark::DoNotOptimize(clip.Samples());
    }
}
BENCHMARK(BM_FirstPlayDecode)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace

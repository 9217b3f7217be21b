// The parts the web page's start runs one a task, natively: the longest part of the font's bake (in the steps
// Font::BakeSharedStep takes) and the two parts of the level file (parsed, then read), in processor
// milliseconds beside their targets, and the heap allocations of each bake and load. The judge of the page's
// tasks is the browser (web/tests/start.mjs, where these parts took 15 to 30 ms each at a fourth of the
// processor's speed, against 50 ms counted as blocking); the targets here, twice what the parts take on the
// machine they were set on, keep them from growing unseen.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/Targets.h"
#include "engine/ui/Font.h"
#include "game/LevelDatabase.h"
#include "game/LevelLoader.h"

namespace {

constexpr double TARGET_FONT_STEP_MS = 3.0;
constexpr double TARGET_PARSE_MS = 1.2;
constexpr double TARGET_READ_MS = 0.6;

const std::string CONTENT = RINGFALL_CONTENT_DIR;

void BM_FontBakeLongestStep(benchmark::State& state) {
    double longest = 0;
    int bakes = 0;
    const benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        // Each bake under a path of its own (the same file): a baked path is never baked again.
        std::string path = CONTENT + "/fonts/";
        for (int i = 0; i <= bakes; ++i) {
            path += "./";
        }
        path += "DejaVuSans.ttf";
        ++bakes;
        bool more = true;
        while (more) {
            const double start = benchsupport::ThreadCpuSeconds();
            more = engine::Font::BakeSharedStep(path);
            longest = std::max(longest, 1e3 * (benchsupport::ThreadCpuSeconds() - start));
        }
    }
    state.counters["allocs_per_bake"] = static_cast<double>(allocations.Count()) / bakes;
    state.counters["longest_step_ms"] = longest;
    state.counters["longest_step_ms_target"] = TARGET_FONT_STEP_MS;
    state.SetLabel(
        benchsupport::Verdicts().AtMost("longest step", longest, TARGET_FONT_STEP_MS, "ms").Label());
}
BENCHMARK(BM_FontBakeLongestStep)->Iterations(10);

void BM_LevelFileParts(benchmark::State& state) {
    double parse = 0, read = 0;
    int loads = 0;
    const benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        ++loads;
        double start = benchsupport::ThreadCpuSeconds();
        ringfall::LevelFileParts parts(CONTENT + "/levels.json");
        const double parsed = benchsupport::ThreadCpuSeconds();
        ringfall::LevelDatabase database;
        benchmark::DoNotOptimize(parts.Read(database));
        const double done = benchsupport::ThreadCpuSeconds();
        parse = std::max(parse, 1e3 * (parsed - start));
        read = std::max(read, 1e3 * (done - parsed));
    }
    state.counters["allocs_per_load"] = static_cast<double>(allocations.Count()) / loads;
    state.counters["parse_ms"] = parse;
    state.counters["read_ms"] = read;
    state.counters["parse_ms_target"] = TARGET_PARSE_MS;
    state.counters["read_ms_target"] = TARGET_READ_MS;
    state.SetLabel(benchsupport::Verdicts()
                       .AtMost("parse", parse, TARGET_PARSE_MS, "ms")
                       .AtMost("read", read, TARGET_READ_MS, "ms")
                       .Label());
}
BENCHMARK(BM_LevelFileParts)->Iterations(20);

} // namespace

// Smashing rings at the fastest rate (one every 0.05 s, three frames) down a tall tower of the widest ring
// type, with the pool warm: time per smash with its frames, heap allocations and objects created per smash
// (target: zero and zero).
#include <benchmark/benchmark.h>

#include "apps/host/FrameLoop.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/Targets.h"
#include "engine/Engine.h"
#include "framework/Tween.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelDatabase.h"
#include "game/Pool.h"
#include "scenes/RingTemplates.h"

namespace {

void BM_SmashWithWarmPool(benchmark::State& state) {
    // Must exceed the smashes made: 100 to warm up and 1500 measured take 1600 rings, which leaves
    // 400 standing.
    constexpr int RINGS = 2000;
    engine::Engine e(std::make_unique<engine::FixedClock>());
    e.log.echo = false;
    host::FrameLoop loop(e);
    ringfall::Tween::Init();

    ringfall::LevelDatabase db;
    ringfall::LevelPlatformType type{"ring12", 12, "ring12", ringfall::MakeRingTemplate("ring12", 12)};
    db.levelPlatformTypes.push_back(type);
    db.levelColorPresets.push_back(std::make_shared<ringfall::LevelColorPreset>());
    ringfall::Level level;
    // Identical rings give each smash the same work, so the average is not swayed by where in the
    // tower it falls.
    for (int i = 0; i < RINGS; ++i) {
        ringfall::LevelBytes bytes;
        bytes.data = {0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0};
        level.levelPlatformsData.push_back(bytes);
    }
    db.levels.push_back(level);
    db.Init();
    // Fetched from the database after Init; the local level was copied into it and is not the one
    // played.
    ringfall::Level* playing = db.GetLevel(0);

    // The game controller keeps the addresses of these two, so they live as long as the benchmark
    // function.
    engine::Material normal("Platform"), obstacle("Obstacle");
    auto& flow = e.CreateObject("GameController", nullptr, false);
    auto& game = flow.AddComponent<ringfall::GameController>();
    // The materials are assigned before InitializeInstance, so they are in place when it runs.
    game.defaultPlatformMaterial = &normal;
    game.obstaclePlatformMaterial = &obstacle;
    game.InitializeInstance();
    auto& tower = e.CreateObject("Tower");
    auto& controller = tower.AddComponent<ringfall::LevelController>();
    controller.platformsContainer = &e.CreateObject("Platforms", &tower.GetTransform()).GetTransform();
    controller.pillarTransform = &e.CreateObject("Pillar", &tower.GetTransform()).GetTransform();
    controller.rotateSpeed = 60;
    ringfall::Pool pool("Platform", playing->levelPlatformType->ringTemplate, 20, true, nullptr);
    controller.Init(&pool, playing);
    controller.SpawnPlatforms(20);

    // One unit of work: break the next ring, then run the three frames until the following smash
    // is due.
    auto smash = [&] {
        controller.DestructPlatform(controller.NextPlatform());
        for (int i = 0; i < 3; ++i) {
            // The result is not looked at here; a frame that failed is found after the timed loop
            // through loop.Failed().
            loop.Step();
        }
    };
    for (int i = 0; i < 100; ++i) { // warm: the pool grows to the rings in flight, the tween pools fill
        smash();
    }
    // Both baselines are read after the warm-up, so objects made by the setup or by the pool's
    // early growth are not counted.
    std::size_t objectsBefore = e.ObjectCount();
    std::size_t poolBefore = pool.pooledObjects.size();
    // Opened last, just before the timed loop, to keep the setup's allocations out of the count.
    benchsupport::AllocationScope allocations;
    std::int64_t smashes = 0;
    int highWater = 0;
    for (auto _ : state) {
        smash();
        // Sampled once a smash, after its three frames.
        highWater = std::max(highWater, ringfall::Tween::TweensCount());
        ++smashes;
    }
    if (loop.Failed()) {
        state.SkipWithError(("the frame step ended: " + loop.Failure()).c_str());
    }
    // Read before the counters are filled, since adding entries to that map allocates. 3000
    // allocations over 1500 smashes would give 2.
    const double perSmash = static_cast<double>(allocations.Count()) / static_cast<double>(smashes);
    const auto created = static_cast<double>(e.ObjectCount() - objectsBefore);
    const auto growth = static_cast<double>(pool.pooledObjects.size() - poolBefore);
    state.counters["allocs_per_smash"] = benchmark::Counter(perSmash);
    state.counters["objects_created"] = created;
    state.counters["pool_growth"] = growth;
    state.counters["tween_high_water"] = highWater;
    // A run that failed gets no verdicts, as its figures do not describe a full set of smashes.
    if (!loop.Failed()) {
        state.SetLabel(benchsupport::Verdicts()
                           .AtMost("allocations per smash", perSmash, 0)
                           .AtMost("objects created", created, 0)
                           .Label());
    }
}
// The count is fixed because the tower is finite: left to choose, the library could run past the
// last ring. Raise RINGS along with it.
BENCHMARK(BM_SmashWithWarmPool)->Iterations(1500);

} // namespace

// The sphere probe the smash loop and the bot make under the ball: a spinning tower of 19 standing rings of
// twelve segments, with 20 rings more whose colliders are off (in flight or pooled). Time and heap
// allocations per probe, after a spin step (every placement below the tower changed) and without one.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"

namespace {

constexpr int STANDING = 19;
constexpr int SWITCHED_OFF = 20;
constexpr int SEGMENTS = 12;
constexpr float RING_SPACING = 0.5f;

// The engine is declared first, so it exists before the constructor builds the objects and is
// destroyed after the members that point into it.
struct Tower {
    engine::Engine e{std::make_unique<engine::FixedClock>()};
    engine::Transform* container = nullptr;
    std::vector<engine::Collider*> hits;

    Tower() {
        e.log.echo = false;
        auto& tower = e.CreateObject("tower");
        container = &e.CreateObject("container", &tower.GetTransform()).GetTransform();
        // Builds 39 rings of 12 segments: 228 colliders on rings 0 to 18 are switched on, and 240
        // on rings 19 to 38 are off but still in the scene.
        for (int r = 0; r < STANDING + SWITCHED_OFF; ++r) {
            auto& ring = e.CreateObject("ring" + std::to_string(r), container);
            ring.GetTransform().SetLocalPosition({0, static_cast<float>(r) * RING_SPACING, 0});
            // Each ring is turned 15 degrees further than the one below, half of a segment's
            // 30-degree sweep.
            ring.GetTransform().SetLocalEulerAngles({0, static_cast<float>(r) * 15.0f, 0});
            for (int s = 0; s < SEGMENTS; ++s) {
                float sweep = 360.0f / SEGMENTS;
                auto& segment = e.CreateObject("segment", &ring.GetTransform());
                segment.GetTransform().SetLocalEulerAngles({0, -sweep * static_cast<float>(s), 0});
                segment.GetTransform().SetLocalPosition({1.075f, 0, 0});
                auto& c = segment.AddComponent<engine::RingSegmentCollider>();
                c.axisCenter = {-1.075f, 0, 0};
                c.innerRadius = 0.55f;
                c.outerRadius = 1.6f;
                // Centres the arc on angle zero: with a sweep of 30 it starts at -15 and ends at
                // 15.
                c.startAngle = -sweep / 2;
                c.sweepAngle = sweep;
                c.SetEnabled(r < STANDING);
            }
        }
        // Room made before counting starts, so the list need not grow while a probe finds 16
        // colliders or fewer.
        hits.reserve(16);
    }

    // Probes at a ring's height, 1.075 from the tower's vertical axis, halfway between the radii
    // 0.55 and 1.6. Ring 4, for example, is probed at height 2. The point stays fixed in the world
    // while the tower turns.
    int Probe(int ring) {
        return engine::Physics::OverlapSphere({0, static_cast<float>(ring) * RING_SPACING, -1.075f}, 0.1f,
                                              hits);
    }
};

void BM_ProbeAfterSpin(benchmark::State& state) {
    Tower t;
    int ring = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        // Inside the timed loop, so the result covers the rotation as well as the probe. Turning
        // the container moves every ring under it.
        t.container->Rotate({0, 1.2f, 0});
        benchmark::DoNotOptimize(t.Probe(ring));
        // Walks up rings 0 to 18 and starts over, so no probe is aimed at a switched-off ring.
        ring = (ring + 1) % STANDING;
    }
    state.counters["allocs_per_probe"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                            static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProbeAfterSpin);

// The same probes with nothing moved between them; set against BM_ProbeAfterSpin, it shows what
// the spin adds. There are no warm-up probes, so anything the first one allocates is in the
// average.
void BM_ProbeStill(benchmark::State& state) {
    Tower t;
    int ring = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.Probe(ring));
        ring = (ring + 1) % STANDING;
    }
    state.counters["allocs_per_probe"] = benchmark::Counter(static_cast<double>(allocations.Count()) /
                                                            static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProbeStill);

} // namespace

// The lists an engine's components keep (cameras, canvases, audio sources, the event system, the listener
// volume, the routine frames) belong to that engine: two engines in one process never share one.
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

namespace {

Routine Idle() {
    co_return;
}

Routine WaitForever() {
    WaitFrame frame;
    while (true) {
        co_await frame;
    }
}

// One list: how to put one entry into it on the current engine, through that engine's objects or the static
// fronts, and how many entries an engine's list holds.
struct ListCase {
    const char* name;
    void (*add)(Engine& engine);
    std::size_t (*entries)(Engine& engine);
};

const ListCase LISTS[] = {
    {"enabled cameras",
     [](Engine& e) {
         SceneObject& o = e.CreateObject("camera");
         o.tag = "MainCamera";
         o.AddComponent<Camera>();
     },
     [](Engine& e) -> std::size_t { return Camera::Main(e) != nullptr ? 1 : 0; }},
    {"enabled canvases", [](Engine& e) { e.CreateObject("canvas").AddComponent<Canvas>(); },
     [](Engine& e) { return Canvas::Enabled(e).size(); }},
    {"live audio sources", [](Engine& e) { e.CreateObject("source").AddComponent<AudioSource>(); },
     [](Engine& e) { return AudioSource::Live(e).size(); }},
    {"audio source destroyed subscribers",
     [](Engine&) { AudioSource::Destroyed(Engine::Current()) += [](AudioSource&) {}; },
     [](Engine& e) { return AudioSource::Destroyed(e).Count(); }},
    {"event system", [](Engine& e) { e.CreateObject("events").AddComponent<EventSystem>(); },
     [](Engine& e) -> std::size_t { return EventSystem::Current(e) != nullptr ? 1 : 0; }},
    {"listener volume", [](Engine&) { AudioListener::SetVolume(0.25f); },
     [](Engine& e) -> std::size_t { return AudioListener::Volume(e) != 1.0f ? 1 : 0; }},
    // A frame made and freed while the engine is current is kept for reuse by that engine alone.
    {"routine frames", [](Engine&) { Routine made = Idle(); },
     [](Engine& e) { return e.routineFrames.FramesKept(); }},
};

TEST(RegistriesTest, TwoEnginesInOneProcessNeverShareAList) {
    for (const ListCase& list : LISTS) {
        SCOPED_TRACE(list.name);
        Engine first(std::make_unique<FixedClock>());
        first.log.echo = false;
        list.add(first);
        ASSERT_EQ(list.entries(first), 1u);
        {
            Engine second(std::make_unique<FixedClock>());
            second.log.echo = false;
            EXPECT_EQ(list.entries(second), 0u) << "a new engine starts with a list of its own";
            list.add(second);
            second.Frame();
            EXPECT_EQ(list.entries(second), 1u);
            EXPECT_EQ(list.entries(first), 1u) << "the older engine's list is left alone";
        }
        EXPECT_EQ(list.entries(first), 1u) << "the newer engine took nothing of the older one's with it";
    }
}

// A routine called while a newer engine is current takes its frame from that engine's pool, however long it
// then runs on the older one; it must still run, and end, after the newer engine has gone.
TEST(RegistriesTest, ARoutineFrameOutlivesTheEngineItCameFrom) {
    Engine first(std::make_unique<FixedClock>());
    first.log.echo = false;
    auto& owner = first.CreateObject("owner").AddComponent<Camera>();
    std::optional<Engine> second(std::in_place, std::make_unique<FixedClock>());
    RoutineHandle running = owner.StartRoutine(WaitForever());
    Routine neverStarted = Idle();
    EXPECT_EQ(second->routineFrames.FramesInUse(), 2u);
    EXPECT_EQ(first.routineFrames.FramesInUse(), 0u);
    second.reset();

    first.RunFrames(3);
    EXPECT_TRUE(first.routines.IsRunning(running));
    neverStarted = Routine{};
    first.Destroy(owner.Object());
    first.Frame();
    EXPECT_FALSE(first.routines.IsRunning(running));
    // Both frames went back to the system: the leak checker of the sanitizer build sees to it.
    EXPECT_EQ(first.routineFrames.FramesInUse(), 0u);
}

} // namespace

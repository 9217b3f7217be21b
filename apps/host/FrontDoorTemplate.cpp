// What a new front door (a phone, a console) provides, as the least door that runs: copy it, then replace
// each of the three parts marked below with the platform's own. The desktop window (apps/ringfall), the
// headless runner (apps/runner) and the web page (apps/web) are all built this way; nothing under game/,
// ui/, monetization/ or scenes/ changes for a new door.
#include "apps/host/FrontDoorTemplate.h"

#include <memory>

#include "apps/host/Application.h"
#include "apps/host/FrameLoop.h"
#include "apps/host/Options.h"
#include "engine/Engine.h"
#include "engine/audio/VirtualAudioBackend.h"

namespace host {

int RunTemplateDoor(const Options& options, int frames) {
    // 1. The clock: real time on a device; the fixed 1/60 s clock for deterministic runs.
    auto clock = std::make_unique<engine::FixedClock>(1.0 / 60);
    // The sound device: a real one (OpenAL) on a device, the virtual one where there is none.
    auto sound = std::make_unique<engine::VirtualAudioBackend>();
    Application app(options, std::move(clock), platform::Platform::Headless, std::move(sound));
    engine::Engine& engine = app.GetEngine();
    // 2. The frame output: an engine::FrameOutput that draws into the platform's surface, sets
    // engine.screen to its size in pixels and presents; none at all draws nothing.
    engine.output = nullptr;
    FrameLoop loop(app);
    app.Start();
    // The platform's loop: where the platform owns it (a browser, an activity), this body is its per-frame
    // callback instead.
    for (int frame = 0; frame < frames; ++frame) {
        // 3. The input: the platform's touches and clicks as the primary pointer, in the engine's screen
        // pixels with y growing upwards: loop.Input().Down(p) / Move(p) / Up(p); a trip to the background
        // and back as loop.Input().SetPaused(true / false), at once, when the platform reports it.
        if (!loop.Step()) {
            break;
        }
    }
    app.Shutdown();
    // 4. An exception that escaped a frame stopped the loop: it is logged; the door says so its own way
    // (a line, a message on the page) and ends with EXIT_STOPPED.
    if (loop.Failed()) {
        return EXIT_STOPPED;
    }
    return engine.log.Count(engine::LogLevel::Exception) > 0 ? 1 : 0;
}

} // namespace host

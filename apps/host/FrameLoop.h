// The one step every front door runs, once a frame: the input the door queued is taken in, the engine runs
// one frame with the application's after-frame work (ads pumped, store flushed), then the door's own hooks.
// A door supplies only its input source, its frame output and its clock; FrontDoorTemplate.cpp shows how.
// Tests, benchmarks and the soak drive their frames through it too, so that what they run is what a door
// runs.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "apps/host/Recording.h"

namespace engine {
class Engine;
}

namespace host {

class Application;

class FrameLoop {
public:
    // `recorder` (optional) writes down what the door feeds in, for --record.
    explicit FrameLoop(engine::Engine& engine, SessionRecorder* recorder = nullptr);
    explicit FrameLoop(Application& app, SessionRecorder* recorder = nullptr);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Where a door queues its pointer events and pause notifications: the pointer's are applied at the start
    // of the next frame; a pause at once, since a door sent to the background may run no more frames.
    SessionInput& Input() { return input; }

    // Runs one frame. False, without running one, once the engine has been asked to quit or a hook has
    // stopped the loop (also when that happens before the frame); the door then shuts the application down.
    // An exception escaping a hook or the engine's frame ends the loop: it is logged once at exception level
    // in the engine's log, with the object whose component was running when the engine knows it (else the
    // part of the step that threw), kept as Failure(), and the step returns false.
    bool Step();
    // Ends the loop: the current step runs no frame when called before it, and returns false.
    void Stop() { stopped = true; }
    bool Stopped() const { return stopped; }

    // What ended the loop by an exception, as logged: "message (context)"; empty while none has.
    const std::string& Failure() const { return failure; }
    bool Failed() const { return !failure.empty(); }

    // Before each frame, in the order added: a script's or a replay's events, the bot's decisions.
    void BeforeEachFrame(std::function<void()> hook) { beforeFrame.push_back(std::move(hook)); }
    // After each frame and its after-frame work, in the order added: recorders, watchers, state hooks.
    void AfterEachFrame(std::function<void()> hook) { afterFrame.push_back(std::move(hook)); }

private:
    enum class Part { BeforeFrame, Frame, AfterFrame };

    bool Over() const;
    bool RunPart(Part part);
    void Fail(Part part, const char* message);

    engine::Engine& engine;
    SessionInput input;
    std::vector<std::function<void()>> beforeFrame;
    std::vector<std::function<void()>> afterFrame;
    std::string failure;
    bool stopped = false;
};

} // namespace host

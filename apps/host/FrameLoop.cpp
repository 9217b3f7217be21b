/*
 * Runs the hooks and the engine's frame behind one catch, so that a throw ends the loop instead of
 * unwinding into the door. Step passes the three parts in order to RunPart, which hands what it
 * catches to Fail; Fail sets the same flag as Stop, and nothing here clears it.
 */
#include "apps/host/FrameLoop.h"

#include <exception>
#include <string_view>

#include "apps/host/Application.h"
#include "engine/Engine.h"

namespace host {

FrameLoop::FrameLoop(engine::Engine& e, SessionRecorder* recorder) : engine(e), input(e, recorder) {}

FrameLoop::FrameLoop(Application& app, SessionRecorder* recorder) : FrameLoop(app.GetEngine(), recorder) {}

bool FrameLoop::Over() const {
    return stopped || engine.QuitRequested();
}

// False only after a throw, which also skips the part's remaining hooks. A hook that calls Stop
// does not cut its own list short.
bool FrameLoop::RunPart(Part part) {
    try {
        switch (part) {
        case Part::BeforeFrame:
            for (const auto& hook : beforeFrame) {
                hook();
            }
            break;
        case Part::Frame:
            engine.Frame();
            break;
        case Part::AfterFrame:
            for (const auto& hook : afterFrame) {
                hook();
            }
            break;
        }
        return true;
    } catch (const std::exception& e) {
        Fail(part, e.what());
    } catch (...) {
        Fail(part, "an exception of unknown type");
    }
    return false;
}

void FrameLoop::Fail(Part part, const char* message) {
    // The engine catches and logs what its routines throw; what reaches here nobody caught. Name the object
    // whose component was running when the engine knows it, else the part of the step.
    std::string_view context;
    const engine::Component* running = part == Part::Frame ? engine.RunningComponent() : nullptr;
    if (running != nullptr) {
        context = running->Object().name;
    } else if (part == Part::BeforeFrame) {
        context = "before-frame hook";
    } else if (part == Part::AfterFrame) {
        context = "after-frame hook";
    } else {
        context = "frame";
    }
    engine.log.Write(engine::LogLevel::Exception, message, context);
    // The brackets are added even to an empty message, so Failed(), which tests for text, holds
    // after every failure.
    failure.assign(message).append(" (").append(context).append(")");
    stopped = true;
}

bool FrameLoop::Step() {
    if (Over()) {
        return false;
    }
    // Asked again because a hook may just have stopped the loop or requested the quit.
    if (!RunPart(Part::BeforeFrame) || Over()) {
        return false;
    }
    if (!RunPart(Part::Frame)) {
        return false;
    }
    if (!RunPart(Part::AfterFrame)) {
        return false;
    }
    return !Over();
}

} // namespace host

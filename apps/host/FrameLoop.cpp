#include "apps/host/FrameLoop.h"

#include "apps/host/Application.h"

namespace host {

FrameLoop::FrameLoop(host::Application& a, host::SessionRecorder* recorder)
    : app(a), input(a.GetEngine(), recorder) {}

bool FrameLoop::Over() const {
    return stopped || app.GetEngine().QuitRequested();
}

bool FrameLoop::Step() {
    if (Over()) {
        return false;
    }
    for (const auto& hook : beforeFrame) {
        hook();
    }
    if (Over()) {
        return false;
    }
    app.GetEngine().Frame();
    for (const auto& hook : afterFrame) {
        hook();
    }
    return !Over();
}

} // namespace host

// Recordings given to --replay: any text is a recording or a RecordingError, and a recording that reads is
// one a replay can run: within the limits of the flags, its events and checks in order and inside the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "apps/host/Recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    host::Recording rec;
    try {
        rec = host::ParseRecording(in, "session.rec");
    } catch (const host::RecordingError&) {
        return 0;
    }
    if (rec.frameCount < 0 || rec.frameCount > host::MAX_FRAMES ||
        host::ScreenRefusal(rec.screenWidth, rec.screenHeight) ||
        !(rec.step >= 1.0 / host::MAX_FPS && rec.step <= 1.0 / host::MIN_FPS) || rec.endHash.size() != 16) {
        std::abort();
    }
    std::int64_t previous = 1;
    for (const host::RecordedEvent& e : rec.events) {
        if (e.frame < previous || e.frame > rec.frameCount + 1) {
            std::abort();
        }
        previous = e.frame;
        if (e.type == host::RecordedEvent::Type::Screen && host::ScreenRefusal(e.width, e.height)) {
            std::abort();
        }
    }
    if (!rec.checks.empty() && rec.frameCount > rec.checks.back().first + 1) {
        std::abort();
    }
    if (rec.realClock && static_cast<std::int64_t>(rec.frames.size()) != rec.frameCount) {
        std::abort();
    }
    return 0;
}

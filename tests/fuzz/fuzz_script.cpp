// Input scripts of headless runs: any text is a script or a ScriptError, and every event of a script is one
// the runner can apply (a frame of 1 or more, in order, a press on the screen).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "apps/host/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    host::Script script;
    try {
        script = host::ParseScript(in, "script.txt");
    } catch (const host::ScriptError&) {
        return 0;
    }
    std::int64_t previous = 1;
    for (const host::ScriptEvent& e : script.events) {
        if (e.frame < previous || e.line < 1) {
            std::abort();
        }
        previous = e.frame;
        if (e.type == host::ScriptEvent::Type::Press &&
            !(std::isfinite(e.position.x) && std::isfinite(e.position.y) && e.position.x >= 0 &&
              e.position.y >= 0 && e.position.x <= host::REFERENCE_SCREEN.x &&
              e.position.y <= host::REFERENCE_SCREEN.y)) {
            std::abort();
        }
        if (e.type == host::ScriptEvent::Type::Tap && e.target.empty()) {
            std::abort();
        }
    }
    return 0;
}

// Static front of the analytics event logger for game code: every event goes to the logger made current by
// the application at start-up.
#pragma once

#include <string_view>

#include "platform/AnalyticsLogger.h"

namespace platform {

class Analytics {
public:
    // The logger the static calls use: the current services' (the running engine's); nullptr clears it. The
    // caller keeps ownership. Throws std::logic_error when no engine (no services) is current.
    static void SetCurrent(AnalyticsLogger* logger);
    // nullptr when none is set.
    static AnalyticsLogger* Current();

    // Throws std::logic_error when no logger is current, as the preference front does: a missing logger is a
    // wiring mistake of the application, not something to lose events over quietly.
    static void LogEvent(std::string_view name);
};

} // namespace platform

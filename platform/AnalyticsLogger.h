// Where the game's analytics events go: a name only, with no parameters (the level index is part of the
// name).
#pragma once

#include <string_view>

namespace platform {

class AnalyticsLogger {
public:
    virtual ~AnalyticsLogger() = default;
    virtual void LogEvent(std::string_view name) = 0;
};

} // namespace platform

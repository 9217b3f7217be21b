// The analytics logger's test double: keeps the event names in the order they were logged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/AnalyticsLogger.h"

namespace platform {

class RecordingAnalytics final : public AnalyticsLogger {
public:
    void LogEvent(std::string_view name) override { events.emplace_back(name); }

    const std::vector<std::string>& Events() const { return events; }
    void Clear() { events.clear(); }

private:
    std::vector<std::string> events;
};

} // namespace platform

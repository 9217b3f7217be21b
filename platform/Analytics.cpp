/*
 * Forwards event names to the logger held by the current services, looked up afresh on each call,
 * so no copy is kept here.
 */
#include "platform/Analytics.h"

#include <stdexcept>

#include "platform/Services.h"

namespace platform {

void Analytics::SetCurrent(AnalyticsLogger* logger) {
    Services::ForSetting("Analytics::SetCurrent").analytics = logger;
}

AnalyticsLogger* Analytics::Current() {
    const Services* services = Services::Current();
    // Missing services and an unset logger both give nullptr, so LogEvent throws the same error
    // for either.
    return services != nullptr ? services->analytics : nullptr;
}

void Analytics::LogEvent(std::string_view name) {
    AnalyticsLogger* current = Current();
    if (current == nullptr) {
        throw std::logic_error(
            "Analytics: no analytics logger is set; call Analytics::SetCurrent before logging");
    }
    current->LogEvent(name);
}

} // namespace platform

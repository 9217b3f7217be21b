#include "platform/Analytics.h"

#include <stdexcept>

namespace platform {
namespace {

AnalyticsLogger* current = nullptr;

} // namespace

void Analytics::SetCurrent(AnalyticsLogger* logger) {
    current = logger;
}

AnalyticsLogger* Analytics::Current() {
    return current;
}

void Analytics::LogEvent(std::string_view name) {
    if (current == nullptr) {
        throw std::logic_error(
            "Analytics: no analytics logger is set; call Analytics::SetCurrent before logging");
    }
    current->LogEvent(name);
}

} // namespace platform

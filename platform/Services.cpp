/*
 * Gives the fronts' setters the current services, or throws an error that opens with the front's
 * name.
 */
#include "platform/Services.h"

#include <stdexcept>
#include <string>

namespace platform {

Services& Services::ForSetting(const char* front) {
    if (current == nullptr) {
        throw std::logic_error(std::string(front) +
                               ": no services are current to hold it; set it once an engine is running");
    }
    return *current;
}

} // namespace platform

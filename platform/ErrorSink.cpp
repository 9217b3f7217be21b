/*
 * Prints through a fixed format, so percent signs stay literal.
 */
#include "platform/ErrorSink.h"

#include <cstdio>

namespace platform {

void PrintErrorToStderr(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

} // namespace platform

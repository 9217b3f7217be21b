// Where the platform layer reports problems it recovers from (a corrupt file, a refused URL). The owner wires
// it to the engine log; on its own the layer prints to stderr.
#pragma once

#include <functional>
#include <string>

namespace platform {

using ErrorSink = std::function<void(const std::string&)>;

// Writes the message as one line to stderr.
void PrintErrorToStderr(const std::string& message);

} // namespace platform

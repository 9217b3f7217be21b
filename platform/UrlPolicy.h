// Which URLs the game may hand to the system browser: http and https only, as plain URL characters, so that
// nothing from configuration can reach a local file, a script scheme or a command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why the URL may not be opened, or nothing when it may.
std::optional<std::string> UrlRefusal(std::string_view url);

// The text in quotes with every byte outside printable ASCII written as \xHH, fit for one log line.
std::string QuoteForLog(std::string_view text);

} // namespace platform

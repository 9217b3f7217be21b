// Which URLs the game may hand to the system browser: http and https only, as plain URL characters, so that
// nothing from configuration can reach a local file, a script scheme or a command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The longest URL opened, in bytes: what browsers and servers can be counted on to take.
constexpr std::size_t MAX_URL_LENGTH = 2048;

// Why the URL may not be opened, or nothing when it may.
std::optional<std::string> UrlRefusal(std::string_view url);

// The text in quotes with every byte outside printable ASCII written as \xHH, fit for one log line: a text
// longer than QUOTED_BYTES shows its first QUOTED_BYTES bytes and how long it is.
constexpr std::size_t QUOTED_BYTES = 120;
std::string QuoteForLog(std::string_view text);

} // namespace platform

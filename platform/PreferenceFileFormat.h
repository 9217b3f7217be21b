// The text form of the preference file. One entry per line between a version header and an end line that
// carries the entry count, so that a cut-off file is recognised:
//
//   ringfall-preferences 1
//   float "music" 0.5
//   int "lastLevel" 3
//   string "name" "two\nlines \"quoted\""
//   end 3
//
// Keys and strings are JSON strings (platform/JsonString.h): quote, backslash, control bytes and DEL are
// escaped, other bytes (UTF-8 included) are kept as they are. Any JSON escape reads, and so does \xHH, which
// files written before escaped control bytes with. Floats are written in the shortest form that reads back to
// the same value, with a point, independent of the locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PreferenceValue.h"

namespace platform {

inline constexpr std::string_view PREFERENCE_FILE_HEADER = "ringfall-preferences 1";

// Appends the text form of the table to out (which callers reuse between writes).
void AppendPreferenceText(std::string& out, const PreferenceMap& table);

// Shortest round-trip text of a float, always with a point ("1.0", "0.1", "1.0e+20"); "inf", "-inf", "nan".
void AppendFloatText(std::string& out, float value);

struct PreferenceParseError {
    std::size_t line; // 1-based
    std::string message;
};

// Reads the text form into table (replacing its contents). On an error the table is left empty.
std::optional<PreferenceParseError> ParsePreferenceText(std::string_view text, PreferenceMap& table);

} // namespace platform

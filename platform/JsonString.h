// Texts written as JSON strings, for every file the game writes by hand rather than through a JSON library
// (the analytics lines, the preference file): one escaping rule for all of them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends text to out in double quotes. Quote and backslash are escaped, control bytes and DEL written as
// \b \f \n \r \t or \u00XX; every other byte (UTF-8 included) is kept as it is.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace platform

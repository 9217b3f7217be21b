// Reading and parsing the JSON content files, with every refusal of the JSON reader turned into one message
// that names the file and where in it the reading stopped.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace ringfall {

// Reads the whole file into `text`. On failure returns false with `error` naming the file and the reason:
// "content/project.json: is a folder, not a file", "...: the file is missing", "...: cannot read ...".
bool ReadContentFile(const std::string& path, std::string& text, std::string& error);

// Parses `text` into `doc`. On failure returns false with `error` saying where, without the file name, e.g.
// "not valid JSON: parse error at line 1, column 3: ..." or
// "line 1, column 12 (at \"levels\"): the number 1e400 is too large for a double".
bool ParseContentJson(std::string_view text, nlohmann::json& doc, std::string& error);

} // namespace ringfall
